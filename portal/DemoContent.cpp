/*
 * Answers the demo portal's requests from a catalogue, from what members have written and from
 * hand-written answers of a route table. DemoContent forwards to one Impl, which owns a part for
 * each subject (favourites, polls, sign-ups, members, news, forum, cars) and joins them with
 * callbacks. A request can be checked by refusedWrite and missingRecord, answered by answer, or,
 * where the route table answered it, have its body completed by amended and its comment kept by
 * accepted. Calls to the member profiles made here and calls to the hand-written source run under
 * the one mutex in SharedContent. Until readHandWrittenWith has set that source, lookups in the
 * route table find nothing.
 */
#include "portal/DemoContent.h"

#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "portal/ActivitySignUps.h"
#include "portal/CarAnswers.h"
#include "portal/DemoCatalogue.h"
#include "portal/ForumAnswers.h"
#include "portal/ForumPosting.h"
#include "portal/IdNumbering.h"
#include "portal/JsonAnswer.h"
#include "portal/MemberCheck.h"
#include "portal/MemberFavourites.h"
#include "portal/MemberProfiles.h"
#include "portal/NewsAnswers.h"
#include "portal/PictureSubjects.h"
#include "portal/PriceInquiries.h"
#include "portal/RecordServices.h"
#include "portal/SharedContent.h"
#include "portal/ThreadPolls.h"

namespace vorn::portal {
namespace {

constexpr char kNewsListPath[] = "/cms/interface/5.0/getNewsList.php";
// The sign-ins of other services (Weibo, QQ), which the route table answers.
constexpr const char* kOutsideSignInPaths[] = {"/bbs/iphone5/thirdPartyLogin_api.php", "/app/5/qq_callback.php"};
constexpr char kDealerInfoPath[] = "/interface/vorn/GetDealerInfo.php";
constexpr char kModelInfoPath[] = "/interface/vorn/GetCarInfoByIdNew.php";
// The words missingRecord sends as "msg": this series, this model, this dealer or this board does
// not exist, and this thread does not exist or has been deleted.
constexpr char kMissingSeriesText[] = "该车系不存在";
constexpr char kMissingModelText[] = "该车型不存在";
constexpr char kMissingDealerText[] = "该经销商不存在";
constexpr char kMissingBoardText[] = "该版块不存在";
constexpr char kMissingThreadText[] = "该帖子不存在或已被删除";
constexpr char kMissingPictureFixture[] = "photo/picture-gone.html";
// Beginning of a file name under the fixtures folder; missingRecord adds the model id and ".json",
// so model 1234 is looked for as cars/parameters/car-1234.json.
constexpr char kModelParametersFixture[] = "cars/parameters/car-";

// Every "picId" a hand-written JSON file of `folder` names (the pictures of
// the hand-written articles and picture sets).
void collectPictureIds(const platform::Value& value, std::set<std::string>& ids) {
  // A dictionary gives its own id first and is then searched like any other container, so ids
  // nested below a picture are found too. The recursion ends at plain values, and the set folds an
  // id named in several files into one.
  if (platform::isDictionary(value) && platform::hasKey(value, "picId")) ids.insert(platform::plainTextOf(value, "picId"));
  if (platform::isDictionary(value) || platform::isArray(value))
    for (const auto& child : value) collectPictureIds(child, ids);
}

}  // namespace

// The parts hold callbacks that capture this Impl and pointers to its members, so it has to stay
// at one address for its whole life. DemoContent keeps it behind a unique_ptr for that.
struct DemoContent::Impl {
  using Service = std::function<std::optional<PortalAnswer>(const ReceivedRequest&)>;

