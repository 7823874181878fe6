#pragma once
// The older private-message inbox: a list of conversation records, one
// 70-point ICMessageViewCell a record. It shows the records it is given and
// loads nothing itself. A selected row is deselected at once and its
// Item_Click opens the conversation. The list's ground follows the theme.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/TableView.h"

namespace vorn {

inline constexpr double kICMessageRowHeight = 70;

class ICMessageView : public platform::View,
                      public platform::TableViewDataSource,
                      public platform::TableViewDelegate {
  struct Key {};

 public:
  static std::shared_ptr<ICMessageView> initWithFrame(const platform::Rect& frame);
  ICMessageView(Key, const platform::Rect& frame);
  ~ICMessageView() override;
  std::string className() const override { return "ICMessageView"; }

  // The conversation records to show (an array; anything else shows none).
  void setMessages(const platform::Value& records);
  const platform::Value& messages() const { return messages_; }
  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }

  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void didSelectRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;

 private:
  void build();
  void paint();

  platform::Value messages_ = platform::Value::array();
  std::shared_ptr<platform::TableView> tableView_;
};

}  // namespace vorn
