#include "portal/DemoContent.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <tuple>

#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "portal/DemoCatalogue.h"
#include "portal/JsonAnswer.h"
#include "portal/MemberCheck.h"
#include "portal/MemberFavourites.h"
#include "portal/PortalText.h"
#include "portal/ThreadPolls.h"
#include "portal/pictures/PictureGenerator.h"

namespace vorn::portal {
namespace {

using platform::Value;

constexpr int kNewsPageSize = 10;
constexpr int kThreadListPageSize = 20;
constexpr int kFloorsPerPage = 10;
// A thread's pages and its summary (the page count, the pictures).
constexpr char kThreadPagePath[] = "/bbs/bbs_iphone_5.php";
constexpr char kThreadInfoPath[] = "/bbs/iphone5/bbsGetPostsPageNum.php";
constexpr char kHtml[] = "text/html; charset=utf-8";
constexpr int kCommentsPerPage = 20;
constexpr int kMemberListPageSize = 20;
// A board's own threads are numbered from here.
constexpr long long kFirstBoardThreadId = 4100001;
// The hand-written comment page and the time their articles' comments count from.
constexpr char kCommentFixture[] = "comments/comment-list.html";
constexpr char kCompareListPath[] = "/interface/vorn/GetCompareList.php";
// The groups of competing series a price inquiry's answer suggests.
constexpr const char* kComparedSeriesGroups[] = {"sameBrand", "sameLevel", "sameStyle"};
constexpr std::int64_t kHandWrittenArticleDate = 1796781600;
// What the member services answer a refusal and a follow with.
constexpr char kNameTakenText[] = "该用户名已被使用";
constexpr char kFollowSelfText[] = "不能关注自己";
constexpr char kFollowDoneText[] = "操作成功";
// The writes the route table answers and this content keeps.
constexpr char kAddCommentPath[] = "/cms/interface/5.0/add_comment_new.php";
constexpr char kSignUpPath[] = "/bbs/iphone5/activity_api.php";
// The member id a client that is not signed in sends.
constexpr char kNoMemberUid[] = "(null)";
// A member's renames: "uPermission" "1" while the free one is left; after it
// each costs kRenameCoins, and the profile says "2" to a member who holds
// them, "0" to one who does not.
constexpr char kFreeRename[] = "1";
constexpr char kPaidRename[] = "2";
constexpr char kNoRename[] = "0";
constexpr long long kRenameCoins = 20000;
constexpr char kRenameNeedsCoinsText[] = "您的沃恩币不足20000，无法修改用户名";

int offsetOf(const ReceivedRequest& request, const char* name = "offset") {
  long long value = wholeNumber(request.param(name));
  return value < 0 ? 0 : static_cast<int>(std::min<long long>(value, 1000000));
}

PortalAnswer html(std::string text) { return {200, std::move(text), kHtml, {}}; }

template <typename T>
std::vector<T> page(const std::vector<T>& items, int offset, int size) {
  if (offset >= static_cast<int>(items.size())) return {};
  auto first = items.begin() + offset;
  return std::vector<T>(first, first + std::min<std::ptrdiff_t>(size, items.end() - first));
}

bool night(const ReceivedRequest& request) { return request.param("themeType") == "black"; }

// One catalogue per fixtures folder for the whole process: every portal a
// process starts (one a test) serves the same records, built once.
std::shared_ptr<const DemoCatalogue> sharedCatalogue(const std::string& fixturesDir) {
  static std::mutex mutex;
  static std::map<std::string, std::shared_ptr<const DemoCatalogue>> catalogues;
  std::lock_guard<std::mutex> lock(mutex);
  auto& catalogue = catalogues[fixturesDir];
  if (!catalogue) catalogue = std::make_shared<const DemoCatalogue>(fixturesDir);
  return catalogue;
}

int occurrencesOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

constexpr char kPhotoOpen[] = "[img]";
constexpr char kPhotoClose[] = "[/img]";

// A floor a member sent: the photos the message names ("[img]address[/img]",
// each followed by its caption) show as pictures, the rest as its text.
DemoFloor sentFloor(std::string id, std::string uid, std::string author, const std::string& message,
                    std::int64_t date) {
  DemoFloor floor{std::move(id), std::move(uid), std::move(author), "", date, false, {}};
  std::size_t at = 0;
  while (at < message.size()) {
    const auto open = message.find(kPhotoOpen, at);
    const auto close = open == std::string::npos ? std::string::npos
                                                 : message.find(kPhotoClose, open + sizeof kPhotoOpen - 1);
    if (close == std::string::npos) {
      floor.text += message.substr(at);
      break;
    }
    floor.text += message.substr(at, open - at);
    const std::string address = message.substr(open + sizeof kPhotoOpen - 1, close - open - (sizeof kPhotoOpen - 1));
    // The portal's own address is kept as "{{portal}}": the photo still opens
    // once the portal listens elsewhere.
    if (address.rfind("http://", 0) == 0 || address.rfind("https://", 0) == 0 ||
        address.rfind(kPortalPlaceholder, 0) == 0)
      floor.photos.push_back(address);
    at = close + sizeof kPhotoClose - 1;
  }
  return floor;
}

}  // namespace

// One member following another, and where the portal learnt it.
struct Follow {
  enum class Origin { Kept, FansList, FollowList, Catalogue };
  std::string follower, followed;
  Origin origin = Origin::Kept;
};

// A member registered since start.
struct NewMember {
  std::string uid, name, password;
  std::int64_t joined = 0;
};

struct DemoContent::Impl {
  Impl(const std::string& fixturesDir, PortalClock clock)
      : fixturesDir(fixturesDir),
        clock(std::move(clock)),
        shared(sharedCatalogue(fixturesDir)),
        catalogue(*shared),
        favourites(catalogue, fixturesDir,
                   {[this](const std::string& tid) { return liveThread(tid); },
                    [this](const std::string& newsId) { return favouriteArticle(newsId); },
                    [this](const std::string& uid) { return knowsMember(uid); }}),
        polls([this](const std::string& tid) { return threadFirstPage(tid); },
              [this](const std::string& uid) { return knowsMember(uid); }),
        moderation(fixturesDir) {}

  std::string fixturesDir;
  PortalClock clock;

  std::shared_ptr<const DemoCatalogue> shared;
  const DemoCatalogue& catalogue;
  MemberFavourites favourites;
  ThreadPolls polls;
  ThreadModeration moderation;

  // What readers sent, for the life of the process.
  std::mutex mutex;
  // The ids of the floors and comments sent next (mutex held): above every id
  // the catalogue and the fixtures show, so they follow from the order of the
  // writes alone.
  long long nextFloorId = catalogue.firstNewFloorId();
  long long nextCommentId = catalogue.firstNewCommentId();
  std::map<std::string, std::vector<DemoComment>> sentComments;  // article id -> newest last
  std::map<std::string, std::vector<DemoFloor>> sentFloors;      // thread id -> newest last
  std::map<std::string, DemoThread> sentThreads;                  // thread id -> the thread posted
  std::map<std::string, std::vector<std::string>> boardSent;      // board id -> thread ids, newest last
  std::set<std::pair<std::string, std::string>> signedUp;          // (uid, tid)
  std::map<std::string, NewMember> newMembers;                     // by uid
  // Who follows whom, (follower uid, followed uid), each pair once: those
  // followed since start first (newest first), then the hand-written fans and
  // follow lists' in their order, then the catalogue's; made on first use.
  std::optional<std::vector<Follow>> followGraph;
  // The hand-written members' profiles (account/profile-<uid>.json) read so far.
  std::map<std::string, std::optional<Value>> handWrittenProfiles;
  // The hand-written members by uid and name, from the names of their profiles; read on first use.
  std::optional<std::map<std::string, std::string>> handWrittenNames;
  std::int64_t lastStamp = 0;
  // Every member's profile as kept so far (their own record, changed by
  // their edits and their coins), made from their record on first use.
  std::map<std::string, Value> profiles;
  // City id -> [province name, city name, province id] (the client's city catalogue).
  std::optional<Value> regions;

  std::optional<PortalAnswer> answer(const ReceivedRequest& request);
  // What the favourites and the polls read: an article as its favourite row
  // names it (the catalogue's or a hand-written one), a thread's first page
  // as readers get it, whether a member is there.
  std::optional<DemoArticle> favouriteArticle(const std::string& newsId);
  std::optional<std::string> threadFirstPage(const std::string& tid);
  bool knowsMember(const std::string& uid);
  // A list or summary answer with the member's ("uid") favourite mark of what it shows.
  std::string withFavouriteMark(const ReceivedRequest& request, std::string answerBody);

  // The portal's now for a record kept now (mutex held); never before the one
  // kept last, so that the newest of them lists first.
  std::int64_t stamp() {
    const std::int64_t now = clock ? clock() : static_cast<std::int64_t>(std::time(nullptr));
    lastStamp = std::max(now, lastStamp + 1);
    return lastStamp;
  }

  // News.
  std::optional<PortalAnswer> newsList(const ReceivedRequest& request);
  std::optional<PortalAnswer> newsInfo(const ReceivedRequest& request);
  std::optional<PortalAnswer> articlePage(const ReceivedRequest& request);
  std::optional<PortalAnswer> commentPage(const ReceivedRequest& request);
  std::optional<PortalAnswer> seriesNews(const ReceivedRequest& request);
  bool keepComment(const ReceivedRequest& request);
  // An article's comments from `first` (0 the newest: those sent, then the
  // generated ones), at most `count`; and how many there are.
  std::vector<DemoComment> commentsOf(const DemoArticle& article, int first, int count);
  int commentCount(const DemoArticle& article);
  // The hand-written articles of article/info-<id>.json: their comment count and
  // the id their comments are sent with ("cmsid").
  struct HandWrittenArticle {
    std::string id, cmsid;
    int comments = 0;
    Value info;
  };
  const HandWrittenArticle* handWritten(const std::string& idOrCmsid);  // the mutex held
  std::optional<std::map<std::string, HandWrittenArticle>> handWrittenArticles;
  std::string commentEntry(const DemoComment& comment);
  Value newsRow(const DemoArticle& article);
  // A channel's generated articles (the market channel's of one city); empty
  // for a channel or city the catalogue has none of.
  std::vector<const DemoArticle*> channelArticles(const ReceivedRequest& request);
  // How many rows each hand-written page of the request's channel holds, from
  // its first page on (mutex held).
  const std::vector<int>& handWrittenPages(const ReceivedRequest& request);
  std::map<std::string, std::vector<int>> handWrittenPageRows;  // "type/city" -> rows a page
  HandWrittenSource handWrittenSource;
  // A hand-written news page filled up to a full page with the channel's
  // generated articles that no earlier page shows.
  std::string filledNewsPage(const ReceivedRequest& request, std::string answerBody, const std::string& portal);

  // Forum.
  std::optional<PortalAnswer> boardList(const ReceivedRequest& request);
  std::optional<PortalAnswer> threadInfo(const ReceivedRequest& request);
  std::optional<PortalAnswer> threadPage(const ReceivedRequest& request);
  std::optional<PortalAnswer> deliveryThreads(const ReceivedRequest& request);
  bool keepSignUp(const ReceivedRequest& request);
  std::optional<DemoThread> liveThread(const std::string& id);
  // A thread the route table's own pages show (2001...), as its pages and its
  // hand-written summary say; read on first use.
  struct HandWrittenThread {
    // Its summary; `floors` stand for the floors its pages hold (their count,
    // dated as the thread), which the pages show themselves.
    DemoThread record;
    int pages = 1;           // the hand-written pages
    int lastPageFloors = 1;  // the floors the last of them holds
  };
  // Null for a thread without pages of its own (mutex held).
  const HandWrittenThread* handWrittenThread(const std::string& tid);
  std::map<std::string, HandWrittenThread> handWrittenThreads;  // those found so far
  // The pages a hand-written thread has with `sent` floors after its own.
  static int pagesWith(const HandWrittenThread& thread, int sent);
  // A hand-written thread's summary and pages with the floors sent since start.
  std::string amendedThreadInfo(const ReceivedRequest& request, std::string answerBody);
  std::string amendedThreadPage(const ReceivedRequest& request, std::string answerBody, const std::string& portal);
  // The thread rows of a hand-written list count the floors sent since start
  // and date their last reply by them.
  std::string withSentReplies(std::string answerBody);
  Value threadRow(const DemoThread& thread);
  // A list as the moderators left it: without the rows of deleted threads,
  // each row with the badge its thread has now.
  std::string moderatedRows(std::string answerBody);
  // A page of a hand-written list, paged by "offset", whose pages lost rows
  // of deleted threads: the rows after them close up, so that every page but
  // the last stays full and none is lost to a reader who stops at a short one.
  std::string closedUpList(const ReceivedRequest& request, std::string answerBody, const std::string& portal);
  // A thread's summary with the mark a moderator gave or took away.
  std::string withThreadMark(const std::string& tid, std::string answerBody);
  // A thread page whose rated floors show their ratings.
  std::string withFloorRatings(const std::string& tid, std::string html);
  // A member's name as the portal shows it (mutex held).
  std::string memberName(const std::string& uid);

  // Members.
  std::optional<PortalAnswer> login(const ReceivedRequest& request);
  std::optional<PortalAnswer> profile(const ReceivedRequest& request);
  std::optional<PortalAnswer> updateProfile(const ReceivedRequest& request);
  // The member's kept profile (mutex held); null for a member the portal
  // does not know. Its counts of follows and fans are not kept there: they
  // are counted from `follows` whenever it is served.
  Value* keptProfile(const std::string& uid);
  // The uid of the member who goes by `name` now (mutex held).
  std::optional<std::string> nameHolder(const std::string& name);
  const std::map<std::string, std::string>& handWrittenMembers();  // mutex held
  std::string regionOf(const std::string& cityId);
  std::optional<PortalAnswer> memberThreads(const ReceivedRequest& request);
  std::optional<PortalAnswer> setFollow(const ReceivedRequest& request);
  // Who follows whom (mutex held).
  std::vector<Follow>& followPairs();
  // The fans and the follows of a member (mutex held), newest first.
  std::vector<std::string> fansOf(const std::string& uid);
  std::vector<std::string> followsOf(const std::string& uid);
  // Whether `viewer` follows `uid` (mutex held).
  bool follows(const std::string& viewer, const std::string& uid);
  // A member's profile as served to `viewer`: the kept record with the
  // counts and the follow state of now (mutex held); null for a member the
  // portal does not know.
  std::optional<Value> servedProfile(const std::string& uid, const std::string& viewer);
  // A hand-written member's profile (mutex held); null when there is none.
  const Value* handWrittenProfile(const std::string& uid);
  // The threads a member started (or replied to) since start, newest first.
  std::vector<std::string> keptThreadsOf(const std::string& uid, bool replies);
  Value memberThreadRow(const DemoThread& thread);
  std::string amendedMemberThreads(const ReceivedRequest& request, std::string answerBody);
  std::optional<PortalAnswer> fansList(const ReceivedRequest& request);
  std::optional<PortalAnswer> followList(const ReceivedRequest& request);
  std::optional<PortalAnswer> memberList(const ReceivedRequest& request, bool fans);

