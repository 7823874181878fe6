#include "account/ICInfoView.h"

#include "core/UserData.h"
#include "forum/compose/SendPostQueue.h"
#include "platform/foundation/Text.h"
#include "platform/ui/Font.h"
#include "platform/ui/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

namespace vorn {
namespace {

constexpr char kFollowStatusKey[] = "followStatus";

}  // namespace

ICInfoView::ICInfoView(const platform::Rect& frame) : platform::View(frame) {}

std::shared_ptr<ICInfoView> ICInfoView::initWithFrame(const platform::Rect& frame) {
  auto view = std::make_shared<ICInfoView>(frame);
  view->build();
  return view;
}

void ICInfoView::build() {
  backgroundImg_ = platform::ImageView::create({0, 0, 320, 130});
  addSubview(backgroundImg_);
  nameLbl_ = platform::Label::create({15, 90, 290, 20});
  nameLbl_->setBackgroundColor(platform::Color::clear());
  nameLbl_->setFont(platform::Font::systemFont(15));
  addSubview(nameLbl_);
  draftCountLbl_ = platform::Label::create({260, 140, 45, 16});
  draftCountLbl_->setBackgroundColor(platform::Color::clear());
  draftCountLbl_->setFont(platform::Font::systemFont(12));
  draftCountLbl_->setHidden(true);
  addSubview(draftCountLbl_);
}

void ICInfoView::setEntryICViewType(int type) { entryICViewType_ = type; }

double ICInfoView::listHeight() const {
  const bool tall = platform::Screen::mainScreen().hasTallMode();
  if (entryICViewType_ == 1) return tall ? 498 : 410;
  return tall ? 458 : 370;
}

void ICInfoView::getICInfo(const std::string& userId, bool) {
  shownUserId_ = userId;
  auto& player = UserData::userDataInit();
  ownCentre_ = player.checkLogin() && player.getUserID() == userId;
  nameLbl_->setText(userId);
  changSendPostNums();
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
  profile_[kFollowStatusKey] = status == "1" ? "2" : "1";
}

void ICInfoView::changICBtnBG(std::shared_ptr<const platform::Image> picture) { backgroundImg_->setImage(std::move(picture)); }

}  // namespace vorn
