#pragma once
// The forum of the generated content: a board's lists, a thread's summary and
// pages, the delivery threads of a series, a member's threads and replies;
// the threads and floors members sent since start, which head their board and
// follow a thread's own floors (also on the route table's hand-written pages);
// and what the moderators did, shown wherever a thread is read: deleted
// threads gone from every list and page, 精华 marks, floors' ratings (with
// ModeratedLists).
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"
#include "portal/DemoCatalogue.h"
#include "portal/IdNumbering.h"
#include "portal/PortalRequest.h"
#include "portal/RepliesToMe.h"
#include "portal/SharedContent.h"
#include "portal/ThreadModeration.h"

namespace vorn::portal {

class ActivitySignUps;
class MemberFavourites;
class MemberProfiles;
class ThreadPolls;

inline constexpr char kBoardListPath[] = "/bbs/iphone5/bbsGetPostsByForumId.php";
inline constexpr char kDeliveryThreadsPath[] = "/interface/vorn/GetWorkOfNewCar.php";
inline constexpr char kMemberThreadsPath[] = "/app/5/getMyPostList.php";

class ForumAnswers {
 public:
  ForumAnswers(SharedContent& shared, MemberProfiles& members, MemberFavourites& favourites, ThreadPolls& polls,
               ActivitySignUps& signUps, ThreadModeration& moderation);

  std::optional<PortalAnswer> boardList(const ReceivedRequest& request);
  std::optional<PortalAnswer> threadInfo(const ReceivedRequest& request);
  std::optional<PortalAnswer> threadPage(const ReceivedRequest& request);
  std::optional<PortalAnswer> deliveryThreads(const ReceivedRequest& request);
  // A member's threads ("type" "post") or the threads they replied to
  // ("reply"), twenty a page: those of since start first, newest first.
  std::optional<PortalAnswer> memberThreads(const ReceivedRequest& request);

  // Whether the route table's answers to `path` are amended here, and the
  // amendment: what members sent since start put in, what moderators did
  // shown. `portal` is the address placeholders are written with.
  static bool amends(const std::string& path);
  std::string amended(const ReceivedRequest& request, std::string answerBody, const std::string& portal);

  // What members send (see DemoContent). A reply through a floor's 回复 link
  // ("quote_id") quotes that floor as kept, whatever name the request gives;
  // nullopt when the thread, or the floor it quotes, is not there.
  void keepThread(const ReceivedRequest& request, const std::string& tid);
  std::optional<KeptReply> keepReply(const ReceivedRequest& request);
  // The counter of the floor ids handed out.
  IdCounter floorIds();

  // A thread as readers get it now: with the floors sent since and the badge
  // the moderators left it; nullopt when it is not there (deleted, or never was).
  std::optional<DemoThread> liveThread(const std::string& id);
  // What a thread's own record offers on its first page, its kind (a poll's
  // links, an activity's sign-up link): the hand-written page, or those a
  // generated thread's kind gives it; never what members sent (a reply or a
  // member's thread, which are plain). nullopt when the thread is not there
  // (deleted, or never was). Polls and sign-ups take threads by this alone.
  std::optional<std::string> threadOwnPage(const std::string& tid);
  // Whether the route table closes the board `fid` to members ("noperm").
  bool boardClosed(const std::string& fid);
  // What a moderator's service needs to know of a thread and of one of its floors.
  std::optional<ModeratedThread> moderatedThread(const std::string& tid);
  std::optional<RatedFloor> ratedFloor(const std::string& tid, const std::string& pid);
  // Forgets the hand-written threads found so far (mutex held): their pages
  // are read from elsewhere now.
  void forgetHandWrittenThreads();

 private:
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
  // The uid of the member a hand-written page or summary names `writtenName`
  // ("" for none).
  std::string writerOf(const std::string& writtenName) const;
  // The floor `pid` of a live thread as kept: its author's uid (found by
  // name for a floor of the hand-written pages), name and text; nullopt when
  // the thread shows no such floor. The mutex not held.
  std::optional<DemoFloor> floorOf(const std::string& tid, const std::string& pid);
  // The floors as pages show them now: a quoted floor's author by the name
  // they go by now (mutex held).
  void nameQuotedAuthors(std::vector<DemoFloor>& floors);
  // The pages a hand-written thread has with `sent` floors after its own.
  static int pagesWith(const HandWrittenThread& thread, int sent);
  // A hand-written thread's summary and pages with the floors sent since start.
  std::string amendedThreadInfo(const ReceivedRequest& request, std::string answerBody);
  std::string amendedThreadPage(const ReceivedRequest& request, std::string answerBody, const std::string& portal);
  // The thread rows of a hand-written list count the floors sent since start
  // and date their last reply by them.
  std::string withSentReplies(std::string answerBody);
  // A board's 最新回复 list (its default list) in the order of each thread's
  // latest reply: the threads members wrote in since start, posted or replied
  // to, head it by their latest floor (a thread with no replies by its
  // posting), newest first; the others keep their places after them, all of
  // them written before anything a member sent. The order as places in
  // `ids`, the list's threads as it has them. The mutex not held.
  std::vector<std::size_t> latestReplyOrder(const std::vector<std::string>& ids);
  // A list's rows ("postId") in that order.
  platform::Value inLatestReplyOrder(const platform::Value& rows);
  // A board's hand-written first page with the threads posted to it since
  // start on top, the 最新回复 list in its order.
  std::string withPostedThreads(const ReceivedRequest& request, std::string answerBody, const std::string& portal);
  // A board's default list whose first pages the route table writes, as the
  // request's page of it: those pages' threads, then the board's others;
  // nullopt for any other list.
  std::optional<platform::Value> writtenBoardList(const ReceivedRequest& request);
  // A list or summary answer with the member's ("uid") favourite mark of what it shows.
  std::string withFavouriteMark(const ReceivedRequest& request, std::string answerBody);
  platform::Value threadRow(const DemoThread& thread);
  // A thread's summary with the mark a moderator gave or took away.
  std::string withThreadMark(const std::string& tid, std::string answerBody);
  // The threads a member started (or replied to) since start, newest first.
  std::vector<std::string> keptThreadsOf(const std::string& uid, bool replies);
  platform::Value memberThreadRow(const DemoThread& thread);
  // A hand-written member's first page, with what they posted since start on top.
  std::string amendedMemberThreads(const ReceivedRequest& request, std::string answerBody);
  // The poll's or the sign-up's links a generated thread's kind gives its first page.
  static std::string kindLinks(const DemoThread& thread);

  SharedContent& shared;
  const DemoCatalogue& catalogue;
  std::mutex& mutex;
  HandWrittenSource& handWrittenSource;
  MemberProfiles& members;
  MemberFavourites& favourites;
  ThreadPolls& polls;
  ActivitySignUps& signUps;
  ThreadModeration& moderation;

  // The id of the floor sent next (mutex held): above every id the catalogue
  // and the fixtures show, so it follows from the order of the writes alone.
  long long nextFloorId;
  std::map<std::string, std::vector<DemoFloor>> sentFloors;  // thread id -> newest last
  std::map<std::string, DemoThread> sentThreads;              // thread id -> the thread posted
  std::map<std::string, std::vector<std::string>> boardSent;  // board id -> thread ids, newest last
  std::map<std::string, HandWrittenThread> handWrittenThreads;  // those found so far
};

}  // namespace vorn::portal
