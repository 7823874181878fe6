/*
 * Answers forum requests for board lists, thread summaries, thread pages and members' threads,
 * combining the catalogue and the hand-written answers with what members have posted since start.
 * keepThread and keepReply store new threads and replies; liveThread merges them with a catalogue
 * or hand-written thread into one private copy, from which rows and pages are built. amended()
 * instead edits an existing answer through a chain of steps. One std::mutex guards the stores, and
 * a thread may not lock it twice: liveThread, floorOf, latestReplyOrder, withSentReplies and
 * keptThreadsOf take it themselves, while handWrittenThread and nameQuotedAuthors take none and
 * are called with it held.
 */
#include "portal/ForumAnswers.h"

#include <algorithm>
#include <functional>

#include "platform/foundation/Text.h"
#include "portal/ActivitySignUps.h"
#include "portal/ForumPosting.h"
#include "portal/JsonAnswer.h"
#include "portal/MemberCheck.h"
#include "portal/MemberFavourites.h"
#include "portal/MemberProfiles.h"
#include "portal/ModeratedLists.h"
#include "portal/PortalText.h"
#include "portal/ShownNames.h"
#include "portal/ThreadPageHtml.h"
#include "portal/ThreadPolls.h"

namespace vorn::portal {
namespace {

using platform::Value;

// A board's own threads are numbered from here.
constexpr long long kFirstBoardThreadId = 4100001;
// The list type a board opens on, and how many of its pages the route table may write.
constexpr char kDefaultBoardList[] = "1";
constexpr int kMostWrittenBoardPages = 50;

}  // namespace

// A std::mutex cannot be copied, so the mutex member has to be a reference, and the SharedContent
// must outlive this object. nextFloorId is initialised from the catalogue member, which therefore
// has to be declared before it in the class.
ForumAnswers::ForumAnswers(SharedContent& shared, MemberProfiles& members, MemberFavourites& favourites,
                           ThreadPolls& polls, ActivitySignUps& signUps, ThreadModeration& moderation)
    : shared(shared),
      catalogue(shared.catalogue),
      mutex(shared.mutex),
      handWrittenSource(shared.handWrittenSource),
      members(members),
      favourites(favourites),
      polls(polls),
      signUps(signUps),
      moderation(moderation),
      nextFloorId(catalogue.firstNewFloorId()) {}

// Drops the summaries handWrittenThread keeps, so the next lookup reads the pages again. Pointers
// it returned earlier are dead after this. It takes no lock itself.
void ForumAnswers::forgetHandWrittenThreads() { handWrittenThreads.clear(); }

// These are the same paths amended() branches on, and any other path passes through amended()
// unchanged. A path added to one needs adding to the other.
bool ForumAnswers::amends(const std::string& path) {
  return path == kMemberThreadsPath || path == kDeliveryThreadsPath || path == kBoardListPath ||
         path == kThreadInfoPath || path == kThreadPagePath;
}

std::string ForumAnswers::amended(const ReceivedRequest& request, std::string answerBody, const std::string& portal) {
  const std::string& path = request.path;
  // Moderation comes first for the three list paths, so the later steps work on rows that have
  // already been through it.
  if (path == kMemberThreadsPath || path == kDeliveryThreadsPath || path == kBoardListPath)
    answerBody =
        moderatedRows(moderation, closedUpList(moderation, handWrittenSource, request, std::move(answerBody), portal));
  // The sent replies are counted before the member's own rows are added. Those rows come from
  // liveThread and include the replies already, so the reverse order would count them twice.
  if (path == kMemberThreadsPath) return amendedMemberThreads(request, withSentReplies(std::move(answerBody)));
  if (path == kThreadInfoPath)
    return withThreadMark(request.param("tid"),
                          withFavouriteMark(request, amendedThreadInfo(request, std::move(answerBody))));
  // The floors sent since are put in first, so that the poll, sign-up and rating steps work on a
  // page that already holds them.
  if (path == kThreadPagePath)
    return withFloorRatings(moderation, request.param("tid"),
                            signUps.shown(polls.counted(amendedThreadPage(request, std::move(answerBody), portal))));
  if (path == kDeliveryThreadsPath) return withSentReplies(std::move(answerBody));
  if (path == kBoardListPath) {
    // A board's hand-written default list goes on with the rest of its threads.
    if (auto whole = writtenBoardList(request))
      return withPostedThreads(
          request,
          withFavouriteMark(request, platform::replaceAll(moderatedRows(moderation, platform::toJson(*whole)),
                                                          kPortalPlaceholder, portal)),
          portal);
    // Same order as for a member's threads: replies are added to the rows as written, and the
    // posted threads, whose rows already count theirs, join last.
    return withPostedThreads(request, withFavouriteMark(request, withSentReplies(std::move(answerBody))), portal);
  }
  return answerBody;
}

// The route table writes the first pages of a board's default list ("type"
// 1); the board's other threads follow them, so paging reaches every thread
// of the board.
std::optional<Value> ForumAnswers::writtenBoardList(const ReceivedRequest& request) {
  // Gathers the written pages, appends the board's remaining catalogue threads, orders the whole
  // and cuts the requested page from it. It gives nothing for an unknown board, another list type
  // or a board without a usable written page, and the caller then goes its ordinary way.
  const DemoBoard* board = catalogue.board(request.param("forumId"));
  if (!board || request.param("type") != kDefaultBoardList) return std::nullopt;
  std::optional<Value> first;
  std::vector<std::string> written;
  Value rows = platform::array();
  ReceivedRequest asked = request;
  // Asks the source page by page, with offsets 0, one page size, two page sizes and so on. The
  // loop ends at a missing, unreadable, empty, repeated or short page, or at a page marked noperm;
  // the constant bounds it if none of these comes.
  for (int k = 0; k < kMostWrittenBoardPages; ++k) {
    // The old offset is erased first because emplace does not replace a value already stored under
    // a key.
    asked.params.erase("offset");
    asked.params.emplace("offset", std::to_string(k * kThreadListPageSize));
    std::optional<std::string> text;
    {
      // The lock covers just the call to the source. It has to be released before withSentReplies,
      // liveThread and latestReplyOrder below, which lock the same mutex.
      std::lock_guard<std::mutex> lock(mutex);
      if (handWrittenSource) text = handWrittenSource(asked);
    }
    auto list = text ? platform::parseJson(*text) : std::nullopt;
    if (!list || !platform::isDictionary(*list) || platform::intValueOf(*list, "noperm") == 1) break;
    const Value& posts = platform::valueFor(*list, "posts");
    // A page whose first thread was already gathered means the source is answering with rows it
    // gave before, so going on would list threads twice.
    if (posts.empty() || std::find(written.begin(), written.end(), platform::plainTextOf(posts[0], "postId")) != written.end())
      break;
    // The first page is kept whole as the frame of the answer, so its other keys survive; posts
    // and threadNum are replaced at the end.
    if (!first) first = *list;
    for (const auto& row : posts) {
      written.push_back(platform::plainTextOf(row, "postId"));
      rows.push_back(row);
    }
    if (static_cast<int>(posts.size()) < kThreadListPageSize) break;
  }
  if (!first) return std::nullopt;
  // The written rows count the replies sent since; the others are made as
  // the threads are now.
  std::vector<Value> all;
  // Just the written rows go through withSentReplies. The rows added below are made by liveThread,
  // which has the sent floors in its count already.
  Value counted = platform::parseJson(withSentReplies(platform::toJson(rows))).value_or(platform::array());
  for (auto& row : counted) {
    if (!moderation.isDeleted(platform::plainTextOf(row, "postId"))) all.push_back(std::move(row));
  }
  for (const auto& id : board->threads) {
    // A catalogue thread that the written pages also list keeps its written row and is not added a
    // second time.
    if (std::find(written.begin(), written.end(), id) != written.end()) continue;
    if (auto thread = liveThread(id)) all.push_back(threadRow(*thread));
  }
  std::vector<std::string> ids;
  for (const auto& row : all) ids.push_back(platform::plainTextOf(row, "postId"));
  std::vector<Value> ordered;
  // Each index occurs once in the order, so moving the rows out of the old vector is sound; the
  // old vector is replaced right after.
  for (const std::size_t i : latestReplyOrder(ids)) ordered.push_back(std::move(all[i]));
  all = std::move(ordered);
  Value whole = std::move(*first);
  Value shown = platform::array();
  for (auto& row : page(all, offsetOf(request), kThreadListPageSize)) shown.push_back(std::move(row));
  whole["posts"] = std::move(shown);
  // The total covers the whole merged list, not the page cut from it, so that a reader can page on
  // to the end.
  whole["threadNum"] = std::to_string(all.size());
  return whole;
}

// Puts the threads posted to a board on top of its default list. Just the first page (offset 0) of
// type 1 is changed; other pages and list types come back as they were.
std::string ForumAnswers::withPostedThreads(const ReceivedRequest& request, std::string answerBody,
                                            const std::string& portal) {
  if (offsetOf(request) != 0 || request.param("type") != kDefaultBoardList) return answerBody;
  std::vector<std::string> postedIds;
  {
    std::lock_guard<std::mutex> lock(mutex);
    auto sent = boardSent.find(request.param("forumId"));
    if (sent == boardSent.end()) return answerBody;
    // boardSent holds ids in the order they were posted, so reading it backwards puts the newest
    // first. The ids are copied out because liveThread needs the lock that is held here.
    postedIds.assign(sent->second.rbegin(), sent->second.rend());
  }
  // With the replies they have had since.
  std::vector<DemoThread> posted;
  for (const auto& id : postedIds)
    if (auto thread = liveThread(id)) posted.push_back(std::move(*thread));
  auto list = platform::parseJson(answerBody);
  if (!list || !platform::isDictionary(*list) || !platform::isArray(platform::valueFor(*list, "posts"))) return answerBody;
  Value rows = platform::array();
  for (const auto& thread : posted) {
    Value row = threadRow(thread);
    // threadRow writes the placeholder into the link; here the portal's address replaces it
    // directly.
    row["postLink"] = threadPageAddress(portal, thread.id);
    rows.push_back(row);
  }
  // The page's own rows follow the posted ones, and the ordering step then sorts both together. It
  // can move rows within this page, not between pages.
  for (const auto& row : (*list)["posts"]) rows.push_back(row);
  (*list)["posts"] = inLatestReplyOrder(rows);
  return platform::toJson(*list);
}

// Returns positions into ids, not ids, so that callers can reorder whatever runs parallel to them.
// Threads with floors sent by members come first, latest first; the rest keep their given order.
// For A, B, C, D where B was last answered at 70 and C at 50, the result is 1, 2, 0, 3.
std::vector<std::size_t> ForumAnswers::latestReplyOrder(const std::vector<std::string>& ids) {
  std::map<std::string, std::int64_t> latest;  // thread id -> its latest floor members sent
  {
    std::lock_guard<std::mutex> lock(mutex);
    // A posted thread's opening floor is in sentThreads and its replies are in sentFloors, so both
    // are read and the later date wins. The back of each list serves as its latest floor.
    for (const auto& [id, thread] : sentThreads)
      if (!thread.floors.empty()) latest[id] = thread.floors.back().date;
    for (const auto& [id, floors] : sentFloors)
      if (!floors.empty()) latest[id] = std::max(latest[id], floors.back().date);
  }
  std::vector<std::size_t> order(ids.size());
  for (std::size_t i = 0; i < order.size(); ++i) order[i] = i;
  const auto sent = [&](std::size_t i) { return latest.find(ids[i]); };
  // The sort must be stable: two threads without sent floors compare as equal, and stability is
  // what keeps them in the order they came in.
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    const auto left = sent(a), right = sent(b);
    if (right == latest.end()) return left != latest.end();
    return left != latest.end() && left->second > right->second;
  });
  return order;
}

