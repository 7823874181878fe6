#pragma once
// One shortcut tile on the home screen's forum or car band (69x51): the pinned
// board's or series' name. A tap opens the board's thread list or the series
// page on the home container; a long press asks whether to delete the tile and
// "确定" removes its record from the stored list, after which the home screen
// lays the band out again.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/AlertDialog.h"
#include "platform/ui/View.h"

namespace platform {
class GestureRecognizer;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr char kDeleteShortCutMessage[] = "删除此快捷方式";
inline constexpr char kDeleteShortCutCancel[] = "取消";
inline constexpr char kDeleteShortCutConfirm[] = "确定";
inline constexpr char kShortCutEvent[] = "shouyekuaijiefangshi";

class ShortCutView : public platform::View, public platform::AlertDialogDelegate {
 public:
  ShortCutView(platform::ConstructionKey<ShortCutView>, const platform::Rect& frame, platform::Value shortDic,
               int shortType);
  ~ShortCutView() override;
  // `shortType`: 1 a board record {"forumId", "forumName"}, 0 a series record
  // {"seriesId", "seriesName"}.
  static std::shared_ptr<ShortCutView> initWithFrame(const platform::Rect& frame, const platform::Value& shortDic,
                                                     int shortType);
  std::string className() const override { return "ShortCutView"; }

  void clickedShortCutBtn();
  void removeShortCutView(platform::GestureRecognizer& recognizer);
  void willDismissWithButtonIndex(platform::AlertDialog& dialog, int buttonIndex) override;
  void receivedThemeChangeNotify();

  const platform::Value& shortDic() const { return shortDic_; }
  int type() const { return type_; }
  const std::shared_ptr<platform::Label>& shortLbl() const { return shortLbl_; }
  const std::shared_ptr<platform::AlertDialog>& alertView() const { return alertView_; }

 private:
  void build();
  void deleteRecord();

  platform::Value shortDic_;
  int type_ = 0;
  std::shared_ptr<platform::Label> shortLbl_;
  std::shared_ptr<platform::AlertDialog> alertView_;
};

}  // namespace vorn
