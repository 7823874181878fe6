#pragma once
// The HTML of the forum's thread pages, written and read: the generated
// pages' head, floors and page links, a floor made from what a member sent,
// and the places in a page (the generated ones and the route table's
// hand-written ones alike) where a floor opens and closes, who wrote it and
// which floor numbers it labels, so that floors sent since start and ratings
// go where a reader expects them.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>

#include "portal/DemoCatalogue.h"

namespace vorn::portal {

inline constexpr char kNextPageText[] = "下一页";

// A floor a member sent: the photos the message names ("[img]address[/img]",
// each followed by its caption) show as pictures, each with its caption
// under it, in the order sent; what comes before the first is its text.
DemoFloor sentFloor(std::string id, std::string uid, std::string author, const std::string& message,
                    std::int64_t date);

// A thread page's opening, up to its body, in the day or the night look.
std::string threadPageHead(const std::string& title, bool dark);
// One floor of a thread page, with its links (回复, 评分, the author's page)
// and, under its author's line, the floor it answers (its author's name and
// text) when it quotes one; `index` 0 is the starter's post.
std::string floorHtml(const std::string& tid, std::size_t index, const DemoFloor& floor);
// The links a moderator acts on a thread by (加精华, 取消精华, 删除帖子), under
// its first page's floors; the client turns them into the moderators'
// services' requests, which say who may not.
std::string moderatorLinks(const std::string& tid);
// A link to page `p` of a thread.
std::string pageLink(const std::string& tid, int p, const char* text);
// The links to the pages before and after page `p` of `pages`.
std::string pageLinks(const std::string& tid, int p, int pages);

// Where the floor that opens at `start` closes (the floors hold blocks of
// their own): the place of its own closing tag; npos when it has none.
std::size_t closingOfFloor(const std::string& html, std::size_t start);
// Where the last floor of a page ends, or the end of its body when it shows none.
std::size_t endOfLastFloor(const std::string& html);
// Where the floor of id `pid` opens on a page: the floor that holds its anchor
// ("anchor<pid>", as the pages' floors carry it) or, on pages that anchor no
// floor, its rating link ("pid=<pid>"); npos when the page shows no such floor.
std::size_t openingOfFloor(const std::string& html, const std::string& pid);
// The author a floor's block names: in bold ("<b>名字</b>") or as its name
// ("class=\"name\">名字</span>"), whichever comes first; "" when neither.
std::string floorAuthor(const std::string& floor);
// The text a floor's block shows as its own: its plain paragraphs ("<p>"
// without a class), each on a line of its own, but for its author's line and
// a paragraph that is a link (a picture, 回复, 我要报名); what it quotes of
// another floor and its tables are left out.
std::string floorText(const std::string& floor);
// The first and last floor numbers a hand-written page labels ("21楼" after
// a tag or a space; a reply link's "回复2楼" is no label); {0, 0} when it
// labels none.
std::pair<int, int> floorLabels(const std::string& html);
// A page that states its thread's reply count ("回复 41" at its head; a reply
// link's "回复 2楼" is none) counts `sent` more.
std::string withRepliesStated(std::string html, int sent);

}  // namespace vorn::portal
