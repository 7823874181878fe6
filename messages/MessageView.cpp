/*
 * Builds one row of a conversation: the time, a head picture and a bubble of three stretched
 * pictures, mirrored between the two parties. Both initWithMsg() factories run layOut() once,
 * which fixes every frame from the measured text, and then request the head picture into the view
 * that layOut() made. A long press or double tap ends in doLongPressed(), which takes the menu and
 * the scroll view from the owner in mySuperViewController and places the menu by the bubble. The
 * pressed row's index is kept in one value shared by all rows.
 */
#include "messages/MessageView.h"

#include <algorithm>

#include "core/Theme.h"
#include "net/ZorbNetworking.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextMetrics.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Rect;

// The positions in the two Side tables count on this width: the own head starts at 280 and is 40
// wide, so it ends at 320.
constexpr double kRowWidth = 320;
constexpr double kMessageRowTextWidth = 160;
constexpr double kTimeWidth = 200;
constexpr double kMessageRowTextFontSize = 14;
constexpr double kTimeFontSize = 12;
constexpr double kOneLineHeight = 32;
constexpr double kShortBubbleHeight = 41;
constexpr double kBubblePadding = 25;
constexpr double kMessageRowHeadSide = 40;
constexpr double kHeadRaise = 3;
constexpr double kTextTop = 11;
constexpr double kSendingTextTop = 10;
constexpr double kPictureBottomCap = 19;

// One of the three pictures of a bubble. The middle ones have width 0 because layOut() gives them
// the width of the text.
struct Piece {
  const char* picture;
  double width;
  int leftCap;
};
// timeX and headX are left edges within the row; the bubble pieces are placed outward from the
// head.
struct Side {
  Piece left, middle, right;
  double timeX, headX;
};
const Side kTheirSide{{"Forum_Message_Dialogue01_Left.png", 16, 8},
                      {"Forum_Message_Dialogue01_Mid.png", 0, 3},
                      {"Forum_Message_Dialogue01_Right.png", 11, 6},
                      105,
                      5};
const Side kOwnSide{{"Forum_Message_Dialogue02_Left.png", 11, 8},
                    {"Forum_Message_Dialogue02_Mid.png", 0, 2},
                    {"Forum_Message_Dialogue02_Right.png", 16, 5},
                    118,
                    280};

// The day name, or the night one with "_night" before ".png".
std::string pictureName(const char* day) {
  std::string name = day;
  if (isDayTheme()) return name;
  // Cuts the last four characters, so each name must end in ".png":
  // "Forum_Message_Dialogue01_Mid.png" becomes "Forum_Message_Dialogue01_Mid_night.png".
  return name.substr(0, name.size() - 4) + "_night.png";
}

std::shared_ptr<platform::ImageView> pieceView(const Piece& piece) {
  auto view = platform::ImageView::create();
  if (auto picture = platform::Image::imageNamed(pictureName(piece.picture))) {
    // The stretch begins 19 points above the picture's bottom, so the lower edge keeps its shape
    // in tall bubbles: a height of 41 gives a cap of 22, and 19 or less gives 0.
    const int topCap = std::max(0, static_cast<int>(picture->size().height - kPictureBottomCap));
    view->setImage(picture->stretchableImage(piece.leftCap, topCap));
  }
  return view;
}

}  // namespace

// Starts at -1, which is no row; doLongPressed() writes through the reference.
int& selectedBubbleIndex() {
  static int index = -1;
  return index;
}

MessageView::MessageView(Key, int type) : _type(type) {}

MessageView::~MessageView() {
  ptid_.reset();
  // The request belongs to the image view, so it ends with the row. The check covers a row that
  // was never laid out.
  if (userImg_) cancelImageRequestOperation(*userImg_);
}

