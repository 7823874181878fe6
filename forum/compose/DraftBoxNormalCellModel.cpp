#include "forum/compose/DraftBoxNormalCellModel.h"

#include "forum/compose/PostCellModel.h"
#include "forum/compose/SendPostQueue.h"

namespace vorn {

DraftBoxNormalCellModel DraftBoxNormalCellModel::fromDraft(const platform::Value& record, bool selected) {
  DraftBoxNormalCellModel model;
  model.setTitle(platform::plainTextOf(record, kDraftTitleKey));
  model.setTime(platform::plainTextOf(record, kTimeKey));
  model.setContent(platform::plainTextOf(record, kDraftContentKey));
  model.setType(platform::plainTextOf(record, kDraftTypeKey));
  model.setSendState(platform::plainTextOf(record, kDraftFailReasonKey));
  model.setSelected(selected);
  return model;
}

}  // namespace vorn
