/*
 * Shows one dealer's record as a block of lines and buttons heading a table of promotions, with a
 * map on the reverse side of the same area. The title bar is built first, then the record builds
 * the block and both sides once, and that build sends the first promotions request. Answers are
 * kept as pages in promotionPages_, from which the table derives its rows. Follow-up requests,
 * started by a tap or a drag, append further pages. mapViewShown_ records the visible side and
 * steers the back button, the map button and the swipe margin.
 */
#include "dealers/CarDealerViewController.h"

#include "core/DeviceChecks.h"
#include "core/LinkQuery.h"
#include "core/ParentViewController.h"
#include "core/Rgb.h"
#include "core/Theme.h"
#include "dealers/CarDealerMapView.h"
#include "dealers/DealerDialing.h"
#include "dealers/DealerItem.h"
#include "dealers/SmsPriceViewController.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/services/Pasteboard.h"
#include "platform/services/UsageAnalytics.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LongPressGestureRecognizer.h"
#include "platform/ui/MenuController.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextMetrics.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"
#include "ui/WebViewController.h"

namespace vorn {
namespace {

using platform::Color;

constexpr double kLineFontSize = 14;
constexpr double kLineX = 15;
constexpr double kLineWidth = 290;
constexpr double kLineGap = 15;
constexpr double kBlockBottomMargin = 13;
// Given back to the container when the information side returns; the map side uses 0.
constexpr int kNormalSwipeMargin = 160;
// Takes several bytes in UTF-8, so code that skips past it must use its byte length and not 1.
constexpr char kFullWidthColon[] = "：";
// The container's left edge, where swipe-back begins.
constexpr int kLeftEdge = 0;
constexpr char kOnlineUrlKey[] = "online_url";
constexpr char kPromotionTitleKey[] = "title";
constexpr char kPromotionDateKey[] = "date";
// The content area under the title bar, on the short and the tall screen.
constexpr double kDealerListShortHeight = 409;
constexpr double kDealerListTallHeight = 497;
// Where "暂无促销活动" sits under the block: lower on the tall screen.
constexpr double kNoPromotionsBelowBlock = 95;
// Half of the 88 points by which the tall list exceeds the short one (497 - 409).
constexpr double kNoPromotionsTallExtra = 44;

Color lineTextColor() { return byTheme(rgb(69, 69, 69), rgb(165, 175, 187)); }
Color separatorColor() { return byTheme(rgb(221, 221, 221), rgb(55, 57, 62)); }
// By night the grey of the promotions' header and hint is lighter than the
// usual 110,119,130, which does not read (under 3 to 1) on the header's 49,50,55.
Color promotionHintColor() { return byTheme(rgb(69, 69, 69), rgb(128, 137, 148)); }

// Uses the same font size, width and word wrapping as the labels of buildInfoLine, so the measured
// height is the one the label needs. Change one and the other has to follow.
platform::Size measuredLine(const std::string& text) {
  return platform::TextMetrics::sizeOfText(text, platform::Font::systemFont(kLineFontSize), {kLineWidth, 0},
                                           platform::LineBreakMode::WordWrap);
}

// A value of the record that is there and not null.
bool present(const platform::Value& record, const char* key) { return !platform::isNull(platform::valueFor(record, key)); }

// Climbs the chain of superviews, so it works however deep the view sits inside the cell; a view
// outside any cell gives null.
std::shared_ptr<platform::TableViewCell> cellHolding(const platform::View& view) {
  for (auto at = view.superview(); at; at = at->superview())
    if (auto cell = std::dynamic_pointer_cast<platform::TableViewCell>(at)) return cell;
  return nullptr;
}

}  // namespace

// ---- Building --------------------------------------------------------------------------------

void CarDealerViewController::setUpScreen() {
  // The title bar has to come first: getDealerInfo enables mapBtn_, which buildTitleBar creates.
  // The spinner started by buildLoadingView keeps turning until the first promotions answer
  // arrives.
  buildTitleBar();
  buildLoadingView();
  getDealerInfo(passedInfo_);
}

void CarDealerViewController::buildTitleBar() {
  auto self = platform::weakSelf(this).lock();
  TitleBar titleBar = makeTitleBar({}, self, &CarDealerViewController::doBack);
  titlebgImage_ = titleBar.bar;
  btn_back_ = titleBar.backButton;
  lab_title_ = makeLabel({63, 0, 190, kTitleBarHeight}, {.fontSize = 19, .text = dealerTitle_});
  titlebgImage_->addSubview(lab_title_);
  mapBtn_ = makeCustomButton({264, 5, 40, 40}, {.picture = kDealerMapButtonPicture, .tag = kDealerMapButtonTag}, self,
                             &CarDealerViewController::entryMapView);
  // There is nothing to put on the map yet; getDealerInfo enables the button once it accepts a
  // record.
  mapBtn_->setEnabled(false);
  titlebgImage_->addSubview(mapBtn_);
  view()->addSubview(titlebgImage_);
}

void CarDealerViewController::buildLoadingView() {
  loadingView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
      byTheme(platform::ActivityIndicatorViewStyle::Gray, platform::ActivityIndicatorViewStyle::White));
  loadingView_->setHidesWhenStopped(true);
  loadingView_->setCenter(view()->center());
  view()->addSubview(loadingView_);
  loadingView_->startAnimating();
}

