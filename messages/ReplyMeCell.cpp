/*
 * Shows one ReplyCellModel as a table row: head picture, name, date, reply, quoted item and a
 * button that opens the source. initWithStyle creates the cell and runs build, which makes the
 * subviews with provisional frames; bindModel then fills them and asks for layout, and
 * layoutSubviews sets the final frames from the measured texts. heightForModel computes the row
 * height separately, so its widths, font sizes and constants must change together with those in
 * layoutSubviews. Theme changes arrive by notification and only recolour. Taps go to a weakly held
 * delegate.
 */
#include "messages/ReplyMeCell.h"

#include "core/DeviceChecks.h"
#include "core/Theme.h"
#include "messages/ReplyCellModel.h"
#include "net/BackgroundPicture.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/Button.h"
#include "platform/ui/EmojiLabel.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageDownloadCache.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;

// A picture 74 high plus 10 of spacing.
constexpr double kPictureSlot = 84;
// The height of enterButton_ at the bottom of the card; replyButton_ has its own fixed size in
// build.
constexpr double kReplyButtonHeight = 36;
const platform::EdgeInsets kRefCaps{10, 35, 10, 10};

// Only plain web addresses count as pictures of a reply.
bool counts(const std::string& address) { return address.rfind("http://", 0) == 0; }

// Used both for the visible labels and for measuring in fittedHeight, so the two can't drift apart
// in setup.
std::shared_ptr<platform::EmojiLabel> makeTextLabel(const platform::Rect& frame, double fontSize) {
  auto label = platform::EmojiLabel::create(frame);
  label->setFont(platform::Font::systemFont(fontSize));
  label->setBackgroundColor(Color::clear());
  return label;
}

// The height of a text laid out as the row's labels lay it out.
double fittedHeight(const std::string& text, double width, double fontSize) {
  // An empty text takes no room at all, whatever height a label would report for it.
  if (text.empty()) return 0;
  auto label = makeTextLabel({0, 0, width, 1000}, fontSize);
  label->setText(text);
  return label->sizeThatFits({width, 1000}).height;
}

}  // namespace

// Makes no subviews; a cell is usable only after build, so create it through initWithStyle.
ReplyMeCell::ReplyMeCell(platform::TableViewCellStyle style, const std::string& reuseIdentifier)
    : platform::TableViewCell(style, reuseIdentifier) {}

// Takes back the registration build made under this same pointer, which would otherwise outlive
// the cell.
ReplyMeCell::~ReplyMeCell() {
  platform::NotificationCenter::defaultCenter().removeObserver(static_cast<const void*>(this));
}

std::shared_ptr<ReplyMeCell> ReplyMeCell::initWithStyle(platform::TableViewCellStyle style,
                                                        const std::string& reuseIdentifier) {
  auto cell = std::make_shared<ReplyMeCell>(style, reuseIdentifier);
  // Kept out of the constructor because build calls shared_from_this, which needs a shared_ptr
  // that already owns the cell.
  cell->build();
  return cell;
}

