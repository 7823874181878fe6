#pragma once
// One row of an article's contents list: the numbered section title and a
// hairline under it, the current section in the highlight colour.
#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

namespace platform {
class Label;
class View;
}  // namespace platform

namespace vorn {

class NewsAbsViewCell : public platform::TableViewCell {
 public:
  explicit NewsAbsViewCell(const std::string& reuseIdentifier);
  static std::shared_ptr<NewsAbsViewCell> initWithStyle(platform::TableViewCellStyle style,
                                                        const std::string& reuseIdentifier);
  std::string className() const override { return "NewsAbsViewCell"; }

  const std::string& title() const { return title_; }
  void setTitle(const std::string& title);
  bool isSelected() const { return isSelected_; }
  void setIsSelected(bool selected);
  const std::shared_ptr<platform::Label>& titleLable() const { return _titleLable; }

  void layoutSubviews() override;

 private:
  void usingTheme();

  std::string title_;
  bool isSelected_ = false;
  std::shared_ptr<platform::Label> _titleLable;
  std::shared_ptr<platform::View> _line;
};

}  // namespace vorn
