/*
 * Turns one portal record into the texts a reply row shows. modelWithNSDictionary sends both
 * content texts through cleaned, which drops picture tags, swaps emoticon tags, then turns line
 * feeds into spaces, and hands back the last picture tag for getImageUrlFromImageTag. The filters
 * share scanTags, which walks one string, and replaceAll, which edits another, so scan positions
 * stay valid while the result changes length. timeConvert stands apart: the model stores the
 * absolute date from dateStringFromTimeIntervalString instead.
 */
#include "messages/ReplyCellModel.h"

#include <cstdlib>

#include "net/PortalHosts.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/ObjectFormat.h"
#include "platform/foundation/Url.h"

namespace vorn {
namespace {

constexpr char kPictureMarker[] = "<img src=\"http:";
constexpr char kSecondFaceMarker[] = "<img src=\"images";

// Compares plain chars, so the negative bytes of UTF-8 text need no cast, as std::isspace would.
bool isSkipped(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }

// Walks the text as the platform's scanner does (white space skipped before
// each read): each tag runs from a marker up to the next ">". `found` gets each
// tag text (with its ">") in order; a read that finds nothing repeats the tag
// before it. Only tags actually read are reported.
template <class Found>
void scanTags(const std::string& text, const std::string& marker, Found found) {
  std::size_t at = 0;
  auto skip = [&] {
    while (at < text.size() && isSkipped(text[at])) ++at;
  };
  // Outlives each pass: what follows the last tag, even just its ">", brings one more pass that
  // reports the tag again, so `found` must bear repeats.
  std::optional<std::string> tag;
  skip();
  while (at < text.size()) {
    const std::size_t next = text.find(marker, at);
    at = next == std::string::npos ? text.size() : next;
    skip();
    const std::size_t close = text.find('>', at);
    const std::size_t end = close == std::string::npos ? text.size() : close;
    // Without a closing ">" the tag runs to the end of the text and still gets one added;
    // replaceAll then finds no match there, and the unclosed tag stays in the result.
    if (end > at) tag = text.substr(at, end - at) + ">";
    // Resting on the ">" is enough to move on, since the markers begin with "<".
    at = end;
    if (tag) found(*tag);
    skip();
  }
}

std::string replaceAll(std::string text, const std::string& what, const std::string& with) {
  // An empty `what` matches at every position, so the loop below would not end.
  if (what.empty()) return text;
  // The search resumes behind the inserted text, so a replacement that contains `what` is not
  // replaced again.
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + with.size()))
    text.replace(at, what.size(), with);
  return text;
}

// The emoticon pictures' host as the tags name it, up to its last dot.
std::string faceMarker() {
  std::string host;
  if (const auto url = platform::parseUrl(PortalHosts::baseUrl(PortalHost::Forum))) host = url->host;
  const std::size_t dot = host.rfind('.');
  // The literal puts three backslashes before the quote, so tags with a plain quote don't match
  // here. A host "a.b.c" gives "a.b."; one without a dot is used whole.
  return std::string("<img src=\\\\\\\"http://") + (dot == std::string::npos ? host : host.substr(0, dot + 1));
}

std::string fieldOf(double time, const char* pattern) { return platform::formatDate(time, pattern); }

}  // namespace

std::string ReplyCellModel::filterHTML(const std::string& text, std::optional<std::string>& imageString) {
  std::string result = text;
  scanTags(text, kPictureMarker, [&](const std::string& tag) {
    imageString = tag;
    result = replaceAll(result, tag, "");
  });
  return result;
}

std::string ReplyCellModel::filterHTMLTirmFace(const std::string& text) {
  std::string result = text;
  scanTags(text, faceMarker(), [&](const std::string& tag) { result = replaceAll(result, tag, kReplyEmoticonText); });
  // A copy is needed because the second scan reads its text while the callback reassigns result.
  const std::string first = result;
  scanTags(first, kSecondFaceMarker,
           [&](const std::string& tag) { result = replaceAll(result, tag, kReplyEmoticonText); });
  return result;
}

