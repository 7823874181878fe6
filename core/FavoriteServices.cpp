/*
 * Builds, sends and reads the requests for a member's favourite threads, boards and articles.
 * Lists are fetched and changes are written through Vorn5APIClient, and the AnswerKind constants
 * decide whether a list answer has the expected shape. Threads and boards share one forum address
 * and are told apart by "ftid_name"; articles go to the mobile web host and come back as a plain
 * "res" array. No list is kept here: a caller sends a request, hands the answer to the matching
 * reading function, and can ask hasMorePages whether to continue.
 */
#include "core/FavoriteServices.h"

#include <utility>

#include "core/AppDelegate.h"
#include "core/UserData.h"
#include "net/PortalHosts.h"
#include "platform/foundation/Bundle.h"

namespace vorn {
namespace {

// A list is stored as it arrives, as the kind it is.
constexpr RequestOptions listOptions(const AnswerKind& kind) {
  // The options hold the address of the kind, so it must outlive the request. The namespace-level
  // constants below do; a temporary would not.
  return {.loadCache = false, .saveCache = true, .needAlert = true, .answerKind = &kind};
}

// Each change is the member's act of the moment: a key of its own.
WriteOptions changeOptions() { return {.needAlert = true}; }

std::string uid() { return UserData::userDataInit().getUserID(); }

std::string forumUrl() { return PortalHosts::url(PortalHost::Forum, kFavoritesApiPath); }

// The inner JSON text of a list answer's "msg", parsed; nullopt for an answer
// that is no success, a null Value for an inner text that does not parse.
std::optional<platform::Value> innerList(const platform::Value& json) {
  // The dictionary and key checks come first so that the status and "msg" are read only from an
  // answer that has them.
  if (!platform::isDictionary(json) || !platform::hasKey(json, "status") || platform::intValueOf(json, "status") != 1 ||
      !platform::hasKey(json, "msg"))
    return std::nullopt;
  const platform::Value& msg = platform::valueFor(json, "msg");
  if (!msg.is_string()) return platform::Value();
  auto inner = platform::parseJson(msg.get<std::string>());
  return inner ? std::move(*inner) : platform::Value();
}

std::optional<platform::Value> innerList(const ApiAnswer& answer) {
  const auto parsed = parsedAnswer(answer);
  // An answer that does not parse at all ends as nullopt too, so callers cannot tell it from a
  // refusal.
  return parsed ? innerList(*parsed) : std::nullopt;
}

}  // namespace

// An empty "posts" array is accepted, since a member may have no favourites, but a missing one is
// not. This is stricter than threadRecords, which turns a missing array into an empty list.
const AnswerKind kFavoriteThreadsAnswer{"the favourite threads", [](const platform::Value& json) {
  const auto inner = innerList(json);
  return inner && platform::isDictionary(*inner) && platform::isArray(platform::valueFor(*inner, "posts"));
}, {.at = {"msg", "posts"}, .jsonText = "msg", .fields = {"postId", "title"}}};
const AnswerKind kFavoriteBoardsAnswer{"the favourite boards", [](const platform::Value& json) {
  // The boards come as JSON text in "msg", or as the list itself.
  if (platform::isArray(platform::valueFor(json, "msg"))) return platform::intValueOf(json, "status") == 1;
  const auto inner = innerList(json);
  return inner && platform::isArray(*inner);
}, {.at = {"msg"}, .jsonText = "msg"}};  // a board of no name or number is shown empty
const AnswerKind kFavoriteNewsAnswer{"the favourite articles", {.at = {"res"}, .fields = {"newsId", "newsTitle"}}};

std::string FavoriteServices::idText(const platform::Value& id) { return platform::plainTextOf(id); }

// The offset is sent exactly as given, not multiplied by the page size. The version here comes
// from the bundle, while the other requests that carry one ask AppDelegate.
platform::Value FavoriteServices::threadListParameters(int offset) {
  return requestParameters({{"ver", platform::Bundle::mainBundle().shortVersion()},
                            {"uid", uid()},
                            {"action", "view_threads"},
                            {"ftid_name", "tid"},
                            {"limit", std::to_string(kFavoritePageSize)},
                            {"offset", std::to_string(offset)}});
}

// No limit or offset is sent, so boards are requested without paging, unlike threads and articles.
platform::Value FavoriteServices::boardListParameters() {
  return requestParameters({{"ver", AppDelegate::getCurrentVersion()},
                            {"uid", uid()},
                            {"action", "view_forums"},
                            {"ftid_name", "fid"}});
}

platform::Value FavoriteServices::newsListParameters(int offset) {
  return requestParameters({{"ver", AppDelegate::getCurrentVersion()},
                            {"uid", uid()},
                            {"unikey", kFavoriteNewsUnikey},
                            {"limit", std::to_string(kFavoritePageSize)},
                            {"offset", std::to_string(offset)}});
}

// "ftid_name" must agree with the kind of id in "ftid_value": both thread and board changes go to
// the same address with the same actions, so "tid" is what marks this id as a thread.
platform::Value FavoriteServices::threadChangeParameters(bool add, const platform::Value& threadId) {
  return requestParameters({{"ver", AppDelegate::getCurrentVersion()},
                            {"uid", uid()},
                            {"action", add ? "add" : "delete"},
                            {"ftid_name", "tid"},
                            {"ftid_value", idText(threadId)}});
}

// The portal takes a board change without "ver".
platform::Value FavoriteServices::boardChangeParameters(bool add, const platform::Value& boardId) {
  return requestParameters({{"uid", uid()},
                            {"action", add ? "add" : "delete"},
                            {"ftid_name", "fid"},
                            {"ftid_value", idText(boardId)}});
}

// The article service uses its own words: the operation is in "type" instead of "action", and
// removal is "del" where the forum expects "delete". It also takes the user's name beside the id.
platform::Value FavoriteServices::newsChangeParameters(bool add, const platform::Value& newsId) {
  auto& user = UserData::userDataInit();
  return requestParameters({{"ver", AppDelegate::getCurrentVersion()},
                            {"uid", user.getUserID()},
                            {"unikey", kFavoriteNewsUnikey},
                            {"uname", user.getUserName()},
                            {"type", add ? "add" : "del"},
                            {"newsid", idText(newsId)}});
}

void FavoriteServices::sendThreadList(int offset, int type, Vorn5APIClient::TypedBlock block) {
  Vorn5APIClient::fetch(forumUrl(), threadListParameters(offset), listOptions(kFavoriteThreadsAnswer), type,
                        std::move(block));
}

void FavoriteServices::sendBoardList(int type, Vorn5APIClient::TypedBlock block) {
  Vorn5APIClient::fetch(forumUrl(), boardListParameters(), listOptions(kFavoriteBoardsAnswer), type, std::move(block));
}

// The caller's options are used as they are, so listOptions does not apply: caching, alerts and
// the answer check are whatever the caller set.
void FavoriteServices::sendBoardList(RequestOptions options, Vorn5APIClient::Block block) {
  Vorn5APIClient::fetch(forumUrl(), boardListParameters(), options, std::move(block));
}

void FavoriteServices::sendNewsList(int offset, int type, Vorn5APIClient::TypedBlock block) {
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::MobileWeb, kFavoriteNewsListPath), newsListParameters(offset),
                        listOptions(kFavoriteNewsAnswer), type, std::move(block));
}