  // Cars and dealers.
  std::optional<PortalAnswer> seriesInfo(const ReceivedRequest& request);
  std::optional<PortalAnswer> seriesDealers(const ReceivedRequest& request);
  std::optional<PortalAnswer> dealerInfo(const ReceivedRequest& request);
  std::optional<PortalAnswer> modelInfo(const ReceivedRequest& request);
  std::optional<PortalAnswer> modelDealers(const ReceivedRequest& request);
  std::optional<PortalAnswer> modelPictures(const ReceivedRequest& request);
  std::optional<PortalAnswer> seriesPictures(const ReceivedRequest& request);
  Value dealerRow(const DemoDealer& dealer, const DemoSeries& series);
  // A hand-written dealer list that says the city asked for has no dealers
  // ("currentCity" "0") while it lists dealers there says it has.
  std::string dealersOfTheCity(const ReceivedRequest& request, std::string answerBody);
  // The competing series a price inquiry suggests, each with the name and
  // price its own page gives.
  std::string comparedSeriesAsListed(std::string answerBody);
};

DemoContent::DemoContent(const std::string& fixturesDir, PortalClock clock)
    : impl_(std::make_unique<Impl>(fixturesDir, std::move(clock))) {}

DemoContent::~DemoContent() = default;

const DemoCatalogue& DemoContent::catalogue() const { return impl_->catalogue; }

std::optional<PortalAnswer> DemoContent::answer(const ReceivedRequest& request) { return impl_->answer(request); }

std::optional<PortalAnswer> DemoContent::Impl::answer(const ReceivedRequest& request) {
  using Service = std::optional<PortalAnswer> (Impl::*)(const ReceivedRequest&);
  static const std::map<std::string, Service> services = {
      {"/cms/interface/5.0/getNewsList.php", &Impl::newsList},
      {"/cms/interface/5.0/getNewsInfo.php", &Impl::newsInfo},
      {"/cms/interface/5.0/iPhone_news.php", &Impl::articlePage},
      {"/cms/interface/5.0/show_comment_reply.php", &Impl::commentPage},
      {"/cms/interface/5.0/GetNewsListBySeriesId.php", &Impl::seriesNews},
      {"/bbs/iphone5/bbsGetPostsByForumId.php", &Impl::boardList},
      {kThreadInfoPath, &Impl::threadInfo},
      {kThreadPagePath, &Impl::threadPage},
      {"/interface/vorn/GetWorkOfNewCar.php", &Impl::deliveryThreads},
      {"/bbs/iphone5/login_api.php", &Impl::login},
      {"/app/5/get_user_info.php", &Impl::profile},
      {"/app/5/update_user_info.php", &Impl::updateProfile},
      {"/app/5/getMyPostList.php", &Impl::memberThreads},
      {"/app/5/getFansList.php", &Impl::fansList},
      {"/app/5/getFollowList.php", &Impl::followList},
      {"/app/5/setFollow.php", &Impl::setFollow},
      {"/interface/vorn/GetSeriesInfoByPSeriesNew.php", &Impl::seriesInfo},
      {"/interface/vorn/GetDealersBySeriesId.php", &Impl::seriesDealers},
      {"/interface/vorn/GetDealerInfo.php", &Impl::dealerInfo},
      {"/interface/vorn/GetCarInfoByIdNew.php", &Impl::modelInfo},
      {"/interface/vorn/GetDealersByCarId.php", &Impl::modelDealers},
      {"/interface/vorn/GetImgMoreByModel.php", &Impl::modelPictures},
      {"/interface/vorn/GetImgMoreBySeries.php", &Impl::seriesPictures},
  };
  if (auto kept = favourites.answer(request)) return kept;
  if (auto voted = polls.answer(request)) return voted;
  auto service = services.find(request.path);
  if (service == services.end()) return std::nullopt;
  return (this->*service->second)(request);
}

void DemoContent::readHandWrittenWith(HandWrittenSource source) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->handWrittenSource = std::move(source);
  impl_->handWrittenPageRows.clear();
  impl_->handWrittenThreads.clear();
}

std::string DemoContent::amended(const ReceivedRequest& request, std::string answerBody, const std::string& portal) {
  if (request.path == "/app/5/getMyPostList.php" || request.path == "/interface/vorn/GetWorkOfNewCar.php" ||
      request.path == "/bbs/iphone5/bbsGetPostsByForumId.php")
    answerBody = impl_->moderatedRows(impl_->closedUpList(request, std::move(answerBody), portal));
  if (request.path == "/app/5/getMyPostList.php")
    return impl_->amendedMemberThreads(request, impl_->withSentReplies(std::move(answerBody)));
  if (request.path == kThreadInfoPath)
    return impl_->withThreadMark(request.param("tid"),
                                 impl_->withFavouriteMark(request, impl_->amendedThreadInfo(request, std::move(answerBody))));
  if (request.path == kThreadPagePath)
    return impl_->withFloorRatings(request.param("tid"),
                                   impl_->polls.counted(impl_->amendedThreadPage(request, std::move(answerBody), portal)));
  if (request.path == "/interface/vorn/GetWorkOfNewCar.php") return impl_->withSentReplies(std::move(answerBody));
  if (request.path == "/bbs/iphone5/bbsGetPostsByForumId.php")
    answerBody = impl_->withFavouriteMark(request, impl_->withSentReplies(std::move(answerBody)));
  if (request.path == "/cms/interface/5.0/getNewsList.php") return impl_->filledNewsPage(request, std::move(answerBody), portal);
  if (request.path == "/interface/vorn/GetDealersByCarId.php" || request.path == "/interface/vorn/GetDealersBySeriesId.php")
    return impl_->dealersOfTheCity(request, std::move(answerBody));
  if (request.path == kCompareListPath) return impl_->comparedSeriesAsListed(std::move(answerBody));
  if (request.path != "/bbs/iphone5/bbsGetPostsByForumId.php" || offsetOf(request) != 0 || request.param("type") != "1")
    return answerBody;
  std::vector<std::string> postedIds;
  {
    std::lock_guard<std::mutex> lock(impl_->mutex);
    auto sent = impl_->boardSent.find(request.param("forumId"));
    if (sent == impl_->boardSent.end()) return answerBody;
    postedIds.assign(sent->second.rbegin(), sent->second.rend());
  }
  // With the replies they have had since.
  std::vector<DemoThread> posted;
  for (const auto& id : postedIds)
    if (auto thread = impl_->liveThread(id)) posted.push_back(std::move(*thread));
  auto list = platform::parseJson(answerBody);
  if (!list || !platform::isDictionary(*list) || !platform::isArray(platform::valueFor(*list, "posts"))) return answerBody;
  Value rows = platform::array();
  for (const auto& thread : posted) {
    Value row = impl_->threadRow(thread);
    row["postLink"] = portal + "/bbs/bbs_iphone_5.php?tid=" + thread.id;
    rows.push_back(row);
  }
  for (const auto& row : (*list)["posts"]) rows.push_back(row);
  (*list)["posts"] = rows;
  return platform::toJson(*list);
}

bool DemoContent::accepted(const ReceivedRequest& request, const std::string& answerBody) {
  // Services that change something: the route table answers them; what it
  // accepts is kept here.
  static const std::map<std::string, bool (Impl::*)(const ReceivedRequest&)> keepers = {
      {kAddCommentPath, &Impl::keepComment},
      {kSignUpPath, &Impl::keepSignUp},
  };
  auto keeper = keepers.find(request.path);
  if (keeper == keepers.end()) return false;
  auto answer = platform::parseJson(answerBody);
  if (!answer || platform::plainTextOf(*answer, "status") != "1") return false;
  return (impl_.get()->*keeper->second)(request);
}

std::optional<PortalAnswer> DemoContent::refusedWrite(const ReceivedRequest& request) const {
  if (request.path != kAddCommentPath && request.path != kSignUpPath) return std::nullopt;
  const std::string uid = requestingMember(request);
  // A reader who is not signed in may comment, as a guest.
  if (request.path == kAddCommentPath && (uid.empty() || uid == kNoMemberUid)) return std::nullopt;
  if (knowsMember(uid)) return std::nullopt;
  return jsonAnswer({{"status", 0}, {"msg", kMemberSignedOutText}});
}

// ---- Favourites and polls ----

std::optional<DemoArticle> DemoContent::Impl::favouriteArticle(const std::string& newsId) {
  if (auto article = catalogue.article(newsId)) return article;
  std::lock_guard<std::mutex> lock(mutex);
  const HandWrittenArticle* written = handWritten(newsId);
  if (!written || written->id != newsId) return std::nullopt;
  DemoArticle article;
  article.id = written->id;
  article.title = platform::plainTextOf(platform::valueFor(written->info, "info"), "title");
  article.date = kHandWrittenArticleDate;
  return article;
}

std::optional<std::string> DemoContent::Impl::threadFirstPage(const std::string& tid) {
  ReceivedRequest asked;
  asked.method = "GET";
  asked.path = kThreadPagePath;
  asked.params.emplace("tid", tid);
  // The route table's own pages answer first, as they do readers.
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (handWrittenSource) {
      if (auto page = handWrittenSource(asked)) return page;
    }
  }
  if (auto page = threadPage(asked)) return page->body;
  return std::nullopt;
}

bool DemoContent::Impl::knowsMember(const std::string& uid) {
  std::lock_guard<std::mutex> lock(mutex);
  return keptProfile(uid) != nullptr;
}

std::string DemoContent::Impl::withFavouriteMark(const ReceivedRequest& request, std::string answerBody) {
  const bool thread = request.path == kThreadInfoPath;
  const std::string id = request.param(thread ? "tid" : "forumId");
  if (id.empty()) return answerBody;
  auto answer = platform::parseJson(answerBody);
  if (!answer || !platform::isDictionary(*answer) || !platform::hasKey(*answer, "favorites")) return answerBody;
  const std::string uid = request.param("uid");
  const int mark = (thread ? favourites.hasThread(uid, id) : favourites.hasBoard(uid, id)) ? 1 : 0;
  if (platform::intValueOf(*answer, "favorites") == mark) return answerBody;
  (*answer)["favorites"] = mark;
  return platform::toJson(*answer);
}

// ---- News ----

Value DemoContent::Impl::newsRow(const DemoArticle& article) {
  Value row = platform::dictionary();
  row["newsId"] = article.id;
  row["newsLink"] =
      std::string(kPortalPlaceholder) + "/cms/interface/5.0/iPhone_news.php?type=ios&id=" + article.id + "&page=1";
  row["typeid"] = article.typeId;
  row["newsTitle"] = article.title;
  row["createDate"] = std::to_string(article.date);
  row["comment"] = std::to_string(commentCount(article));
  int height = 80 + static_cast<int>(wholeNumber(article.id) % 5) * 20;
  row["img_h_small"] = std::to_string(height);
  row["newsImg_big"] =
      std::string(kPortalPlaceholder) + "/pic/280x" + std::to_string(height * 2) + "/" + article.picture + ".jpg";
  row["newsImg_small"] = std::string(kPortalPlaceholder) + "/pic/120x90/" + article.picture + "-s.jpg";
  return row;
}

std::vector<const DemoArticle*> DemoContent::Impl::channelArticles(const ReceivedRequest& request) {
  const long long type = wholeNumber(request.param("type"));
  if (type < 0 || type >= kNewsChannelCount) return {};
  const bool market = type == static_cast<int>(NewsChannel::Market);
  if (market && !catalogue.city(request.param("cityId"))) return {};
  return catalogue.channel(static_cast<int>(type), market ? request.param("cityId") : std::string());
}

const std::vector<int>& DemoContent::Impl::handWrittenPages(const ReceivedRequest& request) {
  const std::string channel = request.param("type") + "/" + request.param("cityId");
  auto known = handWrittenPageRows.find(channel);
  if (known != handWrittenPageRows.end()) return known->second;
  std::vector<int> rows;
  ReceivedRequest asked;
  asked.method = "GET";
  asked.path = request.path;
  for (const char* name : {"type", "cityId"}) {
    if (request.hasParam(name)) asked.params.emplace(name, request.param(name));
  }
  // The hand-written pages are the channel's first ones, one after another.
  while (handWrittenSource && rows.size() < 100) {
    asked.params.erase("offset");
    asked.params.emplace("offset", std::to_string(rows.size() * kNewsPageSize));
    const auto text = handWrittenSource(asked);
    if (!text) break;
    const auto page = platform::parseJson(*text);
    rows.push_back(page ? static_cast<int>(platform::countOf(platform::valueFor(*page, "news"))) : 0);
  }
  return handWrittenPageRows.emplace(channel, std::move(rows)).first->second;
}

