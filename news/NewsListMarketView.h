#pragma once
// A row of the market-price channel: title and date over a separator line. The
// list gives it its frame; a tap opens the article by itself.
#include <memory>
#include <string>

#include "platform/foundation/Value.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr char kMarketRowDatePattern[] = "yyyy-MM-dd ";
inline constexpr double kMarketRowHeight = 60;

class NewsListMarketView : public platform::View {
 public:
  NewsListMarketView(platform::ConstructionKey<NewsListMarketView>);
  static std::shared_ptr<NewsListMarketView> init();
  std::string className() const override { return "NewsListMarketView"; }

  void setActionInfo(const platform::Value& record) { actionInfo_ = record; }
  const platform::Value& actionInfo() const { return actionInfo_; }
  void show();
  void btnClick();
  void changeTitleColor();

  const std::shared_ptr<platform::Label>& titlelabel() const { return titlelabel_; }
  const std::shared_ptr<platform::Label>& datelabel() const { return datelabel_; }
  const std::shared_ptr<platform::Button>& clickbutton() const { return clickbutton_; }

 private:
  void build();

  platform::Value actionInfo_;
  std::shared_ptr<platform::Label> titlelabel_;
  std::shared_ptr<platform::Label> datelabel_;
  std::shared_ptr<platform::Button> clickbutton_;
  std::shared_ptr<platform::ImageView> lineImg_;
};

}  // namespace vorn
