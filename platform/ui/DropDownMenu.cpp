/*
 * Stacks one tappable row per item and slides the stack into a host view over a dimming view, and
 * back out again. A tap goes from the row to selectItemAtIndex, which passes the item's action to
 * close as its completion, so the action runs after the slide. open_ and moving_ gate these calls:
 * a slide starts only when none is running.
 */
#include "platform/ui/DropDownMenu.h"

#include <algorithm>

#include "platform/ui/EscapeKey.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Touch.h"

namespace platform {

namespace {

constexpr double kRowTextGap = 10;
constexpr double kRowTitleHeight = 22;
constexpr double kRowSubtitleHeight = 17;
constexpr double kRowSubtitleGap = 4;
// Distinct tags by which layoutSubviews finds the parts buildRows put in a row; the menu keeps
// pointers to the rows only.
constexpr std::int64_t kRowPictureTag = 3;
constexpr std::int64_t kRowTitleTag = 1;
constexpr std::int64_t kRowSubtitleTag = 2;

// One row of the menu: the item's picture, its title and under it the
// subtitle; a tap that ends inside the row selects it. The row itself shows
// nothing: its labels carry the texts.
class DropDownMenuRow : public View {
 public:
  explicit DropDownMenuRow(std::function<void()> onTap) : onTap_(std::move(onTap)) {
    setBackgroundColor(Color::clear());
  }
  std::string className() const override { return "DropDownMenuRow"; }
  void touchesBegan(const TouchSet&, const Event&) override { pressed_ = true; }
  void touchesCancelled(const TouchSet&, const Event&) override { pressed_ = false; }
  void touchesEnded(const TouchSet& touches, const Event&) override {
    bool inside = !touches.empty() && bounds().contains(touches.front()->locationInView(this));
    bool tapped = pressed_ && inside;
    pressed_ = false;
    if (tapped && onTap_) {
      // The action may make the menu drop this row, and onTap_ with it, so the row holds itself
      // until the call returns.
      auto keep = shared_from_this();
      onTap_();
    }
  }

 private:
  std::function<void()> onTap_;
  bool pressed_ = false;
};

}  // namespace

std::shared_ptr<DropDownMenuItem> DropDownMenuItem::initWithTitle(const std::string& title,
                                                                  const std::string& subtitle,
                                                                  std::shared_ptr<const Image> image,
                                                                  std::shared_ptr<const Image> highlightedImage,
                                                                  Action action) {
  auto item = std::make_shared<DropDownMenuItem>();
  item->title_ = title;
  item->subtitle_ = subtitle;
  item->image_ = std::move(image);
  item->highlightedImage_ = std::move(highlightedImage);
  item->action_ = std::move(action);
  return item;
}

DropDownMenu::DropDownMenu(std::vector<std::shared_ptr<DropDownMenuItem>> items) : items_(std::move(items)) {
  setBackgroundColor(Color::white());
  setClipsToBounds(true);
}

// Makes the rows afresh at each showing, so they carry the titles, fonts and colours set by then.
void DropDownMenu::buildRows() {
  for (const auto& row : rows_) row->removeFromSuperview();
  rows_.clear();
  // The menu owns its rows and each row its callback, so a strong pointer here would be a cycle
  // that keeps the menu alive.
  std::weak_ptr<DropDownMenu> weak = weakSelf(this);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    const auto& item = *items_[i];
    auto row = std::make_shared<DropDownMenuRow>([weak, i] {
      if (auto self = weak.lock()) self->selectItemAtIndex(i);
    });
    auto picture = std::make_shared<ImageView>(item.image(), item.highlightedImage());
    picture->setTag(kRowPictureTag);
    picture->setHidden(!item.image());
    row->addSubview(picture);
    auto title = Label::create();
    title->setTag(kRowTitleTag);
    title->setText(item.title());
    title->setFont(titleFont_);
    title->setTextColor(titleColor_);
    row->addSubview(title);
    auto subtitle = Label::create();
    subtitle->setTag(kRowSubtitleTag);
    subtitle->setText(item.subtitle());
    subtitle->setFont(Font::systemFont(kSubtitleFontSize));
    subtitle->setTextColor(subtitleColor_);
    row->addSubview(subtitle);
    addSubview(row);
    rows_.push_back(row);
  }
  setNeedsLayout();
}

