// A message or a conversation the member deleted already (an earlier try the
// portal kept though its answer never came, or another of their devices) is
// deleted again from the screen that still shows it: the portal answers the
// delete of what its asker took out as done, and the bubble or the inbox row
// leaves.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "messages/MessageScreenFixture.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "net/WriteKey.h"
#include "portal/PrivateMessages.h"

namespace vorn::test {
namespace {

constexpr char kDeletingMember[] = "10001";

struct DeletedAgain {
  const char* name;
  // Opens the screen, and names what the member deletes on it: its id and
  // the parameters that delete it.
  std::function<platform::Value()> open;
  // The member's press on the screen.
  std::function<void(const std::string& id)> press;
  // Whether the screen still shows it.
  std::function<bool(const std::string& id)> shown;
};

class DeletedAlreadyTest : public MessageScreenTest {
 protected:
  void SetUp() override {
    MessageScreenTest::SetUp();
    signIn(kDeletingMember);
    open();
  }
  void TearDown() override {
    conversation_.reset();
    inbox_.reset();
    MessageScreenTest::TearDown();
  }
  // The delete sent from elsewhere, under a key of its own, and answered as done.
  void deletedElsewhere(const platform::Value& parameters) {
    bool answered = false;
    Vorn5APIClient::write(PortalHosts::url(PortalHost::Member, portal::kDeleteMsgByIdPath), parameters,
                          {.key = WriteKey::fresh()},
                          [&answered](const ApiAnswer& answer, const std::optional<ApiError>&) {
                            answered = true;
                            EXPECT_EQ(platform::plainTextOf(dictionaryOrEmpty(parsedAnswer(answer)), "status"), "1");
                          });
    ASSERT_TRUE(runUntil([&] { return answered; }));
  }
  static bool holds(const platform::Value& rows, const char* key, const std::string& id) {
    for (const auto& row : rows)
      if (platform::plainTextOf(row, key) == id) return true;
    return false;
  }

  std::shared_ptr<MessageContentController2> conversation_;
  std::shared_ptr<MessageViewController> inbox_;
};

TEST_F(DeletedAlreadyTest, WhatTheMemberDeletedAlreadyLeavesTheScreenWhenDeletedAgain) {
  const DeletedAgain cases[] = {
      {"a bubble of the conversation",
       [this] {
         conversation_ = openConversation("5001");
         const std::string ptid = platform::plainTextOf(conversation_->datasource()[0], "ptid");
         return platform::Value{{"id", ptid},
                                {"parameters", platform::Value{{"uid", kDeletingMember}, {"action", "1"}, {"mid", ptid}}}};
       },
       [this](const std::string&) {
         conversation_->tableView()->scrollToRowAtIndexPath({0, 0}, platform::TableViewScrollPosition::Top, false);
         auto cell = std::dynamic_pointer_cast<MessageContentCell>(conversation_->tableView()->cellForRowAtIndexPath({0, 0}));
         ASSERT_TRUE(cell);
         conversation_->deleteButtonClicked(*cell);
       },
       [this](const std::string& ptid) { return holds(conversation_->datasource(), "ptid", ptid); }},
      {"a conversation of the inbox",
       [this] {
         inbox_ = openInbox();
         const platform::Value& row = inbox_->datasource()[0];
         const std::string msgid = platform::plainTextOf(row, "msgid");
         return platform::Value{{"id", msgid},
                                {"parameters", platform::Value{{"uid", kDeletingMember},
                                                               {"action", "0"},
                                                               {"mid", msgid},
                                                               {"uName", platform::plainTextOf(row, "uName")}}}};
       },
       [this](const std::string&) {
         inbox_->commitEditingStyle(*inbox_->tableView(), platform::TableViewCellEditingStyle::Delete,
                                    {0, kFixedRowCount});
         ASSERT_TRUE(dialog());
         dialog()->tapButtonAtIndex(1);
       },
       [this](const std::string& msgid) { return holds(inbox_->datasource(), "msgid", msgid); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::Value opened = c.open();
    const std::string id = platform::plainTextOf(opened, "id");
    ASSERT_FALSE(id.empty());
    ASSERT_TRUE(c.shown(id));
    deletedElsewhere(platform::valueFor(opened, "parameters"));
    if (HasFatalFailure()) return;
    const std::size_t sent = portal().requestsTo(portal::kDeleteMsgByIdPath).size();
    c.press(id);
    if (HasFatalFailure()) return;
    ASSERT_TRUE(runUntil([&] { return portal().requestsTo(portal::kDeleteMsgByIdPath).size() > sent; }));
    EXPECT_TRUE(runUntil([&] { return !c.shown(id); })) << "it stays on the screen";
  }
}

}  // namespace
}  // namespace vorn::test
