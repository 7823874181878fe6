#pragma once
// The series search overlay, laid over the screen that opens it (the car
// section root, or the home screen's search button, search band and voice
// button). Its top bar holds the search field, the clear or microphone button
// and "取消"; under it a list shows, while the field is empty, the search
// history with its clear row, and otherwise the series found offline in the
// local series table as the user types: by name, full pinyin, initials or
// sub-brand, then by a series or brand name (or a known short form of one)
// contained in the text. Rows open series pages themselves.
//
// The series table is read into memory on a worker as the overlay opens, and
// again when the table is rebuilt (kSeriesSearchTableChangedNotification); the
// overlay takes it on the main loop. A key never waits for a read: typed while
// one is under way, it is answered when the table arrives (the list shows what
// it showed until then); a key for a file other than the one held or being
// read starts a read of that file, answered the same way. So the answers are
// those of a table read at the key, and no key blocks the main loop.
//
// The top bar slides in from the right (or, from the home screen's band on the
// tall screen, fades in) and slides out again on closing, after which the
// owner is told callSearchView and takes the overlay away; on the tall screen
// an overlay the home screen opened is handed back at the start of its fade.
//
// Voice input puts a microphone panel over the overlay, shows the speaking
// volume as a rising bar and appends what was recognised to the field, which
// is then searched as typed text is.
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "cars/series/CarSearchViewCell.h"
#include "platform/foundation/Value.h"
#include "platform/services/SpeechRecognizer.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/View.h"

namespace platform {
class Button;
class ImageView;
}  // namespace platform

