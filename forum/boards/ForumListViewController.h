#pragma once
// The board directory, presented in a container of its own: the forum's boards
// under three tabs ("爱车俱乐部" and "人·车·生活" fetched, "地方分会" read from a
// resource), in titled sections of two boards a row, with a section index. Its
// top bar searches the whole board list by name, pinyin initials and pinyin,
// typed or spoken. In browse mode a board opens its thread list inside the
// directory's container; in shortcut mode it is added to the home forum
// shortcuts and the directory closes.
//
// Each tab load carries a generation: an answer of a load that is no longer the
// latest (its tab was left, or left and chosen again) is dropped.
//
// The search's board list is read and case-folded on a worker as the directory
// opens, and handed to the directory on the main loop. The first key takes it
// when the stored list is still the file that was read. No key reads the list
// on the main loop: one typed before it arrives waits for it (the results
// show what they showed) and is searched as it arrives; one typed after the
// stored list was replaced has the new file read on a worker the same way; so
// the answers are those of a list read at the key. A list arriving for a
// closed directory, or for a read superseded by a later one, is dropped.
#include <memory>
#include <optional>
#include <utility>
#include <vector>
#include <string>

#include "core/ThemedScreen.h"
#include "net/ApiAnswer.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/services/SpeechRecognizer.h"
#include "platform/ui/Color.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"

namespace platform {
class ActivityIndicatorView;
class Button;
class Control;
class ImageView;
class Label;
class TextField;
struct Notification;
}  // namespace platform