platform::Value CarDealerViewController::dealerRecordOf(const ParsedAnswer& answer) {
  // Covers the keys this page reads from a record. Besides the visible lines these are the
  // extension for dialling, the position and name for the map pin, and the series id for the price
  // form. A key that the page starts to read has to be added here too.
  return membersOf(answer, {kDealerFullNameKey, kDealerTypeKey, kDealerAddressKey, kDealerTelephoneKey, kDealerValidKey,
                            kDealerExtKey, kDealerLatitudeKey, kDealerLongitudeKey, kDealerNameKey, kDealerSeriesIdKey});
}

void CarDealerViewController::getDealerInfo(const platform::Value& record) {
  // The table doubles as the mark that the page is built, so a second record is ignored and views,
  // separators and the first request are never doubled.
  if (!hasRecord(record) || dealerInfoTableView_) return;
  mapBtn_->setEnabled(true);
  if (moreLbl_) moreLbl_->setText(kDealerMorePromotions);
  dealerInfo_ = record;
  // The order matters: the block reads dealerInfo_, and buildContentViews installs the finished
  // block as the table's header. The request goes last because its answer touches the table.
  buildInfoBlock();
  buildContentViews();
  requestPromotions(0, false);
}

// The block's lines go one under the other, each 15 points under the
// separator of the line built before it; a line the record lacks is left out
// and takes no room.
void CarDealerViewController::buildInfoBlock() {
  // Starts with no height; the real one is known only after the buttons are placed below the last
  // line.
  dealerInfoTableHeaderView_ = platform::View::create({0, 0, 320, 0});
  dealerInfoTableHeaderView_->setBackgroundColor(Color::clear());
  auto lineText = [&](const char* prefix, const char* key) {
    return std::string(prefix) + platform::textOf(platform::valueFor(dealerInfo_, key));
  };
  // Handed by reference to each buildInfoLine call, which moves it on to where the next line
  // starts. A skipped line leaves it untouched, so the following one closes up.
  double y = kLineGap;
  if (present(dealerInfo_, kDealerFullNameKey))
    fullNameLbl_ = buildInfoLine(lineText(kDealerFullNamePrefix, kDealerFullNameKey), y,
                                 &CarDealerViewController::showCopyFullName).label;
  if (present(dealerInfo_, kDealerTypeKey))
    typeLbl_ = buildInfoLine(lineText(kDealerTypePrefix, kDealerTypeKey), y, nullptr).label;
  if (present(dealerInfo_, kDealerAddressKey))
    addressLbl_ = buildInfoLine(lineText(kDealerAddressPrefix, kDealerAddressKey), y,
                                &CarDealerViewController::showCopyAddress).label;
  if (present(dealerInfo_, kDealerTelephoneKey)) {
    const std::string text = lineText(kDealerTelephonePrefix, kDealerTelephoneKey);
    phoneNumberLbl_ = buildInfoLine(text, y, &CarDealerViewController::showCopyPhoneNum).label;
    // Keeps what follows the last full-width colon, so a line ending in "：555" gives "555". doCall
    // dials this text and not the label's. Without a telephone in the record it stays unset.
    finalPhoneNumStr_ = text.substr(text.rfind(kFullWidthColon) + std::string(kFullWidthColon).size());
    // Runs after phoneNumberLbl_ is set, since the badge is measured from that label's text and
    // centred on it.
    if (platform::intValueOf(dealerInfo_, kDealerValidKey) == 1) buildVerifiedBadge();
  }
  buildBlockButtons(y);
  platform::Rect frame = dealerInfoTableHeaderView_->frame();
  // The buttons are the lowest views, so they fix the height. If y came in as 63, they end at 96
  // and the block is 109 high; with no lines at all y is 15 and the height is 61.
  frame.size.height = callBtn_->frame().maxY() + kBlockBottomMargin;
  dealerInfoTableHeaderView_->setFrame(frame);
}

