#pragma once
// The demo portal's catalogue: one small, coherent car portal built at start
// from a fixed seed and small tables of Chinese names, so that every list the
// portal serves opens records that are there and agree with it. The same
// fixtures folder always gives the same catalogue (no clock, no randomness
// between runs).
//
// The hand-written fixtures come first: the brand catalogue of
// cars/brands.json is the car catalogue, the boards of the forum directory
// are the boards, and every article and thread a hand-written list names
// (by "newsId" and "newsTitle", by "tId" or "postId" and "title") is taken in
// with that title, so opening it shows what its row said. Generated records
// fill the rest around them.
//
// Records that follow from their ids (a series' models, delivery threads and
// dealers) are made when asked for, from the id alone, and are the same
// whenever they are made.
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace vorn::portal {

// The news channels, by the "type" the lists are asked with.
enum class NewsChannel { Latest = 0, NewCars = 1, Market = 2, Reviews = 3, Guides = 4 };
inline constexpr int kNewsChannelCount = 5;

struct DemoCity {
  std::string id;  // the client's city catalogue id
  std::string name;
  double latitude = 0;
  double longitude = 0;
  std::vector<std::string> districts;
};

struct DemoComment {
  std::string id;
  std::string uid;     // its member; "" for a guest's
  std::string author;  // the name it was written under: shown only where `uid` is nobody's
  std::string text;
  std::int64_t date = 0;
  // A reply: the member whose comment it answers (their uid; the name that
  // comment was signed with where it has none, a guest's), and that
  // comment's text (all "" for a comment of its own).
  std::string answeredUid = {};
  std::string answered = {};
  std::string quoted = {};
};

struct DemoArticle {
  std::string id;
  int channel = 0;           // NewsChannel
  std::string typeId = "0";  // the article type the lists give ("0" and "5" show comments)
  std::string title;
  std::string lead;
  std::vector<std::string> sections;    // one heading a section
  std::vector<std::string> paragraphs;  // two a section
  std::string editor;
  std::string cityId;    // market articles: the city they are about
  std::string seriesId;  // the series the article is about, "" when none
  std::int64_t date = 0;
  int commentCount = 0;  // the generated comments; the live count adds those sent since
  std::string picture;   // the seed of its pictures
  bool listed = false;   // named by a hand-written list, which keeps showing it
};

struct DemoFloor {
  std::string id;
  std::string uid;
  std::string author;
  std::string text;
  std::int64_t date = 0;
  bool picture = false;
  std::vector<std::string> photos;  // the addresses of the photos a member sent with it
  // What the member wrote under each of those photos, in the same order ("" for nothing).
  std::vector<std::string> photoTexts = {};
  // A reply sent through a floor's 回复 link: the floor it answers, as that
  // floor was kept (its author's uid, their name where no uid is known, its
  // text); all "" for a reply to the thread.
  std::string quotedUid = {};
  std::string quotedAuthor = {};
  std::string quotedText = {};
};

enum class ThreadKind { Plain, Vote, SignUp, Delivery };

// What the thread `tid` whose first page is `html` is: an activity when the
// page offers its own sign-up, a vote when it offers its own poll, else plain
// (a link to another thread's sign-up makes no activity of it).
ThreadKind kindOfFirstPage(const std::string& tid, const std::string& html);
// The badges of the thread lists ("postType").
inline constexpr int kDigestBadge = 0;
inline constexpr int kSignUpBadge = 1;
inline constexpr int kVoteBadge = 2;
inline constexpr int kNoBadge = 3;

// What a thread is and the badge its lists show go together, decided once
// for each thread (DemoThread::kind and postType) and read by every list that
// badges or filters by kind: a thread a list badges 活动 or 投票 is an
// activity or a vote (its page offers the sign-up or the poll, and the
// board's 活动帖 or 投票帖 list holds it), and an activity or a vote shows its
// badge unless it is a digest.
// The kind a list's badge says a thread is.
ThreadKind kindOfBadge(int postType);
// The badge of a thread of `kind` whose lists would otherwise show `postType`:
// a digest's stays, an activity and a vote show theirs, any other none.
int badgeOfKind(ThreadKind kind, int postType);

struct DemoThread {
  std::string id;
  std::string boardId;
  std::string boardName;
  std::string title;
  std::string uid;
  std::string author;
  std::int64_t date = 0;
  int postType = 0;  // the badge the lists show
  bool hasImage = false;
  ThreadKind kind = ThreadKind::Plain;
  std::string seriesId;
  std::vector<DemoFloor> floors;  // the first is the starter's
};

struct DemoBoard {
  std::string id;
  std::string name;
  bool life = false;  // a life board rather than a car club
  std::vector<std::string> threads;  // ids, newest first
};

struct DemoMember {
  std::string uid;
  std::string name;
  std::string password;  // "" for a hand-written member, who signs in as account/sign-ins.json says
  bool handWritten = false;  // their profile is account/profile-<uid>.json
  std::string cityId;
  std::string district;
  std::string levelTitle;
  std::string regDate;
  std::string sign;
  int gender = 1;
  std::vector<std::string> follows;  // uids
  std::vector<std::string> fans;     // uids
  std::vector<std::string> threads;  // started, newest first
  std::vector<std::string> replies;  // replied to
};

struct DemoColour {
  std::string name;
  int red = 0, green = 0, blue = 0;
};

// One model of a series with what its parameter table says of it. A model of
// a hand-written series record keeps that record's texts.
struct DemoModel {
  std::string id;
  std::string name;
  double price = 0;        // 万元; 0 when the record gives no price
  std::string priceText;   // "18.98万", or the record's own "暂无报价", "面议"
  std::string engine;      // "2.0T", "1.5L", "电动"
  std::string transmission;
  std::string group;  // the engine group it is listed under ("2.0T 涡轮增压 220马力")
  double displacement = 0;  // litres; 0 for an electric car
  bool turbo = false;
  int horsepower = 0;
  int trim = 0;  // 0 for the entry model of its series up to 3 for the top one
  bool fourWheelDrive = false;
  bool manual = false;
  bool handWritten = false;  // from a hand-written series record
};

struct DemoBrand {
  std::string id;
  std::string name;
  std::string letter;
  DemoColour colour;
};

struct DemoSeries {
  std::string id;
  std::string name;
  std::string brandId;
  std::string brandName;
  std::string level;
  std::string priceText;  // as the brand catalogue gives it ("8.78-16.52万", "未上市")
  double lowPrice = 0;
  double highPrice = 0;
  bool onSale = true;
  bool handWritten = false;  // has a hand-written record (cars/series-ID.json)
  // "两厢", "三厢", or for the other bodies their level's kind ("SUV", "MPV", "跑车"...).
  std::string body;
  bool electric = false;
  std::vector<DemoColour> colours;  // a hand-written record's own; else generated
  int pictures = -1;                // a hand-written record's own picture count; else generated
  std::vector<DemoModel> models;    // a hand-written record's own; else generated
};

struct DemoDealer {
  std::string id;
  std::string name;
  std::string fullName;
  std::string cityId;
  std::string address;
  std::string telephone;
  double latitude = 0;
  double longitude = 0;
  int type = 1;  // 1: a 4S shop of the brand, 2: a general dealer
  std::string brandId;  // "" for a dealer of a hand-written list that names no brand
  std::string ext = "0";
  std::string valid = "1";
};

class DemoCatalogue {
 public:
  // Builds the catalogue around the fixtures of `fixturesDir` (a folder
  // without them gives a catalogue of generated records alone).
  explicit DemoCatalogue(const std::string& fixturesDir);

  const std::vector<DemoCity>& cities() const { return cities_; }
  const DemoCity* city(const std::string& id) const;
  // The demo city nearest to a position, or null when none lies within
  // `withinKilometres` of it.
  const DemoCity* nearestCity(double latitude, double longitude, double withinKilometres) const;

  // An article taken in from a list, of a channel, or of a series.
  std::optional<DemoArticle> article(const std::string& id) const;
  // Every article, those of the hand-written lists first.
  const std::vector<DemoArticle>& articles() const { return articles_; }
  // A channel's articles, newest first; the market channel's for one city.
  std::vector<const DemoArticle*> channel(int channel, const std::string& cityId = {}) const;
  // A series' own articles of a channel (-1: of every channel), newest first.
  std::vector<DemoArticle> seriesArticles(const std::string& seriesId, int channel) const;
  // The article's generated comments from `first` (0 the newest), at most `count`.
  std::vector<DemoComment> comments(const DemoArticle& article, int first, int count) const;

  const DemoBoard* board(const std::string& id) const;
  // The directory's club of the series' car ("奥迪A4L论坛" for 奥迪A4L, "大众帕萨特论坛"
  // for 帕萨特 of 大众); null when the directory has none.
  const DemoBoard* clubOf(const DemoSeries& series) const;
  const std::vector<DemoBoard>& boards() const { return boards_; }
  // A thread of a board, taken in from a list, or a series' delivery thread.
  std::optional<DemoThread> thread(const std::string& id) const;
  // Every thread of the boards, newest first (the hub's lists).
  const std::vector<std::string>& hotThreads() const { return hot_; }
  const std::vector<std::string>& featuredThreads() const { return featured_; }
  std::vector<DemoThread> deliveryThreads(const std::string& seriesId) const;

  // Every member the portal names: the generated ones (60001 on) first, then
  // the hand-written members of account/profile-<uid>.json, then a member of
  // their own for every other author a hand-written list or page names.
  const DemoMember* member(const std::string& uid) const;
  const DemoMember* memberNamed(const std::string& name) const;
  const std::vector<DemoMember>& members() const { return members_; }

  // Where the ids of what members send start: each above every id of its kind
  // that the catalogue makes (also those made only when asked for, such as
  // the delivery threads and their floors) or that a hand-written fixture
  // names, so nothing sent since start takes an id a list or page shows.
  long long firstNewThreadId() const { return firstNewThreadId_; }
  long long firstNewFloorId() const { return firstNewFloorId_; }
  long long firstNewCommentId() const { return firstNewCommentId_; }

  const DemoBrand* brand(const std::string& id) const;
  const DemoSeries* series(const std::string& id) const;
  const std::vector<DemoSeries>& allSeries() const { return series_; }
  std::vector<DemoColour> colours(const DemoSeries& series) const;
  int pictureCount(const DemoSeries& series) const;
  std::vector<DemoModel> models(const DemoSeries& series) const;
  // The model of that id with the series it belongs to.
  std::optional<std::pair<DemoModel, const DemoSeries*>> model(const std::string& id) const;
  // The dealers of one city that sell the series' brand, 4S shops (type 1) or
  // general dealers (type 2).
  std::vector<DemoDealer> dealers(const DemoSeries& series, const std::string& cityId, int type) const;
  // A dealer of the catalogue, or one a hand-written dealer list names.
  std::optional<DemoDealer> dealer(const std::string& id) const;
  // The price a dealer asks for the series' cheapest model (万元), within the
  // series' price range.
  double dealerPrice(const DemoDealer& dealer, const DemoSeries& series) const;
  // The price a dealer asks for one model (万元): at most its guide price and
  // never below the series' lowest.
  double dealerPrice(const DemoDealer& dealer, const DemoModel& model, const DemoSeries& series) const;

 private:
  void takeInFixtures(const std::string& fixturesDir);
  void takeInBrands(const std::string& fixturesDir);
  void takeInSeriesRecords(const std::string& fixturesDir);
  std::vector<DemoModel> makeModels(const DemoSeries& series) const;
  void addSeries(DemoSeries series);
  void takeInBoards(const std::string& fixturesDir);
  void takeInPageIds(const std::string& fixturesDir);
  void takeInRouteTable(const std::string& fixturesDir);
  // The dealers of a hand-written dealer list (`path`) of a city ("" when its
  // entry names none) and a brand ("" likewise).
  void takeInListedDealers(const std::string& path, const std::string& cityId, const std::string& brandId);
  void makeMembers(const std::string& fixturesDir);
  void addNamedMember(const std::string& name);
  void makeArticles();
  void makeThreads();
  void makeSocialLinks();
  void findFirstNewIds();
  // The generated member (60001 on) a random draw picks: they start the
  // generated threads and write their floors and the comments.
  const DemoMember& generatedMember(std::uint64_t draw) const;
  void writeBody(DemoArticle& article, const DemoSeries* series, const DemoCity* city, std::uint64_t seed) const;
  // `lastReply`: when the last floor was written (0: ten minutes a floor).
  DemoThread makeThread(std::uint64_t seed, const std::string& id, const DemoBoard* board, std::string title,
                        const std::string& author, std::int64_t date, int replies, std::int64_t lastReply = 0) const;

  std::vector<DemoCity> cities_;
  std::vector<DemoArticle> articles_;
  std::map<std::string, std::size_t> articleIndex_;
  std::vector<DemoBoard> boards_;
  std::vector<DemoThread> threads_;
  std::map<std::string, std::size_t> threadIndex_;
  std::vector<std::string> hot_;
  std::vector<std::string> featured_;
  std::vector<DemoMember> members_;
  std::vector<DemoBrand> brands_;
  std::vector<DemoSeries> series_;
  std::map<std::string, std::size_t> seriesIndex_;
  std::map<std::string, std::string> handWrittenModels_;  // model id -> series id
  // The dealers the route table's hand-written dealer lists name, as their rows give them.
  std::map<std::string, DemoDealer> listedDealers_;
  // Titles the hand-written lists give, before generated records are made.
  std::map<std::string, std::pair<std::string, std::string>> listedArticles_;  // id -> title, type
  std::map<std::string, int> listedCommentCounts_;                             // id -> the count listed
  std::map<std::string, std::int64_t> listedArticleDates_;                     // id -> the date listed
  // What the hand-written rows of a thread say of it, each field from the
  // first row that gives it (the records test holds the rows to agreeing).
  struct ListedThread {
    std::string title, author, board;
    int replies = -1;
    std::int64_t date = 0, lastReply = 0;
    int postType = -1;
    int hasImage = -1;
  };
  std::map<std::string, ListedThread> listedThreads_;
  // What the route table says of the hand-written threads and members: who
  // started a thread of a member's list ("type" "post"), who replied to one of
  // their "reply" list, and each thread page's floor authors in order (from
  // its summary and its day pages).
  std::map<std::string, std::string> listedStarters_;                   // thread id -> uid
  std::map<std::string, std::vector<std::string>> listedRepliers_;     // thread id -> uids
  struct WrittenThread {
    std::string author;
    std::int64_t date = 0;
    std::vector<std::string> floorAuthors;  // the starter's post first
    bool hasFirstPage = false;
    ThreadKind kind = ThreadKind::Plain;  // what its first page offers
  };
  std::map<std::string, WrittenThread> writtenThreads_;  // by thread id
  std::size_t generatedMembers_ = 0;  // the first of members_, which the generated records draw from
  // The largest ids of each kind the hand-written fixtures name.
  long long largestListedThread_ = 0, largestListedFloor_ = 0, largestListedComment_ = 0, largestListedArticle_ = 0;
  long long largestListedComments_ = 0;  // what the generated comments of the articles they count stay below
  long long firstNewThreadId_ = 1, firstNewFloorId_ = 1, firstNewCommentId_ = 1;
};

// Whole seconds since 1970 of a time the hand-written pages write in Shanghai
// time ("2026-12-01 09:30"); 0 when the text is not one.
std::int64_t shanghaiTimeOf(const std::string& text);

// Ids that encode their record: a series' models, delivery threads and dealers.
inline constexpr long long kSeriesArticleIdBase = 60000000;
inline constexpr long long kModelIdBase = 80000000;
inline constexpr long long kDeliveryThreadIdBase = 70000000;
inline constexpr long long kDealerIdBase = 90000000;

}  // namespace vorn::portal
