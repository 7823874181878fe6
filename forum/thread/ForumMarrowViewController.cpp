/*
 * Builds a form for marking one thread as digest and posts the moderator's choices to the portal.
 * setUpScreen stacks the views from back to front, then asks the portal whether the reward section
 * should appear. Taps store the values to send in marrowLevel_, recommendFlag_ and scroe_, while
 * the ticks themselves record which options are chosen. entryEssence checks those choices, builds
 * the request and hands it to sendDigest, whose answer shows a notice and, on status 1, flags the
 * post for refreshing and goes back. The category list slides out from behind the category bar,
 * with a cover below it that closes it again.
 */
#include "forum/thread/ForumMarrowViewController.h"

#include "core/AppDelegate.h"
#include "core/DeviceChecks.h"
#include "core/ForumFlowState.h"
#include "core/ParentViewController.h"
#include "core/Theme.h"
#include "core/WriteOutcome.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Plist.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/EscapeKey.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "ui/ButtonPr.h"
#include "ui/ViewMakers.h"

namespace vorn {
namespace {

using platform::Color;
using platform::Rect;

// Holds a one-point line at the top and at the bottom with the 256-point category scroller between
// them: 1 + 256 + 1 = 258.
constexpr double kListHeight = 258;
// Equals the bottom edge of the category bar, 66 + 50 = 116, so the open list hangs directly below
// it. Moving or resizing the bar means changing this too.
constexpr double kListOpenY = 116;
constexpr double kFamilyRow = 40;
constexpr double kMarkerSeconds = 0.3;
constexpr char kCheckImage[] = "Forum_Operation_Btn_Check.png";
// The order ties the titles to the data: a title's index becomes its button's tag and then the
// index into marrowListInfo_, so it must follow the order of the families in the resource.
const char* const kFamilyTitles[] = {"爱车一族", "走南闯北", "时尚生活", "其他分类"};

std::shared_ptr<platform::View> line(const Rect& frame, const Color& color) {
  auto view = platform::View::create(frame);
  view->setBackgroundColor(color);
  return view;
}

}  // namespace

std::shared_ptr<ForumMarrowViewController> ForumMarrowViewController::initWithFrame(const platform::Rect& frame,
                                                                                    const std::string& postId) {
  auto screen = std::make_shared<ForumMarrowViewController>();
  screen->frame_ = frame;
  screen->post_ID_ = postId;
  // A file that cannot be read, or whose root is not an array, leaves marrowListInfo_ as the empty
  // array it starts with.
  if (auto table = platform::readPlistFile(platform::resourcePath(kMarrowListResource)); table && platform::isArray(*table))
    screen->marrowListInfo_ = *table;
  return screen;
}

// ---- Building ---------------------------------------------------------------------

void ForumMarrowViewController::setUpScreen() {
  day_ = isDayTheme();
  auto root = view();
  // A frame without width is ignored and the view keeps the one it has.
  if (frame_.width() > 0) root->setFrame(frame_);
  root->setBackgroundColor(day_ ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41));
  addRecommendation();
  addReward();
  addSubmit();
  addChangView();
  addCategoryBar();
  addTitleBar();
  ISHideScroView();
}

void ForumMarrowViewController::addTitleBar() {
  auto root = view();
  auto status = line({0, -20, 320, 20}, day_ ? Color::rgb255(53, 160, 217) : Color::rgb255(62, 132, 170));
  root->addSubview(status);
  TitleBar bar = makeTitleBar({.title = kDigestTitle, .titleWidth = 170}, platform::weakSelf(this).lock(),
                              &ForumMarrowViewController::doBack);
  titleBar_ = bar.bar;
  backButton_ = bar.backButton;
  backButton_->setAlpha(day_ ? 1.0 : 0.5);
  titleLabel_ = bar.title;
  titleLabel_->setTextColor(day_ ? Color::white() : Color::rgb255(209, 216, 220));
  root->addSubview(titleBar_);
}

