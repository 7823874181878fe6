#pragma once
// The generated half of the demo portal: answers the portal's services from
// the catalogue (DemoCatalogue) where the hand-written route table has no
// answer of its own, in the shapes the real services use: lists paged by
// "offset", each row opening the record it names, pages by day and by night.
//
// What the client sends (comments, replies, new threads, favourites, votes,
// follows, sign-ups, registrations, private messages) is kept in memory, and
// shows where a reader looks for it afterwards; the portal's members' store
// keeps the requests that made it, so that a restart makes it again.
//
// This class only routes; its parts hold the answers:
//   NewsAnswers      channel lists, articles, comments, a series' news
//   ForumAnswers     board lists, thread summaries and pages, floors and
//                    threads sent, members' thread lists, moderators' marks
//   ThreadPageHtml   the HTML of thread pages, written and read
//   ModeratedLists   deleted threads, badges and ratings shown in lists and pages
//   MemberProfiles   sign-in, profiles, names and renames, coins, follows
//   CarAnswers       series, models, galleries, dealers
//   PictureSubjects  what a generated picture shows
//   SharedContent    what they share: the catalogue, the hand-written pages,
//                    the clock, the one lock
// with MemberFavourites, ThreadPolls, ActivitySignUps and ThreadModeration
// beside them.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "portal/CarAnswers.h"
#include "portal/PortalRequest.h"
#include "portal/RepliesToMe.h"
#include "portal/SharedContent.h"
#include "portal/ThreadModeration.h"

namespace vorn::portal {

class DemoCatalogue;
class IdNumbering;
struct PictureSubject;

class DemoContent {
 public:
  // `clock` dates what members send (null: the real time).
  explicit DemoContent(const std::string& fixturesDir, PortalClock clock = {});
  ~DemoContent();
  DemoContent(const DemoContent&) = delete;
  DemoContent& operator=(const DemoContent&) = delete;

  const DemoCatalogue& catalogue() const;

  // The answer to `request`, or nullopt when the catalogue has none (an id it
  // does not know, a service it does not serve). Thread-safe.
  std::optional<PortalAnswer> answer(const ReceivedRequest& request);
  // Every path the content answers by name: its services' and its parts'.
  std::vector<std::string> servicePaths() const;
  // A hand-written answer with what members sent since start put in: the
  // threads posted to a board head its first page; a sign-in by Weibo or QQ
  // names its member as they go by now, with their head picture. `portal` is the address
  // placeholders are written with.
  std::string amended(const ReceivedRequest& request, std::string answerBody, const std::string& portal);
  // Keeps what a request that changes something sent, once the portal's answer
  // (from the route table or from here) accepted it with "status" 1; whether
  // it kept something. A reply to a comment, once kept, goes to `answered`
  // too, for the answered comment's writer.
  bool accepted(const ReceivedRequest& request, const std::string& answerBody,
                const std::function<void(const KeptCommentReply&)>& answered = {});
  // The refusal of a write the route table would accept: a comment or a
  // sign-up that speaks for no member (a comment may come from a guest), a
  // blank comment, one on an article that is not there, one with an action
  // the service does not know or answering a comment the article does not
  // show, a price inquiry the client would never send
  // (portal/PriceInquiries.h); nullopt for any other request.
  std::optional<PortalAnswer> refusedWrite(const ReceivedRequest& request) const;

  // Whether the portal has the dealer `dealerId` (the catalogue's or the route table's).
  bool knowsDealer(const std::string& dealerId) const;
  // The answer to a request for a record the portal does not have: a series,
  // model, dealer or board (or a list of one of them) whose id neither the
  // catalogue nor the route table's own entries hold answers 404 with
  // "status" 0, which the client reads as a failed load, never with another
  // record. nullopt for any other request.
  std::optional<PortalAnswer> missingRecord(const ReceivedRequest& request) const;
  // Whether the article `newsId` is there and shows the picture `picId`.
  bool articlePicture(const std::string& newsId, const std::string& picId);
  // The first `count` comments of the article's own, as it shows them (see NewsAnswers).
  std::vector<RepliedComment> ownComments(const std::string& newsId, int count);
  // Whether the route table closes the board `fid` to members' threads.
  bool boardClosed(const std::string& fid);
  // A new thread posted ("fid", "subject", "message", "uid") under `tid`: it
  // heads its board and opens.
  void keepThread(const ReceivedRequest& request, const std::string& tid);
  // A reply ("tid", "postmessage", "uid") as the thread's last floor; nullopt
  // when the thread is not there. What was kept says whom it reaches.
  std::optional<KeptReply> keepReply(const ReceivedRequest& request);

  // A member who registered just now under `uid`: their name shows on what
  // they send, their profile is their own (registered today, no follows, no
  // fans) and they sign in with `password`, by their name or `telephone`.
  void keepMember(const std::string& uid, const std::string& name, const std::string& password,
                  const std::string& telephone);
  // The uid of the member who goes by that name now (of the catalogue, of the
  // hand-written profiles or registered since start); nullopt when there is
  // none.
  std::optional<std::string> memberNamed(const std::string& name) const;
  // A member's name as the portal shows it.
  std::string memberName(const std::string& uid) const;
  // Whether the portal has a member of that uid: every member it names has a
  // profile of their own.
  bool knowsMember(const std::string& uid) const;
  // Adds coins to a member's (a sign-in's, a rating's; a negative rating
  // takes, down to none) and answers how many they hold now: their profile's
  // "credits" from then on. A uid no member has holds none and keeps none.
  long long earnCoins(const std::string& uid, int coins);

  // The moderators' records: threads deleted and marked, floors rated. What
  // the portal serves reads them; the moderators' services keep them.
  ThreadModeration& moderation();
  // What a moderator's service needs to know of a thread and of one of its
  // floors; nullopt when it is not there (deleted, or never was).
  std::optional<ModeratedThread> moderatedThread(const std::string& tid);
  std::optional<RatedFloor> ratedFloor(const std::string& tid, const std::string& pid);
  // The member a reply answers, from the record its id names (the comment
  // its "cmid" names, the floor its "quote_id" names), by the parameter the
  // client names them in beside it: that parameter -> the writer's uid ("" for
  // a record no member wrote). Empty for a request that answers no record.
  // The name the request gives is never read: a page loaded before a rename
  // gives the name the writer left.
  std::map<std::string, std::string> answeredMembers(const ReceivedRequest& request);
  // Whether `request` asks for the page or the summary of a deleted thread:
  // the route table's own pages of it are no more, and it answers as a
  // thread that is not there.
  bool asksForDeletedThread(const ReceivedRequest& request) const;
  // Where the route table's hand-written pages are read: the text its entries
  // that name parameter values answer a request with, nullopt when none does.
  // A news channel's generated articles follow its hand-written pages, filling
  // each up to a full page.
  using HandWrittenSource = portal::HandWrittenSource;
  void readHandWrittenWith(HandWrittenSource source);

  // Shows the counters of the ids the content hands out (floors, comments).
  void countIds(IdNumbering& numbering);

  // A demo member's head picture from now on (its address, "{{portal}}" allowed).
  void keepHeadPicture(const std::string& uid, const std::string& address);
  // A member's one head picture (MemberProfiles::headPicture), "{{portal}}"
  // allowed; "" for a uid no member has.
  std::string headPicture(const std::string& uid) const;

  // What a picture of that seed shows ("series-1742", "brand-33", "news-3100001",
  // "member-60001"...): the subject's colour and name.
  PictureSubject pictureSubject(const std::string& seed) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace vorn::portal