// Adds one text line with its separator and advances y past both. A text 17 points high at y 15
// ends at 32, its separator takes 47 to 48, and y becomes 63. A null showCopy makes a line that
// can't be copied.
CarDealerViewController::InfoLine CarDealerViewController::buildInfoLine(
    const std::string& text, double& y, void (CarDealerViewController::*showCopy)(platform::GestureRecognizer&)) {
  InfoLine line;
  line.label = makeLabel({kLineX, y, kLineWidth, measuredLine(text).height}, {.fontSize = kLineFontSize, .text = text});
  line.label->setNumberOfLines(0);
  line.label->setLineBreakMode(platform::LineBreakMode::WordWrap);
  dealerInfoTableHeaderView_->addSubview(line.label);
  if (showCopy) {
    // A button without a picture or text, exactly over the label and added after it, so the long
    // press lands on the button while the text shows through.
    line.copyButton = makeCustomButton(line.label->frame());
    auto press = std::make_shared<platform::LongPressGestureRecognizer>();
    press->addTarget(platform::weakSelf(this).lock(), showCopy);
    line.copyButton->addGestureRecognizer(press);
    dealerInfoTableHeaderView_->addSubview(line.copyButton);
  }
  line.separator = platform::ImageView::create({kLineX, line.label->frame().maxY() + kLineGap, kLineWidth, 1});
  dealerInfoTableHeaderView_->addSubview(line.separator);
  // receivedThemeChangeNotify colours the separators through this list; no colour is set here.
  separators_.push_back(line.separator);
  y = line.separator->frame().maxY() + kLineGap;
  return line;
}

// Ten points after the telephone's text, centred on its line; its colours are
// those of the theme it was built in.
void CarDealerViewController::buildVerifiedBadge() {
  // The 25 below is the label's left edge, 15, plus the ten-point gap. A text 120 points wide puts
  // the badge from 145 to 179.
  const double textWidth = measuredLine(phoneNumberLbl_->text()).width;
  verifiedBadge_ = platform::ImageView::create({textWidth + 25, 0, 34, 16});
  verifiedBadge_->setCenter({verifiedBadge_->center().x, phoneNumberLbl_->center().y});
  verifiedBadge_->setBackgroundColor(byTheme(rgb(255, 198, 0), rgb(194, 157, 28)));
  auto text = makeLabel({0, 0, 34, 16}, {.fontSize = 11,
                                          .alignment = platform::TextAlignment::Center,
                                          .text = kDealerVerifiedBadge,
                                          .textColor = byTheme(Color::white(), rgb(209, 216, 220))});
  text->setLineBreakMode(platform::LineBreakMode::TruncateTail);
  verifiedBadge_->addSubview(text);
  dealerInfoTableHeaderView_->addSubview(verifiedBadge_);
}

void CarDealerViewController::buildBlockButtons(double y) {
  auto self = platform::weakSelf(this).lock();
  // Both buttons are made without pictures; receivedThemeChangeNotify supplies them for the normal
  // and the pressed state. Two widths of 140 with a gap of 10 run from 15 to 305, the same edges
  // as the lines above.
  callBtn_ = makeCustomButton({15, y, 140, 33}, {}, self, &CarDealerViewController::doCall);
  askPriceBtn_ = makeCustomButton({165, y, 140, 33}, {}, self, &CarDealerViewController::entrySMS);
  dealerInfoTableHeaderView_->addSubview(callBtn_);
  dealerInfoTableHeaderView_->addSubview(askPriceBtn_);
}

void CarDealerViewController::buildContentViews() {
  const double height = byScreenHeight(kDealerListShortHeight, kDealerListTallHeight);
  // This container holds exactly two subviews, the table at index 0 and the map at index 1. flip
  // swaps them by those indexes, so anything else added here would upset the swap.
  animationView_ = platform::View::create({0, kTitleBarHeight, 320, height});
  animationView_->setBackgroundColor(Color::clear());
  view()->addSubview(animationView_);

  auto self = platform::weakSelf(this).lock();
  dealerInfoTableView_ = platform::TableView::create({0, 0, 320, height}, platform::TableViewStyle::Plain);
  dealerInfoTableView_->setSeparatorStyle(platform::TableViewCellSeparatorStyle::None);
  dealerInfoTableView_->setBackgroundColor(Color::clear());
  dealerInfoTableView_->setDataSource(std::static_pointer_cast<platform::TableViewDataSource>(self));
  dealerInfoTableView_->setDelegate(std::static_pointer_cast<platform::TableViewDelegate>(self));
  animationView_->addSubview(dealerInfoTableView_);

  mapView_ = CarDealerMapView::initWithFrame({0, 0, 320, height});
  // The information side shows first. The map view stays without a map until flipToMap gives it a
  // location and has it reload.
  mapView_->setHidden(true);
  animationView_->addSubview(mapView_);
  // The block already has its final height here, so the table can lay out its rows below it.
  dealerInfoTableView_->setTableHeaderView(dealerInfoTableHeaderView_);
}

void CarDealerViewController::viewWillAppear(bool animated) {
  ThemedScreen::viewWillAppear(animated);
  buildIfStillMissing();
  // A screen pushed over the map side gave the container its ordinary margin.
  if (mapViewShown_) setSwipeMargin(0);
}

void CarDealerViewController::buildIfStillMissing() {
  // The page may have been set up before passedInfo_ held a record. This picks up one that has
  // come since, and the table check makes further calls do nothing.
  if (hasRecord(passedInfo_) && !dealerInfoTableView_) getDealerInfo(passedInfo_);
}

// ---- Theme -----------------------------------------------------------------------------------