void ForumMarrowViewController::addCategoryBar() {
  auto root = view();
  // An opaque backing from y 0 to 116. The list passes behind it on its way between the closed and
  // open positions and would otherwise be seen crossing the area around the bars.
  root->addSubview(line({0, 0, 320, 116}, day_ ? Color::rgb255(236, 236, 236) : Color::rgb255(36, 37, 41)));
  typeBar_ = platform::Button::create({0, 66, 320, 50});
  typeBar_->setBackgroundColor(day_ ? Color::rgb255(244, 244, 244) : Color::rgb255(55, 57, 62));
  typeBar_->addTarget(platform::weakSelf(this).lock(), &ForumMarrowViewController::changBtn_cilked,
                      platform::ControlEvent::TouchUpInside);
  root->addSubview(typeBar_);
  typeLabel_ =
      makeLabel({15, 0, 260, 50}, {.fontSize = 15,
                                   .text = kDigestChooseTypeText,
                                   .textColor = day_ ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187)});
  // Lets a tap on the text reach typeBar_, which carries the handler.
  typeLabel_->setUserInteractionEnabled(false);
  typeBar_->addSubview(typeLabel_);
  triangle_ =
      makeThemedImageView({290, 21, 16, 10}, {.day = "5.0_City_Btn_Down.png", .night = "5.0_City_Btn_Down_night.png"});
  typeBar_->addSubview(triangle_);
}

void ForumMarrowViewController::addChangView() {
  auto root = view();
  const Color panelLine = day_ ? Color::rgb255(223, 223, 223) : Color::black();
  // Starts below the category bar, so the bar can still be tapped while the list is open. The
  // cover ends at y 548 on a tall screen (116 + 432) and at 460 otherwise (116 + 344).
  packUpButton_ = platform::Button::create({0, kListOpenY, 320, isTallScreen() ? 432.0 : 344.0});
  packUpButton_->setHidden(true);
  packUpButton_->addTarget(platform::weakSelf(this).lock(), &ForumMarrowViewController::PackUpView,
                           platform::ControlEvent::TouchUpInside);
  root->addSubview(packUpButton_);
  // The shade under the open list closes it at a tap beside the list, and at Escape.
  platform::EscapeKey::leavesBy(packUpButton_,
                                platform::weakCallback(this, [](ForumMarrowViewController& page) { page.PackUpView(); }));

  // The closed position spans y -258 to 0, just above the view. isListOpen tells open from closed
  // by this y alone, so no separate flag has to be kept in step.
  listPanel_ = line({0, -kListHeight, 320, kListHeight}, day_ ? Color::rgb255(236, 236, 236) : Color::rgb255(55, 57, 62));
  listPanel_->setUserInteractionEnabled(true);
  root->addSubview(listPanel_);
  auto self = std::static_pointer_cast<ForumMarrowViewController>(platform::weakSelf(this).lock());
  for (int i = 0; i < 4; ++i) {
    auto family = platform::Button::create({0, kFamilyRow * i, 320, kFamilyRow});
    // The tag is the family index that button_cilked reads back.
    family->setTag(i);
    family->setTitle(kFamilyTitles[i], platform::ControlState::Normal);
    family->titleLabel()->setFont(platform::Font::systemFont(14));
    family->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Left);
    family->setTitleEdgeInsets({0, 15, 0, 0});
    family->addTarget(self, &ForumMarrowViewController::button_cilked, platform::ControlEvent::TouchUpInside);
    listPanel_->addSubview(family);
    familyButtons_.push_back(family);
  }
  familyMarker_ = line({0, 0, 3, kFamilyRow}, day_ ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170));
  listPanel_->addSubview(familyMarker_);
  const double thin = day_ ? 1 : 0.5;
  // Four rows need five lines, at y 0, 40, 80, 120 and 160.
  for (int i = 0; i <= 4; ++i) listPanel_->addSubview(line({0, kFamilyRow * i, 320, thin}, panelLine));
  // Subtracting the thickness makes the line end at x 160, where the category scroller begins, in
  // both themes.
  listPanel_->addSubview(line({160 - thin, 0, thin, kListHeight}, panelLine));
  // Covers the vertical line beside the chosen family in the colour shared by that row and the
  // category pane, so the two look joined. Starting at y 1 with height 39 spares the horizontal
  // line at the top of the row.
  dividerPatch_ = line({158, 1, 3, 39}, day_ ? Color::rgb255(236, 236, 236) : Color::rgb255(49, 50, 55));
  listPanel_->addSubview(dividerPatch_);
  listPanel_->addSubview(line({0, kListHeight - thin, 320, thin}, panelLine));
  // Family 0 is shown first, in agreement with the marker and the patch, which were both placed at
  // row 0.
  paintFamilies(0);
  fillCategories(0, false);
}