  // Several callbacks name parts that are initialised later: favourites refers to forum, news and
  // members before any of them exists. They may therefore be called only once the constructor has
  // finished, not from a part's own constructor.
  Impl(const std::string& fixturesDir, PortalClock clock)
      : shared(fixturesDir, std::move(clock)),
        favourites(shared.catalogue, fixturesDir,
                   {[this](const std::string& tid) { return forum.liveThread(tid); },
                    [this](const std::string& newsId) { return news.favouriteArticle(newsId); },
                    [this](const std::string& uid) { return knowsMember(uid); }}),
        polls([this](const std::string& tid) { return forum.threadOwnPage(tid); },
              [this](const std::string& uid) { return knowsMember(uid); }),
        signUps([this](const std::string& tid) { return forum.threadOwnPage(tid); },
                [this](const std::string& uid) { return knowsMember(uid); },
                [this](const std::string& uid) {
                  // The member profiles are read under the shared mutex, which is not recursive. A
                  // part must not call this while it already holds that mutex, or the thread would
                  // wait for itself.
                  std::lock_guard<std::mutex> lock(shared.mutex);
                  return members.memberName(uid);
                }),
        moderation(fixturesDir,
                   [this](const std::string& uid) {
                     std::lock_guard<std::mutex> lock(shared.mutex);
                     // A uid without a kept profile gives an empty name here, whereas the
                     // sign-ups' callback above passes on whatever memberName returns.
                     return members.keptProfile(uid) ? members.memberName(uid) : std::string();
                   }),
        members(shared),
        news(shared, members, favourites),
        forum(shared, members, favourites, polls, signUps, moderation),
        cars(shared.catalogue, fixturesDir),
        services(servicesByPath()) {}

  // Takes the shared mutex itself, so callers must not hold it. The parts reach this through their
  // callbacks and DemoContent through its own knowsMember.
  bool knowsMember(const std::string& uid) {
    std::lock_guard<std::mutex> lock(shared.mutex);
    return members.keptProfile(uid) != nullptr;
  }

  // Whether the route table answers `path` for the record `id` (by the
  // parameter `name`) with an entry of its own, not with a default.
  bool tableHasRecord(const char* path, const char* name, const std::string& id) {
    // Plays a GET request with this single parameter to the hand-written source and looks only at
    // whether something comes back, not at what it says. The source runs with the shared mutex
    // held, so it must not call back into a method that locks it. With no source set the answer is
    // false.
    ReceivedRequest asked;
    asked.method = "GET";
    asked.path = path;
    asked.params.emplace(name, id);
    std::lock_guard<std::mutex> lock(shared.mutex);
    return shared.handWrittenSource && shared.handWrittenSource(asked).has_value();
  }

  // Whether a picture of that id is one the portal shows: one of a generated
  // article's two (the article's id and 0 or 1), or one a hand-written
  // article or picture set names.
  bool knowsPicture(const std::string& picId) {
    // Picture "12341" is picture 1 of article "1234": the last digit is cut off and the rest is
    // looked up. The length check keeps a bare "0" or "1" from asking for an article with an empty
    // id.
    if (picId.size() > 1 && (picId.back() == '0' || picId.back() == '1') &&
        shared.catalogue.article(picId.substr(0, picId.size() - 1)))
      return true;
    // This mutex is held during the whole first scan, so a second caller waits for the complete
    // set instead of seeing a half-filled one. The shared mutex is not taken, and other requests
    // need not wait for the files.
    std::lock_guard<std::mutex> lock(pictureIdsMutex);
    if (!handWrittenPictures) {
      // The set is created before the walk, so a folder that cannot be read leaves an empty or
      // partial set and is not walked again. Files added after the first use are not noticed.
      handWrittenPictures.emplace();
      std::error_code failed;
      // The error_code forms of the constructor and of increment report a failure instead of
      // throwing; the loop then ends and keeps the ids found so far.
      for (std::filesystem::recursive_directory_iterator it(shared.fixturesDir, failed), end; !failed && it != end;
           it.increment(failed)) {
        if (it->path().extension() != ".json") continue;
        const auto text = platform::readFileText(it->path().string());
        // A plain text search spares parsing the files that never mention the key. A file that
        // cannot be read or parsed is passed over.
        if (!text || text->find("\"picId\"") == std::string::npos) continue;
        if (const auto parsed = platform::parseJson(*text)) collectPictureIds(*parsed, *handWrittenPictures);
      }
    }
    return handWrittenPictures->count(picId) > 0;
  }