namespace vorn {

class SearchOverlayOwner;

inline constexpr char kCarSearchCancelTitle[] = "取消";
inline constexpr char kCarSearchPlaceholder[] = "搜车";
inline constexpr char kCarSearchVoiceEvent[] = "yuyinsouche";
inline constexpr char kVoiceStartFailedText[] = "启动识别服务失败，请稍后重试";
inline constexpr char kVoiceNetworkText[] = "网络不稳定，请稍后再试";
inline constexpr char kSpeechGrammarIDKey[] = "grammarID";
inline constexpr char kSeriesSynonymsResource[] = "TongYiCiCheXi";
inline constexpr char kBrandSynonymsResource[] = "TongYiCiPinPai";
inline constexpr char kSynonymShortFormKey[] = "jiancheng";
inline constexpr char kSynonymNameKey[] = "name";
// Rows of the hot-cars pseudo-brand repeat real series; the search never lists them.
inline constexpr char kHotBrandMark[] = "热门";

inline constexpr int kCarSearchCancelTag = 100;
inline constexpr int kCarSearchFieldTag = 101;
inline constexpr int kCarSearchClearTag = 103;
inline constexpr int kCarSearchBackdropTag = 104;
inline constexpr int kCarSearchBoxTag = 105;
inline constexpr int kCarSearchListTag = 107;
inline constexpr int kCarSearchTopBarTag = 108;

class CarSearchView : public platform::View,
                      public platform::TableViewDataSource,
                      public platform::TableViewDelegate,
                      public platform::TextFieldDelegate,
                      public platform::ProgressHudDelegate,
                      public platform::services::SpeechRecognizerDelegate,
                      public CarSearchViewCellCallback {
 public:
  explicit CarSearchView(platform::ConstructionKey<CarSearchView>, const platform::Rect& frame);
  ~CarSearchView() override;
  static std::shared_ptr<CarSearchView> initWithFrame(const platform::Rect& frame);
  std::string className() const override { return "CarSearchView"; }

  static constexpr double kOtherPageAnimateDuration = 0.4;
  static constexpr double kHomePageAnimateDuration = 0.2;
  static constexpr double kAnimationDuration = 0.3;  // closing
  static constexpr double kNoticeSeconds = 1.5;
  static constexpr int kMaxVolume = 35;

  // ---- Opening, by the opener ----
  // The owner, held weakly; told callSearchView once the overlay has closed.
  void setCallback(std::weak_ptr<SearchOverlayOwner> owner) { callback_ = std::move(owner); }
  void displayKeyorad();
  void hidenKeyorad();
  // Shows the top bar's background.
  void dispTitlebg();
  void setHomepageClickFlag(bool home) { HomepageClickFlag_ = home; }
  bool HomepageClickFlag() const { return HomepageClickFlag_; }
  void setEntryWithAudioBtn(bool audio) { entryWithAudioBtn_ = audio; }
  bool entryWithAudioBtn() const { return entryWithAudioBtn_; }
  // Entry animations: the top bar slides in from the right; from the home
  // screen's band on the tall screen everything fades in instead.
  void otherPageAnimate();
  void homePageAnimate();

  // ---- The list ----
  void readHistoryCache();
  void clearSearchHistory();
  void clickCellClearSearchHistory() override;
  void hiddenKeyboard() override;
  // The search of the field's text, run at every editing change.
  void doTextFieldValueChanged();
  // Fallbacks for a text that matched nothing; both take the lower-cased text.
  bool ChexiSouChe(const std::string& text);
  void PinPaiSouChe(const std::string& text);
  void Del_Click();
  void doReloadData();

  // ---- Closing ----
  void Cancle_Click();
  void changePositon();

  // ---- Voice ----
  void entryAudioSearch();
  void needStopRecordAndUpload();
  void stopRecord();
  void exitAudioSearch();

  void whiteTheme();
  void blackTheme();

  // ---- Views and state, for the owner and for tests ----
  const std::shared_ptr<platform::TextField>& searchField() const { return inputtextField_; }
  const std::shared_ptr<platform::Button>& cancelButton() const { return cancle_; }
  const std::shared_ptr<platform::Button>& clearButton() const { return del_; }
  const std::shared_ptr<platform::Button>& audioBtn() const { return audioBtn_; }
  const std::shared_ptr<platform::ImageView>& titleBackground() const { return titlebgImage_; }
  const std::shared_ptr<platform::ImageView>& findImage() const { return findImage_; }
  const std::shared_ptr<platform::ImageView>& backdrop() const { return imgBgView_; }
  const std::shared_ptr<platform::TableView>& tableview() const { return tableview_; }
  // The listed items (series name, id and sub-brand).
  const platform::Value& BrandList() const;
  int tablecolumn() const { return tablecolumn_; }
  bool readHistoryFlag() const { return readHistoryFlag_; }
  bool isAnimating() const { return isAnimating_; }
  const std::shared_ptr<platform::services::SpeechRecognizer>& recognizer() const { return recognizer_; }
  const std::string& speechContent() const { return speechContent_; }
  const std::shared_ptr<platform::View>& audioView() const { return audioView_; }
  const std::shared_ptr<platform::View>& volueView() const { return volueView_; }
  const std::shared_ptr<platform::Button>& audioSearchBtn() const { return audioSearchBtn_; }
  const std::shared_ptr<platform::Button>& closeBtn() const { return closeBtn_; }
  const std::shared_ptr<platform::ProgressHud>& notice() const { return HUD_; }
  // Whether a table read on a worker is under way or waits to be handed over.
  bool readingTable() const { return reading_ != nullptr; }
  // Whether the field's text waits for that read to be searched.
  bool keyWaitsForTable() const { return keyWaiting_; }
  // Whether a table read is held for the next key.
  bool holdsTable() const { return table_ != nullptr; }

  // ---- Table ----
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  double heightForHeaderInSection(platform::TableView& tableView, int section) override;
  void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;

  // ---- Field, notice and recogniser ----
  bool textFieldShouldReturn(platform::TextField& field) override;
  void hudWasHidden(platform::ProgressHud& hud) override;
  void onVolumeChanged(int volume) override;
  void onEndOfSpeech() override;
  void onError(const platform::services::SpeechError& error) override;
  void onResults(const platform::Value& results, bool isLast) override;

 private:
  void build();
  void observeNotifications();
  void makeRecognizer();
  void applyCurrentTheme();
  void reloadList();
  void handBack();
  void buildAudioView();
  void showNotice(const std::string& text);
  // The series table the search reads, read once into memory for the
  // overlay's life (see SeriesSearchIndex); read again when the search's file
  // is another one (a rebuild put a new copy in place, or the prebuilt copy
  // serves instead).
  struct OpenTable;
  static std::shared_ptr<OpenTable> readTable(const std::string& path);
  // Starts reading the table the search would read now on a worker, unless it
  // is already read or being read.
  void startReadingTable();
  struct Reading;
  // The read under way has arrived (null: the file could not be read).
  void tableArrived(std::shared_ptr<OpenTable> table);
  // The table a key searches now, null when there is none to read; false
  // when a read must arrive first (one is under way).
  bool tableForKey(std::shared_ptr<OpenTable>& table);
  // Lists what `text` finds in `table` (nothing without one).
  void answer(const std::string& text, const std::shared_ptr<OpenTable>& table);
  // Appends these rows of the open table to the list, skipping hot-cars rows.
  // A found row becomes an item only when its cell or the whole list is asked
  // for: a short text can find thousands.
  void listRows(const std::shared_ptr<OpenTable>& table, const std::vector<std::size_t>& rows);
  void clearList();
  platform::Value itemAt(int row) const;

  std::weak_ptr<SearchOverlayOwner> callback_;
  std::shared_ptr<OpenTable> table_;
  // The read under way on a worker; a later one or a key's own read supersedes it.
  std::shared_ptr<Reading> reading_;
  bool keyWaiting_ = false;
  int tablecolumn_ = 0;
  mutable platform::Value BrandList_ = platform::array();
  // Rows found in foundIn_ and not yet made into items of BrandList_.
  mutable std::vector<std::size_t> foundRows_;
  std::shared_ptr<const OpenTable> foundIn_;
  bool readHistoryFlag_ = false;
  bool isAnimating_ = false;
  bool HomepageClickFlag_ = false;
  bool entryWithAudioBtn_ = false;

  std::shared_ptr<platform::ImageView> imgBgView_;
  std::shared_ptr<platform::TableView> tableview_;
  std::shared_ptr<platform::ImageView> titlebgImage_;
  std::shared_ptr<platform::ImageView> findImage_;
  std::shared_ptr<platform::TextField> inputtextField_;
  std::shared_ptr<platform::Button> cancle_;
  std::shared_ptr<platform::Button> del_;
  std::shared_ptr<platform::Button> audioBtn_;

  std::shared_ptr<platform::services::SpeechRecognizer> recognizer_;
  std::string speechContent_;
  std::shared_ptr<platform::View> audioView_;
  std::shared_ptr<platform::View> volueView_;
  std::shared_ptr<platform::Button> audioSearchBtn_;
  std::shared_ptr<platform::Button> closeBtn_;
  std::shared_ptr<platform::ProgressHud> HUD_;
};

}  // namespace vorn
