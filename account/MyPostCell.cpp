/*
 * Lays out one thread row on a 320-point width and refills it from a record. initWithItem builds
 * the views, fills them and then paints the theme; building must come first, because filling
 * measures with the labels' own fonts and both later steps write to the views. updateWithItem only
 * refills, so a reused row keeps its views and its theme colours. The record in info_ supplies the
 * texts, the edit look and the index handed to the delegate, which is held weakly and may be gone.
 */
#include "account/MyPostCell.h"

#include "core/Theme.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Text.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

constexpr double kTitleWidth = 260;
// A title taller than two lines is cut to this height (two lines and an ellipsis).
constexpr double kTwoLinesBound = 36;
constexpr double kTwoLinesHeight = 38;
constexpr double kBoardWidth = 140;
constexpr double kBoardCutWidth = 100;
constexpr double kSmallLineY = 58;
constexpr double kMyPostEditShift = 36;
constexpr char kMyPostDeletePicture[] = "Forum_Mine_Btn_Delete01.png";
constexpr char kPictureMarkDay[] = "Models_Car_Picture.png";
constexpr char kPictureMarkNight[] = "Models_Car_Picture_black.png";

}  // namespace

MyPostCell::MyPostCell(const std::string& reuseIdentifier)
    : platform::TableViewCell(platform::TableViewCellStyle::Default, reuseIdentifier) {}

// Ends the theme observation that build() starts under this pointer.
MyPostCell::~MyPostCell() { platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this)); }

std::shared_ptr<MyPostCell> MyPostCell::initWithItem(const platform::Value& item, const std::string& reuseIdentifier) {
  // The cell needs a shared owner before build() runs, since build() takes a shared pointer to it
  // for the delete button's target.
  auto cell = std::make_shared<MyPostCell>(reuseIdentifier);
  cell->info_ = item;
  cell->build();
  cell->fill();
  cell->applyTheme();
  return cell;
}

void MyPostCell::build() {
  setBackgroundColor(Color::clear());
  content_ = platform::View::create({0, 0, 320, kMyPostCellHeight});
  content_->setBackgroundColor(Color::clear());
  contentView()->addSubview(content_);
  // The button waits just outside the left edge, from x -36 to 0. It is a child of contentView and
  // not of content_, so sliding the content does not move it; fill() places the two separately.
  btn_leftDel_ = makeCustomButton({-kMyPostEditShift, 0, kMyPostEditShift, kMyPostCellHeight});
  btn_leftDel_->setBackgroundColor(Color::clear());
  btn_leftDel_->setImage(platform::Image::imageNamed(kMyPostDeletePicture), platform::ControlState::Normal);
  btn_leftDel_->addTarget(std::static_pointer_cast<MyPostCell>(shared_from_this()), &MyPostCell::doLeftDel,
                          platform::ControlEvent::TouchUpInside);
  contentView()->addSubview(btn_leftDel_);

  // The height is 0 only until fill() measures the title, and 0 lines means the label sets no line
  // limit of its own.
  upNameLbl_ = makeLabel({15, 10, kTitleWidth, 0}, {.fontSize = 15});
  upNameLbl_->setNumberOfLines(0);
  content_->addSubview(upNameLbl_);
  lab_Elite_ = makeLabel({278, 12, 27, 16}, {.fontSize = 11, .alignment = platform::TextAlignment::Center});
  lab_Elite_->layer().cornerRadius = 2;
  lab_Elite_->setHidden(true);
  content_->addSubview(lab_Elite_);
  userNameLbl_ = makeLabel({15, kSmallLineY, kBoardWidth, 12}, {.fontSize = 12});
  content_->addSubview(userNameLbl_);
  timeLbl_ = makeLabel({15, kSmallLineY, 100, 12}, {.fontSize = 12});
  content_->addSubview(timeLbl_);
  replyLbl_ = makeLabel({240, kSmallLineY, 65, 12}, {.fontSize = 12, .alignment = platform::TextAlignment::Right});
  content_->addSubview(replyLbl_);
  // The x is a placeholder; fill() puts the mark behind the date.
  img_picFlag_ = platform::ImageView::create({0, 59, 12, 10});
  content_->addSubview(img_picFlag_);
  lineImg_ = platform::ImageView::create({0, kMyPostCellHeight - 1, 320, 1});
  content_->addSubview(lineImg_);

  // The callback holds the cell weakly, so the notification center does not keep a discarded row
  // alive.
  platform::NotificationCenter::defaultCenter().addObserver(
      this, kThemeChangeNotify,
      platform::weakCallback(this, [](MyPostCell& self, const platform::Notification&) { self.applyTheme(); }));
}