void ReplyMeCell::build() {
  auto self = std::static_pointer_cast<ReplyMeCell>(shared_from_this());
  const double w = screenWidth();
  // Zero size until layoutSubviews knows the text heights; the same goes for the other views
  // created with an empty frame.
  bgView_ = platform::View::create({15, 15, 0, 0});
  contentView()->addSubview(bgView_);
  headImage_ = makeCustomButton({10, 10, 40, 40}, {}, self, &ReplyMeCell::headImageClicked);
  headImage_->layer().cornerRadius = 3;
  headImage_->setClipsToBounds(true);
  bgView_->addSubview(headImage_);
  usernameLabel_ = makeLabel({60, 10, 160, 15}, {.fontSize = 14});
  usernameLabel_->setUserInteractionEnabled(true);
  // The cell holds the label and the label its recognizer, so a strong pointer in the closure
  // would form a cycle and keep the cell alive.
  std::weak_ptr<ReplyMeCell> weak = self;
  usernameLabel_->addGestureRecognizer(std::make_shared<platform::TapGestureRecognizer>([weak](platform::GestureRecognizer&) {
    if (auto cell = weak.lock()) cell->headImageClicked();
  }));
  bgView_->addSubview(usernameLabel_);
  dateLabel_ = makeLabel({60, 37, 160, 13}, {.fontSize = 13});
  bgView_->addSubview(dateLabel_);
  replyButton_ = makeCustomButton({w - 90, 10, 50, 25}, {.title = kReplyButtonTitle, .titleFontSize = 14}, self,
                                  &ReplyMeCell::replyButtonClicked);
  replyButton_->layer().cornerRadius = 2;
  replyButton_->setClipsToBounds(true);
  bgView_->addSubview(replyButton_);
  contentLabel_ = makeTextLabel({10, 65, w - 50, 15}, 15);
  bgView_->addSubview(contentLabel_);
  contentImageView_ = platform::ImageView::create({});
  contentImageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
  bgView_->addSubview(contentImageView_);
  refView_ = platform::ImageView::create({});
  bgView_->addSubview(refView_);
  refContentLabel_ = makeTextLabel({10, 13, w - 70, 0}, 14);
  refView_->addSubview(refContentLabel_);
  refImageView_ = platform::ImageView::create({});
  refImageView_->setContentMode(platform::ContentMode::ScaleAspectFit);
  refView_->addSubview(refImageView_);
  enterButton_ = makeCustomButton({0, 0, w - 20, 25}, {.picture = kReplyArrowPicture, .titleFontSize = 14}, self,
                                  &ReplyMeCell::enterButtonClicked);
  enterButton_->setBackgroundColor(Color::clear());
  enterButton_->setTitleColor(Color::black(), platform::ControlState::Normal);
  bgView_->addSubview(enterButton_);
  line_ = platform::View::create({});
  bgView_->addSubview(line_);
  // Comes after all subviews exist, since usingTheme dereferences them without checks.
  usingTheme();
  platform::NotificationCenter::defaultCenter().addObserver(
      static_cast<const void*>(this), kThemeChangeNotify,
      platform::weakCallback(this, [](ReplyMeCell& cell, const platform::Notification&) { cell.usingTheme(); }));
}

// Sets colours and background pictures only, never texts or frames, so it can run at any time
// after build, with or without a model.
void ReplyMeCell::usingTheme() {
  const bool day = isDayTheme();
  const Color background = day ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41);
  setBackgroundColor(background);
  contentView()->setBackgroundColor(background);
  bgView_->setBackgroundColor(day ? Color::white() : Color::rgb255(49, 50, 55));
  usernameLabel_->setTextColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170));
  replyButton_->setTitleColor(day ? Color::white() : Color::rgb255(209, 216, 220), platform::ControlState::Normal);
  replyButton_->setBackgroundImage(
      platform::Image::imageWithColor(day ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 131, 168)),
      platform::ControlState::Normal);
  replyButton_->setBackgroundImage(
      platform::Image::imageWithColor(day ? Color::rgb255(46, 139, 189) : Color::rgb255(45, 109, 142)),
      platform::ControlState::Highlighted);
  dateLabel_->setTextColor(Color::rgb255(148, 148, 148));
  contentLabel_->setTextColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(104, 113, 124));
  refContentLabel_->setTextColor(Color::rgb255(152, 152, 152));
  // When the picture can't be loaded, refView_ keeps the one it had.
  if (auto picture = platform::Image::imageNamed(day ? kReplyRefPicture : kReplyRefNightPicture))
    refView_->setImage(picture->resizableImage(kRefCaps));
  line_->setBackgroundColor(day ? Color::rgb255(225, 223, 224) : Color::rgb255(36, 37, 41));
  enterButton_->setTitleColor(day ? Color::rgb255(69, 69, 69) : Color::rgb255(132, 132, 132),
                              platform::ControlState::Normal);
  enterButton_->setBackgroundImage(platform::Image::imageWithColor(day ? Color::white() : Color::rgb255(49, 50, 55)),
                                   platform::ControlState::Normal);
  enterButton_->setBackgroundImage(
      platform::Image::imageWithColor(day ? Color::rgb255(221, 221, 221) : Color::rgb255(55, 57, 62)),
      platform::ControlState::Highlighted);
}