void CarDealerViewController::receivedThemeChangeNotify() {
  ThemedScreen::receivedThemeChangeNotify();
  paintTitleBar(*titlebgImage_);
  lab_title_->setTextColor(byTheme(Color::white(), rgb(209, 216, 220)));
  btn_back_->setAlpha(byTheme(1.0, 0.5));
  mapBtn_->setAlpha(byTheme(1.0, 0.5));
  // The theme can be applied before a record has built the block, and a record may lack some
  // lines, so each label may be null. The title bar's views above are used without a check and
  // therefore must exist before this runs.
  for (const auto& label : {fullNameLbl_, typeLbl_, addressLbl_, phoneNumberLbl_})
    if (label) label->setTextColor(lineTextColor());
  for (const auto& line : separators_) line->setBackgroundColor(separatorColor());
  if (askPriceBtn_) {
    askPriceBtn_->setImage(platform::Image::imageNamed(byTheme("Models_Info_Btn_Ask01", "Models_Info_Btn_Ask01_night")),
                           platform::ControlState::Normal);
    askPriceBtn_->setImage(platform::Image::imageNamed(byTheme("Models_Info_Btn_Ask02", "Models_Info_Btn_Ask02_night")),
                           platform::ControlState::Highlighted);
  }
  if (callBtn_) {
    callBtn_->setImage(platform::Image::imageNamed(byTheme("Models_Jing_Btn_Call01", "Models_Jing_Btn_Call01_black")),
                       platform::ControlState::Normal);
    callBtn_->setImage(platform::Image::imageNamed(byTheme("Models_Jing_Btn_Call02", "Models_Jing_Btn_Call02_black")),
                       platform::ControlState::Highlighted);
  }
}

// ---- Title bar -------------------------------------------------------------------------------

