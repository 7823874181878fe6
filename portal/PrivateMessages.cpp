#include "portal/PrivateMessages.h"

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <mutex>
#include <string>
#include <vector>

#include "platform/foundation/Value.h"
#include "portal/DemoPortal.h"
#include "portal/JsonAnswer.h"

namespace vorn::portal {
namespace {

// The catalogue's members 60001 to 60014, by name.
const char* const kPartners[kDemoConversationCount] = {
    "江南小周", "驾驶者阿杰", "老陈爱自驾", "成都胖哥", "深圳车迷", "杭州小雨", "京城老刘",
    "羊城阿明", "周末去兜风", "十万公里",   "川藏线上", "奶爸开车", "新手小白", "改装达人"};
const char* const kLastMessages[] = {"周末一起去川西吗？", "保养的清单发你了，看看", "好的，到时候联系",
                                     "那家店的价格还不错", "谢谢分享！"};
// Unread counts of the conversations, in list order.
const int kUnread[kDemoConversationCount] = {2, 0, 12, 0, 1, 0, 0, 105, 0, 0, 3, 0, 0, 0};
// The newest message of the first conversation; each further one is an hour older.
constexpr long long kNewestDate = 1796860800;

// The members the hand-written fixtures know, beside the catalogue's.
struct KnownMember {
  const char* name;
  const char* uid;
};
const KnownMember kKnownMembers[] = {{"车友小王", "10001"}, {"沃恩车友", "10002"}, {"vornfan", "10003"},
                                     {"微博车友", "10004"}, {"山路车手", "20002"}, {"老司机", "20003"}};
// Ids of what is sent: conversations opened by a first message, and messages.
constexpr long long kFirstNewConversation = 5101;
constexpr long long kFirstSentMessage = 9000001;
// Who a message sent without a known member's name comes from.
constexpr char kDefaultSenderName[] = "沃恩车友";

struct Conversation {
  std::string msgid;
  platform::Value record;
};

struct State {
  std::mutex mutex;
  std::vector<Conversation> conversations;  // newest message first
  long long nextConversation = kFirstNewConversation;
  long long nextMessage = kFirstSentMessage;
  long long lastSent = 0;  // the date of the message sent last
  // The messages of each conversation, newest first.
  std::map<std::string, std::vector<platform::Value>> messages;
  // Messages on their way to the reader, newest first: they join their
  // conversation when the reader's client next asks for the unread count.
  std::map<std::string, std::vector<platform::Value>> arriving;
};

// The answer past a conversation's oldest message.
constexpr char kTopReachedText[] = "没有更多消息了";

// Two messages of the first conversation's member that arrive while the
// reader looks at it.
std::vector<platform::Value> arrivingMessages() {
  const std::string member = std::to_string(60001);
  std::vector<platform::Value> list;
  const char* const texts[] = {"到了给我打电话", "我已经出发了，二十分钟到"};
  for (int n = 0; n < 2; ++n)
    list.push_back(platform::Value{{"ptid", std::to_string(5001 * 100 + 27 - n)},
                                   {"type", "1"},
                                   {"username", kPartners[0]},
                                   {"headIcon", "/pic/88x88/member-" + member + ".jpg"},
                                   {"msgContent", texts[n]},
                                   {"date", std::to_string(kNewestDate + 600LL * (2 - n))}});
  return list;
}

// The first conversation holds 25 messages, the others three; they alternate
// between the other member ("type" "1") and the reader ("type" "2").
std::vector<platform::Value> demoMessages(int conversation) {
  const int count = conversation == 0 ? 25 : 3;
  std::vector<platform::Value> list;
  for (int n = 0; n < count; ++n) {
    const bool theirs = n % 2 == 0;
    const std::string member = std::to_string(60001 + conversation);
    list.push_back(platform::Value{
        {"ptid", std::to_string((5001 + conversation) * 100 + count - n)},
        {"type", theirs ? "1" : "2"},
        {"username", theirs ? kPartners[conversation] : "沃恩车友"},
        {"headIcon", theirs ? "/pic/88x88/member-" + member + ".jpg" : "/pic/88x88/member-10001.jpg"},
        {"msgContent", std::string(kLastMessages[n % 5]) + "（" + std::to_string(count - n) + "）"},
        {"date", std::to_string(kNewestDate - 600LL * n - 3600LL * conversation)}});
  }
  return list;
}

std::vector<Conversation> demoConversations() {
  std::vector<Conversation> list;
  for (int i = 0; i < kDemoConversationCount; ++i) {
    const std::string msgid = std::to_string(5001 + i);
    list.push_back({msgid, platform::Value{{"msgid", msgid},
                                           {"uId", std::to_string(60001 + i)},
                                           {"uName", kPartners[i]},
                                           {"headIcon", "/pic/88x88/member-" + std::to_string(60001 + i) + ".jpg"},
                                           {"msgContent", kLastMessages[i % 5]},
                                           {"date", std::to_string(kNewestDate - 3600LL * i)},
                                           {"newmsgNum", std::to_string(kUnread[i])}}});
  }
  return list;
}

std::optional<std::string> refusalOf(const std::string& text) {
  // The portal keeps web addresses out of private messages; a text holding
  // "失败" fails, so that a reader can see the failure path.
  if (text.find("http://") != std::string::npos || text.find("https://") != std::string::npos ||
      text.find("www.") != std::string::npos)
    return "站内信不能包含网址";
  if (text.find("失败") != std::string::npos) return "发送失败，请稍后再试";
  if (text.empty()) return "消息内容不能为空";
  return std::nullopt;
}

std::optional<std::string> recipientUid(const std::string& name, const MessageRecipientLookup& recipients) {
  for (const auto& member : kKnownMembers)
    if (name == member.name) return std::string(member.uid);
  if (recipients) return recipients(name);
  return std::nullopt;
}

// Keeps a sent message at the head of its conversation and the conversation
// at the head of the list (the mutex held); answers the message's id.
std::string keepSent(State& state, const std::string& name, const std::string& uid, const std::string& sender,
                     const std::string& senderName, const std::string& text, long long now) {
  auto conversation = std::find_if(state.conversations.begin(), state.conversations.end(), [&](const Conversation& c) {
    return platform::plainTextOf(c.record, "uName") == name;
  });
  if (conversation == state.conversations.end()) {
    const std::string msgid = std::to_string(state.nextConversation++);
    state.conversations.insert(state.conversations.begin(),
                               {msgid, platform::Value{{"msgid", msgid},
                                                       {"uId", uid},
                                                       {"uName", name},
                                                       {"headIcon", "/pic/88x88/member-" + uid + ".jpg"},
                                                       {"newmsgNum", "0"}}});
    conversation = state.conversations.begin();
  } else {
    std::rotate(state.conversations.begin(), conversation, conversation + 1);
    conversation = state.conversations.begin();
  }
  // Dated by the portal's clock, never before the message sent last.
  state.lastSent = std::max(now, state.lastSent + 1);
  const std::string date = std::to_string(state.lastSent);
  const std::string ptid = std::to_string(state.nextMessage++);
  conversation->record["msgContent"] = text;
  conversation->record["date"] = date;
  conversation->record["newmsgNum"] = "0";
  auto& messages = state.messages[conversation->msgid];
  messages.insert(messages.begin(), platform::Value{{"ptid", ptid},
                                                    {"type", "2"},
                                                    {"username", senderName},
                                                    {"headIcon", "/pic/88x88/member-" + sender + ".jpg"},
                                                    {"msgContent", text},
                                                    {"date", date}});
  return ptid;
}

}  // namespace

void PrivateMessages::install(DemoPortal& portal, MessageRecipientLookup recipients, MemberNameLookup names) {
  auto state = std::make_shared<State>();
  state->conversations = demoConversations();
  for (int i = 0; i < kDemoConversationCount; ++i)
    state->messages[state->conversations[static_cast<std::size_t>(i)].msgid] = demoMessages(i);
  state->arriving[state->conversations[0].msgid] = arrivingMessages();
  const DemoPortal* host = &portal;
  portal.addHandler(kMsgListPath, [state, host](const ReceivedRequest& request) {
    const long long page = platform::intValueOf(platform::Value(request.param("page")));
    platform::Value list = platform::Value::array();
    std::lock_guard<std::mutex> lock(state->mutex);
    const long long first = (page - 1) * kDemoConversationPage;
    for (long long i = first; page >= 1 && i < first + kDemoConversationPage &&
                              i < static_cast<long long>(state->conversations.size());
         ++i)
    {
      // Head pictures on the address the client reached the portal by.
      platform::Value record = state->conversations[static_cast<std::size_t>(i)].record;
      record["headIcon"] = host->addressFor(request) + platform::textOf(record, "headIcon");
      list.push_back(record);
    }
    return jsonAnswer(list);
  });
  portal.addHandler(kMsgContentByIdPath, [state, host](const ReceivedRequest& request) {
    const long long offset = platform::intValueOf(platform::Value(request.param("offset")));
    const long long limit = platform::intValueOf(platform::Value(request.param("limit")));
    platform::Value list = platform::Value::array();
    std::lock_guard<std::mutex> lock(state->mutex);
    auto found = state->messages.find(request.param("msgid"));
    if (found == state->messages.end() || offset < 0 || limit <= 0) return jsonAnswer(list);
    // Opening a conversation reads it.
    if (offset == 0)
      for (auto& conversation : state->conversations)
        if (conversation.msgid == found->first) conversation.record["newmsgNum"] = "0";
    const auto& messages = found->second;
    if (offset >= static_cast<long long>(messages.size()))
      return jsonAnswer(platform::Value::array({platform::Value{{"msg", kTopReachedText}}}));
    for (long long i = offset; i < offset + limit && i < static_cast<long long>(messages.size()); ++i) {
      platform::Value record = messages[static_cast<std::size_t>(i)];
      record["headIcon"] = host->addressFor(request) + platform::textOf(record, "headIcon");
      list.push_back(record);
    }
    return jsonAnswer(list);
  });
  // The messages that arrived since the last count join the conversation and
  // are counted once.
  portal.addHandler(kMsgNumByIdPath, [state](const ReceivedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    long long count = 0;
    auto arriving = state->arriving.find(request.param("msgId"));
    auto conversation = state->messages.find(request.param("msgId"));
    if (arriving != state->arriving.end() && conversation != state->messages.end()) {
      count = static_cast<long long>(arriving->second.size());
      conversation->second.insert(conversation->second.begin(), arriving->second.begin(), arriving->second.end());
      state->arriving.erase(arriving);
    }
    return jsonAnswer(platform::Value{{"status", 1}, {"msgNum", count}});
  });
  portal.addHandler(kSendMsgPath, [state, host, recipients, names](const ReceivedRequest& request) {
    const std::string name = request.param("uName");
    const auto uid = recipientUid(name, recipients);
    if (!uid) return jsonAnswer(platform::Value{{"status", 0}, {"msg", "该用户不存在"}});
    const std::string text = request.param("msgContent");
    if (auto refusal = refusalOf(text)) return jsonAnswer(platform::Value{{"status", 0}, {"msg", *refusal}});
    std::string sender = request.param("uid");
    if (sender.empty() || sender == "(null)") sender = "10001";
    std::string senderName = names ? names(sender) : std::string();
    if (senderName.empty()) senderName = kDefaultSenderName;
    const long long now = host->now();
    std::lock_guard<std::mutex> lock(state->mutex);
    const std::string ptid = keepSent(*state, name, *uid, sender, senderName, text, now);
    return jsonAnswer(platform::Value{{"status", 1},
                                      {"msg", "发送成功"},
                                      {"msgid", ptid},
                                      {"headIcon", host->addressFor(request) + "/pic/88x88/member-" + sender + ".jpg"}});
  });
  portal.addHandler(kDeleteMsgByIdPath, [state](const ReceivedRequest& request) {
    std::lock_guard<std::mutex> lock(state->mutex);
    if (request.param("action") == "1") {
      for (auto& [msgid, messages] : state->messages)
        for (auto it = messages.begin(); it != messages.end(); ++it) {
          if (platform::textOf(*it, "ptid") != request.param("mid")) continue;
          messages.erase(it);
          return jsonAnswer(platform::Value{{"status", 1}});
        }
    }
    if (request.param("action") == "0") {
      for (auto it = state->conversations.begin(); it != state->conversations.end(); ++it) {
        if (it->msgid != request.param("mid")) continue;
        state->conversations.erase(it);
        return jsonAnswer(platform::Value{{"status", 1}});
      }
    }
    return jsonAnswer(platform::Value{{"status", 0}, {"msg", "删除失败"}});
  });
}

}  // namespace vorn::portal