// Repaints the whole column on each call, so the previously chosen row loses its highlight without
// being remembered.
void ForumMarrowViewController::paintFamilies(int chosen) {
  for (int i = 0; i < static_cast<int>(familyButtons_.size()); ++i) {
    const bool on = i == chosen;
    familyButtons_[i]->setBackgroundColor(
        day_ ? (on ? Color::rgb255(236, 236, 236) : Color::rgb255(244, 244, 244))
             : (on ? Color::rgb255(49, 50, 55) : Color::rgb255(55, 57, 61)));
    familyButtons_[i]->setTitleColor(
        day_ ? (on ? Color::rgb255(53, 160, 217) : Color::rgb255(69, 69, 69))
             : (on ? Color::rgb255(61, 132, 170) : Color::rgb255(165, 175, 187)),
        platform::ControlState::Normal);
  }
}

// Replaces the category pane with one for the given family. A fresh scroller drops the old buttons
// together with the scroll position. `rebuilt` changes nothing but the pressed text colour: false
// for the first fill, true after a family was tapped.
void ForumMarrowViewController::fillCategories(int family, bool rebuilt) {
  if (categoryScroll_) categoryScroll_->removeFromSuperview();
  categoryScroll_ = platform::ScrollView::create({160, 1, 160, 256});
  categoryScroll_->setBackgroundColor(day_ ? Color::rgb255(236, 236, 236) : Color::rgb255(49, 50, 55));
  listPanel_->addSubview(categoryScroll_);
  const platform::Value& list = platform::valueFor(platform::valueAt(marrowListInfo_, family), "list");
  // A family whose "list" is not an array gives an empty pane.
  const std::size_t count = platform::isArray(list) ? list.size() : 0;
  auto self = std::static_pointer_cast<ForumMarrowViewController>(platform::weakSelf(this).lock());
  for (std::size_t row = 0; row < count; ++row) {
    auto category = platform::Button::create({15, kFamilyRow * row, 145, kFamilyRow});
    // The tag is a row within this family only. changLast combines it with chosenFamily_ to find
    // the entry.
    category->setTag(static_cast<int>(row));
    category->setTitle(platform::plainTextOf(list[row], "name"), platform::ControlState::Normal);
    category->titleLabel()->setFont(platform::Font::systemFont(14));
    category->setContentHorizontalAlignment(platform::ControlContentHorizontalAlignment::Left);
    category->setTitleColor(day_ ? Color::rgb255(69, 69, 69) : Color::rgb255(110, 119, 130),
                            platform::ControlState::Normal);
    category->setTitleColor(rebuilt ? (day_ ? Color::rgb255(240, 240, 240) : Color::rgb255(74, 80, 87))
                                    : Color::rgb255(162, 218, 247),
                            platform::ControlState::Highlighted);
    category->addTarget(self, &ForumMarrowViewController::changLast, platform::ControlEvent::TouchUpInside);
    categoryScroll_->addSubview(category);
  }
  // Eight categories give 8 * 40 = 320 points, more than the 256 visible, so the pane scrolls; six
  // give 240 and fit.
  categoryScroll_->setContentSize({160, kFamilyRow * count});
  // Must change together with the buttons, or changLast would look up a tapped row in the wrong
  // family.
  chosenFamily_ = family;
}

