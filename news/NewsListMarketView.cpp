/*
 * Lays out one text row of the news list, with a title, a date and a dividing line, and opens its
 * article on a tap. init creates the views and gives them the colours of the current theme; show
 * then fills them from actionInfo_, which must hold the record by that time. An article found in
 * the read list and a fresh tap both lead to the same read colour.
 */
#include "news/NewsListMarketView.h"

#include "core/Theme.h"
#include "news/NewsListItem.h"
#include "platform/foundation/Date.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {

namespace {
}  // namespace

NewsListMarketView::NewsListMarketView(platform::ConstructionKey<NewsListMarketView>) {}

std::shared_ptr<NewsListMarketView> NewsListMarketView::init() {
  auto row = std::make_shared<NewsListMarketView>(platform::ConstructionKey<NewsListMarketView>{});
  // build needs the finished shared pointer, because the button target is taken from a weak
  // reference to the row.
  row->build();
  return row;
}

void NewsListMarketView::build() {
  titlelabel_ = makeLabel({10, 8, 320, 19}, {.fontSize = 15});
  addSubview(titlelabel_);

  datelabel_ = makeLabel({178, 41, 135, 14}, {.fontSize = 12, .alignment = platform::TextAlignment::Right});
  addSubview(datelabel_);

  // Covers the texts so that a tap anywhere on them counts, and ends at 59 to leave the last point
  // to the dividing line.
  clickbutton_ = makeCustomButton({0, 0, 320, 59});
  clickbutton_->addTarget(platform::weakSelf(this).lock(), &NewsListMarketView::btnClick,
                          platform::ControlEvent::TouchUpInside);
  setBtnHighlighted(*clickbutton_, {320, 59}, 150.0f / 255, 150.0f / 255, 150.0f / 255, 0.1f);
  addSubview(clickbutton_);

  lineImg_ = platform::ImageView::create({0, 59, 320, 1});
  addSubview(lineImg_);

  const bool day = isDayTheme();
  titlelabel_->setTextColor(day ? platform::Color::rgb255(69, 69, 69) : platform::Color::rgb255(165, 175, 187));
  datelabel_->setTextColor(day ? platform::Color::rgb255(148, 148, 148) : platform::Color::rgb255(110, 119, 130));
  lineImg_->setBackgroundColor(day ? platform::Color::rgb255(221, 221, 221) : platform::Color::rgb255(55, 57, 62));
}

void NewsListMarketView::show() {
  titlelabel_->setText(platform::plainTextOf(actionInfo_, kNewsTitleKey));
  datelabel_->setText(platform::formatDate(
      static_cast<double>(platform::intValueOf(actionInfo_, kNewsCreateDateKey)), kMarketRowDatePattern));
  // Replaces the unread colour set in build when the article is already in the read list.
  if (platform::hasKey(actionInfo_, kNewsIdKey) && isRead(platform::textOf(actionInfo_, kNewsIdKey))) changeTitleColor();
}

void NewsListMarketView::changeTitleColor() {
  titlelabel_->setTextColor(isDayTheme() ? platform::Color::rgb255(169, 169, 169) : platform::Color::rgb255(110, 119, 130));
}

void NewsListMarketView::btnClick() {
  if (tapOnlyOpensNewsSection()) return;
  // Without an id no article opens and the title keeps its colour.
  if (!platform::hasKey(actionInfo_, kNewsIdKey)) return;
  openArticle(addressBeforeQuery(platform::plainTextOf(actionInfo_, kNewsLinkKey)),
              platform::textOf(actionInfo_, kNewsIdKey), newsTypeOf(actionInfo_));
  // The row may go away during the delay; the weak reference then skips the colour change.
  std::weak_ptr<NewsListMarketView> weak = platform::weakSelf(this);
  platform::RunLoop::main().schedule(kReadColourDelay, [weak] {
    if (auto self = weak.lock()) self->changeTitleColor();
  });
}

}  // namespace vorn
