#include "portal/PrivateMessages.h"

#include <algorithm>
#include <iterator>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"
#include "portal/PortalRoutes.h"
#include "portal/RecordServices.h"
#include "portal/JsonAnswer.h"
#include "portal/MailboxMember.h"
#include "portal/MemberCheck.h"
#include "portal/PortalText.h"
#include "portal/ShownNames.h"
#include "portal/WriteKeys.h"

namespace vorn::portal {
namespace {

const char* const kLastMessages[] = {"周末一起去川西吗？", "保养的清单发你了，看看", "好的，到时候联系",
                                     "那家店的价格还不错", "谢谢分享！"};
// Unread counts of the demo member's conversations, in list order.
constexpr int kUnread[kDemoConversationCount] = {2, 0, 12, 0, 1, 0, 0, 105, 0, 0, 3, 0, 0, 0};
// The newest message of the first conversation; each further one is an hour older.
constexpr long long kNewestDate = 1796860800;
constexpr int kFirstConversationMessages = 25;
constexpr int kOtherConversationMessages = 3;
// The demo member's conversations, in list order, from this id on.
constexpr long long kFirstDemoConversation = 5001;
// A demo message's id: its conversation's id times this, and its place.
constexpr long long kMessagesPerConversation = 1000;
// Two messages reach the first conversation while it is read.
constexpr int kArrivingMessages = 2;
static_assert(kFirstConversationMessages + kArrivingMessages < kMessagesPerConversation &&
                  2 * *std::max_element(std::begin(kUnread), std::end(kUnread)) < kMessagesPerConversation,
              "a demo conversation's message ids stay below the next conversation's");
// Ids of what is sent, from the order of the sending alone: a conversation a
// first message opens after the demo ones, a message after every demo message.
constexpr long long kFirstNewConversation = kFirstDemoConversation + kDemoConversationCount;
constexpr long long kFirstSentMessage = kFirstNewConversation * kMessagesPerConversation;
constexpr char kTheirs[] = "1";
constexpr char kMine[] = "2";

constexpr char kToOneselfText[] = "不能给自己发消息";
constexpr char kSentText[] = "发送成功";
constexpr char kDeleteFailedText[] = "删除失败";
// The answer past a conversation's oldest message.
constexpr char kTopReachedText[] = "没有更多消息了";
constexpr char kNoConversationText[] = "该会话不存在";

// A conversation in one member's inbox. Its members are uids: the names its
// list row and its messages show are those the members go by when they are
// read.
struct Conversation {
  std::string msgid;
  std::string reader;   // whose inbox holds it
  std::string partner;  // the other member's uid
  // Its row without the names, the head picture and the newest message,
  // which are read when served: "msgid", "uId", "newmsgNum"; and "msgContent" and
  // "date" of the newest message it held, for when it holds none now.
  platform::Value record;
};

struct MessagesState {
  std::mutex mutex;
  bool demoInboxAdded = false;  // the demo member's conversations, added on first use
  std::vector<Conversation> conversations;  // every inbox's, newest message first
  long long nextConversation = kFirstNewConversation;
  long long nextMessage = kFirstSentMessage;
  long long lastSent = 0;  // the date of the message sent last
  // The messages of each conversation, newest first.
  std::map<std::string, std::vector<platform::Value>> messages;
  // Messages on their way to the reader, newest first: they join their
  // conversation when the reader's client next asks for the unread count.
  std::map<std::string, std::vector<platform::Value>> arriving;
  // What each member took out of their own box, (uid, id): asked again, it
  // is gone as asked.
  std::set<std::pair<std::string, std::string>> deletedMessages;
  std::set<std::pair<std::string, std::string>> deletedConversations;
};

// A message as kept: its writer is the conversation's reader ("type" "2") or
// its partner ("1"), named and shown with their head picture when it is served.
platform::Value message(const std::string& ptid, const char* type, const std::string& text, long long date) {
  return platform::Value{{"ptid", ptid}, {"type", type}, {"msgContent", text}, {"date", std::to_string(date)}};
}

// Two messages of the first conversation's member that arrive while the
// reader looks at it.
std::vector<platform::Value> arrivingMessages() {
  const long long first = kFirstDemoConversation * kMessagesPerConversation + kFirstConversationMessages;
  std::vector<platform::Value> list;
  const char* const texts[kArrivingMessages] = {"到了给我打电话", "我已经出发了，二十分钟到"};
  for (int n = 0; n < kArrivingMessages; ++n)
    list.push_back(
        message(std::to_string(first + kArrivingMessages - n), kTheirs, texts[n], kNewestDate + 600LL * (kArrivingMessages - n)));
  return list;
}

// The first conversation holds 25 messages, the others three or twice their
// unread count; they alternate between the other member ("type" "1", the
// newest among them) and the reader ("type" "2"), so that a conversation
// holds at least as many of the other's messages as it counts unread. Each
// conversation's newest message is another of the five texts.
std::vector<platform::Value> demoMessages(int conversation) {
  const int count = conversation == 0 ? kFirstConversationMessages
                                      : std::max(kOtherConversationMessages, 2 * kUnread[conversation]);
  std::vector<platform::Value> list;
  for (int n = 0; n < count; ++n) {
    const bool theirs = n % 2 == 0;
    list.push_back(message(std::to_string((kFirstDemoConversation + conversation) * kMessagesPerConversation + count - n),
                           theirs ? kTheirs : kMine,
                           std::string(kLastMessages[(n + conversation) % 5]) + "（" + std::to_string(count - n) + "）",
                           kNewestDate - 600LL * n - 3600LL * conversation));
  }
  return list;
}

// Adds the demo member's conversations with the catalogue's members 60001 to
// 60014 once (the mutex held).
void addDemoInbox(MessagesState& state) {
  if (state.demoInboxAdded) return;
  state.demoInboxAdded = true;
  for (int i = 0; i < kDemoConversationCount; ++i) {
    const std::string msgid = std::to_string(kFirstDemoConversation + i);
    const std::string partner = std::to_string(60001 + i);
    std::vector<platform::Value> messages = demoMessages(i);
    state.conversations.push_back({msgid, kDemoMailboxMember, partner,
                                   platform::Value{{"msgid", msgid},
                                                   {"uId", partner},
                                                   {"msgContent", platform::textOf(messages.front(), "msgContent")},
                                                   {"date", platform::textOf(messages.front(), "date")},
                                                   {"newmsgNum", std::to_string(kUnread[i])}}});
    state.messages[msgid] = std::move(messages);
  }
  state.arriving[std::to_string(kFirstDemoConversation)] = arrivingMessages();
}

// A member's name as the portal shows it now.
std::string nameOf(const MessageMembers& members, const std::string& uid) {
  return members.name ? members.name(uid) : std::string();
}

// The member a message sent to `name` reaches: whoever goes by that name
// when it arrives. The request names nobody else, and every page that offers
// to write to a member (the inbox row, the conversation, the profile) names
// them as they go by now.
std::optional<std::string> recipientOf(const MessageMembers& members, const std::string& name) {
  if (name.empty() || !members.holder) return std::nullopt;
  return members.holder(name);
}

// A conversation's row as its reader's inbox shows it: the partner's name and
// head picture of now, and the newest message it holds.
platform::Value listRow(const MessagesState& state, const MessageMembers& members, const Conversation& conversation) {
  platform::Value row = conversation.record;
  row["uName"] = nameOf(members, conversation.partner);
  row["headIcon"] = shownFace(conversation.partner);
  const auto held = state.messages.find(conversation.msgid);
  if (held != state.messages.end() && !held->second.empty()) {
    row["msgContent"] = platform::textOf(held->second.front(), "msgContent");
    row["date"] = platform::textOf(held->second.front(), "date");
  }
  return row;
}

// A message as its conversation's reader reads it, its writer named and shown
// as they are now.
platform::Value shownMessage(const MessageMembers& members, const Conversation& conversation, platform::Value kept) {
  const std::string& writer = platform::textOf(kept, "type") == kMine ? conversation.reader : conversation.partner;
  kept["username"] = nameOf(members, writer);
  kept["headIcon"] = shownFace(writer);
  return kept;
}

std::optional<std::string> refusalOf(const std::string& text) {
  // The portal keeps web addresses out of private messages; a text holding
  // "失败" fails, so that a reader can see the failure path.
  if (text.find("http://") != std::string::npos || text.find("https://") != std::string::npos ||
      text.find("www.") != std::string::npos)
    return "站内信不能包含网址";
  if (text.find("失败") != std::string::npos) return "发送失败，请稍后再试";
  if (isBlankText(text)) return "消息内容不能为空";
  return std::nullopt;
}

// An answer that says whether the members' boxes changed with it.
PortalAnswer boxesChanged(PortalAnswer answer, bool changed) {
  answer.kept = changed;
  return answer;
}

// A read that changed the box only by reading it.
PortalAnswer boxRead(PortalAnswer answer, bool changed) {
  answer = boxesChanged(std::move(answer), changed);
  answer.readMark = true;
  return answer;
}

// The reader's conversation with `partner`, brought to the top of the list
// (a new one when there was none); the mutex held.
Conversation& conversationOnTop(MessagesState& state, const std::string& reader, const std::string& partner) {
  auto found = std::find_if(state.conversations.begin(), state.conversations.end(), [&](const Conversation& c) {
    return c.reader == reader && c.partner == partner;
  });
  if (found == state.conversations.end()) {
    const std::string msgid = std::to_string(state.nextConversation++);
    state.conversations.insert(state.conversations.begin(),
                               {msgid, reader, partner,
                                platform::Value{{"msgid", msgid},
                                                {"uId", partner},
                                                {"newmsgNum", "0"}}});
  } else {
    std::rotate(state.conversations.begin(), found, found + 1);
  }
  return state.conversations.front();
}

// Puts a message at the head of its conversation in the reader's inbox.
void deliver(MessagesState& state, Conversation& conversation, platform::Value sent, bool unread) {
  conversation.record["msgContent"] = platform::textOf(sent, "msgContent");
  conversation.record["date"] = platform::textOf(sent, "date");
  const long long before = platform::intValueOf(conversation.record, "newmsgNum");
  conversation.record["newmsgNum"] = std::to_string(unread ? before + 1 : 0);
  auto& messages = state.messages[conversation.msgid];
  messages.insert(messages.begin(), std::move(sent));
}

}  // namespace

MemberMailbox PrivateMessages::install(PortalRoutes& portal, MessageMembers members) {
  auto state = std::make_shared<MessagesState>();
  const PortalRoutes* host = &portal;
  // Every handler starts from the state with the demo inbox in it.
  auto lockedState = [state] {
    std::unique_lock<std::mutex> lock(state->mutex);
    addDemoInbox(*state);
    return lock;
  };
  // A message sent draws one message id, and a conversation id for each of
  // its two members who had none with the other yet.
  IdsDrawn messagesDrawn = drawnByWritesTo({kSendMsgPath});
  IdsDrawn conversationsDrawn = [state, members, lockedState](const ReceivedRequest& request) {
    if (request.path != kSendMsgPath) return 0LL;
    const std::string sender = requestingMember(request);
    if (sender.empty()) return 0LL;
    const auto lock = lockedState();
    const auto uid = recipientOf(members, request.param("uName"));
    if (!uid) return 0LL;
    auto missing = [&](const std::string& reader, const std::string& partner) {
      return std::none_of(state->conversations.begin(), state->conversations.end(),
                          [&](const Conversation& c) { return c.reader == reader && c.partner == partner; })
                 ? 1LL
                 : 0LL;
    };
    return missing(sender, *uid) + missing(*uid, sender);
  };
  for (auto [name, counter, drawn] :
       {std::tuple{"message.conversation", &MessagesState::nextConversation, conversationsDrawn},
        std::tuple{"message.message", &MessagesState::nextMessage, messagesDrawn}}) {
    portal.countIds(name, {[state, member = counter]() -> std::optional<long long> {
                             std::lock_guard<std::mutex> lock(state->mutex);
                             return (*state).*member;
                           },
                           [state, member = counter](long long next) {
                             std::lock_guard<std::mutex> lock(state->mutex);
                             (*state).*member = next;
                           },
                           drawn});
  }
  portal.addHandler(kMsgListPath, [state, host, members, lockedState](const ReceivedRequest& request) {
    const MailboxMember asking = mailboxMemberOf(*host, request);
    if (asking.refusal) return *asking.refusal;
    const long long page = platform::intValueOf(platform::Value(request.param("page")));
    const std::string& reader = asking.uid;
    platform::Value list = platform::Value::array();
    const auto lock = lockedState();
    long long index = 0;
    const long long first = (page - 1) * kDemoConversationPage;
    for (const auto& conversation : state->conversations) {
      if (conversation.reader != reader) continue;
      if (page >= 1 && index >= first && index < first + kDemoConversationPage)
        list.push_back(listRow(*state, members, conversation));
      ++index;
    }
    return jsonAnswer(list);
  });
  portal.addHandler(kMsgContentByIdPath, [state, host, members, lockedState](const ReceivedRequest& request) {
    const MailboxMember asking = mailboxMemberOf(*host, request);
    if (asking.refusal) return *asking.refusal;
    const long long offset = platform::intValueOf(platform::Value(request.param("offset")));
    const long long limit = platform::intValueOf(platform::Value(request.param("limit")));
    platform::Value list = platform::Value::array();
    const auto lock = lockedState();
    auto conversation = std::find_if(state->conversations.begin(), state->conversations.end(),
                                     [&](const Conversation& c) { return c.msgid == request.param("msgid"); });
    if (conversation != state->conversations.end() && conversation->reader != asking.uid) return notYourMessages();
    auto found = state->messages.find(request.param("msgid"));
    if (conversation == state->conversations.end() || found == state->messages.end() || offset < 0 || limit <= 0)
      return jsonAnswer(list);
    // Its reader opening a conversation reads it.
    bool read = false;
    if (offset == 0 && platform::intValueOf(conversation->record, "newmsgNum") != 0) {
      conversation->record["newmsgNum"] = "0";
      read = true;
    }
    const auto& messages = found->second;
    if (offset >= static_cast<long long>(messages.size()))
      return boxRead(jsonAnswer(platform::Value::array({platform::Value{{"msg", kTopReachedText}}})), read);
    for (long long i = offset; i < offset + limit && i < static_cast<long long>(messages.size()); ++i)
      list.push_back(shownMessage(members, *conversation, messages[static_cast<std::size_t>(i)]));
    return boxRead(jsonAnswer(list), read);
  });
  // The messages that arrived since the last count join the conversation and
  // are counted once.
  portal.addHandler(kMsgNumByIdPath, [state, host, lockedState](const ReceivedRequest& request) {
    const MailboxMember asking = mailboxMemberOf(*host, request);
    if (asking.refusal) return *asking.refusal;
    const auto lock = lockedState();
    long long count = 0;
    const std::string msgid = request.param("msgId");
    const auto reader = std::find_if(state->conversations.begin(), state->conversations.end(),
                                     [&](const Conversation& c) { return c.msgid == msgid; });
    // A conversation nobody's box holds is not there (portal/RecordServices.h).
    if (reader == state->conversations.end())
      return jsonAnswer(platform::Value{{"status", 0}, {"msg", kNoConversationText}}, kMissingRecordStatus);
    if (reader->reader != asking.uid) return notYourMessages();
    auto arriving = state->arriving.find(msgid);
    auto conversation = state->messages.find(msgid);
    if (arriving != state->arriving.end() && conversation != state->messages.end()) {
      count = static_cast<long long>(arriving->second.size());
      conversation->second.insert(conversation->second.begin(), arriving->second.begin(), arriving->second.end());
      state->arriving.erase(arriving);
    }
    return boxRead(jsonAnswer(platform::Value{{"status", 1}, {"msgNum", count}}), count > 0);
  });
  portal.addHandler(kSendMsgPath, [state, host, members, lockedState](const ReceivedRequest& request) {
    const MailboxMember asking = mailboxMemberOf(*host, request);
    if (asking.refusal) return *asking.refusal;
    const std::string& sender = asking.uid;
    const long long now = host->now();
    const auto lock = lockedState();
    const auto uid = recipientOf(members, request.param("uName"));
    if (!uid) return jsonAnswer(platform::Value{{"status", 0}, {"msg", kMemberUnknownText}});
    const std::string text = request.param("msgContent");
    if (auto refusal = refusalOf(text)) return jsonAnswer(platform::Value{{"status", 0}, {"msg", *refusal}});
    if (nameOf(members, sender).empty()) return jsonAnswer(platform::Value{{"status", 0}, {"msg", kMemberSignedOutText}});
    if (sender == *uid) return jsonAnswer(platform::Value{{"status", 0}, {"msg", kToOneselfText}});
    // Dated by the portal's clock, never before the message sent last.
    state->lastSent = std::max(now, state->lastSent + 1);
    const std::string ptid = std::to_string(state->nextMessage++);
    platform::Value own = message(ptid, kMine, text, state->lastSent);
    if (const std::string key = writeKeyOf(request); !key.empty()) own[kSentUnderKeyField] = key;
    deliver(*state, conversationOnTop(*state, sender, *uid), std::move(own), false);
    deliver(*state, conversationOnTop(*state, *uid, sender), message(ptid, kTheirs, text, state->lastSent), true);
    return boxesChanged(jsonAnswer(platform::Value{{"status", 1},
                                                   {"msg", kSentText},
                                                   {"msgid", ptid},
                                                   {"headIcon", shownFace(sender)}}),
                        true);
  });
  // A member takes messages out of their own box only; another member's stay
  // where they are, and the asker is told so. What the asker took out before
  // is gone as asked: a delete sent again, its first answer lost, is done.
  portal.addHandler(kDeleteMsgByIdPath, [state, host, lockedState](const ReceivedRequest& request) {
    const MailboxMember asking = mailboxMemberOf(*host, request);
    if (asking.refusal) return *asking.refusal;
    const auto lock = lockedState();
    const std::string mid = request.param("mid");
    bool othersOnly = false;
    if (request.param("action") == "1") {
      // A message sent is in both members' conversations, under one id: the
      // asker's own copy goes.
      for (const auto& conversation : state->conversations) {
        auto& messages = state->messages[conversation.msgid];
        auto it = std::find_if(messages.begin(), messages.end(),
                               [&](const platform::Value& m) { return platform::textOf(m, "ptid") == mid; });
        if (it == messages.end()) continue;
        if (conversation.reader != asking.uid) {
          othersOnly = true;
          continue;
        }
        messages.erase(it);
        state->deletedMessages.insert({asking.uid, mid});
        return boxesChanged(jsonAnswer(platform::Value{{"status", 1}}), true);
      }
      if (state->deletedMessages.count({asking.uid, mid})) return jsonAnswer(platform::Value{{"status", 1}});
    }
    if (request.param("action") == "0") {
      for (auto it = state->conversations.begin(); it != state->conversations.end(); ++it) {
        if (it->msgid != mid) continue;
        if (it->reader != asking.uid) return notYourMessages();
        state->conversations.erase(it);
        state->deletedConversations.insert({asking.uid, mid});
        return boxesChanged(jsonAnswer(platform::Value{{"status", 1}}), true);
      }
      if (state->deletedConversations.count({asking.uid, mid})) return jsonAnswer(platform::Value{{"status", 1}});
    }
    if (othersOnly) return notYourMessages();
    return jsonAnswer(platform::Value{{"status", 0}, {"msg", kDeleteFailedText}});
  });
  MemberMailbox box;
  box.unread = [state, lockedState](const std::string& uid) {
    const auto lock = lockedState();
    long long unread = 0;
    for (const auto& conversation : state->conversations)
      if (conversation.reader == uid) unread += platform::intValueOf(conversation.record, "newmsgNum");
    return unread;
  };
  return box;
}

}  // namespace vorn::portal