// Creates one label, tick and tap area, and returns them for the caller to append to options_. The
// tick is placed relative to the label: for a label at (66, 196) and an offset of 26 it lands at
// (40, 198).
ForumMarrowViewController::Option ForumMarrowViewController::makeOption(
    const std::shared_ptr<platform::View>& parent, const char* text, Rect labelFrame, Rect tapFrame, double tickOffset,
    void (ForumMarrowViewController::*action)()) {
  Option option;
  // The clear colour is a placeholder; setTicked below gives the label its real one.
  option.label = makeLabel(labelFrame, {.fontSize = 16, .text = text, .textColor = Color::clear()});
  parent->addSubview(option.label);
  auto tick = platform::ImageView::create({labelFrame.x() - tickOffset, labelFrame.y() + 2, 16, 16});
  tick->setImage(platform::Image::imageNamed(kCheckImage));
  tick->setAlpha(day_ ? 1.0 : 0.6);
  parent->addSubview(tick);
  option.tick = tick;
  // Added last, so this transparent button lies over the label and takes the taps for an area
  // larger than the text.
  option.button = platform::Button::create(tapFrame);
  option.button->setBackgroundColor(Color::clear());
  option.button->addTarget(platform::weakSelf(this).lock(), action, platform::ControlEvent::TouchUpInside);
  parent->addSubview(option.button);
  setTicked(option, false);
  return option;
}

// The tick's hidden state is the only record of a choice, and isTicked reads it back. Changing it
// elsewhere would leave the label colour out of step.
void ForumMarrowViewController::setTicked(Option& option, bool ticked) {
  option.tick->setHidden(!ticked);
  option.label->setTextColor(ticked ? (day_ ? Color::rgb255(53, 160, 217) : Color::rgb255(61, 132, 170))
                                    : (day_ ? Color::rgb255(69, 69, 69) : Color::rgb255(110, 119, 130)));
}

void ForumMarrowViewController::addRecommendation() {
  auto root = view();
  const Color text = day_ ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187);
  root->addSubview(
      makeLabel({15, 131, 300, 20}, {.fontSize = 14, .text = "是否把该精华帖推荐给编辑部", .textColor = text}));
  root->addSubview(
      makeLabel({15, 155, 300, 20}, {.fontSize = 13,
                                     .text = "(每天每个版主只能推荐3篇精华帖)",
                                     .textColor = day_ ? Color::rgb255(169, 169, 169) : Color::rgb255(110, 119, 130)}));
  root->addSubview(line({160, 195, 1, 20}, day_ ? Color::rgb255(223, 223, 223) : Color::rgb255(55, 57, 62)));
  // These two become options 1 and 2, at indexes 0 and 1 of options_.
  options_.push_back(makeOption(root, "推荐", {66, 196, 40, 20}, {56, 186, 70, 40}, 26,
                                &ForumMarrowViewController::Btn1_cilked));
  options_.push_back(makeOption(root, "不推荐", {217, 195, 80, 20}, {207, 185, 80, 40}, 26,
                                &ForumMarrowViewController::Btn2_cilked));
}

void ForumMarrowViewController::addReward() {
  rewardView_ = platform::View::create({0, 231, 320, 200});
  // Stays hidden until the answer in ISHideScroView shows it. entryEssence asks for a reward
  // choice only while it is visible.
  rewardView_->setHidden(true);
  rewardView_->setUserInteractionEnabled(true);
  view()->addSubview(rewardView_);
  rewardView_->addSubview(
      makeLabel({15, 5, 200, 20}, {.fontSize = 14,
                                   .text = kDigestRewardTitle,
                                   .textColor = day_ ? Color::rgb255(69, 69, 69) : Color::rgb255(165, 175, 187)}));
  const Color divider = day_ ? Color::rgb255(223, 223, 223) : Color::rgb255(55, 57, 62);
  rewardView_->addSubview(line({160, 55, 1, 20}, divider));
  rewardView_->addSubview(line({160, 105, 1, 20}, divider));
  // Options 3 to 6 follow, at indexes 2 to 5. Their frames are relative to rewardView_, not to the
  // screen.
  options_.push_back(makeOption(rewardView_, "1沃恩币", {54, 56, 70, 20}, {54, 36, 70, 40}, 26,
                                &ForumMarrowViewController::Btn3_cilked));
  options_.push_back(makeOption(rewardView_, "2沃恩币", {213, 55, 70, 20}, {213, 35, 70, 40}, 26,
                                &ForumMarrowViewController::Btn4_cilked));
  options_.push_back(makeOption(rewardView_, "3沃恩币", {54, 106, 70, 20}, {54, 100, 70, 40}, 26,
                                &ForumMarrowViewController::Btn5_cilked));
  options_.push_back(makeOption(rewardView_, "不奖励", {215, 105, 70, 20}, {215, 100, 70, 40}, 23,
                                &ForumMarrowViewController::Btn6_cilked));
  // The starting ticks, options 2 and 6, match the initial "0" of recommendFlag_ and scroe_.
  // Changing one side requires changing the other.
  setTicked(options_[1], true);
  setTicked(options_[5], true);
}