void CarDealerViewController::doBack() {
  // On the map side, back means back to the information; only from there does it pop the page. Two
  // presses are thus needed to leave from the map.
  if (mapViewShown_) {
    flipToInformation();
    return;
  }
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

void CarDealerViewController::entryMapView() {
  // Counted on each press, so the press that returns from the map counts as well.
  platform::services::UsageAnalytics::shared().event(kDealerMapEvent);
  if (mapViewShown_)
    flipToInformation();
  else
    flipToMap();
}

void CarDealerViewController::flipToMap() {
  buildIfStillMissing();
  if (!mapView_) return;
  // Translates the dealer's record into the one entry the map view understands, under that view's
  // own keys. Missing or null values are not copied, so a dealer without a position still flips to
  // a map, only without a pin.
  platform::Value entry = platform::dictionary();
  auto copy = [&](const char* from, const char* to) {
    if (present(dealerInfo_, from)) entry[to] = platform::valueFor(dealerInfo_, from);
  };
  copy(kDealerLatitudeKey, kMapEntryLatitudeKey);
  copy(kDealerLongitudeKey, kMapEntryLongitudeKey);
  copy(kDealerNameKey, kMapEntryNameKey);
  mapView_->setLocationList(platform::Value::array({entry}));
  // Rebuilding before the flip means the turn already reveals the new map, and the one from an
  // earlier visit is gone.
  mapView_->reloadAnnotation();
  flip(platform::AnimationOption::TransitionFlipFromRight, true);
}

void CarDealerViewController::flipToInformation() {
  buildIfStillMissing();
  if (!mapView_) return;
  flip(platform::AnimationOption::TransitionFlipFromLeft, false);
}

void CarDealerViewController::flip(unsigned transition, bool toMap) {
  platform::View::transitionWithView(animationView_, kDealerFlipSeconds,
                                     transition | platform::AnimationOption::CurveEaseInOut, [&] {
                                       // Brings the arriving side to the front. The callers choose
                                       // the direction from mapViewShown_, so swaps alternate and
                                       // each flip back restores the table to index 0. The hidden
                                       // flags follow toMap directly.
                                       animationView_->exchangeSubviewAt(0, 1);
                                       mapView_->setHidden(!toMap);
                                       dealerInfoTableView_->setHidden(toMap);
                                     });
  mapViewShown_ = toMap;
  // On the map an edge swipe would pan it; the page is left by flipping back first.
  setSwipeMargin(toMap ? 0 : kNormalSwipeMargin);
  // The button pictures the side a press would lead to, not the one being shown.
  mapBtn_->setImage(platform::Image::imageNamed(toMap ? kDealerInfoButtonPicture : kDealerMapButtonPicture),
                    platform::ControlState::Normal);
}

void CarDealerViewController::setSwipeMargin(int margin) {
  // Without a container there is no edge swipe to adjust, and the call does nothing.
  if (auto container = ParentViewController::containerOf(*this))
    container->refreshMarginWithSide(kLeftEdge, margin);
}

// ---- Copy menu -------------------------------------------------------------------------------

void CarDealerViewController::showCopyFullName(platform::GestureRecognizer& sender) {
  // A gesture target receives only its recogniser, so this and the two methods below each tie one
  // line's press to its label and copy action.
  showCopyMenu(sender, fullNameLbl_, &CarDealerViewController::performCopyFullName);
}

void CarDealerViewController::showCopyAddress(platform::GestureRecognizer& sender) {
  showCopyMenu(sender, addressLbl_, &CarDealerViewController::performCopyAddress);
}

void CarDealerViewController::showCopyPhoneNum(platform::GestureRecognizer& sender) {
  showCopyMenu(sender, phoneNumberLbl_, &CarDealerViewController::performCopyPhoneNum);
}

void CarDealerViewController::performCopyFullName() { copyLine(fullNameLbl_); }
void CarDealerViewController::performCopyAddress() { copyLine(addressLbl_); }
void CarDealerViewController::performCopyPhoneNum() { copyLine(phoneNumberLbl_); }

// A long press opens the menu once, as it begins; a tap recogniser would open it at once.
void CarDealerViewController::showCopyMenu(platform::GestureRecognizer& sender,
                                           const std::shared_ptr<platform::Label>& line,
                                           void (CarDealerViewController::*perform)()) {
  const bool tap = dynamic_cast<platform::TapGestureRecognizer*>(&sender) != nullptr;
  // A long press keeps reporting as the finger moves and lifts; without the state check each
  // report would open the menu again.
  if (!line || (!tap && sender.state() != platform::GestureRecognizerState::Began)) return;
  // The menu is shown on behalf of the first responder, so the page has to take that role before
  // the menu is made visible.
  becomeFirstResponder();
  auto& menu = platform::MenuController::sharedMenuController();
  // The menu is shared by the whole application. One still open from another line is taken down,
  // without animation, before its items and target change.
  menu.setMenuVisible(false, false);
  // The shared menu can outlive this page, so its item holds the page weakly; chosen after the
  // page is gone, it does nothing.
  menu.setMenuItems({{kDealerCopyTitle, [weak = platform::weakSelf(this), perform] {
                        if (auto page = weak.lock()) ((*page).*perform)();
                      }}});
  // The rectangle is converted into the table's coordinates because the table is passed as the
  // view it refers to. The two must agree, or the menu would point to the wrong spot once the
  // table is scrolled.
  menu.setTargetRect(line->convertRectToView(line->bounds(), dealerInfoTableView_.get()), dealerInfoTableView_);
  menu.setMenuVisible(true, true);
}

// The whole line goes to the pasteboard, its prefix included.
void CarDealerViewController::copyLine(const std::shared_ptr<platform::Label>& line) {
  if (line) platform::services::Pasteboard::general().setString(line->text());
}

// ---- Call and price inquiry ------------------------------------------------------------------

void CarDealerViewController::doCall() {
  platform::services::UsageAnalytics::shared().event(kDealerCallEvent);
  // Unset when the record had no telephone line; the press has been counted by then, but nothing
  // is dialled.
  if (!finalPhoneNumStr_) return;
  std::string number = *finalPhoneNumStr_;
  dialDealerTelephone(number, platform::textOf(dealerInfo_, kDealerExtKey), dialAlert_);
}

void CarDealerViewController::entrySMS() {
  platform::services::UsageAnalytics::shared().event(kDealerAskPriceEvent);
  auto form = std::make_shared<SmsPriceViewController>();
  form->setIsTitleReplacement(0);
  form->setSeriesNam(seriesName_);
  form->setCarName(carName_);
  form->setDealeraID(std::to_string(dealerId_));
  form->setCarID(std::to_string(carId_));
  // Read from the record the page was given, while the promotions request uses seriesId_. An empty
  // id is sent as "0", so the form always receives some text.
  const std::string seriesId = platform::plainTextOf(passedInfo_, kDealerSeriesIdKey);
  form->setSeriesID(seriesId.empty() ? "0" : seriesId);
  if (auto container = ParentViewController::containerOf(*this)) container->pushChildViewController(form);
}

// ---- Promotions ------------------------------------------------------------------------------

void CarDealerViewController::requestPromotions(std::size_t offset, bool followUp) {
  // Serves the first page and the later ones alike; followUp only decides which handler gets the
  // answer. The offset is the number of promotions already held, so after a first page of ten the
  // next request asks from offset 10. The cache is neither read nor written.
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Dealer, kDealerPromotionsPath),
                        requestParameters({{"r", kDealerPromotionsRoute},
                                           {"code", "json"},
                                           {"limit", std::to_string(kDealerPromotionsPage)},
                                           {"offset", std::to_string(offset)},
                                           {"did", std::to_string(dealerId_)},
                                           {"pserid", std::to_string(seriesId_)}}),
                        {.loadCache = false, .saveCache = false, .needAlert = true},
                        platform::weakCallback(this, [followUp](CarDealerViewController& page,
                                                                const ApiAnswer& answer,
                                                                const std::optional<ApiError>&) {
                          if (followUp)
                            page.morePromotionsArrived(answer);
                          else
                            page.firstPromotionsArrived(answer);
                        }));
}

