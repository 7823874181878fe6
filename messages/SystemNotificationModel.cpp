#include "messages/SystemNotificationModel.h"

namespace vorn {

std::shared_ptr<SystemNotificationModel> SystemNotificationModel::systemNotificationModelFromDictionary(
    const platform::Value& notice) {
  auto model = std::make_shared<SystemNotificationModel>();
  model->noticeTime_ = platform::textOf(notice, "noticeTime");
  const std::string type = platform::textOf(notice, "type");
  model->isReply_ = type == "3" || type == "4";
  return model;
}

}  // namespace vorn