std::string DemoContent::Impl::filledNewsPage(const ReceivedRequest& request, std::string answerBody,
                                              const std::string& portal) {
  const int offset = offsetOf(request);
  if (offset % kNewsPageSize != 0) return answerBody;
  auto list = platform::parseJson(answerBody);
  if (!list || !platform::isDictionary(*list) || !platform::isArray(platform::valueFor(*list, "news"))) return answerBody;
  const int rows = static_cast<int>(platform::countOf((*list)["news"]));
  if (rows >= kNewsPageSize || platform::plainTextOf(*list, "newsLast") == "1") return answerBody;
  const auto articles = channelArticles(request);
  if (articles.empty()) return answerBody;
  // The generated articles the short pages before this one took.
  int taken = 0;
  {
    std::lock_guard<std::mutex> lock(mutex);
    const auto& pages = handWrittenPages(request);
    for (std::size_t k = 0; k < pages.size() && static_cast<int>(k) * kNewsPageSize < offset; ++k)
      taken += std::max(0, kNewsPageSize - pages[k]);
  }
  for (const auto* article : page(articles, taken, kNewsPageSize - rows)) (*list)["news"].push_back(newsRow(*article));
  if (taken + kNewsPageSize - rows >= static_cast<int>(articles.size())) (*list)["newsLast"] = "1";
  return platform::replaceAll(platform::toJson(*list), kPortalPlaceholder, portal);
}

std::optional<PortalAnswer> DemoContent::Impl::newsList(const ReceivedRequest& request) {
  // The first pages of the channels are hand-written (the route table answers
  // them, filled up to a full page here); the pages after them, and every page
  // of the market channel in a demo city without a hand-written list, are
  // generated, each article once.
  const auto articles = channelArticles(request);
  if (articles.empty()) return std::nullopt;
  int first = offsetOf(request);
  {
    std::lock_guard<std::mutex> lock(mutex);
    for (int rows : handWrittenPages(request)) first -= rows;
  }
  first = std::max(0, first);
  Value rows = platform::array();
  for (const auto* article : page(articles, first, kNewsPageSize)) rows.push_back(newsRow(*article));
  Value list = platform::dictionary();
  list["news"] = rows;
  list["newsLast"] = first + kNewsPageSize >= static_cast<int>(articles.size()) ? "1" : "0";
  return jsonAnswer(list);
}

const DemoContent::Impl::HandWrittenArticle* DemoContent::Impl::handWritten(const std::string& idOrCmsid) {
  if (!handWrittenArticles) {
    handWrittenArticles.emplace();
    for (const auto& name : platform::listDirectory(fixturesDir + "/article")) {
      if (name.rfind("info-", 0) != 0 || name.size() < 11 || name.compare(name.size() - 5, 5, ".json") != 0) continue;
      const std::string id = name.substr(5, name.size() - 10);
      if (wholeNumber(id) < 0) continue;
      auto info = readJsonFile(fixturesDir + "/article/" + name);
      if (!info) continue;
      HandWrittenArticle article;
      article.id = id;
      article.info = *info;
      const Value& fields = platform::valueFor(*info, "info");
      article.cmsid = platform::plainTextOf(fields, "cmsid");
      article.comments = static_cast<int>(std::max<long long>(0, platform::intValueOf(fields, "commentCount")));
      (*handWrittenArticles)[id] = std::move(article);
    }
  }
  for (const auto& entry : *handWrittenArticles) {
    if (entry.first == idOrCmsid || (!entry.second.cmsid.empty() && entry.second.cmsid == idOrCmsid))
      return &entry.second;
  }
  return nullptr;
}

int DemoContent::Impl::commentCount(const DemoArticle& article) {
  std::lock_guard<std::mutex> lock(mutex);
  auto sent = sentComments.find(article.id);
  return article.commentCount + (sent == sentComments.end() ? 0 : static_cast<int>(sent->second.size()));
}

std::vector<DemoComment> DemoContent::Impl::commentsOf(const DemoArticle& article, int first, int count) {
  std::vector<DemoComment> out;
  int sentCount = 0;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (auto sent = sentComments.find(article.id); sent != sentComments.end()) {
      sentCount = static_cast<int>(sent->second.size());
      for (int i = first; i < sentCount && static_cast<int>(out.size()) < count; ++i)
        out.push_back(sent->second[static_cast<std::size_t>(sentCount - 1 - i)]);
    }
  }
  const int generatedFirst = std::max(0, first - sentCount);
  for (auto& comment : catalogue.comments(article, generatedFirst, count - static_cast<int>(out.size())))
    out.push_back(std::move(comment));
  return out;
}

std::optional<PortalAnswer> DemoContent::Impl::newsInfo(const ReceivedRequest& request) {
  auto article = catalogue.article(request.param("newsid"));
  if (!article) {
    // A hand-written article's information, counting the comments sent since.
    std::lock_guard<std::mutex> lock(mutex);
    const HandWrittenArticle* written = handWritten(request.param("newsid"));
    if (!written || written->id != request.param("newsid")) return std::nullopt;
    Value info = written->info;
    auto sent = sentComments.find(written->id);
    if (sent != sentComments.end() && platform::hasKey(platform::valueFor(info, "info"), "commentCount")) {
      const int live = written->comments + static_cast<int>(sent->second.size());
      Value& count = info["info"]["commentCount"];
      count = count.is_string() ? Value(std::to_string(live)) : Value(live);
    }
    if (platform::isDictionary(platform::valueFor(info, "info"))) {
      const int kept = favourites.hasArticle(request.param("uid"), written->id) ? 1 : 0;
      Value& favstat = info["info"]["favstat"];
      favstat = favstat.is_string() ? Value(std::to_string(kept)) : Value(kept);
    }
    return jsonAnswer(info);
  }
  Value info = platform::dictionary();
  info["pageCount"] = static_cast<int>(article->sections.size());
  Value contents = platform::array();
  for (const auto& section : article->sections) contents.push_back(section);
  info["pageCountContent"] = contents;
  info["cmsid"] = article->id;
  info["favstat"] = favourites.hasArticle(request.param("uid"), article->id) ? 1 : 0;
  info["isfav"] = "1";
  info["commentCount"] = std::to_string(commentCount(*article));
  info["commentLink"] =
      std::string(kPortalPlaceholder) + "/cms/interface/5.0/show_comment_reply.php?newsid=" + article->id;
  info["webLink"] = std::string(kPortalPlaceholder) + "/news/" + article->id + ".html";
  info["imgURL"] = std::string(kPortalPlaceholder) + "/pic/300x200/" + article->picture + "-share.jpg";
  info["title"] = article->title;
  Value pics = platform::array();
  for (int i = 0; i < 2; ++i) {
    std::string id = article->id + std::to_string(i);
    Value pic = platform::dictionary();
    pic["picURL"] =
        std::string(kPortalPlaceholder) + "/pic/592x394/" + article->picture + "-" + std::to_string(i) + ".jpg";
    pic["picId"] = id;
    pic["picCommentLink"] = std::string(kPortalPlaceholder) + "/cms/interface/5.0/show_pic_comment.php?picid=" + id;
    pics.push_back(pic);
  }
  info["pics"] = pics;
  Value answer = platform::dictionary();
  answer["status"] = "1";
  answer["info"] = info;
  return jsonAnswer(answer);
}

std::optional<PortalAnswer> DemoContent::Impl::articlePage(const ReceivedRequest& request) {
  auto article = catalogue.article(request.param("id"));
  if (!article) return std::nullopt;
  const DemoSeries* series = catalogue.series(article->seriesId);
  std::string page = "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
                     "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
                     escapeHtml(article->title) + "</title>\n<link rel=\"stylesheet\" href=\"/cms/css/article-" +
                     (night(request) ? "black" : "white") + ".css\">\n</head>\n<body>\n<div class=\"head\">\n<h1>" +
                     escapeHtml(article->title) + "</h1>\n<p class=\"meta\">" + dateText(article->date) +
                     "　来源：沃恩汽车　编辑：" + article->editor + "</p>\n</div>\n<p class=\"lead\">" +
                     escapeHtml(article->lead) + "</p>\n";
  for (std::size_t i = 0; i < article->sections.size(); ++i) {
    page += "<h2><a name=\"" + std::to_string(i + 1) + "\"></a>" + escapeHtml(article->sections[i]) + "</h2>\n";
    if (i < 2) {
      std::string picture =
          std::string(kPortalPlaceholder) + "/pic/592x394/" + article->picture + "-" + std::to_string(i) + ".jpg";
      page += "<div class=\"pic\"><a href=\"" + picture + "?type=pictureURL\"><img src=\"" + picture +
              "\" width=\"296\" height=\"197\" alt=\"\"></a></div>\n";
    }
    for (std::size_t p = i * 2; p < i * 2 + 2 && p < article->paragraphs.size(); ++p) {
      page += "<p>" + escapeHtml(article->paragraphs[p]) + "</p>\n";
    }
  }
  if (series) {
    auto models = catalogue.models(*series);
    if (!models.empty()) {
      page += "<table class=\"price\">\n<tr><th>车型</th><th>指导价（万元）</th></tr>\n";
      for (std::size_t i = 0; i < models.size(); ++i) {
        page += std::string(i % 2 ? "<tr class=\"alt\">" : "<tr>") + "<td>" + escapeHtml(models[i].name) + "</td><td>" +
                (models[i].price > 0 ? priceText(models[i].price) : escapeHtml(models[i].priceText)) + "</td></tr>\n";
      }
      page += "</table>\n";
    }
    std::string name = queryValue(series->name);
    page += "<p class=\"cmds\"><a class=\"btn\" href=\"" + std::string(kPortalPlaceholder) +
            "/app/series.php?type=series&amp;seriesId=" + series->id + "&amp;seriesName=" + name +
            "\">查看车系</a><a class=\"btn\" href=\"" + kPortalPlaceholder +
            "/app/askprice.php?type=askPrice&amp;seriesId=" + series->id + "&amp;seriesName=" + name +
            "\">询底价</a></p>\n";
  }
  page += "</body>\n</html>\n";
  return html(page);
}

std::string DemoContent::Impl::commentEntry(const DemoComment& comment) {
  return "<div class=\"c\"><span class=\"n\">" + escapeHtml(comment.author) + "</span>：" + escapeHtml(comment.text) +
         " <span class=\"t\">" + dateText(comment.date) + "</span>\n<p><a href=\"" + kPortalPlaceholder +
         "/cms/interface/5.0/show_comment_reply.php?type=reply&amp;cmid=" + comment.id + "&amp;quote_id=" + comment.id +
         "&amp;parent_uid=" + comment.uid + "&amp;anthor=" + queryValue(comment.author) +
         "&amp;orgi_comment=" + queryValue(comment.text) + "\">回复" + escapeHtml(comment.author) + "</a></p></div>\n";
}

// The comment list, twenty a page ("p"), newest first, by day and by night
// ("themeType" "black"). A hand-written article keeps its hand-written page's
// comments on the first page, under those sent since, and is filled up to
// the count its information gives.
std::optional<PortalAnswer> DemoContent::Impl::commentPage(const ReceivedRequest& request) {
  const std::string newsid = request.param("newsid");
  auto article = catalogue.article(newsid);
  std::string handWrittenPage;
  int handWrittenEntries = 0;
  if (!article) {
    int count = 0;
    {
      std::lock_guard<std::mutex> lock(mutex);
      const HandWrittenArticle* written = handWritten(newsid);
      if (!written || written->id != newsid) return std::nullopt;
      count = written->comments;
    }
    if (count > 0) {
      auto fixture = platform::readFileText(fixturesDir + "/" + kCommentFixture);
      if (!fixture) return std::nullopt;
      handWrittenPage = *fixture;
      handWrittenEntries = std::min(count, occurrencesOf(handWrittenPage, "class=\"c\""));
    }
    DemoArticle standIn;
    standIn.id = newsid;
    standIn.date = kHandWrittenArticleDate;
    standIn.commentCount = std::max(0, count - handWrittenEntries);
    article = standIn;
  }
  const bool dark = night(request);
  const int total = commentCount(*article) + handWrittenEntries;
  const int pages = std::max(1, (total + kCommentsPerPage - 1) / kCommentsPerPage);
  const int p = static_cast<int>(std::clamp<long long>(wholeNumber(request.param("p")), 1, pages));
  // The hand-written entries sit after the sent comments on the first page.
  int sentCount = 0;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (auto sent = sentComments.find(article->id); sent != sentComments.end())
      sentCount = static_cast<int>(sent->second.size());
  }
  // In order: the comments sent, the hand-written page's entries (kept
  // together), the generated ones.
  const int from = (p - 1) * kCommentsPerPage;
  const int to = from + kCommentsPerPage;
  std::string entries;
  if (from < std::min(to, sentCount))
    for (const auto& comment : commentsOf(*article, from, std::min(to, sentCount) - from)) entries += commentEntry(comment);
  if (handWrittenEntries > 0 && sentCount >= from && sentCount < to) {
    const auto open = handWrittenPage.find("<body>");
    const auto close = handWrittenPage.rfind("</body>");
    if (open != std::string::npos && close != std::string::npos && close > open)
      entries += handWrittenPage.substr(open + 6, close - open - 6);
  }
  const int generatedFrom = std::max(from, sentCount + handWrittenEntries);
  if (generatedFrom < to)
    for (const auto& comment : commentsOf(*article, generatedFrom - handWrittenEntries, to - generatedFrom))
      entries += commentEntry(comment);
  std::string page = std::string("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head><meta charset=\"utf-8\">"
                                 "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                                 "<title>评论</title>\n<style>body{font-size:15px;margin:0;padding:10px;") +
                     (dark ? "color:#9a9ca3;background-color:#1d1e22" : "color:#454545") +
                     "}.c{border-bottom:1px solid " + (dark ? "#3a3c42" : "#ddd") + ";padding:8px 0}.n,a{color:" +
                     (dark ? "#3d84aa" : "#35a0d9") + "}.t{color:#999;font-size:12px}</style></head>\n<body>\n";
  if (total == 0) page += "<p>暂无评论，快来抢沙发吧。</p>\n";
  page += entries;
  const std::string here = std::string(kPortalPlaceholder) + "/cms/interface/5.0/show_comment_reply.php?newsid=" +
                           queryValue(newsid) + "&amp;themeType=" + (dark ? "black" : "white") + "&amp;p=";
  if (p > 1) page += "<p><a href=\"" + here + std::to_string(p - 1) + "\">上一页</a></p>\n";
  if (p < pages) page += "<p><a href=\"" + here + std::to_string(p + 1) + "\">下一页</a></p>\n";
  page += "</body>\n</html>\n";
  return html(page);
}

bool DemoContent::Impl::keepComment(const ReceivedRequest& request) {
  std::string content = request.param("content");
  if (content.empty()) return false;
  // Comments come with the article's "cmsid", which is a generated article's
  // own id.
  std::string id;
  if (auto article = catalogue.article(request.param("newsid"))) id = article->id;
  std::lock_guard<std::mutex> lock(mutex);
  if (id.empty()) {
    const HandWrittenArticle* written = handWritten(request.param("newsid"));
    if (!written) return false;
    id = written->id;
  }
  // Signed by the member's own name, whatever name the request gives; a
  // reader who is not signed in comments as a guest.
  const std::string uid = requestingMember(request);
  const std::string author = keptProfile(uid) ? memberName(uid) : "沃恩网友";
  sentComments[id].push_back({std::to_string(nextCommentId++), uid, author, content, stamp()});
  return true;
}

std::optional<PortalAnswer> DemoContent::Impl::seriesNews(const ReceivedRequest& request) {
  const DemoSeries* series = catalogue.series(request.param("serId"));
  if (!series) return std::nullopt;
  long long type = wholeNumber(request.param("type"));
  auto articles = catalogue.seriesArticles(series->id, type < 0 ? -1 : static_cast<int>(type));
  int offset = offsetOf(request);
  Value rows = platform::array();
  for (const auto& article : page(articles, offset, 20)) rows.push_back(newsRow(article));
  Value list = platform::dictionary();
  list["news"] = rows;
  return jsonAnswer(list);
}

// ---- Forum ----

std::optional<DemoThread> DemoContent::Impl::liveThread(const std::string& id) {
  if (moderation.isDeleted(id)) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex);
  std::optional<DemoThread> thread;
  if (auto sent = sentThreads.find(id); sent != sentThreads.end()) thread = sent->second;
  else thread = catalogue.thread(id);
  if (!thread) {
    if (const HandWrittenThread* written = handWrittenThread(id)) thread = written->record;
  }
  if (!thread) return std::nullopt;
  if (auto sent = sentFloors.find(id); sent != sentFloors.end()) {
    thread->floors.insert(thread->floors.end(), sent->second.begin(), sent->second.end());
  }
  // With the badge the moderators left it.
  thread->postType = moderation.badge(id, thread->postType);
  return thread;
}

