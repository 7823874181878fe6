#include "messages/MessageContentCellModel.h"

namespace vorn {

std::shared_ptr<MessageContentCellModel> MessageContentCellModel::messageContentCellModelFromNSDictionary(
    const platform::Value& record) {
  auto model = std::make_shared<MessageContentCellModel>();
  model->date = platform::textOf(record, "date");
  model->headIcon = platform::textOf(record, "headIcon");
  // Shown to the reader: a missing text is empty, never "(null)".
  model->msgContent = platform::plainTextOf(record, "msgContent");
  model->ptid = platform::textOf(record, "ptid");
  model->type = platform::textOf(record, "type");
  model->username = platform::textOf(record, "username");
  model->isSendFaild = platform::boolValueOf(record, kMessageSendFaildKey);
  model->isSending = platform::boolValueOf(record, kMessageSendingKey);
  return model;
}

}  // namespace vorn