std::shared_ptr<MessageView> MessageView::initWithMsg(const std::string& msg, const std::string& date, int type,
                                                      std::optional<std::string> pTid, const std::string& headIcon) {
  // The row must be owned by a shared_ptr before layOut(), since addRecognizers() calls
  // shared_from_this(); that could not work from the constructor.
  auto view = std::make_shared<MessageView>(Key{}, type);
  view->ptid_ = std::move(pTid);
  view->layOut(msg, date, kTextTop);
  view->updateUserImg(headIcon);
  return view;
}

std::shared_ptr<MessageView> MessageView::initWithMsg(const std::string& msg, const std::string& date,
                                                      std::optional<std::string> pTid, const std::string& headIcon) {
  // Any type but kMessageTheirs takes the own side's layout; here the text sits one point higher,
  // at 10 instead of 11.
  auto view = std::make_shared<MessageView>(Key{}, kMessageSending);
  view->ptid_ = std::move(pTid);
  view->layOut(msg, date, kSendingTextTop);
  view->updateMySelfHeadIcon(headIcon);
  return view;
}

void MessageView::layOut(const std::string& msg, const std::string& date, double textTop) {
  const bool theirs = _type == kMessageTheirs;
  const Side& side = theirs ? kTheirSide : kOwnSide;
  // The text wraps at 160 points, and the width measured here becomes the middle piece's, so a
  // short message gets a narrow bubble.
  const auto textSize = platform::TextMetrics::sizeOfText(msg, platform::Font::systemFont(kMessageRowTextFontSize),
                                                          {kMessageRowTextWidth, 0}, platform::LineBreakMode::WordWrap);
  const double timeWidth = platform::TextMetrics::sizeOfText(date, platform::Font::systemFont(kTimeFontSize), {kTimeWidth, 0},
                                                platform::LineBreakMode::WordWrap)
                               .width;
  // Text up to 32 high gets the fixed 41-point bubble; from there it grows with the text, so 50
  // gives 75.
  const double height = textSize.height > kOneLineHeight ? textSize.height + kBubblePadding : kShortBubbleHeight;

  timeLabel_ = platform::Label::create({side.timeX, 15, timeWidth, 14});
  timeLabel_->setNumberOfLines(0);
  timeLabel_->setTextAlignment(platform::TextAlignment::Left);
  timeLabel_->setFont(platform::Font::systemFont(kTimeFontSize));
  timeLabel_->setBackgroundColor(Color::clear());
  timeLabel_->setTextColor(byTheme(Color::rgb255(148, 148, 148), Color::rgb255(110, 119, 130)));
  timeLabel_->setText(date);

  // The time label ends at 15 + 14 = 29, so the bubble's top is at 44.
  const double headTop = timeLabel_->frame().maxY() + 15;
  userImg_ = platform::ImageView::create({side.headX, headTop, kMessageRowHeadSide, kMessageRowHeadSide});
  userImg_->setContentMode(platform::ContentMode::ScaleAspectFit);
  userImg_->setBackgroundColor(Color::clear());
  userImg_->setImage(platform::Image::imageNamed(kMessageViewHeadPlaceholder));

  bubbleImgLeft_ = pieceView(side.left);
  bubbleModdile_ = pieceView(side.middle);
  bubbleImgRight_ = pieceView(side.right);
  if (theirs) {
    // Built from left to right, each piece overlapping the one before so that no gap shows. For
    // text 100 wide: left 58 to 74, middle 72 to 172, right 169 to 180.
    bubbleImgLeft_->setFrame(Rect(userImg_->frame().maxX() + 13, headTop, side.left.width, height));
    bubbleModdile_->setFrame(Rect(bubbleImgLeft_->frame().maxX() - 2, headTop, textSize.width, height));
    bubbleImgRight_->setFrame(Rect(bubbleModdile_->frame().maxX() - 3, headTop, side.right.width, height));
  } else {
    // Built from right to left, starting 10 points before the head. For text 100 wide: right 254
    // to 270, middle 157 to 257, left 149 to 160.
    const double rightEnd = userImg_->frame().minX() - 10;
    bubbleImgRight_->setFrame(Rect(rightEnd - side.right.width, headTop, side.right.width, height));
    const double middleEnd = bubbleImgRight_->frame().minX() + 3;
    bubbleModdile_->setFrame(Rect(middleEnd - textSize.width, headTop, textSize.width, height));
    const double leftEnd = bubbleModdile_->frame().minX() + 3;
    bubbleImgLeft_->setFrame(Rect(leftEnd - side.left.width, headTop, side.left.width, height));
  }
  auto head = userImg_->frame();
  // Raised only now, to 41, as the bubble pieces took their top from headTop.
  head.origin.y = bubbleModdile_->frame().minY() - kHeadRaise;
  userImg_->setFrame(head);

  msgLabel_ = platform::Label::create({0, textTop, textSize.width, textSize.height});
  msgLabel_->setNumberOfLines(0);
  msgLabel_->setTextAlignment(platform::TextAlignment::Left);
  msgLabel_->setFont(platform::Font::systemFont(kMessageRowTextFontSize));
  msgLabel_->setBackgroundColor(Color::clear());
  msgLabel_->setTextColor(theirs ? byTheme(Color::rgb255(69, 69, 69), Color::rgb255(165, 175, 187))
                                 : byTheme(Color::white(), Color::rgb255(209, 216, 220)));
  msgLabel_->setText(msg);
  // The label is a child of the middle piece, so its frame counts from that piece's corner.
  bubbleModdile_->addSubview(msgLabel_);

  bubbleBgView_ = platform::ImageView::create({0, 0, kRowWidth, bubbleModdile_->frame().maxY() + 15});
  bubbleBgView_->setBackgroundColor(Color::clear());
  auto frame = this->frame();
  // Only the size is set; the position is left as it was. A one-line bubble ends at 85, the
  // background at 100 and the row at 110.
  frame.size = {kRowWidth, bubbleBgView_->frame().height() + 10};
  setFrame(frame);

  addRecognizers();
  // The order is the stacking order: the background lies lowest, and the middle piece comes after
  // both ends so that their overlap does not cover the text.
  for (const auto& view : std::initializer_list<std::shared_ptr<platform::View>>{
           bubbleBgView_, bubbleImgLeft_, bubbleImgRight_, bubbleModdile_, userImg_, timeLabel_})
    addSubview(view);
}

