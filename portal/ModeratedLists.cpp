/*
 * Rewrites served lists and thread pages by what the moderators recorded. The two list functions
 * parse the answer, change it and write it out anew only if something was changed, so an untouched
 * answer keeps its exact bytes. `moderatedRows` works on one answer alone, while `closedUpList`
 * reads the list's pages again from their source to learn which rows move up. `withFloorRatings`
 * works on the HTML text directly.
 */
#include "portal/ModeratedLists.h"

#include <functional>
#include <set>

#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "portal/PortalText.h"
#include "portal/ThreadModeration.h"
#include "portal/ThreadPageHtml.h"

namespace vorn::portal {
namespace {

using platform::Value;

// The thread a list's row names ("tId" in the hub's lists, "postId" elsewhere).
std::string rowThread(const Value& row) {
  std::string tid = platform::plainTextOf(row, "tId");
  return tid.empty() ? platform::plainTextOf(row, "postId") : tid;
}

}  // namespace

std::string moderatedRows(const ThreadModeration& moderation, std::string answerBody) {
  if (moderation.isEmpty()) return answerBody;
  auto list = platform::parseJson(answerBody);
  if (!list) return answerBody;
  bool changed = false;
  // A std::function so that it can call itself: lists may sit at any depth of the answer. Arrays
  // are rebuilt without their deleted rows, and a dropped row's children are not visited.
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
    // A dictionary counts as a thread's row for its badge only when it names a thread and has a
    // "postType" already; none is added.
    if (const std::string tid = rowThread(value); !tid.empty() && platform::hasKey(value, "postType")) {
      const int listed = static_cast<int>(platform::intValueOf(value, "postType"));
      const int now = moderation.badge(tid, listed);
      if (now != listed) {
        // The badge keeps the type it came in, text or number, so a client reads the field as
        // before.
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

std::string closedUpList(const ThreadModeration& moderation, const HandWrittenSource& handWritten,
                         const ReceivedRequest& request, std::string answerBody, const std::string& portal) {
  if (!moderation.hasDeleted() || !handWritten) return answerBody;
  auto answer = platform::parseJson(answerBody);
  // The rows of a list: the answer itself, or its "posts".
  auto rowsOf = [](Value& list) -> Value* {
    if (platform::isArray(list)) return &list;
    if (platform::isDictionary(list) && platform::isArray(platform::valueFor(list, "posts"))) return &list["posts"];
    return nullptr;
  };
  // Points into `answer`, which must therefore stay in place until the closed-up rows are written
  // through it.
  Value* rows = answer ? rowsOf(*answer) : nullptr;
  if (!rows) return answerBody;
  // The list's pages as the route table holds them, one after another, up to
  // a short one (or one that repeats a page: an entry for every other offset).
  std::vector<Value> left;
  std::set<std::string> seen;
  int removed = 0;
  ReceivedRequest asked = request;
  // Page k is asked for at offset k times the page size, for at most 50 pages. Reading also ends
  // at a page that is missing, empty or short, or whose first row was seen before.
  for (int k = 0; k < 50; ++k) {
    asked.params.erase("offset");
    asked.params.emplace("offset", std::to_string(k * kThreadListPageSize));
    const auto text = handWritten(asked);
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
  // Cut from the rows left over, not from the page as served. With one row deleted on the first
  // page, the second page starts with the row that used to be its second.
  for (auto& row : page(left, offsetOf(request), kThreadListPageSize)) closed.push_back(std::move(row));
  *rows = std::move(closed);
  if (platform::isDictionary(*answer) && platform::hasKey(*answer, "threadNum")) {
    // Lowered by the deleted rows found on the pages read, and not below zero.
    const long long count = std::max(0LL, platform::intValueOf(*answer, "threadNum") - removed);
    Value& threadNum = (*answer)["threadNum"];
    threadNum = platform::isText(threadNum) ? Value(std::to_string(count)) : Value(count);
  }
  return platform::replaceAll(platform::toJson(*answer), kPortalPlaceholder, portal);
}

std::string withFloorRatings(const ThreadModeration& moderation, const std::string& tid, std::string html) {
  for (const auto& [pid, ratings] : moderation.ratingsOf(tid)) {
    // Looked up afresh for each floor, because the lines inserted for an earlier one shift what
    // follows. A floor that is not on this page is passed over.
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

}  // namespace vorn::portal
