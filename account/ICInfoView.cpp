#include "account/ICInfoView.h"

#include "core/AppDelegate.h"
#include "core/UserData.h"
#include "forum/compose/SendPostQueue.h"
#include "net/PortalHosts.h"
#include "net/Vorn5APIClient.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Button.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace vorn {
namespace {

constexpr char kFollowStatusKey[] = "followStatus";
constexpr char kRefreshIconKey[] = "refreshIcon";

std::shared_ptr<platform::Button> entryButton(const platform::Rect& frame) {
  auto button = platform::Button::buttonWithType(platform::ButtonType::Custom);
  button->setFrame(frame);
  button->setExclusiveTouch(true);
  return button;
}

}  // namespace

ICInfoView::ICInfoView(const platform::Rect& frame) : platform::View(frame) {}

std::shared_ptr<ICInfoView> ICInfoView::initWithFrame(const platform::Rect& frame) {
  auto view = std::make_shared<ICInfoView>(frame);
  view->build();
  return view;
}

void ICInfoView::build() {
  auto self = std::static_pointer_cast<ICInfoView>(shared_from_this());
  backgroundImg_ = platform::ImageView::create({0, 0, 320, 165});
  backgroundImg_->setClipsToBounds(true);
  const std::string stored =
      platform::joinPath(platform::joinPath(platform::cachesDirectory(), kICInfoBackgroundFolder), kICInfoBackgroundFile);
  auto picture = platform::Image::imageWithContentsOfFile(stored);
  if (picture) backgroundImg_->setImage(picture);
  addSubview(backgroundImg_);
  nameLbl_ = platform::Label::create({117, 12, 179, 19});
  nameLbl_->setBackgroundColor(platform::Color::clear());
  nameLbl_->setFont(platform::Font::systemFont(17));
  addSubview(nameLbl_);

  const std::pair<std::shared_ptr<platform::Button>*, std::pair<platform::Rect, void (ICInfoView::*)()>> buttons[] = {
      {&btn_attentionNums_, {{60, 83.5, 100, 26}, &ICInfoView::doAttentionNums}},
      {&btn_fensiShu_, {{160, 83.5, 100, 26}, &ICInfoView::doClickFans}},
      {&btn_favorite_, {{12, 120, 47, 47}, &ICInfoView::doGetFavorite}},
      {&btn_sendQueue_, {{71, 120, 47, 47}, &ICInfoView::doSendPicQueue}},
      {&btn_modifyICPic_, {{192.5, 120, 115, 46.5}, &ICInfoView::doModfiyICInfo}},
      {&btn_sendMsg_, {{41, 125.5, 100, 32.5}, &ICInfoView::doSendMsg}},
      {&btn_attention_, {{179, 125.5, 100, 32.5}, &ICInfoView::doAttention}},
  };
  for (const auto& [field, entry] : buttons) {
    *field = entryButton(entry.first);
    (*field)->addTarget(self, entry.second, platform::ControlEvent::TouchUpInside);
    addSubview(*field);
  }

  draftCountLbl_ = platform::Label::create({111, 113, 16, 16});
  draftCountLbl_->setBackgroundColor(platform::Color::clear());
  draftCountLbl_->setFont(platform::Font::systemFont(10));
  draftCountLbl_->setHidden(true);
  addSubview(draftCountLbl_);
  applyLayout();
}

void ICInfoView::setEntryICViewType(int type) { entryICViewType_ = type; }

double ICInfoView::listHeight() const {
  const bool tall = platform::Screen::mainScreen().hasTallMode();
  if (entryICViewType_ == 1 || !ownCentre_) return tall ? 498 : 410;
  return tall ? 458 : 370;
}

// The own page's entries, or another member's.
void ICInfoView::applyLayout() {
  for (const auto* own : {&btn_favorite_, &btn_sendQueue_, &btn_modifyICPic_}) (*own)->setHidden(!ownCentre_);
  for (const auto* other : {&btn_sendMsg_, &btn_attention_}) (*other)->setHidden(ownCentre_);
}

void ICInfoView::getICInfo(const std::string& userId, bool refreshIcon) {
  shownUserId_ = userId;
  if (userId.empty()) return;
  auto& player = UserData::userDataInit();
  ownCentre_ = player.checkLogin() && player.getUserID() == userId;
  applyLayout();
  changSendPostNums();
  const auto parameters = requestParameters({{"uid", userId},
                                             {"myuid", player.checkLogin() ? player.getUserID() : "0"},
                                             {"ver", AppDelegate::getCurrentVersion()}});
  Vorn5APIClient::fetch(PortalHosts::url(PortalHost::Member, kICInfoProfilePath), parameters,
                        {.loadCache = false, .saveCache = true, .needAlert = true},
                        platform::weakCallback(this, [userId, refreshIcon](ICInfoView& self, const platform::Value& answer,
                                                                            const std::optional<ApiError>&) {
                          self.profileAnswered(userId, refreshIcon, answer);
                        }));
}

// An answer for a member no longer shown is dropped.
void ICInfoView::profileAnswered(const std::string& userId, bool refreshIcon, const platform::Value& answer) {
  if (userId != shownUserId_) return;
  const auto parsed = parsedAnswer(answer);
  if (!parsed || !parsed->is_object()) return;
  profile_ = *parsed;
  profile_[kRefreshIconKey] = refreshIcon ? "YES" : "NO";
  if (platform::plainTextOf(profile_, "status") == "0") return;
  nameLbl_->setText(platform::plainTextOf(profile_, "username"));
}

void ICInfoView::getData() {}

void ICInfoView::changSendPostNums() {
  const auto drafts = platform::countOf(SendPostQueue::shareQueue().loadDraft());
  if (drafts == 0 || !ownCentre_) {
    draftCountLbl_->setHidden(true);
    return;
  }
  draftCountLbl_->setHidden(false);
  draftCountLbl_->setText(drafts > 99 ? std::string("99+") : std::to_string(drafts));
}

void ICInfoView::changAttentionBtnTitle(const std::string& status) {
  if (!profile_.is_object()) profile_ = platform::Value::object();
  profile_[kFollowStatusKey] = status == "1" ? "2" : "1";
}

void ICInfoView::changICBtnBG(std::shared_ptr<const platform::Image> picture) { backgroundImg_->setImage(std::move(picture)); }

// ---- Taps, handed to the delegate with the profile record ----------------------------

void ICInfoView::doModfiyICInfo() {
  if (auto d = delegate()) d->clickICInfo(profile_);
}
void ICInfoView::doGetFavorite() {
  if (auto d = delegate()) d->clickFavorite(profile_);
}
void ICInfoView::doSendPicQueue() {
  if (auto d = delegate()) d->clickSendMorePic(profile_);
}
void ICInfoView::doAttentionNums() {
  if (auto d = delegate()) d->clickAttentionList();
}
void ICInfoView::doClickFans() {
  if (auto d = delegate()) d->clickFansList();
}
void ICInfoView::doSendMsg() {
  if (auto d = delegate()) d->clickSendMsg(profile_);
}
void ICInfoView::doAttention() {
  if (auto d = delegate()) d->clickAddorCancleAttention(profile_);
}

}  // namespace vorn
