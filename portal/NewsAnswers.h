#pragma once
// The news of the generated content: the channels' lists (the hand-written
// first pages filled up, the generated pages after them), an article's
// information and page, its comments by the page with those readers sent
// since start, and a series' news. A comment a reader sends is kept here
// under its member's uid and shown with the name they go by when it is read;
// a reply to a comment quotes that comment as the article keeps it.
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "portal/DemoCatalogue.h"
#include "portal/IdNumbering.h"
#include "portal/PortalRequest.h"
#include "portal/SharedContent.h"

namespace vorn::portal {

class MemberFavourites;
class MemberProfiles;

inline constexpr char kAddCommentPath[] = "/cms/interface/5.0/add_comment_new.php";
// The "action" of a comment that answers another ("cmid"), and the parameter
// the client names the answered comment's writer in, as its page showed them.
inline constexpr char kReplyCommentAction[] = "recomm";
inline constexpr char kAnsweredCommenterParam[] = "parent_uname";
// Why an article comment is refused.
inline constexpr char kCommentEmptyText[] = "评论内容不能为空";
inline constexpr char kCommentNoArticleText[] = "文章不存在";
inline constexpr char kCommentNoAnsweredText[] = "回复的评论不存在";

class NewsAnswers {
 public:
  NewsAnswers(SharedContent& shared, MemberProfiles& members, MemberFavourites& favourites);

  std::optional<PortalAnswer> newsList(const ReceivedRequest& request);
  std::optional<PortalAnswer> newsInfo(const ReceivedRequest& request);
  std::optional<PortalAnswer> articlePage(const ReceivedRequest& request);
  std::optional<PortalAnswer> commentPage(const ReceivedRequest& request);
  std::optional<PortalAnswer> seriesNews(const ReceivedRequest& request);
  // Why a comment ("newsid", "content", "action") cannot be kept: it says
  // nothing (no text but spaces, full-width ones too), names no article, has
  // an action the service does not know, or is a reply ("action" "recomm")
  // whose "cmid" names no comment of that article; nullopt when it can.
  std::optional<std::string> commentRefusal(const ReceivedRequest& request);
  // A comment the route table accepted ("newsid", "content"), under the
  // article it names; a reply quotes the comment its "cmid" names, by that
  // comment's own author and text (whatever name and text the request
  // gives). Whether it was kept.
  bool keepComment(const ReceivedRequest& request);
  // The counter of the comment ids handed out.
  IdCounter commentIds();
  // A hand-written news page filled up to a full page with the channel's
  // generated articles that no earlier page shows.
  std::string filledNewsPage(const ReceivedRequest& request, std::string answerBody, const std::string& portal);
  // The first `count` comments of an article's own (its hand-written page's
  // entries, then its generated ones; none sent since start), as it shows
  // and keeps them; none for an article the portal does not have.
  std::vector<DemoComment> ownComments(const std::string& newsId, int count);
  // An article as its favourite row names it (the catalogue's or a
  // hand-written one).
  std::optional<DemoArticle> favouriteArticle(const std::string& newsId);
  // Whether the article `newsId` is there and its picture set (its
  // information's "pics") holds the picture `picId`.
  bool articlePicture(const std::string& newsId, const std::string& picId);
  // Forgets what was read of the hand-written pages (mutex held): they are
  // read from elsewhere now.
  void forgetHandWrittenPages();
  // The comment `cmid` the article (its id or "cmsid") shows, as kept:
  // sent since start, on its hand-written page or generated; nullopt when
  // it shows none of that id (the mutex not held).
  std::optional<DemoComment> articleComment(const std::string& newsId, const std::string& cmid);

 private:
  // The hand-written articles of article/info-<id>.json: their comment count and
  // the id their comments are sent with ("cmsid").
  struct HandWrittenArticle {
    std::string id, cmsid;
    int comments = 0;
    platform::Value info;
  };
  const HandWrittenArticle* handWritten(const std::string& idOrCmsid);  // the mutex held
  // What a hand-written article's comment list holds besides the comments
  // sent: the hand-written page's entries (its first page shows them all
  // together) and a stand-in article of the generated comments after them.
  struct HandWrittenComments {
    std::string page;
    int entries = 0;
    std::vector<DemoComment> records;  // the entries that answer a reply link, as the page shows them
    std::vector<std::string> writtenIds;  // the ids the hand-written page writes of them
    DemoArticle generated;
  };
  // Nullopt when the hand-written page cannot be read.
  std::optional<HandWrittenComments> handWrittenComments(const std::string& id, int count);
  // An article's comments from `first` (0 the newest: those sent, then the
  // generated ones), at most `count`; and how many there are.
  std::vector<DemoComment> commentsOf(const DemoArticle& article, int first, int count);
  int commentCount(const DemoArticle& article);
  // How many comments the article of that id (the catalogue's or a
  // hand-written one) has now, those sent since start counted; nullopt for an
  // article the portal does not have. Every card, page and information that
  // counts an article's comments reads it here (the mutex not held).
  std::optional<int> commentCountOf(const std::string& newsId);
  std::string commentEntry(const DemoComment& comment);
  // The name member `uid` goes by now; `written` where `uid` is nobody's (the
  // mutex not held).
  std::string shownName(const std::string& uid, const std::string& written);
  platform::Value newsRow(const DemoArticle& article);
  // A channel's generated articles (the market channel's of one city); empty
  // for a channel or city the catalogue has none of.
  std::vector<const DemoArticle*> channelArticles(const ReceivedRequest& request);
  // How many rows each hand-written page of the request's channel holds, from
  // its first page on (mutex held).
  const std::vector<int>& handWrittenPages(const ReceivedRequest& request);

  SharedContent& shared;
  const std::string& fixturesDir;
  const DemoCatalogue& catalogue;
  std::mutex& mutex;
  HandWrittenSource& handWrittenSource;
  MemberProfiles& members;
  MemberFavourites& favourites;

  // The id of the comment sent next (mutex held): above every id the
  // catalogue and the fixtures show, so it follows from the order of the
  // writes alone.
  long long nextCommentId;
  std::map<std::string, std::vector<DemoComment>> sentComments;  // article id -> newest last
  std::optional<std::map<std::string, HandWrittenArticle>> handWrittenArticles;
  std::map<std::string, std::vector<int>> handWrittenPageRows;  // "type/city" -> rows a page
};

}  // namespace vorn::portal