void DropDownMenu::layoutSubviews() {
  View::layoutSubviews();
  const double width = bounds().width();
  // The picture sits at the left, centred in the row and moved by the image
  // offset; the texts start after the picture's column, the title above the
  // subtitle, the two centred as a block.
  const double textLeft = imageOffset_.x + kImageSide + kRowTextGap;
  // With no image offset and a width of 320, textLeft is 77 + 10 = 87 and textWidth 320 - 87 - 10
  // = 223; textTop is (87 - 43) / 2 = 22, which puts the subtitle at 22 + 22 + 4 = 48. The bound
  // of 0 keeps a narrow menu from a negative width.
  const double textWidth = std::max(0.0, width - textLeft - kRowTextGap);
  const double textTop = (kRowHeight - (kRowTitleHeight + kRowSubtitleGap + kRowSubtitleHeight)) / 2;
  for (std::size_t i = 0; i < rows_.size(); ++i) {
    auto& row = rows_[i];
    row->setFrame(Rect(0, static_cast<double>(i) * kRowHeight, width, kRowHeight));
    if (auto picture = std::dynamic_pointer_cast<ImageView>(row->viewWithTag(kRowPictureTag)); picture && picture->image()) {
      // The picture keeps its own size: one 77 high starts at (87 - 77) / 2 = 5, plus the offset.
      const Size size = picture->image()->size();
      picture->setFrame(Rect(imageOffset_.x, (kRowHeight - size.height) / 2 + imageOffset_.y, size.width, size.height));
    }
    if (auto title = row->viewWithTag(kRowTitleTag)) title->setFrame(Rect(textLeft, textTop, textWidth, kRowTitleHeight));
    if (auto subtitle = row->viewWithTag(kRowSubtitleTag))
      subtitle->setFrame(Rect(textLeft, textTop + kRowTitleHeight + kRowSubtitleGap, textWidth, kRowSubtitleHeight));
  }
}

void DropDownMenu::showInView(const std::shared_ptr<View>& host, double topBarBottom,
                              std::function<void()> completion) {
  if (!host || open_ || moving_) return;
  buildRows();
  Rect area = host->bounds();
  double height = static_cast<double>(items_.size()) * kRowHeight;
  dim_ = View::create(Rect(0, topBarBottom, area.width(), area.height() - topBarBottom));
  dim_->setBackgroundColor(Color::black());
  dim_->setAlpha(0);
  host->addSubview(dim_);
  Rect shown(0, topBarBottom, area.width(), height);
  // Three rows are 3 * 87 = 261 high, so under a bar ending at 64 the menu slides from y -197 to
  // 64.
  setFrame(shown.offsetBy(0, -height));
  host->addSubview(shared_from_this());
  std::weak_ptr<DropDownMenu> weak = weakSelf(this);
  // EscapeKey's list outlives the menu, so the closures hold it weakly. The list keeps the first
  // entry of a living view and ignores later ones, so these closures serve later showings too and
  // must read wayOut_ and isOpen() when called.
  EscapeKey::leavesBy(
      shared_from_this(),
      [weak] {
        auto menu = weak.lock();
        if (!menu) return;
        if (menu->wayOut_) menu->wayOut_();
        else menu->close();
      },
      [weak] {
        auto menu = weak.lock();
        return menu && menu->isOpen();
      });
  moving_ = true;
  // The callbacks hold the menu strongly until the animation ends; one whose number is no longer
  // current changes nothing.
  std::uint64_t generation = ++generation_;
  auto self = weakSelf(this).lock();
  auto dim = dim_;
  View::animate(kOpenDuration, [self, dim, shown] {
    dim->setAlpha(kDimmedAlpha);
    self->setFrame(shown);
  }, [self, generation, completion = std::move(completion)](bool) {
    if (self->generation_ != generation) return;
    self->moving_ = false;
    self->open_ = true;
    if (completion) completion();
  });
}

void DropDownMenu::close(std::function<void()> completion) {
  if (!open_ || moving_) {
    if (completion) completion();
    return;
  }
  // Cleared before the slide, so a second tap or the Escape key no longer finds the menu open.
  open_ = false;
  moving_ = true;
  std::uint64_t generation = ++generation_;
  auto self = weakSelf(this).lock();
  auto dim = dim_;
  Rect away = frame().offsetBy(0, -frame().height());
  View::animate(kOpenDuration, [self, dim, away] {
    if (dim) dim->setAlpha(0);
    self->setFrame(away);
  }, [self, dim, generation, completion = std::move(completion)](bool) {
    if (self->generation_ != generation) return;
    // The state is reset and both views are taken out before the completion runs, so it may show
    // the menu again.
    self->moving_ = false;
    self->removeFromSuperview();
    if (dim) dim->removeFromSuperview();
    if (self->dim_ == dim) self->dim_.reset();
    if (completion) completion();
  });
}

void DropDownMenu::selectItemAtIndex(std::size_t index) {
  if (!open_ || index >= items_.size()) return;
  auto item = items_[index];
  close([item] { item->perform(); });
}

}  // namespace platform