  // The services the catalogue answers, by path.
  std::map<std::string, Service> servicesByPath() {
    // Binds a part and one of its methods into a Service. It stores the part's address, not a
    // copy, so the services work on the same state as the rest of Impl.
    auto of = [](auto* part, auto service) -> Service {
      return [part, service](const ReceivedRequest& request) { return (part->*service)(request); };
    };
    return {
        {kNewsListPath, of(&news, &NewsAnswers::newsList)},
        {"/cms/interface/5.0/getNewsInfo.php", of(&news, &NewsAnswers::newsInfo)},
        {"/cms/interface/5.0/iPhone_news.php", of(&news, &NewsAnswers::articlePage)},
        {"/cms/interface/5.0/show_comment_reply.php", of(&news, &NewsAnswers::commentPage)},
        {"/cms/interface/5.0/GetNewsListBySeriesId.php", of(&news, &NewsAnswers::seriesNews)},
        {kBoardListPath, of(&forum, &ForumAnswers::boardList)},
        {kThreadInfoPath, of(&forum, &ForumAnswers::threadInfo)},
        {kThreadPagePath, of(&forum, &ForumAnswers::threadPage)},
        {kDeliveryThreadsPath, of(&forum, &ForumAnswers::deliveryThreads)},
        {"/bbs/iphone5/login_api.php", of(&members, &MemberProfiles::login)},
        {"/app/5/get_user_info.php", of(&members, &MemberProfiles::profile)},
        {"/app/5/update_user_info.php", of(&members, &MemberProfiles::updateProfile)},
        {kMemberThreadsPath, of(&forum, &ForumAnswers::memberThreads)},
        {"/app/5/getFansList.php", of(&members, &MemberProfiles::fansList)},
        {"/app/5/getFollowList.php", of(&members, &MemberProfiles::followList)},
        {"/app/5/setFollow.php", of(&members, &MemberProfiles::setFollow)},
        {kSeriesInfoPath, of(&cars, &CarAnswers::seriesInfo)},
        {"/interface/vorn/GetDealersBySeriesId.php", of(&cars, &CarAnswers::seriesDealers)},
        {kDealerInfoPath, of(&cars, &CarAnswers::dealerInfo)},
        {kModelInfoPath, of(&cars, &CarAnswers::modelInfo)},
        {"/interface/vorn/GetDealersByCarId.php", of(&cars, &CarAnswers::modelDealers)},
        {"/interface/vorn/GetImgMoreByModel.php", of(&cars, &CarAnswers::modelPictures)},
        {"/interface/vorn/GetImgMoreBySeries.php", of(&cars, &CarAnswers::seriesPictures)},
    };
  }