Value DemoContent::Impl::threadRow(const DemoThread& thread) {
  Value row = platform::dictionary();
  row["postId"] = thread.id;
  row["postLink"] = std::string(kPortalPlaceholder) + "/bbs/bbs_iphone_5.php?tid=" + thread.id;
  row["title"] = thread.title;
  row["author"] = thread.author;
  row["createDate"] = thread.date;
  row["relayDate"] = thread.floors.back().date;
  row["hasImage"] = thread.hasImage ? 1 : 0;
  row["replyNum"] = static_cast<int>(thread.floors.size()) - 1;
  row["postType"] = thread.postType;
  return row;
}

std::optional<PortalAnswer> DemoContent::Impl::boardList(const ReceivedRequest& request) {
  const DemoBoard* board = catalogue.board(request.param("forumId"));
  if (!board) return std::nullopt;
  int offset = offsetOf(request);
  // The threads posted here since start head the list, newest first.
  std::vector<std::string> ids;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (auto sent = boardSent.find(board->id); sent != boardSent.end()) ids.assign(sent->second.rbegin(), sent->second.rend());
  }
  ids.insert(ids.end(), board->threads.begin(), board->threads.end());
  std::erase_if(ids, [&](const std::string& id) { return moderation.isDeleted(id); });
  // The list types after the two orders: pinned (the board's two newest own
  // threads), digests, sign-ups and votes.
  const long long type = wholeNumber(request.param("type"));
  if (type >= 3 && type <= 6) {
    std::vector<std::string> chosen;
    for (const auto& id : ids) {
      auto thread = liveThread(id);
      if (!thread) continue;
      const bool own = wholeNumber(id) >= kFirstBoardThreadId;
      if ((type == 3 && own && chosen.size() < 2) || (type == 4 && thread->postType == kDigestBadge) ||
          (type == 5 && thread->kind == ThreadKind::SignUp) || (type == 6 && thread->kind == ThreadKind::Vote))
        chosen.push_back(id);
    }
    ids = std::move(chosen);
  }
  Value rows = platform::array();
  for (const auto& id : page(ids, offset, kThreadListPageSize)) {
    if (auto thread = liveThread(id)) rows.push_back(threadRow(*thread));
  }
  Value list = platform::dictionary();
  list["threadNum"] = std::to_string(ids.size());
  list["favorites"] = favourites.hasBoard(request.param("uid"), board->id) ? 1 : 0;
  list["posts"] = rows;
  return jsonAnswer(list);
}

std::optional<PortalAnswer> DemoContent::Impl::threadInfo(const ReceivedRequest& request) {
  auto thread = liveThread(request.param("tid"));
  if (!thread) return std::nullopt;
  bool authorOnly = request.param("type") == "1";
  int floors = 0;
  Value pics = platform::array();
  for (const auto& floor : thread->floors) {
    if (authorOnly && floor.uid != thread->uid) continue;
    ++floors;
    if (floor.picture) pics.push_back(std::string(kPortalPlaceholder) + "/pic/640x480/thread-" + floor.id + ".jpg");
    for (const auto& photo : floor.photos) pics.push_back(photo);
  }
  Value info = platform::dictionary();
  info["page"] = std::max(1, (floors + kFloorsPerPage - 1) / kFloorsPerPage);
  {
    std::lock_guard<std::mutex> lock(mutex);
    info["favorites"] = favourites.hasThread(request.param("uid"), thread->id) ? 1 : 0;
  }
  info["pics"] = pics;
  info["viewTitle"] = thread->title;
  info["webLink"] = std::string(kPortalPlaceholder) + "/bbs/thread-" + thread->id + ".html";
  info["author"] = thread->author;
  info["createDate"] = dateText(thread->date);
  info["forumID"] = thread->boardId;
  if (moderation.markChanged(thread->id)) info["postType"] = moderation.badge(thread->id, thread->postType);
  return jsonAnswer(info);
}

namespace {

// A thread page's opening, up to its body, in the day or the night look.
std::string threadPageHead(const std::string& title, bool dark) {
  return std::string("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head><meta charset=\"utf-8\">"
                     "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>") +
         escapeHtml(title) + "</title>\n<link rel=\"stylesheet\" href=\"/bbs/css/thread-" + (dark ? "black" : "white") +
         ".css\">\n</head>\n<body>\n";
}

// One floor of a thread page; `index` 0 is the starter's post.
std::string floorHtml(const std::string& tid, std::size_t index, const DemoFloor& floor) {
  const std::string where = index == 0 ? "楼主" : std::to_string(index + 1) + "楼";
  std::string html = "<div class=\"floor\" id=\"anchor" + floor.id + "\">\n<p><b>" + escapeHtml(floor.author) + "</b> " +
                     where + " " + dateText(floor.date) + "</p>\n<p>" + escapeHtml(floor.text) + "</p>\n";
  if (floor.picture) {
    std::string picture = std::string(kPortalPlaceholder) + "/pic/640x480/thread-" + floor.id + ".jpg";
    html += "<p><a href=\"" + picture + (index == 0 ? "?type=authorPic" : "?type=otherPic") + "\"><img src=\"" +
            picture + "\" width=\"300\" height=\"225\" alt=\"\"></a></p>\n";
  }
  for (const auto& photo : floor.photos) {
    html += "<p><a href=\"" + escapeHtml(photo) + (index == 0 ? "?type=authorPic" : "?type=otherPic") +
            "\"><img src=\"" + escapeHtml(photo) + "\" width=\"300\" alt=\"\"></a></p>\n";
  }
  html += "<p class=\"tools\"><a href=\"/bbs/iphone5/reply_api.php?quote_id=" + floor.id + "&amp;tid=" + tid +
          "&amp;uname=" + queryValue(floor.author) + "\">回复" + (index == 0 ? std::string("本楼") : where) + "</a>";
  if (!floor.uid.empty()) {
    html += " <a href=\"/bbs/member.php?type=sendMsg&amp;uid=" + floor.uid + "&amp;uname=" + queryValue(floor.author) +
            "\">" + (index == 0 ? "楼主资料" : "发消息") + "</a>";
  }
  return html + "</p>\n</div>\n";
}

constexpr char kPreviousPageText[] = "上一页";
constexpr char kNextPageText[] = "下一页";

// A link to page `p` of a thread.
std::string pageLink(const std::string& tid, int p, const char* text) {
  return "<p><a href=\"" + std::string(kThreadPagePath) + "?tid=" + tid + "&amp;p=" + std::to_string(p) + "\">" + text +
         "</a></p>\n";
}

// The links to the pages before and after page `p` of `pages`.
std::string pageLinks(const std::string& tid, int p, int pages) {
  std::string html;
  if (p > 1) html += pageLink(tid, p - 1, kPreviousPageText);
  if (p < pages) html += pageLink(tid, p + 1, kNextPageText);
  return html;
}

constexpr char kFloorOpening[] = "<div class=\"floor\"";

constexpr char kFloorClosing[] = "</div>";

// Where the floor that opens at `start` closes (the floors hold blocks of
// their own): the place of its own closing tag; npos when it has none.
std::size_t closingOfFloor(const std::string& html, std::size_t start) {
  int depth = 0;
  for (std::size_t at = start; at < html.size();) {
    const auto open = html.find("<div", at);
    const auto close = html.find(kFloorClosing, at);
    if (close == std::string::npos) break;
    if (open != std::string::npos && open < close) {
      ++depth;
      at = open + 4;
      continue;
    }
    if (--depth == 0) return close;
    at = close + sizeof kFloorClosing - 1;
  }
  return std::string::npos;
}

// Where the last floor of a page ends, or the end of its body when it shows none.
std::size_t endOfLastFloor(const std::string& html) {
  const auto body = html.rfind("</body>");
  const auto last = html.rfind(kFloorOpening);
  const auto close = last == std::string::npos ? std::string::npos : closingOfFloor(html, last);
  if (close == std::string::npos) return body == std::string::npos ? html.size() : body;
  const auto at = close + sizeof kFloorClosing - 1;
  return at < html.size() && html[at] == '\n' ? at + 1 : at;
}

// Where the floor of id `pid` opens on a page: the floor that holds its anchor
// ("anchor<pid>", as the pages' floors carry it) or, on pages that anchor no
// floor, its rating link ("pid=<pid>"); npos when the page shows no such floor.
std::size_t openingOfFloor(const std::string& html, const std::string& pid) {
  if (pid.empty()) return std::string::npos;
  auto at = html.find("id=\"anchor" + pid + "\"");
  if (at == std::string::npos) at = html.find("pid=" + pid + "\"");
  return at == std::string::npos ? std::string::npos : html.rfind(kFloorOpening, at);
}

// The author a floor's block names: in bold ("<b>名字</b>") or as its name
// ("class=\"name\">名字</span>"), whichever comes first; "" when neither.
std::string floorAuthor(const std::string& floor) {
  struct Mark {
    const char* open;
    const char* close;
  };
  std::string author;
  std::size_t first = std::string::npos;
  for (const Mark& mark : {Mark{"<b>", "</b>"}, Mark{"class=\"name\">", "</span>"}}) {
    const auto open = floor.find(mark.open);
    if (open == std::string::npos || open > first) continue;
    const auto from = open + std::string(mark.open).size();
    const auto close = floor.find(mark.close, from);
    if (close == std::string::npos) continue;
    first = open;
    author = floor.substr(from, close - from);
  }
  return author;
}

// The first and last floor numbers a hand-written page labels ("21楼" after
// a tag or a space; a reply link's "回复2楼" is no label); {0, 0} when it
// labels none.
std::pair<int, int> floorLabels(const std::string& html) {
  static const std::string kFloorMark = "楼";
  int first = 0, last = 0;
  for (auto at = html.find(kFloorMark); at != std::string::npos; at = html.find(kFloorMark, at + kFloorMark.size())) {
    std::size_t digits = at;
    while (digits > 0 && html[digits - 1] >= '0' && html[digits - 1] <= '9') --digits;
    if (digits == at || at - digits > 6 || digits == 0 || (html[digits - 1] != '>' && html[digits - 1] != ' ')) continue;
    const int n = static_cast<int>(wholeNumber(html.substr(digits, at - digits)));
    if (n <= 0) continue;
    first = first == 0 ? n : std::min(first, n);
    last = std::max(last, n);
  }
  return {first, last};
}

constexpr char kRepliesStated[] = "回复 ";

// A page that states its thread's reply count ("回复 41" at its head; a reply
// link's "回复 2楼" is none) counts `sent` more.
std::string withRepliesStated(std::string html, int sent) {
  const std::string stated = kRepliesStated;
  for (auto at = html.find(stated); at != std::string::npos; at = html.find(stated, at + stated.size())) {
    const std::size_t digits = at + stated.size();
    std::size_t end = digits;
    while (end < html.size() && end - digits < 9 && html[end] >= '0' && html[end] <= '9') ++end;
    if (end == digits || html.compare(end, std::string("楼").size(), "楼") == 0) continue;
    return html.replace(digits, end - digits, std::to_string(wholeNumber(html.substr(digits, end - digits)) + sent));
  }
  return html;
}

}  // namespace

std::optional<PortalAnswer> DemoContent::Impl::threadPage(const ReceivedRequest& request) {
  auto thread = liveThread(request.param("tid"));
  if (!thread) return std::nullopt;
  bool dark = night(request);
  bool authorOnly = request.param("type") == "1";
  std::vector<std::pair<std::size_t, const DemoFloor*>> floors;
  for (std::size_t i = 0; i < thread->floors.size(); ++i) {
    if (!authorOnly || thread->floors[i].uid == thread->uid) floors.push_back({i, &thread->floors[i]});
  }
  int pages = std::max(1, static_cast<int>(floors.size() + kFloorsPerPage - 1) / kFloorsPerPage);
  int p = static_cast<int>(std::clamp<long long>(wholeNumber(request.param("p")), 1, pages));
  std::string page = threadPageHead(thread->title, dark);
  if (p == 1) page += "<h2>" + escapeHtml(thread->title) + "</h2>\n";
  std::string tid = thread->id;
  for (auto it = floors.begin() + (p - 1) * kFloorsPerPage;
       it != floors.end() && it < floors.begin() + p * kFloorsPerPage; ++it) {
    page += floorHtml(tid, it->first, *it->second);
  }
  if (p == 1 && thread->kind == ThreadKind::Vote) {
    page += "<div class=\"floor\"><p>投票：<a href=\"/bbs/iphone5/poll_api.php?tid=" + tid +
            "&amp;option=1\">选项一</a> <a href=\"/bbs/iphone5/poll_api.php?tid=" + tid +
            "&amp;option=2\">选项二</a></p></div>\n";
  }
  if (p == 1 && thread->kind == ThreadKind::SignUp) {
    page += "<div class=\"floor\"><p>活动报名：<a href=\"/bbs/iphone5/activity.php?action=signup&amp;tid=" + tid +
            "&amp;fid=" + thread->boardId + "&amp;needPhone=1\">活动报名</a></p></div>\n";
  }
  page += pageLinks(tid, p, pages);
  page += "</body>\n</html>\n";
  return html(withFloorRatings(tid, polls.counted(std::move(page))));
}

