#pragma once
// One message of the older conversation screen: a 320-point row with the time
// above, the writer's head picture at the left (the other member) or at the
// right (the member himself), and beside it a speech bubble of three
// stretchable pieces holding the text. A long press or a double tap places the
// screen's copy-and-delete menu next to the bubble and records the bubble's
// index as `selectedBubbleIndex`. The theme is taken once, when it is made.
#include <memory>
#include <optional>
#include <string>

#include "net/WriteKey.h"
#include "platform/ui/View.h"

namespace platform {
class GestureRecognizer;
class ImageView;
class Label;
class ScrollView;
}  // namespace platform

namespace vorn {

class MessageView;

inline constexpr char kMessageViewHeadPlaceholder[] = "Forum_Message_Head_Small02.png";
// Message sides.
inline constexpr int kMessageTheirs = 1;
inline constexpr int kMessageOwn = 2;
inline constexpr int kMessageSending = 0;
// A menu placed within this many points of the visible top goes below the bubble.
inline constexpr double kMessageMenuTopMargin = 45;
inline constexpr double kMessageMenuFadeDuration = 0.2;

// What a bubble asks of the screen that owns it.
class MessageViewOwner {
 public:
  virtual ~MessageViewOwner() = default;
  virtual void hideMenuview() = 0;
  virtual platform::Point getScrollViewOffSet() = 0;
  virtual std::shared_ptr<platform::View> menuView() = 0;
  virtual std::shared_ptr<platform::View> secondMenuView() = 0;
  virtual std::shared_ptr<platform::ScrollView> bubbleScrollView() = 0;
  virtual int getBubbleIndex(const MessageView& bubble) = 0;
};

// The index of the bubble last pressed, which the menu's copy and delete read.
int& selectedBubbleIndex();

class MessageView : public platform::View {
  struct Key {};

 public:
  // A message of the history, on its side (1 theirs, 2 own).
  static std::shared_ptr<MessageView> initWithMsg(const std::string& msg, const std::string& date, int type,
                                                  std::optional<std::string> pTid, const std::string& headIcon);
  // The member's own message being sent: no id yet, the text 10 points down.
  static std::shared_ptr<MessageView> initWithMsg(const std::string& msg, const std::string& date,
                                                  std::optional<std::string> pTid, const std::string& headIcon);

  MessageView(Key, int type);
  ~MessageView() override;
  std::string className() const override { return "MessageView"; }

  std::string getMsgLableText() const;
  void backToNormal();
  void doLongPressed(platform::GestureRecognizer& recognizer);
  void updateUserImg(const std::string& address);
  void updateMySelfHeadIcon(const std::string& address);
  bool checkMenuViewCanBeSawOrNot(const platform::View& menu);

  const std::optional<std::string>& ptid() const { return ptid_; }
  void setPtid(std::optional<std::string> ptid) { ptid_ = std::move(ptid); }
  // The key the message's send went under, for its resend (a bubble of the
  // member's own sent from this screen).
  const std::optional<WriteKey>& writeKey() const { return writeKey_; }
  void setWriteKey(WriteKey key) { writeKey_ = std::move(key); }
  void setMySuperViewController(std::weak_ptr<MessageViewOwner> owner) { mySuperViewController = std::move(owner); }
  int type() const { return _type; }

  const std::shared_ptr<platform::ImageView>& bubbleModdile() const { return bubbleModdile_; }
  const std::shared_ptr<platform::ImageView>& bubbleImgLeft() const { return bubbleImgLeft_; }
  const std::shared_ptr<platform::ImageView>& bubbleImgRight() const { return bubbleImgRight_; }
  const std::shared_ptr<platform::ImageView>& userImg() const { return userImg_; }
  const std::shared_ptr<platform::Label>& msgLabel() const { return msgLabel_; }
  const std::shared_ptr<platform::Label>& timeLabel() const { return timeLabel_; }
  const std::shared_ptr<platform::ImageView>& bubbleBgView() const { return bubbleBgView_; }

 private:
  void layOut(const std::string& msg, const std::string& date, double textTop);
  void addRecognizers();

  std::shared_ptr<platform::ImageView> bubbleBgView_;
  std::shared_ptr<platform::Label> msgLabel_;
  std::shared_ptr<platform::Label> timeLabel_;
  std::optional<std::string> ptid_;
  std::optional<WriteKey> writeKey_;
  int _type = kMessageTheirs;
  std::shared_ptr<platform::ImageView> userImg_;
  std::shared_ptr<platform::ImageView> bubbleModdile_;
  std::shared_ptr<platform::ImageView> bubbleImgLeft_;
  std::shared_ptr<platform::ImageView> bubbleImgRight_;
  std::weak_ptr<MessageViewOwner> mySuperViewController;
};

}  // namespace vorn
