/*
 * Builds the model of one message from its row record, reading the keys one by one. The type is
 * read before the head picture because it decides whose head the bubble shows.
 */
#include "messages/MessageContentCellModel.h"

#include "core/UserData.h"

namespace vorn {

std::string ownHeadIcon(const std::string& recorded) {
  const auto kept = UserData::userDataInit().getUserHeadIcon();
  return kept && !kept->empty() ? *kept : recorded;
}

std::shared_ptr<MessageContentCellModel> MessageContentCellModel::messageContentCellModelFromNSDictionary(
    const platform::Value& record) {
  auto model = std::make_shared<MessageContentCellModel>();
  model->date = platform::textOf(record, "date");
  model->type = platform::textOf(record, "type");
  // A record without a type reads as "(null)" here, which is not "1", so it counts as the reader's
  // own message.
  model->headIcon = model->type == kReceivedMessageType ? platform::textOf(record, "headIcon")
                                                        : ownHeadIcon(platform::textOf(record, "headIcon"));
  // Shown to the reader: a missing text is empty, never "(null)".
  model->msgContent = platform::plainTextOf(record, "msgContent");
  model->ptid = platform::textOf(record, "ptid");
  model->username = platform::textOf(record, "username");
  model->isSendFaild = platform::boolValueOf(record, kMessageSendFaildKey);
  model->isSending = platform::boolValueOf(record, kMessageSendingKey);
  return model;
}

}  // namespace vorn
