/*
 * Turns one raw notice record into the texts and markup its row shows, choosing the sentence by
 * the record's type.
 */
#include "messages/SystemNotificationModel.h"

#include "core/Theme.h"
#include "platform/foundation/ObjectFormat.h"

namespace vorn {

std::shared_ptr<SystemNotificationModel> SystemNotificationModel::systemNotificationModelFromDictionary(
    const platform::Value& notice) {
  auto model = std::make_shared<SystemNotificationModel>();
  model->postId_ = platform::plainTextOf(notice, "postId");
  model->postName_ = platform::plainTextOf(notice, "postName");
  model->rateNum_ = platform::plainTextOf(notice, "rateNum");
  model->type_ = platform::plainTextOf(notice, "type");
  model->uId_ = platform::plainTextOf(notice, "uId");
  model->uName_ = platform::plainTextOf(notice, "uName");
  model->noticeTime_ = platform::textOf(notice, "noticeTime");
  model->page_ = platform::plainTextOf(notice, "page");
  model->pid_ = platform::plainTextOf(notice, "pid");
  model->isReply_ = model->type_ == "3" || model->type_ == "4";
  // Comes last because buildContent reads the fields filled above. The theme's colour is written
  // into the markup here, so a later theme change shows only in a model built anew.
  model->content_ = model->buildContent();
  return model;
}

std::string SystemNotificationModel::hexColor() { return isDayTheme() ? kNoticeDayHighlight : kNoticeNightHighlight; }

std::string SystemNotificationModel::buildContent() const {
  const std::string colour = hexColor();
  if (type_ == "1") return platform::fillObjects(kNoticeDigestFormat, {colour, postName_, rateNum_});
  if (type_ == "2") return platform::fillObjects(kNoticeDigestRemovedFormat, {colour, postName_, rateNum_});
  // Values fill the placeholders in order, so the colour is given twice, before the name and
  // before the title. The sign belongs to the format: rateNum "5" reads "+5" for type "3" and "-5"
  // for type "4".
  if (type_ == "3") return platform::fillObjects(kNoticeRatedUpFormat, {colour, uName_, colour, postName_, rateNum_});
  if (type_ == "4") return platform::fillObjects(kNoticeRatedDownFormat, {colour, uName_, colour, postName_, rateNum_});
  return {};
}

}  // namespace vorn