// Expects a built cell. The frames are stale until the layout requested at the end has run.
void ReplyMeCell::bindModel(const std::shared_ptr<ReplyCellModel>& model) {
  model_ = model;
  // A null model is stored but the views keep their contents, and layoutSubviews leaves the frames
  // alone too.
  if (!model_) return;
  loadHead(model_->uIcon);
  usernameLabel_->setText(model_->uName);
  dateLabel_->setText(model_->replyTime);
  contentLabel_->setText(model_->replyContent);
  refContentLabel_->setText(model_->publishContent);
  if (!model_->replyImage.empty())
    contentImageView_->setImage(platform::Image::imageNamed(byTheme(kReplyHolderPicture, kReplyHolderNightPicture)));
  // The type codes are those of ReplyCellModel: "1" leads to an article, "2" and "3" both lead to
  // a thread.
  if (model_->type == "1") enterButton_->setTitle(kOpenArticleTitle, platform::ControlState::Normal);
  else if (model_->type == "2" || model_->type == "3")
    enterButton_->setTitle(kOpenThreadTitle, platform::ControlState::Normal);
  enterButton_->setImage(platform::Image::imageNamed(kReplyArrowPicture), platform::ControlState::Normal);
  // Needed on reuse, as the frames depend on the text heights and the arrow's place on the width
  // of the button title set above.
  setNeedsLayout();
}

// A reused row shows the placeholder until its own member's picture comes.
void ReplyMeCell::loadHead(const std::string& address) {
  headImage_->setBackgroundImage(platform::Image::imageNamed(kReplyHeadPlaceholder), platform::ControlState::Normal);
  // Raised before the address check, so that even a member without a usable address cancels the
  // earlier load. If a row takes load 4 and is then bound again as load 5, the picture for 4
  // arrives, finds headLoad_ at 5 and is dropped.
  const unsigned load = ++headLoad_;
  if (address.rfind("http://", 0) != 0 && address.rfind("https://", 0) != 0) return;
  std::weak_ptr<ReplyMeCell> weak = platform::weakSelf(this);
  auto show = [weak, load](std::shared_ptr<platform::Image> picture) {
    auto cell = weak.lock();
    if (cell && picture && cell->headLoad_ == load)
      cell->headImage_->setBackgroundImage(std::move(picture), platform::ControlState::Normal);
  };
  platform::ImageDownloadCache::sharedManager().downloadWithURL(
      address, nullptr,
      [show](std::shared_ptr<const platform::Bytes> picture, const std::string& error, platform::ImageCacheType, bool) {
        // A failed download leaves the placeholder in place.
        if (!picture || !error.empty()) return;
        // The lambda holds the shared bytes by value, so they live until the picture is decoded. A
        // picture that can't be decoded into an image is ignored by `show`.
        loadPictureInBackground(
            [picture] { return platform::Image::imageWithData(std::string(picture->begin(), picture->end())); }, show);
      });
}

// Reads nothing from a cell, just the model and the screen width. With texts 18 and 17 high and no
// pictures the row is 18 + 17 + 157 = 192; a reply picture makes it 276.
double ReplyMeCell::heightForModel(const ReplyCellModel& model) {
  const double w = screenWidth();
  const double r = fittedHeight(model.replyContent, w - 50, 15);
  const double q = fittedHeight(model.publishContent, w - 70, 14);
  const double p1 = counts(model.replyImage) ? kPictureSlot : 0;
  const double p2 = counts(model.publishImage) ? kPictureSlot : 0;
  // 157 is the card's top offset of 15, the fixed 106 that layoutSubviews puts into k, and the 36
  // of the bottom button.
  return r + q + p1 + p2 + 157;
}