// Applies latestReplyOrder to finished rows, which it knows by their postId.
Value ForumAnswers::inLatestReplyOrder(const Value& rows) {
  std::vector<std::string> ids;
  for (const auto& row : rows) ids.push_back(platform::plainTextOf(row, "postId"));
  Value ordered = platform::array();
  for (const std::size_t i : latestReplyOrder(ids)) ordered.push_back(rows[i]);
  return ordered;
}

// Gives the markup that belongs to the thread itself: its hand-written page if it has one,
// otherwise the vote or sign-up links for its kind, which are empty for an ordinary thread.
// Nothing is returned for an unknown or deleted thread.
std::optional<std::string> ForumAnswers::threadOwnPage(const std::string& tid) {
  const auto thread = liveThread(tid);
  if (!thread) return std::nullopt;
  ReceivedRequest asked;
  asked.method = "GET";
  asked.path = kThreadPagePath;
  asked.params.emplace("tid", tid);
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (handWrittenSource && handWrittenThread(tid)) {
      if (auto page = handWrittenSource(asked)) return page;
    }
  }
  return kindLinks(*thread);
}

// Asks the hand-written source for the board's list and reads its noperm mark. The board counts as
// closed when that mark is 1.
bool ForumAnswers::boardClosed(const std::string& fid) {
  ReceivedRequest asked;
  asked.method = "GET";
  asked.path = kBoardListPath;
  asked.params.emplace("forumId", fid);
  std::optional<std::string> list;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (handWrittenSource) list = handWrittenSource(asked);
  }
  const auto answer = platform::parseJson(list.value_or(""));
  return answer && platform::intValueOf(*answer, "noperm") == 1;
}