void FavoriteServices::sendNewsList(int offset, Vorn5APIClient::Block block) {
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::MobileWeb, kFavoriteNewsListPath), newsListParameters(offset),
                        listOptions(kFavoriteNewsAnswer), std::move(block));
}

// Changes go through write, with options made afresh for each call, so two taps are two separate
// acts.
void FavoriteServices::sendThreadChange(bool add, const platform::Value& threadId, Vorn5APIClient::Block block) {
  Vorn5APIClient::write(forumUrl(), threadChangeParameters(add, threadId), changeOptions(), std::move(block));
}

void FavoriteServices::sendBoardChange(bool add, const platform::Value& boardId, Vorn5APIClient::Block block) {
  Vorn5APIClient::write(forumUrl(), boardChangeParameters(add, boardId), changeOptions(), std::move(block));
}

void FavoriteServices::sendNewsChange(bool add, const platform::Value& newsId, Vorn5APIClient::Block block) {
  Vorn5APIClient::write(PortalHosts::url(PortalHost::MobileWeb, kFavoriteNewsPath), newsChangeParameters(add, newsId),
                        changeOptions(), std::move(block));
}

// Keeps failure apart from emptiness: nullopt means the answer was unusable or refused, while an
// empty array means success without any posts to show.
std::optional<platform::Value> FavoriteServices::threadRecords(const ApiAnswer& answer) {
  auto inner = innerList(answer);
  if (!inner) return std::nullopt;
  if (!inner->is_object()) return platform::array();
  const auto posts = inner->find("posts");
  // The array can be moved out because the parsed value is local and ends with this call.
  return posts != inner->end() && posts->is_array() ? std::move(*posts) : platform::array();
}