  // Members are initialised in this order, whatever order the constructor's list has. The shared
  // content stands first because later parts are built from its catalogue, and services stands
  // after the parts its entries point to.
  SharedContent shared;
  MemberFavourites favourites;
  ThreadPolls polls;
  ActivitySignUps signUps;
  ThreadModeration moderation;
  MemberProfiles members;
  NewsAnswers news;
  ForumAnswers forum;
  CarAnswers cars;
  // Filled once in the constructor and const from then on, so answer and servicePaths read it
  // without a lock.
  const std::map<std::string, Service> services;
  std::mutex pictureIdsMutex;
  std::optional<std::set<std::string>> handWrittenPictures;  // read on first use
};

DemoContent::DemoContent(const std::string& fixturesDir, PortalClock clock)
    : impl_(std::make_unique<Impl>(fixturesDir, std::move(clock))) {}

// Defined here, where Impl is a complete type, because the unique_ptr needs that to delete it.
DemoContent::~DemoContent() = default;

const DemoCatalogue& DemoContent::catalogue() const { return impl_->shared.catalogue; }

// The first part that returns an answer wins. Favourites, polls and sign-ups look at the request
// themselves and return nothing when it is not theirs; the remaining services are found by their
// exact path. An empty result means that nothing here answers the request.
std::optional<PortalAnswer> DemoContent::answer(const ReceivedRequest& request) {
  if (auto kept = impl_->favourites.answer(request)) return kept;
  if (auto voted = impl_->polls.answer(request)) return voted;
  if (auto signedUp = impl_->signUps.answer(request)) return signedUp;
  auto service = impl_->services.find(request.path);
  if (service == impl_->services.end()) return std::nullopt;
  return service->second(request);
}

std::vector<std::string> DemoContent::servicePaths() const {
  // These five paths belong to the parts that answer asks directly, so they are not in the
  // services map and have to be listed by hand. A path added to one of those parts must be added
  // here as well.
  std::vector<std::string> paths = {kFavouritesApiPath, kFavouriteNewsListPath, kFavouriteNewsPath, kThreadPollPath,
                                    kSignUpPath};
  for (const auto& [path, service] : impl_->services) paths.push_back(path);
  return paths;
}

void DemoContent::readHandWrittenWith(HandWrittenSource source) {
  // The source is replaced and the news and forum parts forget what they took from the old one
  // under a single lock, so no reader holding the mutex sees the new source beside old pages. The
  // two forget methods must not lock it again.
  std::lock_guard<std::mutex> lock(impl_->shared.mutex);
  impl_->shared.handWrittenSource = std::move(source);
  impl_->news.forgetHandWrittenPages();
  impl_->forum.forgetHandWrittenThreads();
}

// The first matching path decides, and a body of any other path comes back unchanged. Each branch
// moves the body away, so it must return at once and not fall through to a later test.
std::string DemoContent::amended(const ReceivedRequest& request, std::string answerBody, const std::string& portal) {
  if (ForumAnswers::amends(request.path)) return impl_->forum.amended(request, std::move(answerBody), portal);
  if (request.path == kNewsListPath) return impl_->news.filledNewsPage(request, std::move(answerBody), portal);
  if (request.path == "/interface/vorn/GetDealersByCarId.php" || request.path == "/interface/vorn/GetDealersBySeriesId.php")
    return impl_->cars.dealersOfTheCity(request, std::move(answerBody));
  if (request.path == kCompareListPath) return impl_->cars.comparedSeriesAsListed(std::move(answerBody));
  for (const char* signIn : kOutsideSignInPaths)
    if (request.path == signIn) return impl_->members.signedIn(std::move(answerBody));
  if (request.path == kSeriesInfoPath) return impl_->cars.seriesAsListed(request, std::move(answerBody));
  return answerBody;
}

// Returns true when the write was taken. For a price inquiry the parsed body must equal the array
// ["1"]; a body that does not parse is an empty optional and compares unequal. For a comment the
// answer must carry status 1 and the news part must also manage to keep it.
bool DemoContent::accepted(const ReceivedRequest& request, const std::string& answerBody,
                           const std::function<void(const KeptCommentReply&)>& answered) {
  // A price inquiry the route table took (["1"]) is kept for its dealer. No
  // member reads it back, but its key is known from then on: the inquiry its
  // member sends again after no answer is answered as it was, and kept once.
  if (request.path == kPriceInquiryPath)
    return platform::parseJson(answerBody) == std::optional<platform::Value>(platform::Value::array({"1"}));
  // A comment: the route table answers it (and refuses a few of its own);
  // what it accepts is kept here.
  if (request.path != kAddCommentPath) return false;
  auto answer = platform::parseJson(answerBody);
  if (!answer || platform::plainTextOf(*answer, "status") != "1") return false;
  NewsAnswers& news = impl_->news;
  const std::string newsId = request.param("newsid");
  // The comment a reply answers, and the id the reply is kept under.
  const auto comment = request.param("action") == kReplyCommentAction ? news.articleComment(newsId, request.param("cmid")) : std::nullopt;
  // Asked before the comment is kept, because afterwards the next id would belong to a later
  // comment.
  const auto replyId = news.commentIds().next();
  if (!news.keepComment(request)) return false;
  // The comment is kept at this point, so the result is true even when there is nobody to tell: it
  // was no reply, the comment it answers was not found, no id was available or no callback was
  // given.
  if (!comment || !replyId || !answered) return true;
  // The reply is read back from the news part, so the callback receives the author, text and date
  // as they were kept. The first uid is the writer of the answered comment, the second the writer
  // of the reply.
  if (const auto reply = news.articleComment(newsId, std::to_string(*replyId)))
    answered({comment->uid, reply->uid, reply->author, reply->text, newsId, reply->id, comment->text, reply->date});
  return true;
}

// A returned answer is the refusal to send instead of doing the write; an empty result lets the
// request go on. Price inquiries are judged first, by lookups handed in as callbacks, then
// comments and sign-ups by who is speaking.
std::optional<PortalAnswer> DemoContent::refusedWrite(const ReceivedRequest& request) const {
  // The series and models the catalogue has, and those the route table
  // has records of its own of (the demo's own series 3001 and its models).
  Impl& has = *impl_;
  if (auto refusal = refusedPriceInquiry(
          request, {[this](const std::string& uid) { return knowsMember(uid); },
                    [this](const std::string& id) { return knowsDealer(id); },
                    [&has](const std::string& id) {
                      return has.shared.catalogue.city(id) != nullptr || clientCityIds().count(id) > 0;
                    },
                    [&has](const std::string& id) {
                      return has.shared.catalogue.series(id) || has.tableHasRecord(kSeriesInfoPath, "pseriesId", id);
                    },
                    [&has](const std::string& id) {
                      return has.shared.catalogue.model(id) || has.tableHasRecord(kModelInfoPath, "carId", id);
                    }}))
    return refusal;
  if (request.path != kAddCommentPath && request.path != kSignUpPath) return std::nullopt;
  // A reader who is not signed in may comment, as a guest; never an empty
  // comment, nor one on an article that is not there.
  const SpeakingMember member = speakingMember(request, [this](const std::string& uid) { return knowsMember(uid); });
  // Three things make a guest: the request is a comment, the check says signed out, and the
  // request names no member. A sign-up without a member is refused, and so is a comment that names
  // a member who fails the check.
  const bool guest = request.path == kAddCommentPath && member.refusal == kMemberSignedOutText &&
                     requestingMember(request).empty();
  if (!guest && member.refusal) return jsonAnswer({{"status", 0}, {"msg", member.refusal}});
  if (request.path == kAddCommentPath) {
    // Applies to guests and members alike.
    if (auto refusal = impl_->news.commentRefusal(request)) return jsonAnswer({{"status", 0}, {"msg", *refusal}});
  }
  return std::nullopt;
}

bool DemoContent::knowsDealer(const std::string& dealerId) const {
  if (impl_->shared.catalogue.dealer(dealerId)) return true;
  // The route table's own dealers (501) answer their information there.
  ReceivedRequest asked;
  // Unlike tableHasRecord, this reads the answer: it must have status 1 and carry the very id
  // asked for. A default answer describing another dealer thus does not make an unknown id known.
  asked.method = "GET";
  asked.path = kDealerInfoPath;
  asked.params.emplace("dealerId", dealerId);
  std::optional<std::string> info;
  {
    // The lock covers only the call to the source; the parsing below needs no shared state. It
    // also means that callers must not hold the mutex.
    std::lock_guard<std::mutex> lock(impl_->shared.mutex);
    if (impl_->shared.handWrittenSource) info = impl_->shared.handWrittenSource(asked);
  }
  const auto record = platform::parseJson(info.value_or(""));
  return record && platform::plainTextOf(*record, "status") == "1" && platform::plainTextOf(*record, "id") == dealerId;
}

// An empty result means that the path is no record service or that its record exists; otherwise
// the answer to send is returned. The id is looked up by its kind, first in the catalogue or the
// part that owns such records, then in the route table.
std::optional<PortalAnswer> DemoContent::missingRecord(const ReceivedRequest& request) const {
  const RecordService* service = nullptr;
  // The loop does not stop at a match, so if several entries fit the request the last one counts.
  // An entry whose id is optional fits only when the request carries that parameter.
  for (const auto& candidate : kRecordServices)
    if (request.path == candidate.path && (candidate.idAlwaysNamesARecord || request.hasParam(std::string(candidate.idParam))))
      service = &candidate;
  if (!service) return std::nullopt;
  const std::string id = request.param(std::string(service->idParam));
  Impl& has = *impl_;
  const DemoCatalogue& catalogue = has.shared.catalogue;
  // A record the route table writes is one the portal has: the entry of its
  // record's own service that names it.
  auto series = [&](const std::string& seriesId) {
    return catalogue.series(seriesId) || has.tableHasRecord(kSeriesInfoPath, "pseriesId", seriesId);
  };
  // A model outside the catalogue has its parameter table's file.
  auto model = [&](const std::string& carId) {
    // Only an id made wholly of digits becomes part of a file name. The empty id has its own test
    // because it would pass the digit search.
    return catalogue.model(carId) || has.tableHasRecord(kModelInfoPath, "carId", carId) ||
           (!carId.empty() && carId.find_first_not_of("0123456789") == std::string::npos &&
            std::filesystem::exists(has.shared.fixturesDir + "/" + kModelParametersFixture + carId + ".json"));
  };
  const char* missing = nullptr;
  int status = kMissingRecordStatus;
  switch (service->kind) {
    case RecordKind::Series:
      if (!series(id)) missing = kMissingSeriesText;
      break;
    case RecordKind::SubSeries:
      // A sub-series id is its series' id followed by a 1: "30011" is checked as series "3001". An
      // id that is shorter than two characters or ends otherwise is missing without a lookup.
      if (id.size() < 2 || id.back() != '1' || !series(id.substr(0, id.size() - 1))) missing = kMissingSeriesText;
      break;
    case RecordKind::Model:
      if (!model(id)) missing = kMissingModelText;
      break;
    case RecordKind::Models:
      // Ids are joined by underscores, as in "12_13", and one unknown model makes the whole
      // request missing. An empty parameter names no model and is let through.
      for (const auto& one : platform::split(id, "_"))
        if (!id.empty() && !model(one)) missing = kMissingModelText;
      break;
    case RecordKind::Dealer:
      if (!knowsDealer(id)) missing = kMissingDealerText;
      break;
    case RecordKind::Board:
      if (!catalogue.board(id)) missing = kMissingBoardText;
      break;
    case RecordKind::Thread:
      if (!has.forum.liveThread(id)) missing = kMissingThreadText;
      break;
    case RecordKind::Member:
      // Refused in words, as the member's own profile refuses them: a home
      // signed in as a member this portal has lost shows 该用户不存在 in its
      // centre, never a network failure.
      if (!has.knowsMember(id)) missing = kMemberUnknownText;
      status = 200;
      break;
    case RecordKind::Conversation:
      return std::nullopt;
    case RecordKind::Picture:
      // A page, which says so in the page's words.
      if (has.knowsPicture(id)) return std::nullopt;
      // The placeholder in the page becomes "black" or "white", and any theme other than "black"
      // counts as white. If the page's file cannot be read, the body is empty but the status stays
      // that of a missing record.
      PortalAnswer gone = htmlAnswer(platform::replaceAll(
          platform::readFileText(has.shared.fixturesDir + "/" + kMissingPictureFixture).value_or(""), kThemePlaceholder,
          request.param("themeType") == "black" ? "black" : "white"));
      gone.status = kMissingRecordStatus;
      return gone;
  }
  if (!missing) return std::nullopt;
  // An entry of the route table that names the id at this service answers a
  // record of its own (a member's hand-written list); a deleted thread's
  // entries are no more.
  if (service->kind != RecordKind::Thread &&
      has.tableHasRecord(std::string(service->path).c_str(), std::string(service->idParam).c_str(), id))
    return std::nullopt;
  return jsonAnswer({{"status", 0}, {"msg", missing}}, status);
}

bool DemoContent::articlePicture(const std::string& newsId, const std::string& picId) {
  return impl_->news.articlePicture(newsId, picId);
}

std::vector<RepliedComment> DemoContent::ownComments(const std::string& newsId, int count) {
  std::vector<RepliedComment> comments;
  for (const auto& comment : impl_->news.ownComments(newsId, count)) comments.push_back({comment.id, comment.uid, comment.text});
  return comments;
}

bool DemoContent::boardClosed(const std::string& fid) { return impl_->forum.boardClosed(fid); }

void DemoContent::keepThread(const ReceivedRequest& request, const std::string& tid) {
  impl_->forum.keepThread(request, tid);
}

std::optional<KeptReply> DemoContent::keepReply(const ReceivedRequest& request) { return impl_->forum.keepReply(request); }

ThreadModeration& DemoContent::moderation() { return impl_->moderation; }

std::optional<ModeratedThread> DemoContent::moderatedThread(const std::string& tid) {
  return impl_->forum.moderatedThread(tid);
}

std::optional<RatedFloor> DemoContent::ratedFloor(const std::string& tid, const std::string& pid) {
  return impl_->forum.ratedFloor(tid, pid);
}

// Maps parameter names to the uid of the member being answered: the commenter for a reply to a
// comment, the floor's writer for a quoting reply in a thread. A comment or floor that is not
// found adds no entry, so callers must expect an empty map.
std::map<std::string, std::string> DemoContent::answeredMembers(const ReceivedRequest& request) {
  std::map<std::string, std::string> answered;
  if (request.path == kAddCommentPath && request.param("action") == kReplyCommentAction) {
    if (const auto comment = impl_->news.articleComment(request.param("newsid"), request.param("cmid")))
      answered[kAnsweredCommenterParam] = comment->uid;
  }
  if (request.path == kThreadReplyPath && request.hasParam(kQuotedFloorParam)) {
    if (const auto floor = impl_->forum.ratedFloor(request.param("tid"), request.param(kQuotedFloorParam)))
      answered[kQuotedWriterParam] = floor->uid;
  }
  return answered;
}

// Concerns only the thread's page and its information, and asks the moderation alone; a thread
// that never existed is not reported here but by missingRecord.
bool DemoContent::asksForDeletedThread(const ReceivedRequest& request) const {
  return (request.path == kThreadPagePath || request.path == kThreadInfoPath) &&
         impl_->moderation.isDeleted(request.param("tid"));
}

std::optional<std::string> DemoContent::memberNamed(const std::string& name) const {
  // The lock is taken here because memberName and the other profile methods called under it do not
  // take it themselves; locking in both places would block the thread.
  std::lock_guard<std::mutex> lock(impl_->shared.mutex);
  return impl_->members.nameHolder(name);
}

std::string DemoContent::memberName(const std::string& uid) const {
  std::lock_guard<std::mutex> lock(impl_->shared.mutex);
  return impl_->members.memberName(uid);
}

// No lock here, since the Impl method it calls takes the shared mutex itself.
bool DemoContent::knowsMember(const std::string& uid) const { return impl_->knowsMember(uid); }

void DemoContent::keepMember(const std::string& uid, const std::string& name, const std::string& password,
                             const std::string& telephone) {
  std::lock_guard<std::mutex> lock(impl_->shared.mutex);
  impl_->members.keepMember(uid, name, password, telephone);
}

long long DemoContent::earnCoins(const std::string& uid, int coins) {
  std::lock_guard<std::mutex> lock(impl_->shared.mutex);
  return impl_->members.earnCoins(uid, coins);
}

// Hands the numbering one counter for forum floors and one for news comments, each told which
// requests draw ids from it. Only writes to the add-comment path draw comment ids, the same ones
// accepted reads ahead.
void DemoContent::countIds(IdNumbering& numbering) {
  IdCounter floors = impl_->forum.floorIds();
  floors.drawnBy = &ForumPosting::floorsDrawn;
  numbering.add("forum.floor", std::move(floors));
  IdCounter comments = impl_->news.commentIds();
  comments.drawnBy = drawnByWritesTo({kAddCommentPath});
  numbering.add("news.comment", std::move(comments));
}

void DemoContent::keepHeadPicture(const std::string& uid, const std::string& address) {
  std::lock_guard<std::mutex> lock(impl_->shared.mutex);
  impl_->members.keepHeadPicture(uid, address);
}

std::string DemoContent::headPicture(const std::string& uid) const {
  std::lock_guard<std::mutex> lock(impl_->shared.mutex);
  return impl_->members.headPicture(uid);
}

// Needs only the catalogue, which the methods here read without the shared mutex.
PictureSubject DemoContent::pictureSubject(const std::string& seed) const {
  return pictureSubjectOf(impl_->shared.catalogue, seed);
}

}  // namespace vorn::portal