// The links carry the thread id, and for a sign-up the board id as well, so the page they open
// needs no other context. Inside the attributes the ampersand has to be written as an entity.
std::string ForumAnswers::kindLinks(const DemoThread& thread) {
  const std::string& tid = thread.id;
  if (thread.kind == ThreadKind::Vote)
    return "<div class=\"floor\"><p>投票：<a href=\"/bbs/iphone5/poll_api.php?tid=" + tid +
           "&amp;option=1\">选项一</a> <a href=\"/bbs/iphone5/poll_api.php?tid=" + tid +
           "&amp;option=2\">选项二</a></p></div>\n";
  if (thread.kind == ThreadKind::SignUp)
    return "<div class=\"floor\"><p>活动报名：<a href=\"/bbs/iphone5/activity.php?action=signup&amp;tid=" + tid +
           "&amp;fid=" + thread.boardId + "&amp;needPhone=1\">活动报名</a></p></div>\n";
  return "";
}

// Sets the favorites key to 1 or 0 for the asking member, since a written answer carries one fixed
// value for everybody. The same method serves thread summaries, found by tid, and board lists,
// found by forumId.
std::string ForumAnswers::withFavouriteMark(const ReceivedRequest& request, std::string answerBody) {
  const bool thread = request.path == kThreadInfoPath;
  const std::string id = request.param(thread ? "tid" : "forumId");
  if (id.empty()) return answerBody;
  auto answer = platform::parseJson(answerBody);
  // An answer without the favorites key is left alone, so the mark is corrected but never
  // introduced.
  if (!answer || !platform::isDictionary(*answer) || !platform::hasKey(*answer, "favorites")) return answerBody;
  const std::string uid = requestingMember(request);
  const int mark = (thread ? favourites.hasThread(uid, id) : favourites.hasBoard(uid, id)) ? 1 : 0;
  // When the mark already agrees, the text goes back untouched and is not written out anew.
  if (platform::intValueOf(*answer, "favorites") == mark) return answerBody;
  (*answer)["favorites"] = mark;
  return platform::toJson(*answer);
}