void MessageView::addRecognizers() {
  auto self = std::static_pointer_cast<MessageView>(shared_from_this());
  auto longPress = std::make_shared<platform::LongPressGestureRecognizer>();
  longPress->addTarget(self, &MessageView::doLongPressed);
  addGestureRecognizer(longPress);
  auto doubleTap = std::make_shared<platform::TapGestureRecognizer>();
  doubleTap->setNumberOfTapsRequired(2);
  doubleTap->addTarget(self, &MessageView::doLongPressed);
  addGestureRecognizer(doubleTap);
}

std::string MessageView::getMsgLableText() const { return msgLabel_ ? msgLabel_->text() : std::string(); }

void MessageView::backToNormal() {
  // Rows of other types keep the background picture they have.
  if (_type == kMessageTheirs || _type == kMessageOwn) bubbleBgView_->setImage(nullptr);
}

// ---- Head pictures --------------------------------------------------------------------------

void MessageView::updateUserImg(const std::string& address) {
  // Held weakly, as an answer may come after the row is gone. A null picture leaves the
  // placeholder standing.
  std::weak_ptr<platform::ImageView> head = userImg_;
  setImageWithURLRequest(
      userImg_, pictureRequestWithURL(address), platform::Image::imageNamed(kMessageViewHeadPlaceholder), false, 0,
      std::nullopt,
      [head](const platform::net::HttpRequest*, const platform::net::HttpResponse*,
             std::shared_ptr<const platform::Image> image) {
        if (auto view = head.lock(); view && image) view->setImage(image);
      },
      [head](const platform::net::HttpRequest*, const platform::net::HttpResponse*, const platform::net::HttpError&) {
        // The placeholder stays after a failure and is dimmed to 0.7 at night.
        if (auto view = head.lock()) view->setAlpha(byTheme(1.0, 0.7));
      });
}