// Takes what lies between the first two spaces, then what follows its "=": `<img src="P" alt="Q">`
// gives `src="P"`, then P.
std::string ReplyCellModel::getImageUrlFromImageTag(const std::optional<std::string>& tag) {
  if (!tag) return {};
  const std::size_t space = tag->find(' ');
  if (space == std::string::npos) return {};
  const std::size_t after = tag->find(' ', space + 1);
  const std::string attribute = tag->substr(space + 1, after == std::string::npos ? std::string::npos : after - space - 1);
  const std::size_t equals = attribute.find('=');
  if (equals == std::string::npos) return {};
  const std::size_t next = attribute.find('=', equals + 1);
  std::string address =
      attribute.substr(equals + 1, next == std::string::npos ? std::string::npos : next - equals - 1);
  std::string unquoted;
  for (char c : address)
    if (c != '"') unquoted += c;
  return unquoted;
}

std::string ReplyCellModel::dateStringFromTimeIntervalString(const std::string& seconds) {
  return platform::formatDate(platform::doubleValueOf(platform::Value(seconds)), kReplyDatePattern);
}

// Compares calendar fields, not elapsed time: 10:59 seen at 11:01 the same day reads "1小时前", and
// 10:05 seen at 10:20 reads "15分钟前".
std::string ReplyCellModel::timeConvert(const std::string& seconds) {
  const double then = platform::doubleValueOf(platform::Value(seconds));
  const double now = platform::dateNow();
  auto field = [](double time, const char* pattern) { return std::atoi(fieldOf(time, pattern).c_str()); };
  if (field(then, "yyyy") != field(now, "yyyy")) return fieldOf(then, "yyyy-MM");
  const bool sameMonth = field(then, "MM") == field(now, "MM");
  const int dayThen = field(then, "dd");
  const int dayNow = field(now, "dd");
  if (sameMonth && dayThen == dayNow) {
    if (const int hours = std::abs(field(then, "HH") - field(now, "HH")); hours != 0)
      return platform::fillObjects("%@小时前", {std::to_string(hours)});
    if (const int minutes = std::abs(field(then, "mm") - field(now, "mm")); minutes != 0)
      return platform::fillObjects("%@分钟前", {std::to_string(minutes)});
    return platform::fillObjects("%@秒前", {std::to_string(std::abs(field(then, "ss") - field(now, "ss")))});
  }
  // Day numbers are compared within one month only, so January 31 seen on February 1 falls through
  // to "01-31".
  if (sameMonth && dayThen + 1 == dayNow) return "1天前";
  if (sameMonth && dayThen + 2 == dayNow) return "2天前";
  return fieldOf(then, "MM-dd");
}

std::string ReplyCellModel::cleaned(const std::string& text, std::optional<std::string>& tag) {
  return replaceAll(filterHTMLTirmFace(filterHTML(text, tag)), "\n", " ");
}

std::shared_ptr<ReplyCellModel> ReplyCellModel::modelWithNSDictionary(const platform::Value& record) {
  auto model = std::make_shared<ReplyCellModel>();
  model->type = platform::textOf(record, "type");
  model->_id = platform::textOf(record, "id");
  model->uIcon = platform::textOf(record, "uIcon");
  // What the reader sees never reads "(null)"; ids keep the platform's text form.
  model->uName = platform::plainTextOf(record, "uName");
  model->uId = platform::textOf(record, "uId");
  model->page = platform::textOf(record, "page");
  std::optional<std::string> replyTag;
  // Must run before getImageUrlFromImageTag, because cleaned fills replyTag.
  model->replyContent = cleaned(platform::plainTextOf(record, "replyContent"), replyTag);
  model->replyImage = getImageUrlFromImageTag(replyTag);
  model->replyTime = dateStringFromTimeIntervalString(platform::textOf(record, "replyTime"));
  // A tag of its own, so a picture in the reply can't pass for one in the member's item.
  std::optional<std::string> ownTag;
  const std::string own = cleaned(platform::plainTextOf(record, "publishContent"), ownTag);
  // Any other type leaves publishContent empty, though publishImage is still set.
  if (model->type == "1") model->publishContent = platform::fillObjects(kMyCommentFormat, {own});
  else if (model->type == "2") model->publishContent = platform::fillObjects(kMyThreadFormat, {own});
  else if (model->type == "3") model->publishContent = platform::fillObjects(kMyReplyFormat, {own});
  model->publishImage = getImageUrlFromImageTag(ownTag);
  model->quote_id = platform::textOf(record, "quote_id");
  model->webLink = platform::textOf(record, "webLink");
  model->cmid = platform::textOf(record, "cmid");
  return model;
}

}  // namespace vorn