// The one place where a thread's sources meet: a posted thread is looked for first, then the
// catalogue, then the hand-written pages, and the replies sent since are appended. It returns a
// copy, so callers may use it without the lock, but they must not hold the lock when calling.
// Deleted and unknown ids give nothing.
std::optional<DemoThread> ForumAnswers::liveThread(const std::string& id) {
  if (moderation.isDeleted(id)) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex);
  std::optional<DemoThread> thread;
  if (auto sent = sentThreads.find(id); sent != sentThreads.end()) thread = sent->second;
  else thread = catalogue.thread(id);
  if (!thread) {
    // A hand-written record has the right number of floors, but they are blank. Counts and dates
    // taken from the result hold; the text of those floors has to be read from the pages, as
    // floorOf does.
    if (const HandWrittenThread* written = handWrittenThread(id)) thread = written->record;
  }
  if (!thread) return std::nullopt;
  if (auto sent = sentFloors.find(id); sent != sentFloors.end()) {
    thread->floors.insert(thread->floors.end(), sent->second.begin(), sent->second.end());
  }
  nameQuotedAuthors(thread->floors);
  // Whatever shows it names its starter and its writers by the placeholders
  // of their uids, which every answer fills in with the names they go by.
  thread->author = shownMember(thread->uid, thread->author);
  for (auto& floor : thread->floors) {
    floor.author = shownMember(floor.uid, floor.author);
    floor.quotedAuthor = shownMember(floor.quotedUid, floor.quotedAuthor);
  }
  // With the badge the moderators left it.
  thread->postType = moderation.badge(id, thread->postType);
  return thread;
}

// Needs at least one floor, since the last one supplies relayDate. The opening floor is no reply,
// so a thread of one floor shows replyNum 0 and one of five shows 4.
Value ForumAnswers::threadRow(const DemoThread& thread) {
  Value row = platform::dictionary();
  row["postId"] = thread.id;
  row["postLink"] = threadPageAddress(kPortalPlaceholder, thread.id);
  row["title"] = thread.title;
  row["author"] = shownMember(thread.uid, thread.author);
  row["createDate"] = thread.date;
  row["relayDate"] = thread.floors.back().date;
  row["hasImage"] = thread.hasImage ? 1 : 0;
  row["replyNum"] = static_cast<int>(thread.floors.size()) - 1;
  row["postType"] = thread.postType;
  return row;
}

// Answers any list type of a catalogue board. The hand-written default list is used when there is
// one; otherwise ids are gathered, filtered by type, ordered and paged, and rows are made just for
// the page shown.
std::optional<PortalAnswer> ForumAnswers::boardList(const ReceivedRequest& request) {
  const DemoBoard* board = catalogue.board(request.param("forumId"));
  if (!board) return std::nullopt;
  if (auto whole = writtenBoardList(request)) {
    (*whole)["favorites"] = favourites.hasBoard(requestingMember(request), board->id) ? 1 : 0;
    return jsonAnswer(*whole);
  }
  int offset = offsetOf(request);
  // The threads posted here since start head the list, newest first.
  std::vector<std::string> ids;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (auto sent = boardSent.find(board->id); sent != boardSent.end()) ids.assign(sent->second.rbegin(), sent->second.rend());
  }
  ids.insert(ids.end(), board->threads.begin(), board->threads.end());
  // Deleted threads go before the types are chosen and the pages cut, so they neither use up a
  // place on a page nor count in threadNum.
  std::erase_if(ids, [&](const std::string& id) { return moderation.isDeleted(id); });
  // The list types after the two orders: pinned (the board's two newest own
  // threads), digests, sign-ups and votes.
  const long long type = wholeNumber(request.param("type"));
  // Type 3 takes the first two matching ids and relies on the order built above. Type 4 compares
  // the badge as liveThread gives it, so a digest mark changed by a moderator counts here.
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
  if (request.param("type") == kDefaultBoardList) {
    std::vector<std::string> ordered;
    for (const std::size_t i : latestReplyOrder(ids)) ordered.push_back(ids[i]);
    ids = std::move(ordered);
  }
  Value rows = platform::array();
  for (const auto& id : page(ids, offset, kThreadListPageSize)) {
    if (auto thread = liveThread(id)) rows.push_back(threadRow(*thread));
  }
  Value list = platform::dictionary();
  // ids has been filtered by now, so the total is that of the chosen list type and not of the
  // whole board.
  list["threadNum"] = std::to_string(ids.size());
  list["favorites"] = favourites.hasBoard(requestingMember(request), board->id) ? 1 : 0;
  list["posts"] = rows;
  return jsonAnswer(list);
}

// Summarises a thread: its number of pages, its pictures and its heading data. With type 1 the
// pages and pictures are those of the starter's floors alone, in step with what threadPage shows
// for that type.
std::optional<PortalAnswer> ForumAnswers::threadInfo(const ReceivedRequest& request) {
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
  // Rounds up, with one page as the least. If ten floors went to a page, 21 floors would give (21
  // + 9) / 10 = 3.
  info["page"] = std::max(1, (floors + kFloorsPerPage - 1) / kFloorsPerPage);
  {
    std::lock_guard<std::mutex> lock(mutex);
    info["favorites"] = favourites.hasThread(requestingMember(request), thread->id) ? 1 : 0;
  }
  info["pics"] = pics;
  info["viewTitle"] = thread->title;
  info["webLink"] = std::string(kPortalPlaceholder) + "/bbs/thread-" + thread->id + ".html";
  info["author"] = shownMember(thread->uid, thread->author);
  info["createDate"] = dateText(thread->date);
  info["forumID"] = thread->boardId;
  // postType is stated just for threads whose mark has been changed; the others have no such key.
  if (moderation.markChanged(thread->id)) info["postType"] = moderation.badge(thread->id, thread->postType);
  return jsonAnswer(info);
}