const DemoContent::Impl::HandWrittenThread* DemoContent::Impl::handWrittenThread(const std::string& tid) {
  if (!handWrittenSource || wholeNumber(tid) <= 0) return nullptr;
  if (auto known = handWrittenThreads.find(tid); known != handWrittenThreads.end()) return &known->second;
  ReceivedRequest asked;
  asked.method = "GET";
  asked.path = kThreadPagePath;
  asked.params.emplace("tid", tid);
  // Only the threads found are kept: any id may be asked for.
  const auto firstPage = handWrittenSource(asked);
  if (!firstPage) return nullptr;
  HandWrittenThread thread;
  asked.path = kThreadInfoPath;
  const Value info = platform::parseJson(handWrittenSource(asked).value_or("")).value_or(Value());
  thread.pages = static_cast<int>(std::clamp<long long>(platform::intValueOf(info, "page"), 1, 1000));
  // The last page's floor labels say how many floors the thread has, and how
  // many of them that page holds.
  asked.path = kThreadPagePath;
  asked.params.emplace("p", std::to_string(thread.pages));
  const std::string lastPage = handWrittenSource(asked).value_or(*firstPage);
  const auto [first, last] = floorLabels(lastPage);
  const int floors = std::max(1, last);
  thread.lastPageFloors = thread.pages == 1 || first == 0 ? floors : floors - first + 1;
  DemoThread& record = thread.record;
  record.id = tid;
  record.title = platform::plainTextOf(info, "viewTitle");
  if (record.title.empty()) {
    const auto open = firstPage->find("<title>"), close = firstPage->find("</title>");
    if (open != std::string::npos && close != std::string::npos && close > open)
      record.title = firstPage->substr(open + 7, close - open - 7);
  }
  record.author = platform::plainTextOf(info, "author");
  if (const auto starter = nameHolder(record.author)) record.uid = *starter;
  record.date = shanghaiTimeOf(platform::plainTextOf(info, "createDate"));
  if (const DemoBoard* board = catalogue.board(platform::plainTextOf(info, "forumID"))) {
    record.boardId = board->id;
    record.boardName = board->name;
  }
  record.postType = kNoBadge;
  record.floors.assign(static_cast<std::size_t>(floors), DemoFloor{"", "", "", "", record.date, false, {}});
  return &(handWrittenThreads[tid] = std::move(thread));
}

int DemoContent::Impl::pagesWith(const HandWrittenThread& thread, int sent) {
  const int room = std::max(0, kFloorsPerPage - thread.lastPageFloors);
  return thread.pages + (sent > room ? (sent - room + kFloorsPerPage - 1) / kFloorsPerPage : 0);
}

std::string DemoContent::Impl::amendedThreadInfo(const ReceivedRequest& request, std::string answerBody) {
  // The starter's own floors (type 1) are as the pages wrote them.
  if (request.param("type") == "1") return answerBody;
  std::vector<DemoFloor> sent;
  int pages = 0;
  {
    std::lock_guard<std::mutex> lock(mutex);
    const HandWrittenThread* thread = handWrittenThread(request.param("tid"));
    auto kept = sentFloors.find(request.param("tid"));
    if (!thread || kept == sentFloors.end()) return answerBody;
    sent = kept->second;
    pages = pagesWith(*thread, static_cast<int>(sent.size()));
  }
  auto info = platform::parseJson(answerBody);
  if (!info || !platform::isDictionary(*info)) return answerBody;
  (*info)["page"] = pages;
  if (platform::isArray(platform::valueFor(*info, "pics"))) {
    for (const auto& floor : sent)
      for (const auto& photo : floor.photos) (*info)["pics"].push_back(photo);
  }
  return platform::toJson(*info);
}

// The floors sent to a hand-written thread follow its own: on its last page
// while that has room, then on pages of their own after it.
std::string DemoContent::Impl::amendedThreadPage(const ReceivedRequest& request, std::string answerBody,
                                                 const std::string& portal) {
  if (request.param("type") == "1") return answerBody;
  const std::string tid = request.param("tid");
  std::vector<DemoFloor> sent;
  HandWrittenThread thread;
  {
    std::lock_guard<std::mutex> lock(mutex);
    const HandWrittenThread* written = handWrittenThread(tid);
    auto kept = sentFloors.find(tid);
    if (!written || kept == sentFloors.end()) return answerBody;
    sent = kept->second;
    thread = *written;
  }
  const int pages = pagesWith(thread, static_cast<int>(sent.size()));
  answerBody = withRepliesStated(std::move(answerBody), static_cast<int>(sent.size()));
  const long long asked = request.hasParam("p") ? wholeNumber(request.param("p")) : 1;
  // A page past the hand-written ones is answered with the first of them.
  if (asked < thread.pages || (asked > thread.pages && pages == thread.pages)) return answerBody;
  const int p = static_cast<int>(std::min<long long>(asked, pages));
  const std::size_t own = thread.record.floors.size();
  const std::size_t room = static_cast<std::size_t>(std::max(0, kFloorsPerPage - thread.lastPageFloors));
  const std::size_t first = p == thread.pages ? 0 : room + static_cast<std::size_t>(p - thread.pages - 1) * kFloorsPerPage;
  const std::size_t end = std::min(sent.size(), p == thread.pages ? room : first + kFloorsPerPage);
  std::string floors;
  for (std::size_t i = first; i < end; ++i) floors += floorHtml(tid, own + i, sent[i]);
  if (p == thread.pages) {
    answerBody.insert(endOfLastFloor(answerBody), floors);
    if (pages > p) {
      const auto body = answerBody.rfind("</body>");
      answerBody.insert(body == std::string::npos ? answerBody.size() : body, pageLink(tid, p + 1, kNextPageText));
    }
    return platform::replaceAll(answerBody, kPortalPlaceholder, portal);
  }
  std::string page = threadPageHead(thread.record.title, night(request)) + floors + pageLinks(tid, p, pages) +
                     "</body>\n</html>\n";
  return platform::replaceAll(page, kPortalPlaceholder, portal);
}

std::string DemoContent::Impl::withSentReplies(std::string answerBody) {
  std::map<std::string, std::pair<long long, std::int64_t>> sent;  // thread id -> floors sent, the last one's date
  {
    std::lock_guard<std::mutex> lock(mutex);
    for (const auto& [tid, floors] : sentFloors)
      if (!floors.empty()) sent[tid] = {static_cast<long long>(floors.size()), floors.back().date};
  }
  if (sent.empty()) return answerBody;
  auto list = platform::parseJson(answerBody);
  if (!list) return answerBody;
  bool changed = false;
  std::function<void(Value&)> amend = [&](Value& value) {
    if (platform::isDictionary(value)) {
      std::string tid = platform::plainTextOf(value, "tId");
      if (tid.empty()) tid = platform::plainTextOf(value, "postId");
      if (auto kept = sent.find(tid); kept != sent.end()) {
        for (const char* key : {"replyNum", "replayNum", "reply"}) {
          if (!platform::hasKey(value, key)) continue;
          const long long count = platform::intValueOf(value, key) + kept->second.first;
          if (platform::isText(value[key])) value[key] = std::to_string(count);
          else value[key] = count;
          changed = true;
        }
        if (platform::hasKey(value, "relayDate")) value["relayDate"] = kept->second.second;
      }
    }
    if (platform::isDictionary(value) || platform::isArray(value)) {
      for (auto& child : value) amend(child);
    }
  };
  amend(*list);
  return changed ? platform::toJson(*list) : answerBody;
}

// ---- What moderators did ----

namespace {

// The thread a list's row names ("tId" in the hub's lists, "postId" elsewhere).
std::string rowThread(const Value& row) {
  std::string tid = platform::plainTextOf(row, "tId");
  return tid.empty() ? platform::plainTextOf(row, "postId") : tid;
}

}  // namespace

std::string DemoContent::Impl::moderatedRows(std::string answerBody) {
  if (moderation.isEmpty()) return answerBody;
  auto list = platform::parseJson(answerBody);
  if (!list) return answerBody;
  bool changed = false;
  std::function<void(Value&)> amend = [&](Value& value) {
    if (platform::isArray(value)) {
      Value rows = platform::array();
      for (auto& row : value) {
        if (platform::isDictionary(row) && moderation.isDeleted(rowThread(row))) {
          changed = true;
          continue;
        }
        amend(row);
        rows.push_back(std::move(row));
      }
      value = std::move(rows);
      return;
    }
    if (!platform::isDictionary(value)) return;
    if (const std::string tid = rowThread(value); !tid.empty() && platform::hasKey(value, "postType")) {
      const int listed = static_cast<int>(platform::intValueOf(value, "postType"));
      const int now = moderation.badge(tid, listed);
      if (now != listed) {
        if (platform::isText(value["postType"])) value["postType"] = std::to_string(now);
        else value["postType"] = now;
        changed = true;
      }
    }
    for (auto& child : value) amend(child);
  };
  amend(*list);
  return changed ? platform::toJson(*list) : answerBody;
}

std::string DemoContent::Impl::closedUpList(const ReceivedRequest& request, std::string answerBody,
                                           const std::string& portal) {
  if (!moderation.hasDeleted() || !handWrittenSource) return answerBody;
  auto answer = platform::parseJson(answerBody);
  // The rows of a list: the answer itself, or its "posts".
  auto rowsOf = [](Value& list) -> Value* {
    if (platform::isArray(list)) return &list;
    if (platform::isDictionary(list) && platform::isArray(platform::valueFor(list, "posts"))) return &list["posts"];
    return nullptr;
  };
  Value* rows = answer ? rowsOf(*answer) : nullptr;
  if (!rows) return answerBody;
  // The list's pages as the route table holds them, one after another, up to
  // a short one (or one that repeats a page: an entry for every other offset).
  std::vector<Value> left;
  std::set<std::string> seen;
  int removed = 0;
  ReceivedRequest asked = request;
  for (int k = 0; k < 50; ++k) {
    asked.params.erase("offset");
    asked.params.emplace("offset", std::to_string(k * kThreadListPageSize));
    const auto text = handWrittenSource(asked);
    auto page = text ? platform::parseJson(*text) : std::nullopt;
    Value* pageRows = page ? rowsOf(*page) : nullptr;
    if (!pageRows || pageRows->empty() || seen.count(rowThread((*pageRows)[0]))) break;
    for (auto& row : *pageRows) {
      const std::string tid = rowThread(row);
      seen.insert(tid);
      if (moderation.isDeleted(tid)) ++removed;
      else left.push_back(std::move(row));
    }
    if (static_cast<int>(pageRows->size()) < kThreadListPageSize) break;
  }
  if (removed == 0) return answerBody;
  Value closed = platform::array();
  for (auto& row : page(left, offsetOf(request), kThreadListPageSize)) closed.push_back(std::move(row));
  *rows = std::move(closed);
  if (platform::isDictionary(*answer) && platform::hasKey(*answer, "threadNum")) {
    const long long count = std::max(0LL, platform::intValueOf(*answer, "threadNum") - removed);
    Value& threadNum = (*answer)["threadNum"];
    threadNum = platform::isText(threadNum) ? Value(std::to_string(count)) : Value(count);
  }
  return platform::replaceAll(platform::toJson(*answer), kPortalPlaceholder, portal);
}

std::string DemoContent::Impl::withThreadMark(const std::string& tid, std::string answerBody) {
  if (!moderation.markChanged(tid)) return answerBody;
  const auto thread = liveThread(tid);
  auto info = platform::parseJson(answerBody);
  if (!thread || !info || !platform::isDictionary(*info)) return answerBody;
  (*info)["postType"] = moderation.badge(tid, thread->postType);
  return platform::toJson(*info);
}

std::string DemoContent::Impl::withFloorRatings(const std::string& tid, std::string html) {
  for (const auto& [pid, ratings] : moderation.ratingsOf(tid)) {
    const auto open = openingOfFloor(html, pid);
    const auto close = open == std::string::npos ? std::string::npos : closingOfFloor(html, open);
    if (close == std::string::npos) continue;
    std::string lines;
    for (const auto& rating : ratings) {
      lines += "<p class=\"rate\">" + escapeHtml(rating.name) + " 评分 " + escapeHtml(rating.score);
      if (!rating.reason.empty()) lines += "：" + escapeHtml(rating.reason);
      lines += "</p>\n";
    }
    html.insert(close, lines);
  }
  return html;
}

ThreadModeration& DemoContent::moderation() { return impl_->moderation; }

std::optional<ModeratedThread> DemoContent::moderatedThread(const std::string& tid) {
  Impl& d = *impl_;
  const auto thread = d.liveThread(tid);
  if (!thread) return std::nullopt;
  std::lock_guard<std::mutex> lock(d.mutex);
  // A thread with pages of its own is as its own summary says: its board and
  // its starter, known by name.
  if (const Impl::HandWrittenThread* written = d.handWrittenThread(tid)) {
    const DemoThread& record = written->record;
    return ModeratedThread{tid, record.boardId.empty() ? thread->boardId : record.boardId,
                           d.nameHolder(record.author).value_or("")};
  }
  const std::string starter = thread->uid.empty() ? d.nameHolder(thread->author).value_or("") : thread->uid;
  return ModeratedThread{thread->id, thread->boardId, starter};
}