void MyPostCell::updateWithItem(const platform::Value& item) {
  info_ = item;
  fill();
}

void MyPostCell::fill() {
  const std::string title = platform::plainTextOf(info_, kMyPostTitle);
  double titleHeight = platform::TextMetrics::sizeOfText(title, upNameLbl_->font(),
                                                         {kTitleWidth, 0},
                                                         platform::LineBreakMode::CharWrap)
                           .height;
  // A measured height up to 36 is used as it is. A title measured at 54, for example, gets 38, and
  // the label's frame then does the cutting.
  if (titleHeight > kTwoLinesBound) titleHeight = kTwoLinesHeight;
  upNameLbl_->setFrame({15, 10, kTitleWidth, titleHeight});
  upNameLbl_->setText(title);

  const std::string board = platform::plainTextOf(info_, kMyPostBoard);
  userNameLbl_->setText(board);
  // A record without a date shows an empty label rather than a formatted zero.
  timeLbl_->setText(platform::hasKey(info_, kMyPostDate)
                        ? platform::formatDate(static_cast<double>(platform::intValueOf(info_, kMyPostDate)),
                                               kMyPostDatePattern)
                        : std::string());
  // The board name's real width decides where the date starts, so this has to come after the board
  // is known and before the date is placed.
  const double boardWidth =
      platform::TextMetrics::sizeOfText(board, userNameLbl_->font(), {kBoardWidth, 5000}, platform::LineBreakMode::WordWrap)
          .width;
  // A board wider than 100 points is cut there and the date starts at 15 + 100 = 115. A board 60
  // points wide puts the date at 15 + 60 + 8 = 83.
  if (boardWidth > kBoardCutWidth) {
    const auto frame = userNameLbl_->frame();
    userNameLbl_->setFrame({frame.x(), frame.y(), kBoardCutWidth, frame.height()});
    timeLbl_->setFrame({115, kSmallLineY, 100, 12});
  } else {
    timeLbl_->setFrame({15 + boardWidth + 8, kSmallLineY, 100, 12});
  }
  replyLbl_->setText(platform::replaceAll(kMyPostRepliesFormat, "%@", platform::plainTextOf(info_, kMyPostReplies)));

  // In the edit look the content moves right by 36 and the button fills the gap at x 0; otherwise
  // both go back. A record without this key leaves both where they are.
  if (platform::hasKey(info_, kMyPostEditing)) {
    const bool editing = platform::plainTextOf(info_, kMyPostEditing) == "1";
    content_->setFrame({editing ? kMyPostEditShift : 0, 0, 320, kMyPostCellHeight});
    btn_leftDel_->setFrame({editing ? 0 : -kMyPostEditShift, 0, kMyPostEditShift, kMyPostCellHeight});
  }
  showTypeMark();
  const bool picture = platform::hasKey(info_, kMyPostHasImage) && platform::intValueOf(info_, kMyPostHasImage) != 0;
  img_picFlag_->setImage(picture ? platform::Image::imageNamed(isDayTheme() ? kPictureMarkDay : kPictureMarkNight) : nullptr);
  // Reads the date label's frame, so it must follow the placing above. With the date at 83 the
  // mark lands at 83 + 100 + 5 = 188, after a cut board at 220.
  img_picFlag_->setFrame({timeLbl_->frame().maxX() + 5, 59, 12, 10});
}