std::optional<platform::Value> FavoriteServices::boardRecords(const ApiAnswer& answer) {
  auto inner = innerList(answer);
  if (!inner) return std::nullopt;
  return platform::isArray(*inner) ? std::move(*inner) : platform::array();
}

// Unlike threadRecords, this gives an empty array for an unreadable answer as well, so a caller
// that must tell failure from an empty list has to look at the answer itself.
platform::Value FavoriteServices::newsRecords(const ApiAnswer& answer) {
  const auto parsed = parsedAnswer(answer);
  if (!parsed) return platform::array();
  const platform::Value& res = platform::valueFor(*parsed, "res");
  return platform::isArray(res) ? res : platform::array();
}

// True only for an explicit status of 1; an unreadable answer counts as not done. A refusal
// because the change was already in place is left to changeOutcome.
bool FavoriteServices::changeDone(const ApiAnswer& answer) {
  const auto parsed = parsedAnswer(answer);
  return parsed && platform::isDictionary(*parsed) && platform::plainTextOf(*parsed, "status") == "1";
}

// The mark depends on the direction: adding looks for "already a favourite", removing for "already
// not one". The flag must therefore match the request that was sent, or such a refusal would be
// checked against the wrong mark.
WriteOutcome FavoriteServices::changeOutcome(const ApiAnswer& answer, bool add) {
  return writeOutcomeOf(answer, {add ? kAlreadyFavouriteMark : kAlreadyNotFavouriteMark});
}

bool FavoriteServices::changeHolds(const ApiAnswer& answer, bool add) {
  return worldHoldsIt(changeOutcome(answer, add));
}

// Gives "" when the answer cannot be read, so a caller showing it needs a text of its own for that
// case.
std::string FavoriteServices::changeMessage(const ApiAnswer& answer) {
  const auto parsed = parsedAnswer(answer);
  return parsed && platform::isDictionary(*parsed) ? platform::plainTextOf(*parsed, "msg") : std::string();
}

// A total that is a whole number of pages suggests that the last page was full. With a page size
// of 20, for example, a total of 40 says more may follow, while 47 or 0 says the list is complete.
bool FavoriteServices::hasMorePages(std::size_t total, std::size_t pageCount, bool firstPage) {
  const auto page = static_cast<std::size_t>(kFavoritePageSize);
  // When the list ends exactly on a page boundary, one further request comes back empty. The total
  // is still a multiple then, so without this check the paging would never stop.
  if (!firstPage && pageCount == 0) return false;
  return total >= page && total % page == 0;
}

}  // namespace vorn