void ReplyMeCell::layoutSubviews() {
  platform::TableViewCell::layoutSubviews();
  if (!model_) return;
  const double w = screenWidth();
  // Width and font size must match contentLabel_ as build made it, and the same call in
  // heightForModel; otherwise text is cut or the row leaves a gap.
  const double r = fittedHeight(model_->replyContent, w - 50, 15);
  contentLabel_->setFrame({10, 65, w - 50, r});
  const double contentBottom = 65 + r;
  double p1 = 0;
  if (counts(model_->replyImage)) {
    contentImageView_->setHidden(false);
    contentImageView_->setFrame({10, contentBottom + 5, 117, 74});
    p1 = kPictureSlot;
  } else {
    // Set on both paths because a reused row may still have the view showing from its previous
    // model.
    contentImageView_->setHidden(true);
  }
  const double q = fittedHeight(model_->publishContent, w - 70, 14);
  refContentLabel_->setFrame({10, 13, w - 70, q});
  double p2 = 0;
  if (counts(model_->publishImage)) {
    refImageView_->setFrame({10, 13 + q + 5, 117, 74});
    // Counted although the picture stays hidden, because heightForModel counts it too.
    p2 = kPictureSlot;
  }
  refView_->setFrame({10, contentBottom + 5 + p1, w - 50, q + 20 + p2});
  // The quoted item's picture is never shown; its slot stays empty.
  refImageView_->setHidden(true);
  // The top edge of the bottom button. 106 is the reply's top at 65, a gap of 5, the quote's own
  // padding of 20 and 16 below it. With texts of 18 and 17, k is 141 and the card 177 high, so it
  // ends at 192, exactly the row height.
  const double k = r + q + p1 + p2 + 106;
  bgView_->setFrame({15, 15, w - 30, k + kReplyButtonHeight});
  line_->setFrame({10, k - 0.5, w - 50, 0.5});
  enterButton_->setFrame({0, k, w - 30, kReplyButtonHeight});
  // Measured in size 14, the title size build gives this button.
  const double titleWidth = platform::TextMetrics::lineWidth(enterButton_->titleForState(platform::ControlState::Normal),
                                                             platform::Font::systemFont(14));
  auto arrow = platform::Image::imageNamed(kReplyArrowPicture);
  const double arrowWidth = arrow ? arrow->size().width : 0;
  // Pushes the title to the left and the arrow to the right end. For a screen 320 wide, a title of
  // 60 and an arrow of 10, the title's left inset is -(30 + 160 + 25) = -215, and the arrow's
  // insets are 320 - 30 - 10 - 20 = 260 on the left and -60 on the right.
  enterButton_->setTitleEdgeInsets({0, -(titleWidth / 2 + w / 2 + 25), 0, arrowWidth});
  enterButton_->setImageEdgeInsets({0, w - 30 - arrowWidth - 20, 0, -titleWidth});
}

// Reached from both the head picture and a tap on the name. As in the other two handlers, the
// delegate is locked for the call, and without one the tap does nothing.
void ReplyMeCell::headImageClicked() {
  if (auto d = delegate_.lock()) d->headImageClicked(*this);
}

void ReplyMeCell::replyButtonClicked(platform::Control&) {
  // Passes the member because the handler receives just a Control, while the delegate is given the
  // button itself.
  if (auto d = delegate_.lock()) d->replyButtonClicked(*this, *replyButton_);
}

void ReplyMeCell::enterButtonClicked(platform::Control&) {
  if (auto d = delegate_.lock()) d->enterButtonClicked(*this, *enterButton_);
}

}  // namespace vorn