// Anything but a non-empty list (a failure, bytes that are no JSON, another
// kind of value) leaves the dealer without promotions.
void CarDealerViewController::firstPromotionsArrived(const ApiAnswer& answer) {
  // Comes before the answer is examined, so the spinner also stops after a failure.
  loadingView_->stopAnimating();
  const auto parsed = parsedAnswer(answer);
  if (parsed && platform::isArray(*parsed) && !parsed->empty()) {
    // Replaces whatever was held, whereas follow-ups append. The pages must be in place before
    // reloadData, since the row count comes from them.
    promotionPages_ = {parsed};
    dealerInfoTableView_->reloadData();
    return;
  }
  showNoPromotions();
}

// Only arrays are stored as pages, so size() counts promotions. Pages of ten and four give 14.
std::size_t CarDealerViewController::promotionCount() const {
  std::size_t count = 0;
  for (const auto& page : promotionPages_) count += page->size();
  return count;
}

// Walks the pages, taking off the size of each one passed: with pages of ten and four, index 12
// becomes 2 in the second page. The reference points into a stored page, so it must not be kept
// beyond a change to promotionPages_.
const platform::Value& CarDealerViewController::promotionAt(std::size_t index) const {
  for (const auto& page : promotionPages_) {
    if (index < page->size()) return (*page)[index];
    index -= page->size();
  }
  // Static, so the reference returned for an index past the end stays valid after the call.
  static const platform::Value none;
  return none;
}

void CarDealerViewController::showNoPromotions() {
  // The label is made once and added once, however often this is called.
  if (noSalesInfoLbl_) return;
  noSalesInfoLbl_ = makeLabel({0, 0, kLineWidth, 16}, {.fontSize = kLineFontSize,
                                                       .alignment = platform::TextAlignment::Center,
                                                       .text = kDealerNoPromotions,
                                                       .textColor = promotionHintColor()});
  // Measured from the block's bottom edge: under a block 109 points high the hint is centred at
  // 204 on the short screen and at 248 on the tall one. As a subview of the table it scrolls with
  // the block.
  const double below = kNoPromotionsBelowBlock + (isTallScreen() ? kNoPromotionsTallExtra : 0);
  noSalesInfoLbl_->setCenter({dealerInfoTableView_->frame().width() / 2,
                              dealerInfoTableHeaderView_->frame().height() + below});
  dealerInfoTableView_->addSubview(noSalesInfoLbl_);
}

void CarDealerViewController::getMoreSaleInfo() {
  // Both the row's button and a drag near the end lead here. While one request is running a second
  // would ask for the same offset, and the same page would be appended twice.
  if (isLoading_) return;
  if (moreInfoLoadingView_) moreInfoLoadingView_->startAnimating();
  isLoading_ = true;
  requestPromotions(promotionCount(), true);
}

// A failed follow-up changes nothing, so the reader can try again.
void CarDealerViewController::morePromotionsArrived(const ApiAnswer& answer) {
  // Cleared before any of the returns below; otherwise one bad answer would block further loading
  // for good.
  isLoading_ = false;
  if (moreInfoLoadingView_) moreInfoLoadingView_->stopAnimating();
  const auto parsed = parsedAnswer(answer);
  if (!parsed || !platform::isArray(*parsed)) return;
  if (parsed->empty()) {
    // An empty page means the total is an exact multiple of the page size, so the count alone
    // can't show that the list has ended. The label's text records it, and updateMoreRow and
    // scrollViewDidEndDragging both read it there.
    if (moreLbl_) moreLbl_->setText(kDealerNoMorePromotions);
    dealerInfoTableView_->reloadData();
    return;
  }
  promotionPages_.push_back(parsed);
  dealerInfoTableView_->reloadData();
  // A page that isn't full is the last one. Four more after ten make 14, and updateMoreRow reaches
  // the same result from that total.
  if (parsed->size() % kDealerPromotionsPage != 0) {
    if (moreLbl_) moreLbl_->setText(kDealerNoMorePromotions);
    dealerInfoTableView_->reloadData();
  }
}

// Only a web address opens, and only the one the page keeps for the row.
void CarDealerViewController::entrySaleContent(platform::Control& sender) {
  // Cells are reused for different rows, so the button can't carry a row number of its own. The
  // row is looked up at the moment of the tap from the cell that holds the button.
  auto cell = cellHolding(sender);
  const auto path = cell ? dealerInfoTableView_->indexPathForCell(cell.get()) : std::nullopt;
  // The cast to an unsigned type is sound only after the negative check. The bound also excludes
  // the "more" row, whose index equals promotionCount().
  if (!path || path->row < 0 || static_cast<std::size_t>(path->row) >= promotionCount()) return;
  const std::string address =
      platform::plainTextOf(promotionAt(static_cast<std::size_t>(path->row)), kOnlineUrlKey);
  const std::string scheme = schemeOfAddress(address);
  if (scheme != "http" && scheme != "https") return;
  auto page = std::make_shared<WebViewController>();
  page->setTitleName(kDealerPromotionsTitle);
  page->setURL(address);
  if (auto container = ParentViewController::containerOf(*this)) container->pushChildViewController(page);
}