// Works as updateUserImg() does, but a failure leaves the head as it is, without dimming.
void MessageView::updateMySelfHeadIcon(const std::string& address) {
  std::weak_ptr<platform::ImageView> head = userImg_;
  setImageWithURLRequest(
      userImg_, pictureRequestWithURL(address), platform::Image::imageNamed(kMessageViewHeadPlaceholder), true, 0,
      std::nullopt,
      [head](const platform::net::HttpRequest*, const platform::net::HttpResponse*,
             std::shared_ptr<const platform::Image> image) {
        if (auto view = head.lock(); view && image) view->setImage(image);
      },
      [](const platform::net::HttpRequest*, const platform::net::HttpResponse*, const platform::net::HttpError&) {});
}

// ---- The menu --------------------------------------------------------------------------------

void MessageView::doLongPressed(platform::GestureRecognizer& recognizer) {
  const bool longPress = dynamic_cast<platform::LongPressGestureRecognizer*>(&recognizer) != nullptr;
  const auto state = recognizer.state();
  // A long press acts as soon as it is recognized, with the finger still down, and a double tap
  // when it ends; the other states of either gesture are passed over, so the menu opens once.
  if (longPress ? state != platform::GestureRecognizerState::Began : state != platform::GestureRecognizerState::Ended)
    return;
  auto owner = mySuperViewController.lock();
  if (!owner) return;
  owner->hideMenuview();
  auto scroll = owner->bubbleScrollView();
  if (!scroll) return;
  const Rect bubble = frame();
  const platform::Point offset = owner->getScrollViewOffSet();
  // Measured within the row but used in the scroll view, so it counts on rows standing at x 0.
  const double centreX = bubbleModdile_->frame().minX() + bubbleModdile_->frame().width() / 2;
  std::shared_ptr<platform::View> menu;
  // bubble.y() less the scroll offset is the row's distance from the visible top. Too near it, the
  // second menu goes to the row's lower end: for a row at 500, 110 high, and a menu 60 high, the
  // centre is 625. Otherwise the first menu goes to the row's top, with its centre at 520.
  if (bubble.y() - offset.y <= kMessageMenuTopMargin) {
    menu = owner->secondMenuView();
    if (!menu) return;
    menu->setCenter({centreX, bubble.y() + bubble.height() + menu->bounds().height() / 4});
  } else {
    menu = owner->menuView();
    if (!menu) return;
    menu->setCenter({centreX, bubble.y() + menu->bounds().height() / 3});
  }
  scroll->addSubview(menu);
  // The fallback is the middle of the visible part: scrolled to 480 in a view 400 high, the centre
  // is 680.
  if (!checkMenuViewCanBeSawOrNot(*menu)) menu->setCenter({menu->center().x, offset.y + scroll->bounds().height() / 2});
  View::animate(kMessageMenuFadeDuration, [menu] { menu->setAlpha(1.0); });
  // Reached only once a menu is up; the early returns above skip this write.
  selectedBubbleIndex() = owner->getBubbleIndex(*this);
}

bool MessageView::checkMenuViewCanBeSawOrNot(const platform::View& menu) {
  auto owner = mySuperViewController.lock();
  if (!owner) return false;
  auto scroll = owner->bubbleScrollView();
  if (!scroll) return false;
  const platform::Point offset = owner->getScrollViewOffSet();
  const Rect frame = menu.frame();
  // Both edges must lie strictly inside the visible part, so a menu that just touches the top or
  // bottom counts as not seen.
  return frame.minY() > offset.y && frame.maxY() < offset.y + scroll->bounds().height();
}

}  // namespace vorn
