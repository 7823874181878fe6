#pragma once
// The page picker: a one-wheel sheet with a row per page ("第%d页") over "取消"
// and "确定", sliding up from the bottom of the screen over a dimmed window. It
// asks its delegate for the page count and reports only a confirmed page; it
// loads and stores nothing. The opener builds it, sets the current page, shows
// it in the application window and forgets it: the window's view tree holds
// the sheet until it has slid away and removed itself.
//
// Its colours are taken once, when it is built.
#include <memory>
#include <string>

#include "platform/ui/Color.h"
#include "platform/ui/PickerView.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
}

namespace vorn {

inline constexpr char kPageRowFormat[] = "第%d页";
inline constexpr char kPagePickerCancel[] = "取消";
inline constexpr char kPagePickerConfirm[] = "确定";

class PostPageSelectView;

class PostPageSelectViewDelegate {
 public:
  virtual ~PostPageSelectViewDelegate() = default;
  // The number of pages, one row each.
  virtual int numberOfRowsInComponent(PostPageSelectView& sheet, int component) = 0;
  // The reader confirmed a page (counted from 1).
  virtual void dismissWithSelectPage(PostPageSelectView& sheet, int page) { (void)sheet; (void)page; }
};

class PostPageSelectView : public platform::View,
                           public platform::PickerViewDataSource,
                           public platform::PickerViewDelegate {
 public:
  static constexpr double kPanelHeight = 265;
  static constexpr double kShownPanelHeight = 260;
  static constexpr double kButtonTop = 215;
  static constexpr double kButtonHeight = 50;
  static constexpr double kRowHeight = 35;
  static constexpr double kSlideSeconds = 0.25;
  static constexpr double kDimAlpha = 0.3;

  // The sheet always covers the main screen, whatever frame it is given.
  static std::shared_ptr<PostPageSelectView> initWithDelegate(std::weak_ptr<PostPageSelectViewDelegate> delegate);
  static std::shared_ptr<PostPageSelectView> initWithFrame(const platform::Rect& frame);
  PostPageSelectView();
  std::string className() const override { return "PostPageSelectView"; }

  int currentPage() const { return currentPage_; }
  // Preselects row page - 1.
  void setCurrentPage(int page);
  std::shared_ptr<PostPageSelectViewDelegate> delegate() const { return delegate_.lock(); }

  void showInView(const std::shared_ptr<platform::View>& view);
  void dismiss();
  void cancelButtonClicked();
  void okButtonClicked();
  void usingTheme();

  const std::shared_ptr<platform::View>& contentView() const { return contentView_; }
  const std::shared_ptr<platform::PickerView>& pickerView() const { return pickerView_; }
  const std::shared_ptr<platform::Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<platform::Button>& okButton() const { return okButton_; }

  // A touch ending on the dimmed area closes the sheet like "取消".
  void touchesEnded(const platform::TouchSet& touches, const platform::Event& event) override;

  // The wheel.
  int numberOfComponentsInPickerView(platform::PickerView& pickerView) override;
  int numberOfRowsInComponent(platform::PickerView& pickerView, int component) override;
  std::shared_ptr<platform::View> viewForRow(platform::PickerView& pickerView, int row, int component,
                                             const std::shared_ptr<platform::View>& reusingView) override;
  double rowHeightForComponent(platform::PickerView& pickerView, int component) override;

 private:
  void build();

  int currentPage_ = 0;
  std::weak_ptr<PostPageSelectViewDelegate> delegate_;
  std::shared_ptr<platform::View> contentView_;
  std::shared_ptr<platform::PickerView> pickerView_;
  std::shared_ptr<platform::Button> cancelButton_;
  std::shared_ptr<platform::Button> okButton_;
  platform::Color rowTextColor_;
  bool closing_ = false;
};

}  // namespace vorn