// Builds a page from a merged thread copy. The title, the vote or sign-up links and the moderator
// links appear on the first page alone, and the finished text takes the same poll, sign-up and
// rating steps as an amended page.
std::optional<PortalAnswer> ForumAnswers::threadPage(const ReceivedRequest& request) {
  auto thread = liveThread(request.param("tid"));
  if (!thread) return std::nullopt;
  bool dark = night(request);
  bool authorOnly = request.param("type") == "1";
  // Each floor is kept with its position in the full thread, so the starter-only view still gives
  // floorHtml the position a floor really has. The pointers lead into the local thread copy, which
  // must not change while they are in use.
  std::vector<std::pair<std::size_t, const DemoFloor*>> floors;
  for (std::size_t i = 0; i < thread->floors.size(); ++i) {
    if (!authorOnly || thread->floors[i].uid == thread->uid) floors.push_back({i, &thread->floors[i]});
  }
  int pages = std::max(1, static_cast<int>(floors.size() + kFloorsPerPage - 1) / kFloorsPerPage);
  // Page numbers outside the range are drawn in: of three pages, p=0 shows the first and p=9 the
  // third. This also keeps the start of the loop below within the vector.
  int p = static_cast<int>(std::clamp<long long>(wholeNumber(request.param("p")), 1, pages));
  std::string page = threadPageHead(thread->title, dark);
  if (p == 1) page += "<h2>" + escapeHtml(thread->title) + "</h2>\n";
  std::string tid = thread->id;
  for (auto it = floors.begin() + (p - 1) * kFloorsPerPage;
       it != floors.end() && it < floors.begin() + p * kFloorsPerPage; ++it) {
    page += floorHtml(tid, it->first, *it->second);
  }
  if (p == 1) page += kindLinks(*thread);
  if (p == 1) page += moderatorLinks(tid);
  page += pageLinks(tid, p, pages);
  page += "</body>\n</html>\n";
  return htmlAnswer(withFloorRatings(moderation, tid, signUps.shown(polls.counted(std::move(page)))));
}

// Reads a hand-written thread's shape from its first page, its summary and its last page, and
// keeps the result. The caller must hold the mutex for the call and for as long as it uses the
// pointer, which leads into the kept map. Ids that are not positive numbers are turned away
// without asking the source.
const ForumAnswers::HandWrittenThread* ForumAnswers::handWrittenThread(const std::string& tid) {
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
  // A summary that gives no page count of at least 1 is taken as one page, and the upper bound
  // keeps a huge number from going further.
  thread.pages = static_cast<int>(std::clamp<long long>(platform::intValueOf(info, "page"), 1, 1000));
  // The last page's floor labels say how many floors the thread has, and how
  // many of them that page holds.
  asked.path = kThreadPagePath;
  asked.params.emplace("p", std::to_string(thread.pages));
  const std::string lastPage = handWrittenSource(asked).value_or(*firstPage);
  const auto [first, last] = floorLabels(lastPage);
  const int floors = std::max(1, last);
  // With labels 21 to 27 on the last of three pages, the thread has 27 floors and that page holds
  // 27 - 21 + 1 = 7. On a single page, or where no first label was found, all the floors count as
  // being on it.
  thread.lastPageFloors = thread.pages == 1 || first == 0 ? floors : floors - first + 1;
  DemoThread& record = thread.record;
  record.id = tid;
  record.title = platform::plainTextOf(info, "viewTitle");
  if (record.title.empty()) {
    const auto open = firstPage->find("<title>"), close = firstPage->find("</title>");
    // The 7 is the length of the opening title tag, so the text starts right after it.
    if (open != std::string::npos && close != std::string::npos && close > open)
      record.title = firstPage->substr(open + 7, close - open - 7);
  }
  record.author = platform::plainTextOf(info, "author");
  record.uid = writerOf(record.author);
  record.date = shanghaiTimeOf(platform::plainTextOf(info, "createDate"));
  if (const DemoBoard* board = catalogue.board(platform::plainTextOf(info, "forumID"))) {
    record.boardId = board->id;
    record.boardName = board->name;
  }
  record.kind = kindOfFirstPage(tid, *firstPage);
  record.postType = badgeOfKind(record.kind, kNoBadge);
  // The floors are blanks that stand for the written ones. Their number gives the reply counts and
  // the index of the next floor, and their shared date gives the last-reply date until someone
  // answers.
  record.floors.assign(static_cast<std::size_t>(floors), DemoFloor{"", "", "", "", record.date, false, {}});
  return &(handWrittenThreads[tid] = std::move(thread));
}

// The hand-written pages name their writers as they went by when the pages
// were written; the catalogue made each of those names a member of its own,
// once and for good, so a rename since, or a member who took the name, moves
// none of what they wrote.
std::string ForumAnswers::writerOf(const std::string& writtenName) const {
  // A name the catalogue does not know gives an empty uid, meaning that the writer is not a known
  // member.
  const DemoMember* writer = catalogue.memberNamed(writtenName);
  return writer ? writer->uid : std::string();
}

// Sent floors fill the room on the last written page first, then open new pages. If ten went to a
// page, a third and last page of 7 would leave room for 3: with 3 sent the thread stays at 3
// pages, and with 15 the other 12 need 2 more, making 5.
int ForumAnswers::pagesWith(const HandWrittenThread& thread, int sent) {
  const int room = std::max(0, kFloorsPerPage - thread.lastPageFloors);
  return thread.pages + (sent > room ? (sent - room + kFloorsPerPage - 1) / kFloorsPerPage : 0);
}