namespace vorn {

inline constexpr char kForumListByTypePath[] = "/bbs/iphone5/bbsGetForumListByType.php";
class AnswerKind;
// The kind of its answer: a directory of boards: "categories", a list.
extern const AnswerKind kForumDirectoryAnswer;
inline constexpr char kAreaDataResource[] = "AreaData";
inline constexpr char kForumListDataResource[] = "ForumListData";
inline constexpr char kClubTabTitle[] = "爱车俱乐部";
inline constexpr char kAreaTabTitle[] = "地方分会";
inline constexpr char kLifeTabTitle[] = "人·车·生活";
inline constexpr char kBoardAlreadyAdded[] = "此论坛已经添加到首页了";
inline constexpr char kBoardAdded[] = "添加成功，长按可以删除";
inline constexpr char kSearchBoardsPlaceholder[] = "搜索论坛";
inline constexpr char kDirectoryCancel[] = "取消";
inline constexpr char kSpeechStartFailed[] = "启动识别服务失败，请稍后重试";
inline constexpr char kBoardSearchEvent[] = "luntansousuo";
inline constexpr char kVoiceSearchEvent[] = "yuyinsouche";
inline constexpr char kClubCellIdentifier[] = "clubCellIdentifier";
inline constexpr int kClubTabTag = 101;
inline constexpr int kAreaTabTag = 102;
inline constexpr int kLifeTabTag = 103;
inline constexpr int kLeftSlotTag = 501;
inline constexpr int kRightSlotTag = 502;
inline constexpr int kSlotDividerTag = 402;
inline constexpr int kLetterLabelTag = 601;
inline constexpr int kDirectoryBrowse = 0;
inline constexpr int kDirectoryShortcut = 1;
inline constexpr double kDirectoryNoticeSeconds = 1.5;
inline constexpr double kLetterBoxSeconds = 1.0;
inline constexpr double kSearchDimAlpha = 0.6;
inline constexpr int kMaxVoiceVolume = 35;

class ForumListViewController : public ThemedScreen,
                                public platform::TableViewDataSource,
                                public platform::TableViewDelegate,
                                public platform::ProgressHudDelegate,
                                public platform::services::SpeechRecognizerDelegate {
 public:
  ForumListViewController() = default;
  ~ForumListViewController() override;
  PLATFORM_CLASS_NAME(ForumListViewController)

  // Presents a directory in `entryType` over `host` as its openers do: in a
  // fresh container kept as the application delegate's forumListNavController.
  static std::shared_ptr<ForumListViewController> presentDirectory(platform::ViewController& host, int entryType);

  int entryType() const { return entryType_; }
  void setEntryType(int type) { entryType_ = type; }

  // Tabs and boards.
  void switchBtnClicked(platform::Control& sender);
  void getClubData();
  void getAreaData();
  void getLifeData();
  void refreshCilked();
  void forumBtnClicked(platform::Control& sender);
  void doBack();

  // Search.
  void doTextFieldValueChanged();
  void Del_Click();
  void Cancle_Click();
  void displayKeyorad();
  void entryAudioSearch();
  void exitAudioSearch();
  void needStopRecordAndUpload();
  void stopRecord();

  // State and parts, for tests.
  int listType() const { return listType_; }
  // The boards the search found, in the list's order (a copy: the screen
  // keeps their places in the list).
  platform::Value searchArr() const;
  // Whether the list read on opening has arrived and waits for the first key.
  bool boardListWaiting() const { return readyList_ != nullptr; }
  // Whether the field's text waits for the list being read to be searched.
  bool keyWaitsForBoardList() const { return keyWaiting_; }
  const std::shared_ptr<platform::TableView>& forumTableView() const { return forumTableView_; }
  const std::shared_ptr<platform::TableView>& searchTableView() const { return searchTableView_; }
  const std::shared_ptr<platform::TextField>& inputtextField() const { return inputtextField_; }
  const std::shared_ptr<platform::Button>& del() const { return del_; }
  const std::shared_ptr<platform::Button>& audioBtn() const { return audioBtn_; }
  const std::shared_ptr<platform::Button>& refresh_btn() const { return refresh_btn_; }
  const std::shared_ptr<platform::View>& letterView() const { return letterView_; }
  const std::shared_ptr<platform::View>& imgBgView() const { return imgBgView_; }
  const std::shared_ptr<platform::View>& voiceLayer() const { return voiceLayer_; }
  const std::shared_ptr<platform::View>& volueView() const { return volueView_; }
  const std::shared_ptr<platform::ActivityIndicatorView>& forumLoadingView() const { return forumLoadingView_; }
  std::shared_ptr<platform::Label> tabLabel(int tab) const;

  // Tables.
  int numberOfSectionsInTableView(platform::TableView& tableView) override;
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  std::vector<std::string> sectionIndexTitlesForTableView(platform::TableView& tableView) override;
  int sectionForSectionIndexTitle(platform::TableView& tableView, const std::string& title, int index) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  double heightForHeaderInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::View> viewForHeaderInSection(platform::TableView& tableView, int section) override;
  void scrollViewWillBeginDragging(platform::ScrollView& scrollView) override;

  void hudWasHidden(platform::ProgressHud& hud) override;

  // The speech recognizer.
  void onVolumeChanged(int volume) override;
  void onEndOfSpeech() override;
  void onError(const platform::services::SpeechError& error) override;
  void onResults(const platform::Value& results, bool isLast) override;

 protected:
  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

 private:
  void buildTabBar();
  void buildDirectoryTable();
  void buildLetterBox();
  void buildReload();
  void buildSearchBar();
  void buildVoiceLayer();
  void fetchTab(int tab);
  void tabAnswered(int tab, unsigned generation, const ApiAnswer& answer);
  void colourTabs();
  const platform::Value& currentDirectory() const;
  const platform::Value& categoryAt(int section) const;
  // The search's board list, read and folded (see the .cpp).
  struct BoardList;
  void startReadingBoardList();
  void boardListArrived(std::shared_ptr<BoardList> list);
  bool takeBoardList();
  void fillSlot(platform::Button& slot, const std::string& name, const std::string& id);
  void showNotice(const std::string& text, const std::shared_ptr<platform::View>& over);
  void handleKeyBoardShow(const platform::Notification& notification);
  void handleKeyBoardHide(const platform::Notification& notification);
  void closeDirectory();

  int entryType_ = kDirectoryBrowse;
  int listType_ = 0;
  unsigned generation_ = 0;
  ParsedAnswer clubDic_;  // the answers, shared with them; none reads as no boards
  platform::Value areaDic_;
  ParsedAnswer lifeDic_;
  // Where the boards the search found stand in searchOriginArr_: a key that
  // finds thousands copies none of them.
  std::vector<std::size_t> searchHits_;
  platform::Value searchOriginArr_;
  // The boards' name, initials and pinyin, case-folded, each followed by
  // kFoldedEnd; boardStart_[i] is where board i begins (one more at the end).
  // Built with searchOriginArr_, so that a key folds only itself.
  std::u32string searchFolded_;
  std::vector<std::size_t> boardStart_;
  // The list a worker read as the directory opened, until the first key.
  std::shared_ptr<BoardList> readyList_;
  // Reads asked for so far; only the last one's list is taken.
  unsigned boardListReads_ = 0;
  bool readingBoardList_ = false;
  bool keyWaiting_ = false;
  std::string speechContent_;
  platform::TimerId letterHide_ = 0;
  std::optional<std::pair<platform::Color, platform::Color>> sectionIndexDefaults_;

  std::shared_ptr<platform::View> switchView_;
  std::shared_ptr<platform::Label> clubLbl_, areaLbl_, lifeLbl_;
  std::vector<std::shared_ptr<platform::View>> tabSeparators_;
  std::shared_ptr<platform::View> tabLine_;
  std::shared_ptr<platform::TableView> forumTableView_;
  std::shared_ptr<platform::ActivityIndicatorView> forumLoadingView_;
  std::shared_ptr<platform::View> letterView_;
  std::shared_ptr<platform::ImageView> letterPicture_;
  std::shared_ptr<platform::Label> letterLabel_;
  std::shared_ptr<platform::Button> refresh_btn_;
  std::shared_ptr<platform::Label> refreshLal_;
  std::shared_ptr<platform::View> imgBgView_;
  std::shared_ptr<platform::ImageView> titlebgImage_;
  std::shared_ptr<platform::ImageView> findImage_;
  std::shared_ptr<platform::TextField> inputtextField_;
  std::shared_ptr<platform::Button> cancle_;
  std::shared_ptr<platform::Button> del_;
  std::shared_ptr<platform::Button> audioBtn_;
  std::shared_ptr<platform::TableView> searchTableView_;
  std::shared_ptr<platform::services::SpeechRecognizer> recognizer_;
  std::shared_ptr<platform::View> voiceLayer_;
  std::shared_ptr<platform::View> volueView_;
  std::shared_ptr<platform::ProgressHud> HUD_;
};

}  // namespace vorn
