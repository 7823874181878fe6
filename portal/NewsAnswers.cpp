/*
 * Answers the news requests: channel lists, an article's information and page, its comments, and a
 * series' news. Articles come from the catalogue or from fixture files; the methods try the
 * catalogue first and fall back to `handWritten`. Comments sent by readers are kept in
 * `sentComments` under the article's own id, where counts, pages and reply look-ups find them. The
 * mutex covers those comments, the next comment id and the loaded articles. It is taken in short
 * scopes, because helpers such as `commentCount` and `shownName` lock it themselves.
 */
#include "portal/NewsAnswers.h"

#include <algorithm>
#include <cstring>

#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "portal/JsonAnswer.h"
#include "portal/MemberCheck.h"
#include "portal/MemberFavourites.h"
#include "portal/MemberNameRule.h"
#include "portal/MemberProfiles.h"
#include "portal/PortalText.h"

namespace vorn::portal {
namespace {

using platform::Value;

// Also the step between the offsets at which the hand-written pages are read, so the arithmetic in
// `filledNewsPage` and `newsList` rests on it.
constexpr int kNewsPageSize = 10;
constexpr int kCommentsPerPage = 20;
// The hand-written comment page and the time their articles' comments count from.
constexpr char kCommentFixture[] = "comments/comment-list.html";
// Also the date `favouriteArticle` gives a hand-written article.
constexpr std::int64_t kHandWrittenArticleDate = 1796781600;
// The "action" of a comment of its own (none: a comment of its own, as
// older clients sent it).
constexpr char kNewCommentAction[] = "comm";
// An entry of the hand-written comment page and what its reply link names.
constexpr char kCommentEntryOpening[] = "<div class=\"c\">";
// An entry must hold these two and the text mark in this order, or `ownCommentEntries` records no
// comment for it.
constexpr char kCommentAuthorOpening[] = "<span class=\"n\">";
constexpr char kCommentAuthorClosing[] = "</span>";
constexpr char kCommentTextMark[] = "：";

// Counts without overlap. `what` must not be empty: the search would then stay at one place for
// good.
int occurrencesOf(const std::string& text, const std::string& what) {
  int n = 0;
  for (auto at = text.find(what); at != std::string::npos; at = text.find(what, at + what.size())) ++n;
  return n;
}

// The value of `name` in the first link of `html` that names it ("" when none does).
std::string linkValue(const std::string& html, const std::string& name) {
  // The separator is part of the search, so "cmid" is not found at the end of a longer name. A
  // value with neither "&" nor a quote after it runs to the end of the text.
  for (const char* before : {"?", "&amp;"}) {
    const auto at = html.find(before + name + "=");
    if (at == std::string::npos) continue;
    const auto from = at + std::strlen(before) + name.size() + 1;
    return html.substr(from, html.find_first_of("&\"", from) - from);
  }
  return "";
}

// `html` with the value of `name` in its first link that names it set to `value`.
std::string withLinkValue(std::string html, const std::string& name, const std::string& value) {
  // Finds the value as `linkValue` does, so what that read is what this replaces: "?cmid=7&amp;"
  // set to 10020001 becomes "?cmid=10020001&amp;".
  for (const char* before : {"?", "&amp;"}) {
    const auto at = html.find(before + name + "=");
    if (at == std::string::npos) continue;
    const auto from = at + std::strlen(before) + name.size() + 1;
    return html.replace(from, html.find_first_of("&\"", from) - from, value);
  }
  return html;
}

// The hand-written comment page as article `articleId` shows it, and the
// entries a reply link answers: the comment's id ("cmid"), its member
// ("parent_uid"), name and text. The page is every hand-written article's,
// and a comment id names one comment: each entry takes an id of the
// article's own, the article's id followed by the entry's place in four
// digits (10020001 the first of article 1002's), which its reply link gives
// as "cmid" and "quote_id". No generated comment id ends so (theirs end in
// 1000 and up), and a sent one is above every id of an article the fixtures
// give a comment count of. `writtenIds` are the ids the page writes, in the
// same order.
struct OwnCommentEntries {
  std::string page;
  std::vector<DemoComment> records;
  // Grows in step with `records`; `articleComment` takes an index found here as the place of the
  // record.
  std::vector<std::string> writtenIds;
};
// Leaves room for 9999 entries per article, since places start at 1. A place of 10000 would run
// into the ids of the article with the next number.
constexpr long long kHandWrittenCommentShare = 10000;

OwnCommentEntries ownCommentEntries(const std::string& page, const std::string& articleId, std::int64_t date) {
  OwnCommentEntries own;
  const std::string opening = kCommentEntryOpening;
  auto at = page.find(opening);
  // What stands before the first entry is copied as it is; a page without entries is copied whole.
  own.page = page.substr(0, at);
  while (at != std::string::npos) {
    // The last entry runs to the end of the page and carries the closing tags with it.
    const auto next = page.find(opening, at + opening.size());
    std::string entry = page.substr(at, next == std::string::npos ? std::string::npos : next - at);
    at = next;
    // A failed search is handed on as npos, so testing `text` below covers all three marks.
    const auto name = entry.find(kCommentAuthorOpening);
    const auto nameEnd = name == std::string::npos ? name : entry.find(kCommentAuthorClosing, name);
    const auto text = nameEnd == std::string::npos ? nameEnd : entry.find(kCommentTextMark, nameEnd);
    const std::string cmid = linkValue(entry, "cmid");
    // An entry that lacks a mark or a "cmid" stays on the page unchanged and uses up no place.
    if (text != std::string::npos && !cmid.empty() &&
        static_cast<long long>(own.records.size()) + 1 < kHandWrittenCommentShare) {
      // Article 1002 with two entries recorded so far gives 1002 * 10000 + 2 + 1, which is
      // 10020003.
      const std::string id =
          std::to_string(wholeNumber(articleId) * kHandWrittenCommentShare + static_cast<long long>(own.records.size()) + 1);
      const auto nameFrom = name + std::strlen(kCommentAuthorOpening), textFrom = text + std::strlen(kCommentTextMark);
      // The text ends at the first "<" after the mark, so later markup such as the time or the
      // reply link stays out of it.
      own.records.push_back({id, linkValue(entry, "parent_uid"), htmlPlainText(entry.substr(nameFrom, nameEnd - nameFrom)),
                             htmlPlainText(entry.substr(textFrom, entry.find('<', textFrom) - textFrom)), date});
      own.writtenIds.push_back(cmid);
      entry = withLinkValue(withLinkValue(std::move(entry), "cmid", id), "quote_id", id);
    }
    own.page += entry;
  }
  return own;
}

}  // namespace

// The mutex is the shared content's own, not a private one, so other code that locks it and this
// class wait for each other. New comment ids start where the catalogue says.
NewsAnswers::NewsAnswers(SharedContent& shared, MemberProfiles& members, MemberFavourites& favourites)
    : shared(shared),
      fixturesDir(shared.fixturesDir),
      catalogue(shared.catalogue),
      mutex(shared.mutex),
      handWrittenSource(shared.handWrittenSource),
      members(members),
      favourites(favourites),
      nextCommentId(catalogue.firstNewCommentId()) {}

// The next call of `handWrittenPages` reads and counts the pages anew.
void NewsAnswers::forgetHandWrittenPages() { handWrittenPageRows.clear(); }

std::optional<DemoArticle> NewsAnswers::favouriteArticle(const std::string& newsId) {
  if (auto article = catalogue.article(newsId)) return article;
  std::lock_guard<std::mutex> lock(mutex);
  const HandWrittenArticle* written = handWritten(newsId);
  // `handWritten` also finds an article by its "cmsid"; here the article's own id alone will do.
  if (!written || written->id != newsId) return std::nullopt;
  DemoArticle article;
  article.id = written->id;
  article.title = platform::plainTextOf(platform::valueFor(written->info, "info"), "title");
  article.date = kHandWrittenArticleDate;
  return article;
}

// Asks `newsInfo` itself, so a picture is known exactly when the article's information lists it.
// That call takes the mutex, so the caller must not hold it.
bool NewsAnswers::articlePicture(const std::string& newsId, const std::string& picId) {
  if (newsId.empty() || picId.empty()) return false;
  ReceivedRequest asked;
  asked.method = "GET";
  asked.params.emplace("newsid", newsId);
  const auto answer = newsInfo(asked);
  const auto info = platform::parseJson(answer ? answer->body : "");
  if (!info) return false;
  for (const auto& pic : platform::valueFor(platform::valueFor(*info, "info"), "pics"))
    if (platform::plainTextOf(pic, "picId") == picId) return true;
  return false;
}

// Reads the live comment count, which locks the mutex, so rows must be built after the caller has
// let go of it.
Value NewsAnswers::newsRow(const DemoArticle& article) {
  Value row = platform::dictionary();
  row["newsId"] = article.id;
  row["newsLink"] =
      std::string(kPortalPlaceholder) + "/cms/interface/5.0/iPhone_news.php?type=ios&id=" + article.id + "&page=1";
  row["typeid"] = article.typeId;
  row["newsTitle"] = article.title;
  row["createDate"] = std::to_string(article.date);
  row["comment"] = std::to_string(commentCount(article));
  // Derived from the id, so an article keeps its height from one request to the next. Article 1002
  // gives 80 + 2 * 20 = 120, and its big picture is asked for at 280x240.
  int height = 80 + static_cast<int>(wholeNumber(article.id) % 5) * 20;
  row["img_h_small"] = std::to_string(height);
  row["newsImg_big"] =
      std::string(kPortalPlaceholder) + "/pic/280x" + std::to_string(height * 2) + "/" + article.picture + ".jpg";
  row["newsImg_small"] = std::string(kPortalPlaceholder) + "/pic/120x90/" + article.picture + "-s.jpg";
  return row;
}

// An empty result means there is nothing generated to show: an unknown channel, or the market
// channel without a known city. The city is ignored for the other channels.
std::vector<const DemoArticle*> NewsAnswers::channelArticles(const ReceivedRequest& request) {
  const long long type = wholeNumber(request.param("type"));
  if (type < 0 || type >= kNewsChannelCount) return {};
  const bool market = type == static_cast<int>(NewsChannel::Market);
  if (market && !catalogue.city(request.param("cityId"))) return {};
  return catalogue.channel(static_cast<int>(type), market ? request.param("cityId") : std::string());
}

// Gives the number of rows on each hand-written page of a channel, counted once and then
// remembered. The caller holds the mutex and reads the returned reference under it. The source is
// called under that lock too, so it must not take the same mutex.
const std::vector<int>& NewsAnswers::handWrittenPages(const ReceivedRequest& request) {
  const std::string channel = request.param("type") + "/" + request.param("cityId");
  auto known = handWrittenPageRows.find(channel);
  if (known != handWrittenPageRows.end()) return known->second;
  std::vector<int> rows;
  ReceivedRequest asked;
  asked.method = "GET";
  asked.path = request.path;
  // Only the two parameters that form the cache key are passed on, so nothing else in the first
  // request can colour the counts later requests share.
  for (const char* name : {"type", "cityId"}) {
    if (request.hasParam(name)) asked.params.emplace(name, request.param(name));
  }
  // The hand-written pages are the channel's first ones, one after another.
  while (handWrittenSource && rows.size() < 100) {
    // With three pages counted the next is asked for at offset 30. The first page that is missing
    // ends the count.
    asked.params.erase("offset");
    asked.params.emplace("offset", std::to_string(rows.size() * kNewsPageSize));
    const auto text = handWrittenSource(asked);
    if (!text) break;
    const auto page = platform::parseJson(*text);
    // A page that does not parse counts as 0 rows, which keeps the pages after it at their places.
    rows.push_back(page ? static_cast<int>(platform::countOf(platform::valueFor(*page, "news"))) : 0);
  }
  return handWrittenPageRows.emplace(channel, std::move(rows)).first->second;
}

// Works in two steps: it corrects the comment counts of the rows already there, then fills a short
// page up with generated articles. Each early return hands back the corrected rows, so counts are
// right even where no filling is due.
std::string NewsAnswers::filledNewsPage(const ReceivedRequest& request, std::string answerBody,
                                              const std::string& portal) {
  auto list = platform::parseJson(answerBody);
  if (!list || !platform::isDictionary(*list) || !platform::isArray(platform::valueFor(*list, "news"))) return answerBody;
  // Each card counts its article's comments as the article does.
  bool recounted = false;
  for (auto& row : (*list)["news"]) {
    if (!platform::hasKey(row, "comment")) continue;
    // Rows of unknown articles have no live count and keep the one they came with.
    const auto live = commentCountOf(platform::plainTextOf(row, "newsId"));
    if (!live || platform::intValueOf(row, "comment") == *live) continue;
    Value& count = row["comment"];
    count = count.is_string() ? Value(std::to_string(*live)) : Value(*live);
    recounted = true;
  }
  std::string recountedBody = recounted ? platform::toJson(*list) : std::move(answerBody);
  const int offset = offsetOf(request);
  // The sums below count whole pages, so a list asked for from the middle of a page is not filled.
  if (offset % kNewsPageSize != 0) return recountedBody;
  const int rows = static_cast<int>(platform::countOf((*list)["news"]));
  if (rows >= kNewsPageSize || platform::plainTextOf(*list, "newsLast") == "1") return recountedBody;
  const auto articles = channelArticles(request);
  if (articles.empty()) return recountedBody;
  // The generated articles the short pages before this one took.
  int taken = 0;
  {
    std::lock_guard<std::mutex> lock(mutex);
    const auto& pages = handWrittenPages(request);
    // With hand-written pages of 10, 7 and 4 rows and offset 20, the pages before took 0 + 3
    // articles, so this one adds 6, starting at the fourth.
    for (std::size_t k = 0; k < pages.size() && static_cast<int>(k) * kNewsPageSize < offset; ++k)
      taken += std::max(0, kNewsPageSize - pages[k]);
  }
  // Outside the lock above, because `newsRow` locks the same mutex.
  for (const auto* article : page(articles, taken, kNewsPageSize - rows)) (*list)["news"].push_back(newsRow(*article));
  // The page is the last one when it uses up the channel's articles.
  if (taken + kNewsPageSize - rows >= static_cast<int>(articles.size())) (*list)["newsLast"] = "1";
  return platform::replaceAll(platform::toJson(*list), kPortalPlaceholder, portal);
}

std::optional<PortalAnswer> NewsAnswers::newsList(const ReceivedRequest& request) {
  // The first pages of the channels are hand-written (the route table answers
  // them, filled up to a full page here); the pages after them, and every page
  // of the market channel in a demo city without a hand-written list, are
  // generated, each article once.
  const auto articles = channelArticles(request);
  if (articles.empty()) return std::nullopt;
  int first = offsetOf(request);
  {
    std::lock_guard<std::mutex> lock(mutex);
    // The hand-written rows are taken off the offset, which leaves the number of generated
    // articles already shown. With pages of 10, 7 and 4 rows, offset 30 gives 30 - 21 = 9: the 3
    // and 6 that filled the short pages.
    for (int rows : handWrittenPages(request)) first -= rows;
  }
  // An offset that lies within the hand-written rows starts at the first generated article.
  first = std::max(0, first);
  Value rows = platform::array();
  for (const auto* article : page(articles, first, kNewsPageSize)) rows.push_back(newsRow(*article));
  Value list = platform::dictionary();
  list["news"] = rows;
  list["newsLast"] = first + kNewsPageSize >= static_cast<int>(articles.size()) ? "1" : "0";
  return jsonAnswer(list);
}

// Finds a hand-written article by its id or its "cmsid". The first call loads them all, and the
// map is not added to afterwards, so the pointer stays good. It takes no lock, so the caller holds
// the mutex during the call.
const NewsAnswers::HandWrittenArticle* NewsAnswers::handWritten(const std::string& idOrCmsid) {
  if (!handWrittenArticles) {
    handWrittenArticles.emplace();
    for (const auto& name : platform::listDirectory(fixturesDir + "/article")) {
      // "info-" and ".json" make 10 characters, so 11 is the least that leaves an id between them:
      // "info-1002.json" gives "1002".
      if (name.rfind("info-", 0) != 0 || name.size() < 11 || name.compare(name.size() - 5, 5, ".json") != 0) continue;
      const std::string id = name.substr(5, name.size() - 10);
      // Comment ids are calculated from the article's id, so a file whose id is no whole number is
      // passed over.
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
    // An article without a "cmsid" must not match an empty search, hence the check.
    if (entry.first == idOrCmsid || (!entry.second.cmsid.empty() && entry.second.cmsid == idOrCmsid))
      return &entry.second;
  }
  return nullptr;
}

// Base count plus the comments sent since, for either kind of article; nullopt when no article has
// exactly this id.
std::optional<int> NewsAnswers::commentCountOf(const std::string& newsId) {
  if (newsId.empty()) return std::nullopt;
  // Returns before the lock below, since `commentCount` locks the same mutex.
  if (auto article = catalogue.article(newsId)) return commentCount(*article);
  std::lock_guard<std::mutex> lock(mutex);
  const HandWrittenArticle* written = handWritten(newsId);
  if (!written || written->id != newsId) return std::nullopt;
  auto sent = sentComments.find(written->id);
  return written->comments + (sent == sentComments.end() ? 0 : static_cast<int>(sent->second.size()));
}

int NewsAnswers::commentCount(const DemoArticle& article) {
  std::lock_guard<std::mutex> lock(mutex);
  auto sent = sentComments.find(article.id);
  return article.commentCount + (sent == sentComments.end() ? 0 : static_cast<int>(sent->second.size()));
}

// Lists sent comments newest first, then generated ones; `first` counts through both. With 3 sent,
// asking for 5 from place 1 gives the second newest and the oldest sent, then the first 3
// generated. A hand-written page's entries are not among them, so `commentPage` adds those itself.
std::vector<DemoComment> NewsAnswers::commentsOf(const DemoArticle& article, int first, int count) {
  std::vector<DemoComment> out;
  int sentCount = 0;
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (auto sent = sentComments.find(article.id); sent != sentComments.end()) {
      sentCount = static_cast<int>(sent->second.size());
      // Sent comments are stored oldest first, so they are read from the back.
      for (int i = first; i < sentCount && static_cast<int>(out.size()) < count; ++i)
        out.push_back(sent->second[static_cast<std::size_t>(sentCount - 1 - i)]);
    }
  }
  // Places taken by sent comments are subtracted: with 3 sent, starting at 5 means the generated
  // comment at index 2.
  const int generatedFirst = std::max(0, first - sentCount);
  for (auto& comment : catalogue.comments(article, generatedFirst, count - static_cast<int>(out.size())))
    out.push_back(std::move(comment));
  return out;
}

std::optional<PortalAnswer> NewsAnswers::newsInfo(const ReceivedRequest& request) {
  auto article = catalogue.article(request.param("newsid"));
  if (!article) {
    // A hand-written article's information, counting the comments sent since.
    const auto live = commentCountOf(request.param("newsid"));
    std::lock_guard<std::mutex> lock(mutex);
    const HandWrittenArticle* written = handWritten(request.param("newsid"));
    if (!live || !written || written->id != request.param("newsid")) return std::nullopt;
    // A copy, so that the live count and the member's favourite mark do not stay in the loaded
    // article.
    Value info = written->info;
    if (*live != written->comments && platform::hasKey(platform::valueFor(info, "info"), "commentCount")) {
      Value& count = info["info"]["commentCount"];
      count = count.is_string() ? Value(std::to_string(*live)) : Value(*live);
    }
    if (platform::isDictionary(platform::valueFor(info, "info"))) {
      // Asked with the mutex held, so the favourites must not lock the same one.
      const int kept = favourites.hasArticle(requestingMember(request), written->id) ? 1 : 0;
      // A missing "favstat" is created here and becomes a number; one written as text stays text.
      Value& favstat = info["info"]["favstat"];
      favstat = favstat.is_string() ? Value(std::to_string(kept)) : Value(kept);
    }
    return jsonAnswer(info);
  }
  Value info = platform::dictionary();
  // The section titles are the pages the client is told of; `articlePage` numbers its anchors from
  // 1 in the same order.
  info["pageCount"] = static_cast<int>(article->sections.size());
  Value contents = platform::array();
  for (const auto& section : article->sections) contents.push_back(section);
  info["pageCountContent"] = contents;
  info["cmsid"] = article->id;
  info["favstat"] = favourites.hasArticle(requestingMember(request), article->id) ? 1 : 0;
  info["isfav"] = "1";
  info["commentCount"] = std::to_string(commentCount(*article));
  info["commentLink"] =
      std::string(kPortalPlaceholder) + "/cms/interface/5.0/show_comment_reply.php?newsid=" + article->id;
  info["webLink"] = std::string(kPortalPlaceholder) + "/news/" + article->id + ".html";
  info["imgURL"] = std::string(kPortalPlaceholder) + "/pic/300x200/" + article->picture + "-share.jpg";
  info["title"] = article->title;
  Value pics = platform::array();
  // Article 1002 gets the picture ids "10020" and "10021". The addresses are the ones
  // `articlePage` puts under its first two sections, so a change to one belongs in the other.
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

std::optional<PortalAnswer> NewsAnswers::articlePage(const ReceivedRequest& request) {
  auto article = catalogue.article(request.param("id"));
  // Hand-written articles get no page from here.
  if (!article) return std::nullopt;
  const DemoSeries* series = catalogue.series(article->seriesId);
  std::string page = "<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head>\n<meta charset=\"utf-8\">\n"
                     "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n<title>" +
                     escapeHtml(article->title) + "</title>\n<link rel=\"stylesheet\" href=\"/cms/css/article-" +
                     (night(request) ? "black" : "white") +
                     ".css\">\n<script>function toanchor(n) { location.hash = \"#\" + n; }</script>\n"
                     "</head>\n<body>\n<div class=\"head\">\n<h1>" +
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
    // Section i takes the paragraphs 2i and 2i + 1, so the third section shows those at index 4
    // and 5. Where the article has fewer, the section stays shorter.
    for (std::size_t p = i * 2; p < i * 2 + 2 && p < article->paragraphs.size(); ++p) {
      page += "<p>" + escapeHtml(article->paragraphs[p]) + "</p>\n";
    }
  }
  if (series) {
    auto models = catalogue.models(*series);
    if (!models.empty()) {
      page += "<table class=\"price\">\n<tr><th>车型</th><th>指导价（万元）</th></tr>\n";
      for (std::size_t i = 0; i < models.size(); ++i) {
        // A price above zero is written as a number; otherwise the model's own price text is
        // shown.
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
  return htmlAnswer(page);
}

// A member with a kept profile goes by the current name, anyone else by the one written in the
// comment. It locks the mutex, so it is called without it.
std::string NewsAnswers::shownName(const std::string& uid, const std::string& written) {
  std::lock_guard<std::mutex> lock(mutex);
  return members.keptProfile(uid) ? members.memberName(uid) : written;
}

// The link at the end carries the comment's id as "cmid", by which `articleComment` finds it again
// when a reply comes in. Texts are escaped for the page and percent-encoded within the link.
std::string NewsAnswers::commentEntry(const DemoComment& comment) {
  // A reply names whom it answers and quotes what it answers, as a thread's
  // floors quote theirs; each member by the name they go by now.
  const std::string author = shownName(comment.uid, comment.author);
  // A guest's comment has no uid and a member's may have no name, so either one marks a reply.
  const bool reply = !comment.answeredUid.empty() || !comment.answered.empty();
  const std::string answeredName = reply ? shownName(comment.answeredUid, comment.answered) : std::string();
  const std::string answered =
      reply ? " 回复 <span class=\"n\">" + escapeHtml(answeredName) + "</span>" : std::string();
  const std::string quoted =
      reply ? "<blockquote>" + escapeHtml(answeredName) + "：" + escapeHtml(comment.quoted) + "</blockquote>\n"
            : std::string();
  return "<div class=\"c\"><span class=\"n\">" + escapeHtml(author) + "</span>" + answered + "：" +
         escapeHtml(comment.text) + " <span class=\"t\">" + dateText(comment.date) + "</span>\n" + quoted +
         "<p><a href=\"" + kPortalPlaceholder +
         "/cms/interface/5.0/show_comment_reply.php?type=reply&amp;cmid=" + comment.id + "&amp;quote_id=" + comment.id +
         "&amp;parent_uid=" + comment.uid + "&amp;anthor=" + queryValue(author) +
         "&amp;orgi_comment=" + queryValue(comment.text) + "\">回复" + escapeHtml(author) + "</a></p></div>\n";
}

// The comment list, twenty a page ("p"), newest first, by day and by night
// ("themeType" "black"). A hand-written article keeps its hand-written page's
// comments on the first page, under those sent since, and is filled up to
// the count its information gives.
std::optional<PortalAnswer> NewsAnswers::commentPage(const ReceivedRequest& request) {
  const std::string newsid = request.param("newsid");
  auto article = catalogue.article(newsid);
  std::string handWrittenPage;
  int handWrittenEntries = 0;
  if (!article) {
    int count = 0;
    {
      std::lock_guard<std::mutex> lock(mutex);
      const HandWrittenArticle* written = handWritten(newsid);
      // A "cmsid" is not enough here, though `keepComment` accepts one.
      if (!written || written->id != newsid) return std::nullopt;
      count = written->comments;
    }
    auto comments = handWrittenComments(newsid, count);
    if (!comments) return std::nullopt;
    handWrittenPage = std::move(comments->page);
    handWrittenEntries = comments->entries;
    // From here on both kinds of article are one record; for a hand-written one its count covers
    // only the comments beyond the page's own entries.
    article = std::move(comments->generated);
  }
  const bool dark = night(request);
  // With a count of 30, 4 entries on the hand-written page and 5 comments sent, the record counts
  // 26, so the total is 26 + 5 + 4 = 35 and there are two pages.
  const int total = commentCount(*article) + handWrittenEntries;
  const int pages = std::max(1, (total + kCommentsPerPage - 1) / kCommentsPerPage);
  // A page number out of range goes to the nearest page there is.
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
  // Worked through for 5 sent and 4 hand-written entries: the first page shows the 5, the 4, and
  // 11 generated. The second starts at place 20, which less the 4 entries is place 16 for
  // `commentsOf`, the twelfth generated one.
  if (from < std::min(to, sentCount))
    for (const auto& comment : commentsOf(*article, from, std::min(to, sentCount) - from)) entries += commentEntry(comment);
  // The block goes whole onto the page on which it starts, even past twenty. With 18 sent the
  // first page holds 22 comments, and the generated ones begin at place 22 on the second.
  if (handWrittenEntries > 0 && sentCount >= from && sentCount < to) {
    // Only what stands inside the body is taken, since this page writes its own head; 6 is the
    // length of "<body>".
    const auto open = handWrittenPage.find("<body>");
    const auto close = handWrittenPage.rfind("</body>");
    if (open != std::string::npos && close != std::string::npos && close > open)
      entries += handWrittenPage.substr(open + 6, close - open - 6);
  }
  // `commentsOf` knows nothing of the hand-written entries, so their number is taken off before it
  // is asked.
  const int generatedFrom = std::max(from, sentCount + handWrittenEntries);
  if (generatedFrom < to)
    for (const auto& comment : commentsOf(*article, generatedFrom - handWrittenEntries, to - generatedFrom))
      entries += commentEntry(comment);
  std::string page = std::string("<!DOCTYPE html>\n<html lang=\"zh-CN\">\n<head><meta charset=\"utf-8\">"
                                 "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                                 "<title>评论</title>\n<style>body{font-size:15px;margin:0;padding:10px;") +
                     (dark ? "color:#9a9ca3;background-color:#1d1e22" : "color:#454545") +
                     "}.c{border-bottom:1px solid " + (dark ? "#3a3c42" : "#ddd") + ";padding:8px 0}.n,a{color:" +
                     (dark ? "#6fb0dc" : "#1f7ab0") + "}.t{color:" + (dark ? "#999" : "#767676") +
                     ";font-size:12px}blockquote{margin:6px 0;padding:6px 8px;" +
                     (dark ? "background-color:#2d2f34;border:1px dashed #44464c;color:#a0a0a0"
                           : "background-color:#f5f5f5;border:1px dashed #ccc;color:#666") +
                     ";font-size:13px}</style></head>\n<body>\n";
  if (total == 0) page += "<p>暂无评论，快来抢沙发吧。</p>\n";
  page += entries;
  // The page links carry the article and the day or night theme along, so turning a page changes
  // neither.
  const std::string here = std::string(kPortalPlaceholder) + "/cms/interface/5.0/show_comment_reply.php?newsid=" +
                           queryValue(newsid) + "&amp;themeType=" + (dark ? "black" : "white") + "&amp;p=";
  if (p > 1) page += "<p><a href=\"" + here + std::to_string(p - 1) + "\">上一页</a></p>\n";
  if (p < pages) page += "<p><a href=\"" + here + std::to_string(p + 1) + "\">下一页</a></p>\n";
  page += "</body>\n</html>\n";
  return htmlAnswer(page);
}

// Splits an article's count between the hand-written page's entries and generated comments. An
// article counting none reads no fixture and gets no entries; a fixture that cannot be read gives
// nullopt.
std::optional<NewsAnswers::HandWrittenComments> NewsAnswers::handWrittenComments(const std::string& id, int count) {
  HandWrittenComments comments;
  if (count > 0) {
    auto fixture = platform::readFileText(fixturesDir + "/" + kCommentFixture);
    if (!fixture) return std::nullopt;
    OwnCommentEntries own = ownCommentEntries(*fixture, id, kHandWrittenArticleDate);
    comments.page = std::move(own.page);
    comments.entries = std::min(count, occurrencesOf(comments.page, kCommentEntryOpening));
    comments.records = std::move(own.records);
    comments.writtenIds = std::move(own.writtenIds);
  }
  comments.generated.id = id;
  comments.generated.date = kHandWrittenArticleDate;
  // Generated comments make up the rest of the count: 30 with 4 entries leaves 26.
  comments.generated.commentCount = std::max(0, count - comments.entries);
  return comments;
}

// Searches the sent comments, then the hand-written entries by their own ids, then by the ids the
// page wrote, then the generated ones, and gives a copy of the first match. It takes the mutex
// itself, so callers must not hold it. An article may be named by its "cmsid" too.
std::optional<DemoComment> NewsAnswers::articleComment(const std::string& newsId, const std::string& cmid) {
  if (cmid.empty()) return std::nullopt;
  auto article = catalogue.article(newsId);
  std::vector<DemoComment> handWrittenRecords;
  std::vector<std::string> writtenIds;
  if (!article) {
    std::string id;
    int count = 0;
    {
      std::lock_guard<std::mutex> lock(mutex);
      const HandWrittenArticle* written = handWritten(newsId);
      if (!written) return std::nullopt;
      // Copied out under the lock, so the fixture is read after it is released.
      id = written->id;
      count = written->comments;
    }
    auto comments = handWrittenComments(id, count);
    if (!comments) return std::nullopt;
    handWrittenRecords = std::move(comments->records);
    writtenIds = std::move(comments->writtenIds);
    article = std::move(comments->generated);
  }
  const auto byId = [&](const DemoComment& comment) { return comment.id == cmid; };
  {
    std::lock_guard<std::mutex> lock(mutex);
    if (auto sent = sentComments.find(article->id); sent != sentComments.end()) {
      if (auto it = std::find_if(sent->second.begin(), sent->second.end(), byId); it != sent->second.end()) return *it;
    }
  }
  if (auto it = std::find_if(handWrittenRecords.begin(), handWrittenRecords.end(), byId); it != handWrittenRecords.end())
    return *it;
  // A reply kept before the entries had ids of their own names one by the id
  // the page wrote (the same on every hand-written article): with the
  // article it names, that is the entry of the same place on it.
  if (auto it = std::find(writtenIds.begin(), writtenIds.end(), cmid);
      it != writtenIds.end() && static_cast<std::size_t>(it - writtenIds.begin()) < handWrittenRecords.size())
    return handWrittenRecords[static_cast<std::size_t>(it - writtenIds.begin())];
  // Made anew for the search, all that the article counts, so this costliest look-up comes last.
  const auto generated = catalogue.comments(*article, 0, article->commentCount);
  if (auto it = std::find_if(generated.begin(), generated.end(), byId); it != generated.end()) return *it;
  return std::nullopt;
}

// The comments an article has without those sent: the hand-written entries first, then generated
// ones up to `count`. An unknown article gives an empty list.
std::vector<DemoComment> NewsAnswers::ownComments(const std::string& newsId, int count) {
  std::vector<DemoComment> own;
  auto article = catalogue.article(newsId);
  if (!article) {
    std::string id;
    int total = 0;
    {
      std::lock_guard<std::mutex> lock(mutex);
      const HandWrittenArticle* written = handWritten(newsId);
      if (!written) return own;
      id = written->id;
      total = written->comments;
    }
    auto comments = handWrittenComments(id, total);
    if (!comments) return own;
    own = std::move(comments->records);
    article = std::move(comments->generated);
  }
  // With 10 asked for and 4 hand-written entries, at most 6 generated ones are added, fewer if the
  // article counts fewer.
  const int more = std::min(count - static_cast<int>(own.size()), article->commentCount);
  if (more > 0)
    for (auto& comment : catalogue.comments(*article, 0, more)) own.push_back(std::move(comment));
  // Cuts the hand-written entries when they alone exceed `count`; a negative count gives none.
  if (static_cast<int>(own.size()) > count) own.resize(static_cast<std::size_t>(std::max(0, count)));
  return own;
}

// Gives the text of the first reason to refuse a comment, or nullopt when it may be kept. It locks
// the mutex along the way, so `keepComment` calls it before taking the lock.
std::optional<std::string> NewsAnswers::commentRefusal(const ReceivedRequest& request) {
  if (isBlankText(request.param("content"))) return std::string(kCommentEmptyText);
  const std::string action = request.param("action");
  if (!action.empty() && action != kNewCommentAction && action != kReplyCommentAction) return std::string(kBadRequestText);
  const std::string newsid = request.param("newsid");
  if (!catalogue.article(newsid)) {
    std::lock_guard<std::mutex> lock(mutex);
    // Any match will do, by id or "cmsid", as comments may name an article by either.
    if (!handWritten(newsid)) return std::string(kCommentNoArticleText);
  }
  // A reply answers a comment the article shows.
  if (action == kReplyCommentAction && !articleComment(newsid, request.param("cmid")))
    return std::string(kCommentNoAnsweredText);
  return std::nullopt;
}

// Ties the counter to the mutex under which `keepComment` draws from it.
IdCounter NewsAnswers::commentIds() { return lockedIdCounter(mutex, nextCommentId); }

bool NewsAnswers::keepComment(const ReceivedRequest& request) {
  std::string content = request.param("content");
  // Refused before an id is drawn, so a refusal leaves the counter and the comments as they were.
  if (commentRefusal(request)) return false;
  // The comment a reply answers, as the article keeps it: the name and
  // text the request gives are never shown.
  std::optional<DemoComment> answered;
  if (request.param("action") == kReplyCommentAction) {
    // Looked up before the lock below, because `articleComment` takes the same mutex.
    answered = articleComment(request.param("newsid"), request.param("cmid"));
    if (!answered) return false;
  }
  // Comments come with the article's "cmsid", which is a generated article's
  // own id.
  std::string id;
  if (auto article = catalogue.article(request.param("newsid"))) id = article->id;
  std::lock_guard<std::mutex> lock(mutex);
  if (id.empty()) {
    const HandWrittenArticle* written = handWritten(request.param("newsid"));
    if (!written) return false;
    // Comments are stored under the article's own id even when the request gave its "cmsid";
    // counts and pages look them up by that id.
    id = written->id;
  }
  // Its member, whatever name the request gives, shown by the name they go
  // by; a reader who is not signed in comments as a guest, under a name that
  // is nobody's.
  std::string uid = requestingMember(request);
  // A uid without a kept profile is treated like no uid at all.
  if (!members.keptProfile(uid)) uid.clear();
  // A member's comment stores the uid and an empty name, so that `shownName` finds the current
  // name when the comment is shown.
  DemoComment comment{std::to_string(nextCommentId++), uid, uid.empty() ? kGuestCommenterName : "", content,
                      shared.stamp()};
  if (answered) {
    comment.answeredUid = answered->uid;
    // The answered name is stored only where there is no uid to find it by.
    comment.answered = answered->uid.empty() ? answered->author : "";
    comment.quoted = answered->text;
  }
  // Added at the back, which is the order `commentsOf` relies on to show the newest first.
  sentComments[id].push_back(std::move(comment));
  return true;
}

std::optional<PortalAnswer> NewsAnswers::seriesNews(const ReceivedRequest& request) {
  const DemoSeries* series = catalogue.series(request.param("serId"));
  if (!series) return std::nullopt;
  long long type = wholeNumber(request.param("type"));
  // Any negative type is passed on as -1.
  auto articles = catalogue.seriesArticles(series->id, type < 0 ? -1 : static_cast<int>(type));
  int offset = offsetOf(request);
  Value rows = platform::array();
  // Twenty rows a page, not the channels' ten, and the answer has no mark for the last page.
  for (const auto& article : page(articles, offset, 20)) rows.push_back(newsRow(article));
  Value list = platform::dictionary();
  list["news"] = rows;
  return jsonAnswer(list);
}

}  // namespace vorn::portal