std::string ForumAnswers::amendedThreadInfo(const ReceivedRequest& request, std::string answerBody) {
  // The starter's own floors (type 1) are as the pages wrote them.
  if (request.param("type") == "1") return answerBody;
  std::vector<DemoFloor> sent;
  int pages = 0;
  {
    std::lock_guard<std::mutex> lock(mutex);
    const HandWrittenThread* thread = handWrittenThread(request.param("tid"));
    auto kept = sentFloors.find(request.param("tid"));
    // Without a hand-written thread or without replies to it there is nothing to add, so the
    // answer goes back as it came.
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
std::string ForumAnswers::amendedThreadPage(const ReceivedRequest& request, std::string answerBody,
                                                 const std::string& portal) {
  if (request.param("type") == "1") return answerBody;
  const std::string tid = request.param("tid");
  std::vector<DemoFloor> sent;
  // The thread is copied here so that the page can be put together after the lock is released.
  HandWrittenThread thread;
  {
    std::lock_guard<std::mutex> lock(mutex);
    const HandWrittenThread* written = handWrittenThread(tid);
    auto kept = sentFloors.find(tid);
    if (!written || kept == sentFloors.end()) return answerBody;
    sent = kept->second;
    nameQuotedAuthors(sent);
    thread = *written;
  }
  const int pages = pagesWith(thread, static_cast<int>(sent.size()));
  // The reply total is corrected before the early return below, so that the earlier written pages
  // state it too.
  answerBody = withRepliesStated(std::move(answerBody), static_cast<int>(sent.size()));
  const long long asked = request.hasParam("p") ? wholeNumber(request.param("p")) : 1;
  // A page past the hand-written ones is answered with the first of them.
  if (asked < thread.pages || (asked > thread.pages && pages == thread.pages)) return answerBody;
  // A number beyond the last page shows the last page.
  const int p = static_cast<int>(std::min<long long>(asked, pages));
  // Sent floors are numbered on from the written ones: with 27 of those, the first sent floor has
  // index 27.
  const std::size_t own = thread.record.floors.size();
  const std::size_t room = static_cast<std::size_t>(std::max(0, kFloorsPerPage - thread.lastPageFloors));
  // Example with ten floors to a page, 7 on the third and last written page, and 15 sent: page 3
  // takes sent floors 0 to 2, page 4 takes 3 to 12 and page 5 takes 13 and 14.
  const std::size_t first = p == thread.pages ? 0 : room + static_cast<std::size_t>(p - thread.pages - 1) * kFloorsPerPage;
  const std::size_t end = std::min(sent.size(), p == thread.pages ? room : first + kFloorsPerPage);
  std::string floors;
  for (std::size_t i = first; i < end; ++i) floors += floorHtml(tid, own + i, sent[i]);
  if (p == thread.pages) {
    answerBody.insert(endOfLastFloor(answerBody), floors);
    // The written last page has no page after it in the source, so once sent floors run over, a
    // link to the next page is put in before the closing body tag, or at the end if there is none.
    if (pages > p) {
      const auto body = answerBody.rfind("</body>");
      answerBody.insert(body == std::string::npos ? answerBody.size() : body, pageLink(tid, p + 1, kNextPageText));
    }
    return platform::replaceAll(answerBody, kPortalPlaceholder, portal);
  }
  // A page past the written ones has no source text to extend, so it is built whole, in the same
  // way as threadPage.
  std::string page = threadPageHead(thread.record.title, night(request)) + floors + pageLinks(tid, p, pages) +
                     "</body>\n</html>\n";
  return platform::replaceAll(page, kPortalPlaceholder, portal);
}

// Adds the replies sent since to the counts in any JSON answer, wherever its thread rows are
// nested. Use it once per row, and just on rows as the source wrote them: a second pass would add
// the same replies again, and rows made from liveThread include them.
std::string ForumAnswers::withSentReplies(std::string answerBody) {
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
        // Different lists name the count differently, so all three keys are tried. The value keeps
        // its type: with 3 replies sent, the text "12" becomes the text "15" and the number 12
        // becomes the number 15.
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
      // The walk goes on into the children even after a row matched, so lists held inside a row
      // are reached as well.
      for (auto& child : value) amend(child);
    }
  };
  amend(*list);
  // When no count was changed, the original text goes back and is not written out anew.
  return changed ? platform::toJson(*list) : answerBody;
}

// Puts a moderator's badge into a thread summary. A thread whose mark was not changed keeps the
// answer it has, key or no key.
std::string ForumAnswers::withThreadMark(const std::string& tid, std::string answerBody) {
  if (!moderation.markChanged(tid)) return answerBody;
  const auto thread = liveThread(tid);
  auto info = platform::parseJson(answerBody);
  if (!thread || !info || !platform::isDictionary(*info)) return answerBody;
  (*info)["postType"] = moderation.badge(tid, thread->postType);
  return platform::toJson(*info);
}

// Tells the moderation code which board a thread belongs to and who started it. liveThread comes
// first, both to refuse deleted or unknown ids and because it needs the lock that is taken after
// it.
std::optional<ModeratedThread> ForumAnswers::moderatedThread(const std::string& tid) {
  const auto thread = liveThread(tid);
  if (!thread) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex);
  // A thread with pages of its own is as its own summary says: its board and
  // its starter.
  if (const HandWrittenThread* written = handWrittenThread(tid)) {
    const DemoThread& record = written->record;
    // If the summary's board is not in the catalogue, boardId is empty and the merged thread's
    // board stands in for it.
    return ModeratedThread{tid, record.boardId.empty() ? thread->boardId : record.boardId, record.uid};
  }
  return ModeratedThread{thread->id, thread->boardId, thread->uid};
}