std::optional<RatedFloor> DemoContent::ratedFloor(const std::string& tid, const std::string& pid) {
  Impl& d = *impl_;
  const auto thread = d.liveThread(tid);
  if (!thread || pid.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(d.mutex);
  auto rated = [&](const std::string& author, const std::string& uid) {
    return RatedFloor{author, uid.empty() ? d.nameHolder(author).value_or("") : uid};
  };
  const Impl::HandWrittenThread* written = d.handWrittenThread(tid);
  if (!written) {
    for (const auto& floor : thread->floors)
      if (floor.id == pid) return rated(floor.author, floor.uid);
    return std::nullopt;
  }
  if (const auto sent = d.sentFloors.find(tid); sent != d.sentFloors.end()) {
    for (const auto& floor : sent->second)
      if (floor.id == pid) return rated(floor.author, floor.uid);
  }
  // A floor of the thread's own pages, named on it.
  ReceivedRequest asked;
  asked.method = "GET";
  asked.path = kThreadPagePath;
  asked.params.emplace("tid", tid);
  for (int p = 1; p <= written->pages && d.handWrittenSource; ++p) {
    asked.params.erase("p");
    if (p > 1) asked.params.emplace("p", std::to_string(p));
    const auto page = d.handWrittenSource(asked);
    const auto open = page ? openingOfFloor(*page, pid) : std::string::npos;
    const auto close = open == std::string::npos ? std::string::npos : closingOfFloor(*page, open);
    if (close == std::string::npos) continue;
    return rated(floorAuthor(page->substr(open, close - open)), "");
  }
  return std::nullopt;
}

bool DemoContent::asksForDeletedThread(const ReceivedRequest& request) const {
  return (request.path == kThreadPagePath || request.path == kThreadInfoPath) &&
         impl_->moderation.isDeleted(request.param("tid"));
}

std::optional<PortalAnswer> DemoContent::Impl::deliveryThreads(const ReceivedRequest& request) {
  const DemoSeries* series = catalogue.series(request.param("pseriesId"));
  if (!series) return std::nullopt;
  auto threads = catalogue.deliveryThreads(series->id);
  std::erase_if(threads, [&](const DemoThread& thread) { return moderation.isDeleted(thread.id); });
  long long limit = wholeNumber(request.param("limit"));
  int size = limit > 0 && limit <= 50 ? static_cast<int>(limit) : kThreadListPageSize;
  Value rows = platform::array();
  for (const auto& thread : page(threads, offsetOf(request), size)) {
    auto live = liveThread(thread.id);
    Value row = platform::dictionary();
    row["postId"] = thread.id;
    row["postLink"] = std::string(kPortalPlaceholder) + "/bbs/thread-" + thread.id + ".html";
    row["title"] = thread.title;
    row["author"] = thread.author;
    row["createData"] = thread.date;
    row["replyNum"] = std::to_string(live->floors.size() - 1);
    row["postType"] = std::to_string(moderation.badge(thread.id, thread.postType));
    rows.push_back(row);
  }
  Value list = platform::dictionary();
  list["threadNum"] = std::to_string(threads.size());
  list["posts"] = rows;
  return jsonAnswer(list);
}

std::string DemoContent::Impl::memberName(const std::string& uid) {
  if (Value* profile = keptProfile(uid)) {
    const std::string name = platform::plainTextOf(*profile, "username");
    if (!name.empty()) return name;
  }
  return "沃恩车友";
}

void DemoContent::keepThread(const ReceivedRequest& request, const std::string& tid) {
  Impl& d = *impl_;
  const DemoBoard* board = d.catalogue.board(request.param("fid"));
  std::lock_guard<std::mutex> lock(d.mutex);
  DemoThread thread;
  thread.id = tid;
  if (board) {
    thread.boardId = board->id;
    thread.boardName = board->name;
  }
  thread.title = request.param("subject").empty() ? "无标题" : request.param("subject");
  thread.uid = request.param("uid");
  thread.author = d.memberName(thread.uid);
  thread.date = d.stamp();
  // A member's thread is an ordinary one until the board's keepers say otherwise.
  thread.postType = kNoBadge;
  thread.hasImage = !request.param("image_name").empty();
  thread.floors.push_back(
      sentFloor(std::to_string(d.nextFloorId++), thread.uid, thread.author, request.param("message"), thread.date));
  d.sentThreads[tid] = thread;
  if (board) d.boardSent[board->id].push_back(tid);
}

std::optional<KeptReply> DemoContent::keepReply(const ReceivedRequest& request) {
  Impl& d = *impl_;
  const std::string tid = request.param("tid");
  auto thread = d.liveThread(tid);
  if (!thread || request.param("postmessage").empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(d.mutex);
  auto& floors = d.sentFloors[tid];
  const std::string uid = request.param("uid");
  const std::int64_t date = std::max(d.stamp(), thread->floors.back().date + 1);
  floors.push_back(sentFloor(std::to_string(d.nextFloorId++), uid, d.memberName(uid), request.param("postmessage"), date));
  // The floor stands on the thread's last page: after the hand-written pages'
  // own floors, or counted from the starter's.
  const Impl::HandWrittenThread* written = d.handWrittenThread(tid);
  const int floorCount = static_cast<int>(thread->floors.size()) + 1;
  const int page = written ? Impl::pagesWith(*written, static_cast<int>(floors.size()))
                           : std::max(1, (floorCount + kFloorsPerPage - 1) / kFloorsPerPage);
  // A thread a hand-written list names may know its starter by name only.
  const std::string starter = thread->uid.empty() ? d.nameHolder(thread->author).value_or("") : thread->uid;
  return KeptReply{starter, uid, floors.back().author, floors.back().text, tid, thread->title, floors.back().id, page, date};
}

bool DemoContent::Impl::keepSignUp(const ReceivedRequest& request) {
  std::string tid = request.param("tid");
  if (tid.empty() || !catalogue.thread(tid)) return false;
  std::lock_guard<std::mutex> lock(mutex);
  return signedUp.insert({requestingMember(request), tid}).second;
}

// ---- Members ----

std::optional<PortalAnswer> DemoContent::Impl::login(const ReceivedRequest& request) {
  const std::string name = request.param("uname");
  const std::string password = request.param("password");
  // By the name the member goes by now, a new one once they renamed.
  std::string uid;
  {
    std::lock_guard<std::mutex> lock(mutex);
    const auto holder = nameHolder(name);
    if (!holder) return std::nullopt;
    const DemoMember* member = catalogue.member(*holder);
    const auto joined = newMembers.find(*holder);
    // A hand-written member signs in by the route table alone.
    if ((member && !member->password.empty() && password == member->password) ||
        (joined != newMembers.end() && password == joined->second.password))
      uid = *holder;
  }
  if (uid.empty()) return std::nullopt;
  Value answer = platform::dictionary();
  answer["status"] = "1";
  answer["uid"] = uid;
  answer["uname"] = name;
  answer["icon"] = std::string(kPortalPlaceholder) + "/pic/100x100/member-" + uid + ".jpg";
  answer["CookieId"] = kMemberCookiePrefix + uid;
  answer["bbs_auth"] = "auth-" + uid;
  answer["msg"] = "登录成功";
  return jsonAnswer(answer);
}

const std::map<std::string, std::string>& DemoContent::Impl::handWrittenMembers() {
  if (!handWrittenNames) {
    handWrittenNames.emplace();
    constexpr char kProfilePrefix[] = "profile-";
    for (const auto& name : platform::listDirectory(fixturesDir + "/account")) {
      if (name.rfind(kProfilePrefix, 0) != 0 || name.size() < 14 || name.compare(name.size() - 5, 5, ".json") != 0)
        continue;
      const std::string uid = name.substr(sizeof kProfilePrefix - 1, name.size() - 5 - (sizeof kProfilePrefix - 1));
      if (const Value* written = handWrittenProfile(uid)) (*handWrittenNames)[uid] = platform::plainTextOf(*written, "username");
    }
  }
  return *handWrittenNames;
}

Value* DemoContent::Impl::keptProfile(const std::string& uid) {
  if (wholeNumber(uid) <= 0) return nullptr;
  if (auto kept = profiles.find(uid); kept != profiles.end()) return &kept->second;
  Value record;
  if (const Value* written = handWrittenProfile(uid)) {
    record = *written;
  } else if (auto joined = newMembers.find(uid); joined != newMembers.end()) {
    // A member who just registered: their own name, registered today.
    record = platform::dictionary();
    record["uid"] = uid;
    record["username"] = joined->second.name;
    record["uname"] = joined->second.name;
    record["img"] = std::string(kPortalPlaceholder) + "/pic/64x64/member-head-" + uid + ".png";
    record["sign"] = "";
    record["levelTitle"] = "新手上路";
    record["location"] = "";
    record["regDate"] = dateText(joined->second.joined).substr(0, 10);
    record["gender"] = "0";
    record["markLevel"] = "v1";
  } else if (const DemoMember* member = catalogue.member(uid)) {
    const DemoCity* city = catalogue.city(member->cityId);
    record = platform::dictionary();
    record["uid"] = member->uid;
    record["username"] = member->name;
    record["uname"] = member->name;
    record["img"] = std::string(kPortalPlaceholder) + "/pic/64x64/member-head-" + member->uid + ".png";
    record["sign"] = member->sign;
    record["levelTitle"] = member->levelTitle;
    record["location"] = (city ? city->name : std::string()) + "|" + member->district;
    record["regDate"] = member->regDate;
    record["gender"] = std::to_string(member->gender);
    record["markLevel"] = "v" + std::to_string(1 + static_cast<int>(wholeNumber(member->uid) % 5));
  } else {
    return nullptr;
  }
  record["status"] = "1";
  if (!platform::hasKey(record, "uname")) record["uname"] = platform::plainTextOf(record, "username");
  // Every member has one free rename and the coins they earn.
  if (!platform::hasKey(record, "uPermission")) record["uPermission"] = "1";
  if (!platform::hasKey(record, "credits")) record["credits"] = "0";
  // Counted when served.
  for (const char* counted : {"followNum", "fansNum", "followStatus"}) record.erase(counted);
  return &profiles.emplace(uid, std::move(record)).first->second;
}

std::optional<std::string> DemoContent::Impl::nameHolder(const std::string& name) {
  if (name.empty()) return std::nullopt;
  for (const auto& [uid, record] : profiles)
    if (platform::plainTextOf(record, "username") == name) return uid;
  // Those whose record is not kept yet go by the name they started with.
  if (const DemoMember* member = catalogue.memberNamed(name); member && !profiles.count(member->uid)) return member->uid;
  for (const auto& [uid, written] : handWrittenMembers())
    if (written == name && !profiles.count(uid)) return uid;
  for (const auto& [uid, joined] : newMembers)
    if (joined.name == name && !profiles.count(uid)) return uid;
  return std::nullopt;
}

// "省|市" for a city of the client's catalogue; "" for an id it lacks.
std::string DemoContent::Impl::regionOf(const std::string& cityId) {
  if (!regions) regions = readJsonFile(fixturesDir + "/account/regions.json").value_or(platform::dictionary());
  const Value& names = platform::valueFor(*regions, cityId);
  if (platform::countOf(names) < 2) return "";
  return platform::plainTextOf(platform::valueAt(names, 0)) + "|" + platform::plainTextOf(platform::valueAt(names, 1));
}

// A member's change: gender, birthday, region and user name, each only when
// sent; a name another member has is refused and nothing changes.
std::optional<PortalAnswer> DemoContent::Impl::updateProfile(const ReceivedRequest& request) {
  std::lock_guard<std::mutex> lock(mutex);
  const std::string uid = request.param("uid");
  Value* profile = keptProfile(uid);
  if (!profile) return jsonAnswer({{"status", "0"}, {"msg", kMemberSignedOutText}});
  // The name they go by already is no rename.
  if (request.hasParam("uName") && request.param("uName") != platform::plainTextOf(*profile, "username")) {
    const std::string name = request.param("uName");
    const auto holder = nameHolder(name);
    if (name.empty() || (holder && *holder != uid)) return jsonAnswer({{"status", "0"}, {"msg", kNameTakenText}});
    // The free rename first; after it the coins a rename costs, or none.
    const bool free = platform::plainTextOf(*profile, "uPermission") == kFreeRename;
    const long long coins = std::max(0LL, platform::intValueOf(*profile, "credits"));
    if (!free && coins < kRenameCoins) return jsonAnswer({{"status", "0"}, {"msg", kRenameNeedsCoinsText}});
    (*profile)["username"] = name;
    (*profile)["uname"] = name;
    if (free) (*profile)["uPermission"] = kPaidRename;
    else (*profile)["credits"] = std::to_string(coins - kRenameCoins);
  }
  const std::string gender = request.param("gender");
  if (gender == "1" || gender == "2") (*profile)["gender"] = gender;
  if (request.hasParam("bday") && !request.param("bday").empty()) (*profile)["bday"] = request.param("bday");
  if (request.hasParam("city_cid")) {
    const std::string region = regionOf(request.param("city_cid"));
    if (!region.empty()) (*profile)["location"] = region;
  }
  PortalAnswer changed = jsonAnswer({{"status", "1"}, {"msg", "修改成功"}});
  changed.kept = true;
  return changed;
}

void DemoContent::keepHeadPicture(const std::string& uid, const std::string& address) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  if (Value* profile = impl_->keptProfile(uid)) (*profile)["img"] = address;
}

long long DemoContent::earnCoins(const std::string& uid, int coins) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  Value* profile = impl_->keptProfile(uid);
  if (!profile) return 0;
  const long long held = std::max(0LL, std::max(0LL, platform::intValueOf(*profile, "credits")) + coins);
  (*profile)["credits"] = std::to_string(held);
  return held;
}

std::optional<Value> DemoContent::Impl::servedProfile(const std::string& uid, const std::string& viewer) {
  const Value* kept = keptProfile(uid);
  if (!kept) return std::nullopt;
  Value served = *kept;
  // Once the free rename is spent, whether another may be paid for follows
  // the coins held now.
  if (platform::plainTextOf(served, "uPermission") != kFreeRename)
    served["uPermission"] = platform::intValueOf(served, "credits") >= kRenameCoins ? kPaidRename : kNoRename;
  served["followNum"] = std::to_string(followsOf(uid).size());
  served["fansNum"] = std::to_string(fansOf(uid).size());
  served["followStatus"] = follows(viewer, uid) ? "2" : "1";
  return served;
}