void ForumMarrowViewController::addSubmit() {
  // The reward section spans y 231 to 431 and so overlaps this button at 404 or 380. Being added
  // after that section keeps the button on top and tappable.
  submitButton_ = platform::Button::create({12, isTallScreen() ? 404.0 : 380.0, 296, 35});
  const platform::Size size{296, 35};
  if (day_) {
    setBtnNormal(*submitButton_, size, 53 / 255.f, 160 / 255.f, 217 / 255.f, 1);
    setBtnHighlighted(*submitButton_, size, 53 / 255.f, 160 / 255.f, 217 / 255.f, 0.1f);
  } else {
    setBtnNormal(*submitButton_, size, 61 / 255.f, 132 / 255.f, 170 / 255.f, 1);
    setBtnHighlighted(*submitButton_, size, 36 / 255.f, 110 / 255.f, 149 / 255.f, 1);
  }
  auto self = platform::weakSelf(this).lock();
  submitButton_->addTarget(self, &ForumMarrowViewController::entryEssence, platform::ControlEvent::TouchUpInside);
  submitButton_->addTarget(self, &ForumMarrowViewController::doLoginDown, platform::ControlEvent::TouchDown);
  // Covers the ways a press can end without a submit. A release inside is handled by entryEssence,
  // which restores the label colour itself.
  submitButton_->addTarget(self, &ForumMarrowViewController::doLoginUp,
                           platform::ControlEvent::TouchUpOutside | platform::ControlEvent::TouchCancel);
  view()->addSubview(submitButton_);
  submitLabel_ = makeLabel(
      {0, 0, 296, 35},
      {.fontSize = 15, .text = kDigestSubmitText, .textColor = day_ ? Color::white() : Color::rgb255(209, 216, 220)});
  submitLabel_->setTextAlignment(platform::TextAlignment::Center);
  submitLabel_->setUserInteractionEnabled(false);
  submitButton_->addSubview(submitLabel_);
}

// ---- The recommender ----------------------------------------------------------------

void ForumMarrowViewController::ISHideScroView() {
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Forum, kDigestApiPath),
                        requestParameters({{"tid", post_ID_}, {"action", "search"}}), {},
                        platform::weakCallback(this, [](ForumMarrowViewController& self, const ApiAnswer& answer,
                                                        const std::optional<ApiError>&) {
                          if (platform::isNull(answer)) return;
                          const auto result = parsedAnswer(answer);
                          if (!result || !platform::isDictionary(*result)) return;
                          // Both conditions are needed: status 1 with userid 0 leaves the section
                          // hidden. Failed or unreadable answers also leave it hidden, without a
                          // notice.
                          if (platform::intValueOf(*result, "status") == 1 &&
                              platform::intValueOf(*result, "userid") != 0)
                            self.rewardView_->setHidden(false);
                        }));
}

// ---- The category list ------------------------------------------------------------------

bool ForumMarrowViewController::isListOpen() const { return listPanel_ && listPanel_->frame().y() >= 0; }

// Toggles the list. The cover is unhidden before the slide begins, so taps beside the list are
// caught from the start.
void ForumMarrowViewController::changBtn_cilked() {
  if (isListOpen()) return closeList();
  packUpButton_->setHidden(false);
  triangle_->setImage(platform::Image::imageNamed(day_ ? "5.0_City_Btn_Up.png" : "5.0_City_Btn_Up_night.png"));
  auto panel = listPanel_;
  platform::View::animate(kDigestListSeconds, [panel] { panel->setFrame({0, kListOpenY, 320, kListHeight}); });
}

void ForumMarrowViewController::PackUpView() { closeList(); }