void CarDealerViewController::scrollViewDidEndDragging(platform::ScrollView& scrollView, bool) {
  // The label's text decides whether more may be asked for, so once it announces the end, dragging
  // no longer sends requests. Before the first rows exist there is no label and nothing happens.
  if (!moreLbl_ || moreLbl_->text() != kDealerMorePromotions || promotionCount() == 0) return;
  // Compares the content left below the top of the visible part with the page's height less 40. If
  // the page is 460 high and the content 900, loading starts when a drag ends at an offset of 480
  // or more.
  if (scrollView.contentSize().height - scrollView.contentOffset().y > view()->frame().height() - 40) return;
  getMoreSaleInfo();
}

// ---- Table -----------------------------------------------------------------------------------

int CarDealerViewController::numberOfSectionsInTableView(platform::TableView&) { return 1; }

int CarDealerViewController::numberOfRowsInSection(platform::TableView&, int) {
  const std::size_t count = promotionCount();
  // The extra row is the "more" row. With no promotions there are no rows at all, which leaves the
  // space under the block to the hint.
  return count == 0 ? 0 : static_cast<int>(count) + 1;
}

double CarDealerViewController::heightForRowAtIndexPath(platform::TableView&, const platform::IndexPath&) {
  return kDealerPromotionRowHeight;
}

double CarDealerViewController::heightForHeaderInSection(platform::TableView&, int) {
  return kDealerPromotionHeaderHeight;
}

std::shared_ptr<platform::View> CarDealerViewController::viewForHeaderInSection(platform::TableView&, int) {
  // Built anew on each call, so the band and its text take the theme in force at that moment.
  auto header = platform::View::create({0, 0, 320, kDealerPromotionHeaderHeight});
  auto band = platform::ImageView::create({0, 0, 320, kDealerPromotionHeaderHeight});
  band->setBackgroundColor(byTheme(rgb(250, 250, 250), rgb(49, 50, 55)));
  header->addSubview(band);
  header->addSubview(makeLabel({15, 7, 290, 16}, {.fontSize = kLineFontSize,
                                                  .text = kDealerPromotionsTitle,
                                                  .textColor = promotionHintColor()}));
  return header;
}

std::shared_ptr<platform::TableViewCell> CarDealerViewController::cellForRowAtIndexPath(
    platform::TableView& tableView, const platform::IndexPath& indexPath) {
  // Promotions fill rows 0 to count - 1 and the row after them is the "more" row: with 14
  // promotions, that is row 14.
  const auto row = static_cast<std::size_t>(indexPath.row);
  if (row < promotionCount()) return promotionCell(tableView, row);
  return moreCell(tableView);
}

// The row's look is that of the theme it was built in.
std::shared_ptr<platform::Button> CarDealerViewController::makeRowButton(int tag) const {
  // The button covers the whole row, so a tap anywhere on it counts, and its plain picture serves
  // as the row's background.
  const platform::Size size{320, kDealerPromotionRowHeight};
  auto button = makeCustomButton({0, 0, size.width, size.height}, {.tag = tag});
  const Color fill = byTheme(rgb(236, 236, 236), rgb(36, 37, 41));
  button->setImage(solidColorPicture(size, static_cast<float>(fill.red), static_cast<float>(fill.green),
                                     static_cast<float>(fill.blue), 1),
                   platform::ControlState::Normal);
  if (isDayTheme())
    setBtnHighlighted(*button, size, 0, 0, 0);
  else
    setBtnHighlightedWithPercent(*button, 0.3f, 55 / 255.f, 57 / 255.f, 62 / 255.f);
  return button;
}