// A member's profile; a uid no member has is refused as the portal refuses
// one, so that the client says so rather than showing someone else.
std::optional<PortalAnswer> DemoContent::Impl::profile(const ReceivedRequest& request) {
  std::lock_guard<std::mutex> lock(mutex);
  if (auto served = servedProfile(request.param("uid"), request.param("myuid"))) return jsonAnswer(*served);
  return jsonAnswer({{"status", "0"}, {"msg", kMemberUnknownText}});
}

std::vector<std::string> DemoContent::Impl::keptThreadsOf(const std::string& uid, bool replies) {
  std::vector<std::pair<std::int64_t, std::string>> dated;  // (the member's latest date there, thread id)
  std::lock_guard<std::mutex> lock(mutex);
  if (!replies) {
    for (const auto& [id, thread] : sentThreads)
      if (thread.uid == uid) dated.emplace_back(thread.date, id);
  } else {
    for (const auto& [id, floors] : sentFloors) {
      std::int64_t latest = -1;
      for (const auto& floor : floors)
        if (floor.uid == uid) latest = std::max(latest, floor.date);
      if (latest >= 0) dated.emplace_back(latest, id);
    }
  }
  std::sort(dated.begin(), dated.end(), std::greater<>());
  std::vector<std::string> ids;
  for (auto& entry : dated) ids.push_back(std::move(entry.second));
  return ids;
}

Value DemoContent::Impl::memberThreadRow(const DemoThread& thread) {
  Value row = platform::dictionary();
  row["postId"] = thread.id;
  row["postLink"] = std::string(kPortalPlaceholder) + "/bbs/bbs_iphone_5.php?tid=" + thread.id;
  row["postTitle"] = thread.title;
  row["fname"] = thread.boardName;
  row["createDate"] = std::to_string(thread.date);
  row["reply"] = std::to_string(thread.floors.size() - 1);
  row["closed"] = "0";
  return row;
}

// A member's threads ("type" "post") or the threads they replied to
// ("reply"), twenty a page: those of since start first, newest first.
std::optional<PortalAnswer> DemoContent::Impl::memberThreads(const ReceivedRequest& request) {
  const std::string uid = request.param("uid");
  const DemoMember* member = catalogue.member(uid);
  bool joined = false;
  {
    std::lock_guard<std::mutex> lock(mutex);
    joined = newMembers.count(uid) > 0;
  }
  if (!member && !joined) return std::nullopt;
  const bool replies = request.param("type") == "reply";
  auto ids = keptThreadsOf(uid, replies);
  if (member) {
    for (const auto& id : replies ? member->replies : member->threads)
      if (std::find(ids.begin(), ids.end(), id) == ids.end()) ids.push_back(id);
  }
  std::erase_if(ids, [&](const std::string& id) { return moderation.isDeleted(id); });
  Value rows = platform::array();
  for (const auto& id : page(ids, offsetOf(request), kThreadListPageSize)) {
    if (auto thread = liveThread(id)) rows.push_back(memberThreadRow(*thread));
  }
  return jsonAnswer(rows);
}

// A hand-written member's first page, with what they posted since start on top.
std::string DemoContent::Impl::amendedMemberThreads(const ReceivedRequest& request, std::string answerBody) {
  if (offsetOf(request) != 0) return answerBody;
  const auto ids = keptThreadsOf(request.param("uid"), request.param("type") == "reply");
  if (ids.empty()) return answerBody;
  auto listed = platform::parseJson(answerBody);
  if (!listed || !platform::isArray(*listed)) return answerBody;
  Value rows = platform::array();
  for (const auto& id : ids)
    if (auto thread = liveThread(id)) rows.push_back(memberThreadRow(*thread));
  for (const auto& row : *listed) {
    const std::string id = platform::plainTextOf(row, "postId");
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) rows.push_back(row);
  }
  return platform::toJson(rows);
}

std::vector<Follow>& DemoContent::Impl::followPairs() {
  if (followGraph) return *followGraph;
  followGraph.emplace();
  std::set<std::pair<std::string, std::string>> seen;
  auto add = [&](const std::string& follower, const std::string& followed, Follow::Origin origin) {
    if (follower.empty() || followed.empty() || follower == followed) return;
    if (seen.insert({follower, followed}).second) followGraph->push_back({follower, followed, origin});
  };
  // messages/fans-<uid>-<page>.json and follows-<uid>-<page>.json: a
  // hand-written member's fans and follows, by member and page.
  struct ListFile {
    std::string owner;
    long long page;
    bool fans;
    std::string name;
  };
  std::vector<ListFile> lists;
  for (const auto& name : platform::listDirectory(fixturesDir + "/messages")) {
    const bool fans = name.rfind("fans-", 0) == 0;
    if (!fans && name.rfind("follows-", 0) != 0) continue;
    const auto from = name.find('-') + 1;
    const auto dash = name.find('-', from);
    const auto dot = name.rfind(".json");
    if (dash == std::string::npos || dot == std::string::npos || dot < dash) continue;
    lists.push_back({name.substr(from, dash - from), wholeNumber(name.substr(dash + 1, dot - dash - 1)), fans, name});
  }
  std::sort(lists.begin(), lists.end(), [](const ListFile& a, const ListFile& b) {
    return std::tie(a.owner, a.fans, a.page) < std::tie(b.owner, b.fans, b.page);
  });
  for (const auto& list : lists) {
    auto rows = readJsonFile(fixturesDir + "/messages/" + list.name);
    if (!rows) continue;
    for (const auto& row : platform::valueFor(*rows, list.fans ? "fansList" : "followList")) {
      if (list.fans) add(platform::plainTextOf(row, "fansId"), list.owner, Follow::Origin::FansList);
      else add(list.owner, platform::plainTextOf(row, "followId"), Follow::Origin::FollowList);
    }
  }
  for (const auto& member : catalogue.members())
    for (const auto& other : member.follows) add(member.uid, other, Follow::Origin::Catalogue);
  return *followGraph;
}

namespace {

// A member's fans or follows in the order their list shows them: those kept
// since start (newest first), then the member's own hand-written list in its
// order, then the rest as `graph` holds them.
std::vector<std::string> listedIn(const std::vector<Follow>& graph, const std::string& uid, bool fans) {
  const Follow::Origin ownList = fans ? Follow::Origin::FansList : Follow::Origin::FollowList;
  auto rank = [&](const Follow& f) { return f.origin == Follow::Origin::Kept ? 0 : f.origin == ownList ? 1 : 2; };
  std::vector<const Follow*> found;
  for (const auto& f : graph)
    if ((fans ? f.followed : f.follower) == uid) found.push_back(&f);
  std::stable_sort(found.begin(), found.end(), [&](const Follow* a, const Follow* b) { return rank(*a) < rank(*b); });
  std::vector<std::string> uids;
  for (const Follow* f : found) uids.push_back(fans ? f->follower : f->followed);
  return uids;
}

}  // namespace

std::vector<std::string> DemoContent::Impl::fansOf(const std::string& uid) { return listedIn(followPairs(), uid, true); }

std::vector<std::string> DemoContent::Impl::followsOf(const std::string& uid) {
  return listedIn(followPairs(), uid, false);
}

bool DemoContent::Impl::follows(const std::string& viewer, const std::string& uid) {
  const auto& graph = followPairs();
  return std::any_of(graph.begin(), graph.end(),
                     [&](const Follow& f) { return f.follower == viewer && f.followed == uid; });
}

const Value* DemoContent::Impl::handWrittenProfile(const std::string& uid) {
  if (wholeNumber(uid) <= 0) return nullptr;
  auto [entry, fresh] = handWrittenProfiles.try_emplace(uid);
  if (fresh) {
    entry->second = readJsonFile(fixturesDir + "/account/profile-" + uid + ".json");
    if (entry->second && !entry->second->is_object()) entry->second.reset();
  }
  return entry->second ? &*entry->second : nullptr;
}

std::optional<PortalAnswer> DemoContent::Impl::fansList(const ReceivedRequest& request) { return memberList(request, true); }

std::optional<PortalAnswer> DemoContent::Impl::followList(const ReceivedRequest& request) {
  return memberList(request, false);
}

// A member's fans or follows, twenty a page by the page number "offset" (from
// 1), newest first; each row counts as the member's own profile does, and
// shows whether the reader ("myuid") follows them.
std::optional<PortalAnswer> DemoContent::Impl::memberList(const ReceivedRequest& request, bool fans) {
  const std::string owner = request.param("uid");
  std::lock_guard<std::mutex> lock(mutex);
  if (!keptProfile(owner)) return std::nullopt;
  const std::vector<std::string> uids = fans ? fansOf(owner) : followsOf(owner);
  const long long pageNumber = std::max<long long>(1, wholeNumber(request.param("offset")));
  const std::string viewer = request.param("myuid");
  const std::string prefix = fans ? "fans" : "follow";
  Value rows = platform::array();
  for (const auto& uid : page(uids, static_cast<int>(std::min<long long>(pageNumber - 1, 100000)) * kMemberListPageSize,
                              kMemberListPageSize)) {
    Value row = platform::dictionary();
    row[prefix + "Id"] = uid;
    row[prefix + "Icon"] = std::string(kPortalPlaceholder) + "/pic/88x88/member-" + uid + ".jpg";
    row[prefix + "Name"] = memberName(uid);
    row["followNum"] = std::to_string(followsOf(uid).size());
    row["fansNum"] = std::to_string(fansOf(uid).size());
    row["followStatus"] = follows(viewer, uid) ? "2" : "1";
    rows.push_back(row);
  }
  Value answer = platform::dictionary();
  answer["status"] = "1";
  answer[fans ? "fansList" : "followList"] = rows;
  return jsonAnswer(answer);
}

// A follow ("action" "1") or its taking back ("0") by the member "uid" of the
// member "followUid": kept at once, so that every count and list shows it.
std::optional<PortalAnswer> DemoContent::Impl::setFollow(const ReceivedRequest& request) {
  const std::string target = request.param("followUid");
  const std::string follower = request.param("uid");
  std::lock_guard<std::mutex> lock(mutex);
  if (!keptProfile(follower)) return jsonAnswer({{"status", "0"}, {"msg", kMemberSignedOutText}});
  if (!keptProfile(target)) return jsonAnswer({{"status", "0"}, {"msg", kMemberUnknownText}});
  if (follower == target) return jsonAnswer({{"status", "0"}, {"msg", kFollowSelfText}});
  auto& graph = followPairs();
  graph.erase(std::remove_if(graph.begin(), graph.end(),
                             [&](const Follow& f) { return f.follower == follower && f.followed == target; }),
              graph.end());
  if (request.param("action") != "0") graph.insert(graph.begin(), {follower, target, Follow::Origin::Kept});
  PortalAnswer done = jsonAnswer({{"status", "1"}, {"msg", kFollowDoneText}});
  done.kept = true;
  return done;
}

std::optional<std::string> DemoContent::memberNamed(const std::string& name) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->nameHolder(name);
}

std::string DemoContent::memberName(const std::string& uid) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->memberName(uid);
}

bool DemoContent::knowsMember(const std::string& uid) const {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  return impl_->keptProfile(uid) != nullptr;
}

void DemoContent::keepMember(const std::string& uid, const std::string& name, const std::string& password) {
  std::lock_guard<std::mutex> lock(impl_->mutex);
  impl_->newMembers[uid] = {uid, name, password, impl_->stamp()};
}

// ---- Cars and dealers ----

std::optional<PortalAnswer> DemoContent::Impl::seriesInfo(const ReceivedRequest& request) {
  const DemoSeries* series = catalogue.series(request.param("pseriesId"));
  if (!series) return std::nullopt;
  Value record = platform::dictionary();
  record["bname"] = series->brandName;
  record["level_name"] = series->level;
  record["price"] = series->onSale ? series->priceText : "未上市";
  record["imageNum"] = catalogue.pictureCount(*series);
  record["imageBigUrl"] = std::string(kPortalPlaceholder) + "/pic/420x320/series-" + series->id + ".jpg";
  Value colours = platform::array();
  auto palette = catalogue.colours(*series);
  for (std::size_t i = 0; i < palette.size(); ++i) {
    Value colour = platform::dictionary();
    colour["imageColorUrl"] =
        std::string(kPortalPlaceholder) + "/pic/420x320/s" + series->id + "-c" + std::to_string(i) + ".jpg";
    colour["red"] = palette[i].red;
    colour["green"] = palette[i].green;
    colour["blue"] = palette[i].blue;
    colours.push_back(colour);
  }
  record["imageColor"] = colours;
  record["SubSeriesId"] = wholeNumber(series->id) * 10 + 1;
  record["clubid"] = 50000 + wholeNumber(series->id);
  Value groups = platform::array();
  for (const auto& model : catalogue.models(*series)) {
    if (groups.empty() || platform::plainTextOf(groups.back(), "seriesName") != model.group) {
      Value group = platform::dictionary();
      group["seriesName"] = model.group;
      group["carNum"] = 0;
      group["cars"] = platform::array();
      groups.push_back(group);
    }
    Value car = platform::dictionary();
    car["id"] = wholeNumber(model.id);
    car["name"] = model.name;
    car["guidePrice"] = model.priceText;
    car["imgUrl"] = std::string(kPortalPlaceholder) + "/pic/240x180/s" + series->id + "-" + model.id + ".jpg";
    car["engine"] = model.engine;
    car["transmission"] = model.transmission;
    Value& group = groups.back();
    group["cars"].push_back(car);
    group["carNum"] = static_cast<int>(group["cars"].size());
  }
  record["subSeriesNum"] = static_cast<int>(groups.size());
  record["subSeries"] = groups;
  return jsonAnswer(record);
}

// A dealer's kind in words: 1 a 4S dealer, 2 a general one.
static const char* dealerKind(int type) { return type == 1 ? "4S店" : "综合经销商"; }