std::optional<RatedFloor> ForumAnswers::ratedFloor(const std::string& tid, const std::string& pid) {
  const auto floor = floorOf(tid, pid);
  if (!floor) return std::nullopt;
  return RatedFloor{floor->author, floor->uid};
}

// Quotes keep the quoted member's uid, and the name is looked up anew at each reading, so a quote
// follows a later change of name. Quotes without a uid keep their stored name.
void ForumAnswers::nameQuotedAuthors(std::vector<DemoFloor>& floors) {
  for (auto& floor : floors)
    if (!floor.quotedUid.empty()) floor.quotedAuthor = members.memberName(floor.quotedUid);
}

// Finds one floor by id. For a thread without written pages the merged copy holds every floor; for
// a hand-written one the sent floors are searched first and then the pages, one after another. An
// empty pid is refused at once.
std::optional<DemoFloor> ForumAnswers::floorOf(const std::string& tid, const std::string& pid) {
  const auto thread = liveThread(tid);
  if (!thread || pid.empty()) return std::nullopt;
  std::lock_guard<std::mutex> lock(mutex);
  // A floor read from a page carries just a written name, so its uid is looked up from that name;
  // floors that have a uid keep it.
  auto kept = [&](DemoFloor floor) {
    if (floor.uid.empty()) floor.uid = writerOf(floor.author);
    return floor;
  };
  const HandWrittenThread* written = handWrittenThread(tid);
  if (!written) {
    for (const auto& floor : thread->floors)
      if (floor.id == pid) return kept(floor);
    return std::nullopt;
  }
  if (const auto sent = sentFloors.find(tid); sent != sentFloors.end()) {
    for (const auto& floor : sent->second)
      if (floor.id == pid) return kept(floor);
  }
  // A floor of the thread's own pages, as written there.
  ReceivedRequest asked;
  asked.method = "GET";
  asked.path = kThreadPagePath;
  asked.params.emplace("tid", tid);
  for (int p = 1; p <= written->pages && handWrittenSource; ++p) {
    // Page 1 is asked for without a p, and p is erased each time because emplace would not replace
    // the last value.
    asked.params.erase("p");
    if (p > 1) asked.params.emplace("p", std::to_string(p));
    const auto page = handWrittenSource(asked);
    const auto open = page ? openingOfFloor(*page, pid) : std::string::npos;
    const auto close = open == std::string::npos ? std::string::npos : closingOfFloor(*page, open);
    if (close == std::string::npos) continue;
    const std::string block = page->substr(open, close - open);
    // The date is the thread's own, as none is read from the page for a single floor.
    return kept(DemoFloor{pid, "", floorAuthor(block), floorText(block), thread->date, false, {}});
  }
  return std::nullopt;
}