std::shared_ptr<platform::TableViewCell> CarDealerViewController::promotionCell(platform::TableView& tableView,
                                                                                std::size_t index) {
  // A reused cell already has its views and comes back with an earlier row's content. The views
  // are therefore built only for a new cell, while the promotion's values are filled in below for
  // both.
  auto cell = tableView.dequeueReusableCellWithIdentifier(kDealerPromotionCellIdentifier);
  if (!cell) {
    cell = platform::TableViewCell::create(platform::TableViewCellStyle::Default, kDealerPromotionCellIdentifier);
    cell->setBackgroundColor(Color::clear());
    cell->contentView()->setBackgroundColor(Color::clear());
    // Added before the labels and the line, so that those are drawn over its solid fill.
    auto button = makeRowButton(kDealerPromotionButtonTag);
    button->addTarget(platform::weakSelf(this).lock(), &CarDealerViewController::entrySaleContent,
                      platform::ControlEvent::TouchUpInside);
    cell->contentView()->addSubview(button);
    cell->contentView()->addSubview(makeLabel(
        {15, 10, 290, 16},
        {.fontSize = kLineFontSize, .textColor = lineTextColor(), .tag = kDealerPromotionTitleTag}));
    cell->contentView()->addSubview(makeLabel({15, 38, 290, 15}, {.fontSize = 13,
                                                                   .alignment = platform::TextAlignment::Right,
                                                                   .textColor = byTheme(rgb(148, 148, 148),
                                                                                        rgb(110, 119, 130)),
                                                                   .tag = kDealerPromotionDateTag}));
    // Lies on the last point of the row's height, so adjoining rows are parted without adding to
    // the height.
    auto line = platform::ImageView::create({0, kDealerPromotionRowHeight - 1, 320, 1});
    line->setBackgroundColor(separatorColor());
    cell->contentView()->addSubview(line);
  }
  const platform::Value& promotion = promotionAt(index);
  // The cell offers no members for these labels, so they are found by the tags they were built
  // with. The casts give null if a tag leads to another kind of view, and the value is then not
  // set.
  auto title = std::dynamic_pointer_cast<platform::Label>(cell->contentView()->viewWithTag(kDealerPromotionTitleTag));
  auto date = std::dynamic_pointer_cast<platform::Label>(cell->contentView()->viewWithTag(kDealerPromotionDateTag));
  if (title && platform::isText(platform::valueFor(promotion, kPromotionTitleKey)))
    title->setText(platform::plainTextOf(promotion, kPromotionTitleKey));
  if (date && present(promotion, kPromotionDateKey)) date->setText(platform::plainTextOf(promotion, kPromotionDateKey));
  return cell;
}

std::shared_ptr<platform::TableViewCell> CarDealerViewController::moreCell(platform::TableView& tableView) {
  auto cell = tableView.dequeueReusableCellWithIdentifier(kDealerMoreCellIdentifier);
  if (!cell) {
    cell = platform::TableViewCell::create(platform::TableViewCellStyle::Default, kDealerMoreCellIdentifier);
    cell->setSelectionStyle(platform::TableViewCellSelectionStyle::None);
    cell->setBackgroundColor(Color::clear());
    cell->contentView()->setBackgroundColor(Color::clear());
    auto button = makeRowButton(kDealerMoreButtonTag);
    button->addTarget(platform::weakSelf(this).lock(), &CarDealerViewController::getMoreSaleInfo,
                      platform::ControlEvent::TouchUpInside);
    cell->contentView()->addSubview(button);
  }
  // Kept by the page and not by the cell, because the loading methods change both without knowing
  // which cell shows them, and because the label's text carries the state of the list. They are
  // null until the "more" row is first asked for, hence the checks elsewhere.
  if (!moreLbl_) {
    moreLbl_ = makeLabel({15, 0, 290, kDealerPromotionRowHeight}, {.fontSize = kLineFontSize,
                                                                    .alignment = platform::TextAlignment::Center,
                                                                    .textColor = lineTextColor(),
                                                                    .tag = kDealerMoreLabelTag});
    moreLbl_->setNumberOfLines(0);
    moreInfoLoadingView_ = platform::ActivityIndicatorView::initWithActivityIndicatorStyle(
        byTheme(platform::ActivityIndicatorViewStyle::Gray, platform::ActivityIndicatorViewStyle::White));
    moreInfoLoadingView_->setHidesWhenStopped(true);
    // Works out to x 60, to the left of the centred text and level with its middle.
    moreInfoLoadingView_->setCenter({320.0 / 2 - 100, moreLbl_->center().y});
  }
  // The page has one "more" label and spinner; they go with the row that shows them.
  if (moreLbl_->superview() != cell->contentView()) {
    // Adding a view to a new parent takes it out of the old one, so the label and spinner are
    // never in two cells. They go in after the button and so lie over its fill.
    cell->contentView()->addSubview(moreLbl_);
    cell->contentView()->addSubview(moreInfoLoadingView_);
  }
  // Runs for new and reused cells alike, so the button's state matches the list each time the row
  // is shown.
  if (auto button = std::dynamic_pointer_cast<platform::Button>(cell->contentView()->viewWithTag(kDealerMoreButtonTag)))
    updateMoreRow(*button);
  return cell;
}

// Fewer than a whole page of ten means the list is complete; once complete it stays so.
void CarDealerViewController::updateMoreRow(platform::Button& button) {
  // With 14 promotions the remainder is 4 and the list is complete. With 20 it is 0, which proves
  // nothing, so the label's text decides: an empty follow-up page has already marked the end
  // there, otherwise more is offered.
  if (promotionCount() % kDealerPromotionsPage != 0) {
    moreLbl_->setText(kDealerNoMorePromotions);
    // Disabling stops taps only; drags are stopped by the label's text, so both have to be set.
    button.setEnabled(false);
  } else if (moreLbl_->text() == kDealerNoMorePromotions) {
    button.setEnabled(false);
  } else {
    // A newly made label has no text yet and ends up here, which gives it the wording
    // scrollViewDidEndDragging looks for.
    moreLbl_->setText(kDealerMorePromotions);
    button.setEnabled(true);
  }
}

}  // namespace vorn