// The cover stays up during the slide and is hidden only by the completion callback. A tap on it
// meanwhile merely sets the same closed frame again.
void ForumMarrowViewController::closeList() {
  triangle_->setImage(platform::Image::imageNamed(day_ ? "5.0_City_Btn_Down.png" : "5.0_City_Btn_Down_night.png"));
  auto panel = listPanel_;
  platform::View::animate(
      kDigestListSeconds, [panel] { panel->setFrame({0, -kListHeight, 320, kListHeight}); },
      platform::weakCallback(this, [](ForumMarrowViewController& self, bool) {
        // A tap that opened the list again meanwhile keeps its cover.
        if (!self.isListOpen()) self.packUpButton_->setHidden(true);
      }));
}

// Switches the family being browsed. marrowLevel_ and the text in the bar keep the last picked
// category until changLast runs.
void ForumMarrowViewController::button_cilked(platform::Control& familyButton) {
  const int family = familyButton.tag();
  if (family < 0 || family >= static_cast<int>(familyButtons_.size())) return;
  paintFamilies(family);
  auto marker = familyMarker_;
  platform::View::animate(kMarkerSeconds, [marker, family] { marker->setFrame({0, kFamilyRow * family, 3, kFamilyRow}); });
  // Moves at once while the marker is animated: for family 2 the patch jumps to y 1 + 80 = 81 and
  // the marker slides to 80.
  dividerPatch_->setFrame({158, 1 + kFamilyRow * family, 3, 39});
  fillCategories(family, true);
}

void ForumMarrowViewController::changLast(platform::Control& categoryButton) {
  const platform::Value& list = platform::valueFor(platform::valueAt(marrowListInfo_, chosenFamily_), "list");
  const platform::Value& category = platform::valueAt(list, static_cast<std::size_t>(categoryButton.tag()));
  // An entry that is not a dictionary is ignored: the list stays open and an earlier choice
  // stands.
  if (!platform::isDictionary(category)) return;
  // Kept as decimal text because it is sent unchanged as the "level" parameter.
  marrowLevel_ = std::to_string(static_cast<int>(platform::intValueOf(category, "id")));
  typeLabel_->setText(platform::plainTextOf(category, "name"));
  isChooseTheType_ = true;
  closeList();
}

// ---- The six options ----------------------------------------------------------------------

bool ForumMarrowViewController::isTicked(int option) const {
  // Option numbers start at 1 and indexes at 0. Numbers out of range count as not ticked.
  return option >= 1 && option <= static_cast<int>(options_.size()) && !options_[option - 1].tick->isHidden();
}

// A second tap clears the choice instead of keeping it, which leaves neither option ticked.
// entryEssence then refuses to submit until one is picked.
void ForumMarrowViewController::Btn1_cilked() {
  if (isTicked(1)) {
    setTicked(options_[0], false);
    recommendFlag_ = "0";
    return;
  }
  setTicked(options_[0], true);
  setTicked(options_[1], false);
  recommendFlag_ = "1";
}

void ForumMarrowViewController::Btn2_cilked() {
  // recommendFlag_ needs no change here, since it is already "0" whenever option 2 is ticked.
  if (isTicked(2)) return setTicked(options_[1], false);
  setTicked(options_[1], true);
  setTicked(options_[0], false);
  recommendFlag_ = "0";
}

// Handles the four reward options as one group in which at most one is ticked. tapReward(4, "2")
// ticks index 3, clears indexes 2, 4 and 5 and sets scroe_ to "2". Tapping the ticked option again
// clears it and returns scroe_ to "0".
void ForumMarrowViewController::tapReward(int option, const char* score) {
  if (isTicked(option)) {
    setTicked(options_[option - 1], false);
    scroe_ = "0";
    return;
  }
  for (int other = 3; other <= 6; ++other) setTicked(options_[other - 1], other == option);
  scroe_ = score;
}

void ForumMarrowViewController::Btn3_cilked() { tapReward(3, "1"); }
void ForumMarrowViewController::Btn4_cilked() { tapReward(4, "2"); }
void ForumMarrowViewController::Btn5_cilked() { tapReward(5, "3"); }
// Stores the same "0" as having no choice at all, so only the tick tells a deliberate "no reward"
// from a missing answer.
void ForumMarrowViewController::Btn6_cilked() { tapReward(6, "0"); }