Value DemoContent::Impl::dealerRow(const DemoDealer& dealer, const DemoSeries& series) {
  char coordinate[32];
  Value row = platform::dictionary();
  row["address"] = dealer.address;
  row["id"] = dealer.id;
  std::snprintf(coordinate, sizeof coordinate, "%.4f", dealer.latitude);
  row["latitude"] = coordinate;
  std::snprintf(coordinate, sizeof coordinate, "%.4f", dealer.longitude);
  row["longitude"] = coordinate;
  row["name"] = dealer.name;
  row["priceByDealer"] = priceText(catalogue.dealerPrice(dealer, series)) + "万起";
  row["telephone"] = dealer.telephone;
  // The dealer's kind as the dealer page names it ("类别：…"); the list is filtered by the number.
  row["type"] = dealerKind(dealer.type);
  row["fullName"] = dealer.fullName;
  row["premission"] = "1";
  row["valid"] = "1";
  row["ext"] = "0";
  return row;
}

std::string DemoContent::Impl::dealersOfTheCity(const ReceivedRequest& request, std::string answerBody) {
  const DemoCity* city = catalogue.city(request.param("cityId"));
  if (!city) return answerBody;
  auto list = platform::parseJson(answerBody);
  if (!list || !platform::isDictionary(*list) || platform::plainTextOf(*list, "currentCity") != "0") return answerBody;
  for (const auto& dealer : platform::valueFor(*list, "dealers")) {
    if (platform::plainTextOf(dealer, "address").find(city->name) == std::string::npos) continue;
    (*list)["currentCity"] = "1";
    return platform::toJson(*list);
  }
  return answerBody;
}

// The hand-written suggestions name series and their discounts; what a series
// costs is the catalogue's at the time of asking, so a suggestion never quotes
// another price than the series' page, and one not on sale offers no discount.
std::string DemoContent::Impl::comparedSeriesAsListed(std::string answerBody) {
  auto list = platform::parseJson(answerBody);
  if (!list || !platform::isDictionary(*list)) return answerBody;
  for (const char* group : kComparedSeriesGroups) {
    if (!platform::isArray(platform::valueFor(*list, group))) continue;
    for (auto& suggestion : (*list)[group]) {
      if (!platform::isDictionary(suggestion)) continue;
      const DemoSeries* series = catalogue.series(platform::plainTextOf(suggestion, "id"));
      if (!series) continue;
      suggestion["name"] = series->name;
      suggestion["price"] = series->priceText;
      if (!series->onSale) suggestion["discountPrice"] = "0";
    }
  }
  return platform::toJson(*list);
}

std::optional<PortalAnswer> DemoContent::Impl::seriesDealers(const ReceivedRequest& request) {
  const DemoSeries* series = catalogue.series(request.param("seriesId"));
  if (!series) return std::nullopt;
  int type = request.param("type") == "2" ? 2 : 1;
  std::string cityId = request.param("cityId");
  bool inCity = catalogue.city(cityId) != nullptr;
  // A city the demo has no dealers in lists the first demo city's, saying so.
  auto dealers = catalogue.dealers(*series, inCity ? cityId : catalogue.cities().front().id, type);
  Value rows = platform::array();
  for (const auto& dealer : dealers) rows.push_back(dealerRow(dealer, *series));
  Value list = platform::dictionary();
  list["currentCity"] = inCity && !dealers.empty() ? "1" : "0";
  list["dealers"] = rows;
  return jsonAnswer(list);
}

// The dealers of a model's brand in the city asked for, each quoting the model
// within its series' range; a city without demo dealers gets the first demo
// city's, saying so.
std::optional<PortalAnswer> DemoContent::Impl::modelDealers(const ReceivedRequest& request) {
  auto found = catalogue.model(request.param("carId"));
  if (!found) return std::nullopt;
  const DemoModel& model = found->first;
  const DemoSeries& series = *found->second;
  const int type = request.param("type") == "2" ? 2 : 1;
  const std::string cityId = request.param("cityId");
  const bool inCity = catalogue.city(cityId) != nullptr;
  Value rows = platform::array();
  for (const auto& dealer : catalogue.dealers(series, inCity ? cityId : catalogue.cities().front().id, type)) {
    Value row = dealerRow(dealer, series);
    const double quote = catalogue.dealerPrice(dealer, model, series);
    row["priceByDealer"] = quote > 0 ? priceText(quote) + "万" : model.priceText;
    row["priceByVendor"] = model.priceText;
    rows.push_back(row);
  }
  Value list = platform::dictionary();
  list["dealers"] = rows;
  list["dealerNum"] = std::to_string(platform::countOf(rows));
  list["currentCity"] = inCity && !rows.empty() ? "1" : "0";
  return jsonAnswer(list);
}

// A model's summary: its series' name before its own, its picture, the
// series' picture count and a body that follows from the series' level.
std::optional<PortalAnswer> DemoContent::Impl::modelInfo(const ReceivedRequest& request) {
  auto found = catalogue.model(request.param("carId"));
  if (!found) return std::nullopt;
  const DemoModel& model = found->first;
  const DemoSeries& series = *found->second;
  Value record = platform::dictionary();
  record["name"] = series.name + " " + model.name;
  record["image"] = std::string(kPortalPlaceholder) + "/pic/240x180/s" + series.id + "-" + model.id + ".jpg";
  record["imageNum"] = std::to_string(catalogue.pictureCount(series));
  record["structure"] = series.body == "两厢" || series.body == "三厢" ? series.body + "车" : series.body;
  record["engine"] = model.engine;
  record["transmission"] = model.transmission;
  record["priceByVendor"] = model.priceText;
  record["SeriesId"] = wholeNumber(series.id);
  record["SeriesName"] = series.name;
  return jsonAnswer(record);
}

namespace {

// How a gallery's pictures share out over its "type"s: of 38, seven in the
// first (three rows, the last with one), none in the sixth.
constexpr int kPicturesByType[] = {7, 12, 9, 6, 4, 0};
constexpr int kGalleryTypes = 6;
constexpr int kSharedPictures = 38;

}  // namespace

// In proportion to the shares above, the pictures the rounding leaves going to
// the types it cut most (the earlier type on a tie); the first type, which a
// gallery opens on, then takes one from the largest when it would be empty.
int picturesOfGalleryType(int total, int type) {
  if (type < 1 || type > kGalleryTypes || total <= 0) return 0;
  int counts[kGalleryTypes];
  int left = total;
  for (int t = 0; t < kGalleryTypes; ++t) {
    counts[t] = total * kPicturesByType[t] / kSharedPictures;
    left -= counts[t];
  }
  for (; left > 0; --left) {
    int most = -1;
    for (int t = 0; t < kGalleryTypes; ++t) {
      if (kPicturesByType[t] == 0) continue;
      const int cut = total * kPicturesByType[t] - counts[t] * kSharedPictures;
      if (most < 0 || cut > total * kPicturesByType[most] - counts[most] * kSharedPictures) most = t;
    }
    ++counts[most];
  }
  if (counts[0] == 0) {
    --*std::max_element(counts, counts + kGalleryTypes);
    counts[0] = 1;
  }
  return counts[type - 1];
}

namespace {

// The pictures of one gallery "type" of `total`; every third has a null caption.
Value galleryAnswer(const std::string& seedPrefix, int type, int total = kSharedPictures) {
  Value images = platform::array();
  const int count = picturesOfGalleryType(total, type);
  for (int i = 0; i < count; ++i) {
    const std::string seed = seedPrefix + "-c" + std::to_string(type * 10 + i);
    Value image = platform::dictionary();
    image["imageSmall"] = std::string(kPortalPlaceholder) + "/pic/176x132/" + seed + ".jpg";
    image["imageBig"] = std::string(kPortalPlaceholder) + "/pic/640x480/" + seed + ".jpg";
    if (i % 3 == 2) image["imageDesc"] = nullptr;
    else image["imageDesc"] = "图" + std::to_string(i + 1);
    images.push_back(image);
  }
  Value answer = platform::dictionary();
  answer["images"] = images;
  return answer;
}

}  // namespace

// A model gallery: the model's series' car in its colours ("type" 1 to 6).
std::optional<PortalAnswer> DemoContent::Impl::modelPictures(const ReceivedRequest& request) {
  const std::string carId = request.param("carId");
  if (wholeNumber(carId) <= 0) return std::nullopt;
  auto found = catalogue.model(carId);
  const std::string seed = found ? "s" + found->second->id : "gallery-" + carId;
  // A model's gallery shows as many pictures as its page counts: a
  // hand-written summary's own count, else its series'.
  int total = found ? catalogue.pictureCount(*found->second) : kSharedPictures;
  if (wholeNumber(carId) > 0) {
    if (auto summary = readJsonFile(fixturesDir + "/cars/model-info-" + carId + ".json")) {
      total = static_cast<int>(platform::intValueOf(*summary, "imageNum"));
    }
  }
  return jsonAnswer(galleryAnswer(seed, static_cast<int>(wholeNumber(request.param("type"))), total));
}

// A series gallery, asked by the series record's "SubSeriesId" (the series id
// and a trailing 1).
std::optional<PortalAnswer> DemoContent::Impl::seriesPictures(const ReceivedRequest& request) {
  const long long subSeriesId = wholeNumber(request.param("seriesId"));
  if (subSeriesId <= 0) return std::nullopt;
  const DemoSeries* series = catalogue.series(std::to_string(subSeriesId / 10));
  const std::string seed = series ? "s" + series->id : "gallery-" + std::to_string(subSeriesId);
  const int total = series ? catalogue.pictureCount(*series) : kSharedPictures;
  return jsonAnswer(galleryAnswer(seed, static_cast<int>(wholeNumber(request.param("type"))), total));
}

std::optional<PortalAnswer> DemoContent::Impl::dealerInfo(const ReceivedRequest& request) {
  auto dealer = catalogue.dealer(request.param("dealerId"));
  if (!dealer) return std::nullopt;
  char coordinate[32];
  Value record = platform::dictionary();
  record["status"] = "1";
  record["id"] = dealer->id;
  record["name"] = dealer->name;
  record["address"] = dealer->address;
  record["fullName"] = dealer->fullName;
  record["type"] = dealerKind(dealer->type);
  record["telephone"] = dealer->telephone;
  record["ext"] = "0";
  record["valid"] = "1";
  std::snprintf(coordinate, sizeof coordinate, "%.4f", dealer->latitude);
  record["latitude"] = coordinate;
  std::snprintf(coordinate, sizeof coordinate, "%.4f", dealer->longitude);
  record["longitude"] = coordinate;
  return jsonAnswer(record);
}

// ---- Pictures ----

PictureSubject DemoContent::pictureSubject(const std::string& seed) const {
  const DemoCatalogue& c = impl_->catalogue;
  PictureSubject subject;
  auto digitsAfter = [&](std::size_t at) {
    std::size_t end = at;
    while (end < seed.size() && seed[end] >= '0' && seed[end] <= '9') ++end;
    return seed.substr(at, end - at);
  };
  auto startsWith = [&](const char* prefix) { return seed.rfind(prefix, 0) == 0; };
  auto paint = [&](const DemoColour& colour) {
    subject.red = colour.red;
    subject.green = colour.green;
    subject.blue = colour.blue;
    subject.hasColour = true;
  };
  // An advert's badge: "news-advert-badge", in the red of the winter fair.
  if (seed.size() > 6 && seed.compare(seed.size() - 6, 6, "-badge") == 0) {
    subject.kind = PictureSubject::Kind::Badge;
    paint({"", 214, 48, 49});
    return subject;
  }
  // A series or one of its colours or models: "series-1742", "s1742-c3", "s1742-30006".
  std::string seriesId = startsWith("series-") ? digitsAfter(7) : startsWith("s") ? digitsAfter(1) : "";
  if (const DemoSeries* series = seriesId.empty() ? nullptr : c.series(seriesId)) {
    subject.kind = PictureSubject::Kind::Car;
    subject.caption = series->name;
    auto colours = c.colours(*series);
    std::size_t colour = 0;
    if (auto at = seed.find("-c"); at != std::string::npos) {
      colour = static_cast<std::size_t>(std::max<long long>(0, wholeNumber(digitsAfter(at + 2))));
    }
    if (!colours.empty()) paint(colours[colour % colours.size()]);
    if (auto model = c.model(digitsAfter(seriesId.size() + 2))) subject.caption = series->name + " " + model->first.engine;
    return subject;
  }
  if (startsWith("brand-")) {
    subject.kind = PictureSubject::Kind::Logo;
    if (const DemoBrand* brand = c.brand(digitsAfter(6))) {
      paint(brand->colour);
      subject.caption = brand->name;
    } else {
      subject.caption = "热";
      paint({"", 220, 60, 50});
    }
    return subject;
  }
  // A gallery picture of a car the catalogue does not hold (a hand-written series' model).
  if (startsWith("gallery-")) {
    subject.kind = PictureSubject::Kind::Car;
    return subject;
  }
  if (startsWith("member-") || startsWith("avatar-") || startsWith("head-")) {
    subject.kind = PictureSubject::Kind::Head;
    std::string uid = digitsAfter(seed.find_first_of("0123456789") == std::string::npos ? seed.size() : seed.find_first_of("0123456789"));
    if (const DemoMember* member = c.member(uid)) subject.caption = member->name;
    return subject;
  }
  // Articles, threads and everything else: a scene, with the title it illustrates.
  subject.kind = PictureSubject::Kind::Scene;
  if (startsWith("news-") || startsWith("article-")) {
    std::string id = digitsAfter(seed.find('-') + 1);
    if (auto article = c.article(id)) {
      subject.caption = article->title;
      if (const DemoSeries* series = c.series(article->seriesId)) {
        auto colours = c.colours(*series);
        if (!colours.empty()) paint(colours.front());
      }
    }
  } else if (startsWith("thread-")) {
    std::string id = digitsAfter(7);
    if (auto thread = c.thread(id.size() > 2 ? id : "")) subject.caption = thread->title;
    else if (id.size() > 2) {
      // A floor's picture: the floor id is the thread id and a floor number.
      for (std::size_t cut = 2; cut <= 3 && cut < id.size(); ++cut) {
        if (auto owner = c.thread(id.substr(0, id.size() - cut))) {
          subject.caption = owner->title;
          break;
        }
      }
    }
  }
  return subject;
}

}  // namespace vorn::portal