// Lists the threads of one delivery series. In these rows the reply count and the badge are
// written as text, unlike in threadRow, and the date key is createData.
std::optional<PortalAnswer> ForumAnswers::deliveryThreads(const ReceivedRequest& request) {
  const DemoSeries* series = catalogue.series(request.param("pseriesId"));
  if (!series) return std::nullopt;
  auto threads = catalogue.deliveryThreads(series->id);
  std::erase_if(threads, [&](const DemoThread& thread) { return moderation.isDeleted(thread.id); });
  long long limit = wholeNumber(request.param("limit"));
  // A limit from 1 to 50 is taken as the page size; anything else, such as 0 or 60, falls back to
  // the usual size.
  int size = limit > 0 && limit <= 50 ? static_cast<int>(limit) : kThreadListPageSize;
  Value rows = platform::array();
  for (const auto& thread : page(threads, offsetOf(request), size)) {
    auto live = liveThread(thread.id);
    Value row = platform::dictionary();
    row["postId"] = thread.id;
    row["postLink"] = threadPageAddress(kPortalPlaceholder, thread.id);
    row["title"] = thread.title;
    row["author"] = shownMember(thread.uid, thread.author);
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

// Stores a new thread with its message as the opening floor. A thread sent to an unknown board is
// still kept and can be opened by its id, but it enters no board's list.
void ForumAnswers::keepThread(const ReceivedRequest& request, const std::string& tid) {
  const DemoBoard* board = catalogue.board(request.param("fid"));
  std::lock_guard<std::mutex> lock(mutex);
  DemoThread thread;
  thread.id = tid;
  if (board) {
    thread.boardId = board->id;
    thread.boardName = board->name;
  }
  thread.title = request.param("subject").empty() ? "无标题" : request.param("subject");
  thread.uid = requestingMember(request);
  thread.author = members.memberName(thread.uid);
  thread.date = shared.stamp();
  // A member's thread is an ordinary one until the board's keepers say otherwise.
  thread.postType = kNoBadge;
  thread.hasImage = !request.param("image_name").empty();
  // The opening floor takes the thread's own date and an id from the same counter as replies, so
  // floor ids from either path do not collide.
  thread.floors.push_back(
      sentFloor(std::to_string(nextFloorId++), thread.uid, thread.author, request.param("message"), thread.date));
  sentThreads[tid] = thread;
  // Ids are appended, which gives the oldest-first order that the board lists read backwards.
  if (board) boardSent[board->id].push_back(tid);
}

// Stores a reply and returns what the caller needs to tell others of it. It refuses an unknown or
// deleted thread, an empty message and a quoted floor that cannot be found, all before anything is
// stored.
std::optional<KeptReply> ForumAnswers::keepReply(const ReceivedRequest& request) {
  const std::string tid = request.param("tid");
  auto thread = liveThread(tid);
  if (!thread || request.param("postmessage").empty()) return std::nullopt;
  // The floor a reply through its 回复 link answers, as kept: the name the
  // link gave is never shown.
  std::optional<DemoFloor> quoted;
  if (request.hasParam(kQuotedFloorParam)) {
    // The quoted floor is fetched before the lock below, since floorOf takes the same mutex.
    quoted = floorOf(tid, request.param(kQuotedFloorParam));
    if (!quoted) return std::nullopt;
  }
  std::lock_guard<std::mutex> lock(mutex);
  auto& floors = sentFloors[tid];
  const std::string uid = requestingMember(request);
  // The new floor is dated at least one step after the last floor read above, which keeps dates
  // rising down the thread. If that floor is dated 1000 and the clock says 990, the reply gets
  // 1001.
  const std::int64_t date = std::max(shared.stamp(), thread->floors.back().date + 1);
  floors.push_back(sentFloor(std::to_string(nextFloorId++), uid, members.memberName(uid), request.param("postmessage"), date));
  if (quoted) {
    floors.back().quotedUid = quoted->uid;
    floors.back().quotedAuthor = quoted->author;
    floors.back().quotedText = quoted->text;
  }
  // The floor stands on the thread's last page: after the hand-written pages'
  // own floors, or counted from the starter's.
  const HandWrittenThread* written = handWrittenThread(tid);
  // The thread copy was made before this reply was stored, so one is added here. The sent floors
  // on the other branch already contain it.
  const int floorCount = static_cast<int>(thread->floors.size()) + 1;
  const int page = written ? pagesWith(*written, static_cast<int>(floors.size()))
                           : std::max(1, (floorCount + kFloorsPerPage - 1) / kFloorsPerPage);
  return KeptReply{thread->uid, quoted ? quoted->uid : std::string(), uid, floors.back().author, floors.back().text,
                   tid,         thread->title,                          floors.back().id, page, date};
}

// Lets other code draw floor ids from the counter that keepThread and keepReply use, under the
// same mutex.
IdCounter ForumAnswers::floorIds() { return lockedIdCounter(mutex, nextFloorId); }

// Lists the ids of the threads a member started, or those they replied to, newest first. Just what
// was posted since start is searched; callers add the older threads. It locks the mutex itself.
std::vector<std::string> ForumAnswers::keptThreadsOf(const std::string& uid, bool replies) {
  std::vector<std::pair<std::int64_t, std::string>> dated;  // (the member's latest date there, thread id)
  std::lock_guard<std::mutex> lock(mutex);
  if (!replies) {
    for (const auto& [id, thread] : sentThreads)
      if (thread.uid == uid) dated.emplace_back(thread.date, id);
  } else {
    for (const auto& [id, floors] : sentFloors) {
      // The -1 marks a thread in which the member has no sent floor. Otherwise the member's own
      // latest reply places the thread, not the latest reply by anyone.
      std::int64_t latest = -1;
      for (const auto& floor : floors)
        if (floor.uid == uid) latest = std::max(latest, floor.date);
      if (latest >= 0) dated.emplace_back(latest, id);
    }
  }
  // Sorting the pairs downward puts the latest date first; equal dates fall back on the id,
  // compared as text, so the order is the same each time.
  std::sort(dated.begin(), dated.end(), std::greater<>());
  std::vector<std::string> ids;
  for (auto& entry : dated) ids.push_back(std::move(entry.second));
  return ids;
}

// The row for a member's own lists. Its keys differ from those of threadRow, and the date and the
// reply count are text. The count again leaves out the opening floor.
Value ForumAnswers::memberThreadRow(const DemoThread& thread) {
  Value row = platform::dictionary();
  row["postId"] = thread.id;
  row["postLink"] = threadPageAddress(kPortalPlaceholder, thread.id);
  row["postTitle"] = thread.title;
  row["fname"] = thread.boardName;
  row["createDate"] = std::to_string(thread.date);
  row["reply"] = std::to_string(thread.floors.size() - 1);
  row["closed"] = "0";
  return row;
}

// A member's threads ("type" "post") or the threads they replied to
// ("reply"), twenty a page: those of since start first, newest first.
std::optional<PortalAnswer> ForumAnswers::memberThreads(const ReceivedRequest& request) {
  const std::string uid = request.param("uid");
  const DemoMember* member = catalogue.member(uid);
  bool joined = false;
  {
    std::lock_guard<std::mutex> lock(mutex);
    joined = members.joinedSinceStart(uid);
  }
  // Someone who joined since start is not in the catalogue but still gets a list, empty at first.
  // A uid known to neither gets no answer.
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
std::string ForumAnswers::amendedMemberThreads(const ReceivedRequest& request, std::string answerBody) {
  // The recent posts belong on top of the list, so later pages are left as they were written.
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
    // A thread that was put on top is dropped from its old place. This also drops the written row
    // of a listed thread for which liveThread gave nothing.
    if (std::find(ids.begin(), ids.end(), id) == ids.end()) rows.push_back(row);
  }
  return platform::toJson(rows);
}

}  // namespace vorn::portal
