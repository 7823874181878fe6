#pragma once
// One offered series on the inquiry success page: its picture, name, price and
// largest discount, an area that opens the series page on the home container,
// and the one-tap inquiry "一键问价", which sends the name and number the form
// last sent for this series to the dealers of the selected city, without a
// form and without a network notice. The card tells its delegate whether the
// portal accepted or refused; a lost connection only makes the button usable
// again, and a tap then sends that inquiry again under its first try's key.
//
// The record: "id" (series id), "name", "imgUrl", "price" (a range ending in
// "万", or "暂无报价") and "discountPrice" (yuan; 0 or "" for none), all text.
#include <memory>
#include <optional>
#include <string>

#include "net/ApiAnswer.h"
#include "platform/foundation/Value.h"
#include "platform/ui/View.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class ImageView;
class Label;
}  // namespace platform

namespace vorn {

inline constexpr char kOneTapInquiryTitle[] = "一键问价";
inline constexpr char kOneTapInquiryDone[] = "问价成功";
inline constexpr char kOneTapInquiryEvent[] = "yijianwenjia";
inline constexpr char kDiscountFormat[] = "(最高优惠%@元)";
inline constexpr char kNoPriceText[] = "暂无报价";
inline constexpr char kPriceUnit[] = "万";
inline constexpr char kInquiryReadyPicture[] = "Success_Btn01.png";
inline constexpr char kInquirySentPicture[] = "Success_Btn03.png";
// Tags the theme finds the parts by.
inline constexpr int kCardTopLineTag = 998800;
inline constexpr int kCardPictureFrameTag = 998801;
inline constexpr int kCardNameTag = 998804;
inline constexpr int kCardPriceTag = 998805;
inline constexpr int kCardUnitTag = 998806;
inline constexpr int kCardDiscountTag = 998807;
inline constexpr int kCardSeparatorTag = 998808;
inline constexpr int kCardBottomLineTag = 998810;
inline constexpr int kCardInquiryButtonTag = 5656;
inline constexpr int kCardInquiryLabelTag = 5756;

class MoreCompetingGoodsBrandDelegate {
 public:
  virtual ~MoreCompetingGoodsBrandDelegate() = default;
  virtual void ReturnTheWenJiaDataSucceed() = 0;
  virtual void ReturnTheWenJiaDataFailed() = 0;
};

class MoreCompetingGoodsBrand : public platform::View {
 public:
  MoreCompetingGoodsBrand(platform::ConstructionKey<MoreCompetingGoodsBrand>, const platform::Rect& frame);
  ~MoreCompetingGoodsBrand() override;
  // Builds the card for one record; the caller sets the user, the frame
  // (0, y, 320, NewCarHigh) and the delegate.
  static std::shared_ptr<MoreCompetingGoodsBrand> initWithInfo(const platform::Value& info, int type);
  std::string className() const override { return "MoreCompetingGoodsBrand"; }

  void setUserID(int userID) { userID_ = userID; }
  int userID() const { return userID_; }
  void setDelegate(std::weak_ptr<MoreCompetingGoodsBrandDelegate> delegate) { delegate_ = std::move(delegate); }
  double carHigh() const { return carHigh_; }
  double NewCarHigh() const { return carHigh_ + 1; }

  // The series area: opens the series page.
  void entrySeriesCarBtn_cilked();
  // The inquiry button: sends the one-tap inquiry.
  void moreCarBtn_cilked();
  void UIApply();

  // Parts, for tests.
  const std::shared_ptr<platform::Button>& seriesArea() const { return seriesArea_; }
  const std::shared_ptr<platform::Button>& submitBtn() const { return submitBtn_; }
  const std::shared_ptr<platform::Label>& inquiryLabel() const { return inquiryLabel_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& loadview() const { return loadview_; }
  const std::shared_ptr<platform::ImageView>& picture() const { return picture_; }

 private:
  void build();
  void loadPicture();
  void bySMSRequests(const std::string& seriesId);
  void inquiryAnswered(const ApiAnswer& answer);
  void inquiryRefused();
  void showInquiryPicture(const char* name);
  void colourInquiryLabel(bool waiting);

  platform::Value myInfo_ = platform::Value::object();
  int nowEntryViewType_ = 0;
  int userID_ = 0;
  double carHigh_ = 0;
  std::weak_ptr<MoreCompetingGoodsBrandDelegate> delegate_;
  std::shared_ptr<platform::ImageView> picture_;
  std::shared_ptr<platform::Button> seriesArea_;
  std::shared_ptr<platform::Button> submitBtn_;
  std::shared_ptr<platform::Label> inquiryLabel_;
  std::shared_ptr<platform::ActivityIndicatorView> loadview_;
};

}  // namespace vorn