// ---- Submitting ---------------------------------------------------------------------------

void ForumMarrowViewController::doLoginDown() {
  submitLabel_->setTextColor(themeBlueTitleColor(buttonThemeFor(day_), /*held=*/true));
}

void ForumMarrowViewController::doLoginUp() {
  submitLabel_->setTextColor(themeBlueTitleColor(buttonThemeFor(day_), /*held=*/false));
}

// Checks category, recommendation and reward in that order and stops at the first one missing,
// with its notice. The checks read the ticks and isChooseTheType_ rather than the stored strings,
// whose "0" does not show whether a choice was made.
void ForumMarrowViewController::entryEssence() {
  doLoginUp();
  // The submit control ignores taps while its own request runs.
  if (submitting_) return;
  if (!isChooseTheType_) return showNotice(kDigestNoTypeText);
  if (!isTicked(1) && !isTicked(2)) return showNotice(kDigestNoRecommendText);
  if (!rewardView_->isHidden() && !isTicked(3) && !isTicked(4) && !isTicked(5) && !isTicked(6))
    return showNotice(kDigestNoRewardText);
  // With scroe_ "2" the request carries remuser=1 and score=2. With "0" it carries remuser=0 and
  // no score.
  platform::Value parameters = requestParameters({{"tid", post_ID_},
                                                  {"action", "digest"},
                                                  {"level", marrowLevel_},
                                                  {"recommend", recommendFlag_},
                                                  {"remuser", scroe_ == "0" ? "0" : "1"}});
  if (scroe_ != "0") parameters["score"] = scroe_;
  sendDigest(parameters);
}

void ForumMarrowViewController::sendDigest(const platform::Value& parameters) {
  submitting_ = true;
  auto self = std::static_pointer_cast<ForumMarrowViewController>(platform::weakSelf(this).lock());
  // The answer holds the screen until it has run.
  Vorn5APIClient::write(PortalHosts::url(PortalHost::Forum, kDigestApiPath), parameters, {},
                        [self](const ApiAnswer& answer, const std::optional<ApiError>&) {
                          // Cleared before the answer is examined, so the button works again after
                          // a failure too.
                          self->submitting_ = false;
                          const auto result = platform::isNull(answer) ? nullptr : parsedAnswer(answer);
                          // Covers an absent answer as well as one that does not parse to a
                          // dictionary.
                          if (!result || !platform::isDictionary(*result)) return self->showNotice(notDoneNotice(answer, kDigestFailedText));
                          self->showNotice(platform::plainTextOf(*result, "msg"));
                          // With another status the portal's message is shown and the page stays
                          // open with its choices intact.
                          if (platform::intValueOf(*result, "status") != 1) return;
                          // Set before going back, so the flag is already there when the page
                          // underneath returns.
                          if (auto app = AppDelegate::sharedAppDelegate()) app->forumFlow().setShouRefreshPost(true);
                          // The one-second delay leaves time to read the notice. The captured
                          // pointer keeps the page alive until doBack has run.
                          platform::dispatchAfter(kDigestBackSeconds, [self] { self->doBack(); });
                        });
}

void ForumMarrowViewController::showNotice(const std::string& text) {
  // One notice at a time: while one shows, later ones are not shown.
  if (HUD_) return;
  // The page is passed as the delegate so that hudWasHidden is told when the notice ends and can
  // release HUD_.
  HUD_ = platform::ProgressHud::showTextNotice(
      view(), text, kNoticeSeconds,
      std::static_pointer_cast<platform::ProgressHudDelegate>(
          std::static_pointer_cast<ForumMarrowViewController>(platform::weakSelf(this).lock())));
}

void ForumMarrowViewController::hudWasHidden(platform::ProgressHud& hud) {
  // Ignores a notice other than the one currently held.
  if (HUD_.get() != &hud) return;
  HUD_->removeFromSuperview();
  // Without this reset showNotice would return early from then on and no further notice would
  // appear.
  HUD_.reset();
}

void ForumMarrowViewController::doBack() {
  // Does nothing when the page is not inside a container.
  if (auto container = ParentViewController::containerOf(*this)) container->popChildViewController();
}

}  // namespace vorn