void MyPostCell::showTypeMark() {
  struct Mark {
    const char* type;
    const char* text;
    Color day, night;
  };
  // Both themes' colours sit side by side and the choice between them is made when the mark is
  // shown.
  static const Mark kMarks[] = {
      {"0", "精华", Color::rgb255(53, 160, 217), Color::rgb255(61, 130, 167)},
      {"1", "活动", Color::rgb255(255, 136, 136), Color::rgb255(202, 117, 117)},
      {"2", "投票", Color::rgb255(255, 198, 0), Color::rgb255(194, 157, 28)},
  };
  // Shown first and hidden again below if no type matches, so a reused row cannot keep the mark of
  // its former thread.
  lab_Elite_->setHidden(false);
  // A missing type becomes an empty text, which equals none of the listed types and so ends in the
  // hidden case.
  const std::string type = platform::hasKey(info_, kMyPostType) ? platform::plainTextOf(info_, kMyPostType) : "";
  for (const Mark& mark : kMarks) {
    if (type != mark.type) continue;
    const bool day = isDayTheme();
    lab_Elite_->setText(mark.text);
    lab_Elite_->setBackgroundColor(day ? mark.day : mark.night);
    lab_Elite_->setTextColor(day ? Color::white() : Color::rgb255(209, 216, 220));
    return;
  }
  lab_Elite_->setText("");
  lab_Elite_->setBackgroundColor(Color::clear());
  lab_Elite_->setHidden(true);
}

// This is the index stored in the record, not the row's present place in the table, so the owner
// has to renew the records when rows move.
int MyPostCell::rowIndex() const { return static_cast<int>(platform::intValueOf(info_, kMyPostIndex)); }

void MyPostCell::doClickCell() {
  auto delegate = delegate_.lock();
  if (!delegate) return;
  // The exact comparison of doubles holds because fill() sets x from this same constant or to 0.
  // At 36 the row is in the edit look and a selection asks for deletion; otherwise it opens the
  // thread.
  if (content_->frame().x() == kMyPostEditShift)
    delegate->delCell(*this, rowIndex());
  else
    delegate->index(*this, rowIndex());
}

void MyPostCell::doLeftDel() {
  if (auto delegate = delegate_.lock()) delegate->delCell(*this, rowIndex());
}

void MyPostCell::applyTheme() {
  if (isDayTheme())
    whiteTheme();
  else
    blackTheme();
}

// Sets the same properties as blackTheme(), so a switch leaves no colour of the other theme
// behind. A property added to one belongs in the other too.
void MyPostCell::whiteTheme() {
  const Color row = Color::rgb255(236, 236, 236);
  setBackgroundColor(row);
  contentView()->setBackgroundColor(row);
  btn_leftDel_->setAlpha(1.0);
  upNameLbl_->setTextColor(Color::rgb255(69, 69, 69));
  for (const auto* small : {&userNameLbl_, &timeLbl_, &replyLbl_}) (*small)->setTextColor(Color::rgb255(148, 148, 148));
  lineImg_->setBackgroundColor(Color::rgb255(223, 223, 223));
}

void MyPostCell::blackTheme() {
  const Color row = Color::rgb255(36, 37, 41);
  setBackgroundColor(row);
  contentView()->setBackgroundColor(row);
  btn_leftDel_->setAlpha(0.6);
  upNameLbl_->setTextColor(Color::rgb255(165, 175, 187));
  // The loop goes over pointers to the members, which spares copying three shared pointers.
  for (const auto* small : {&userNameLbl_, &timeLbl_, &replyLbl_}) (*small)->setTextColor(Color::rgb255(110, 119, 130));
  lineImg_->setBackgroundColor(Color::rgb255(55, 57, 62));
}

}  // namespace vorn
