#pragma once
// What the new-thread and the reply composer share: a modal screen that keeps
// one draft record, autosaves it as the send queue's editing draft on every
// change (with "√ 已自动保存" on the status-bar notice every 20 seconds from the
// first change on), lists the post's photos as PostCell rows (caption, turn in
// the photo editor, move up and down, delete), adds photos from the album
// picker or the camera, moves its toolbar with the keyboard and, on "发送",
// hands the record to the send queue and closes at once. "取消" offers to keep
// the record in the draft box when there is something to keep; a keeping the
// disk refused leaves the composer open as it was, and says so. A refused
// autosave is said once instead of "√ 已自动保存".
//
// A subclass adds its header fields, its send rule and checks, the container
// slot it lives in and what differs on close or when a photo opens.
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "core/ThemedScreen.h"
#include "forum/compose/PhotoHandleController.h"
#include "forum/compose/PostCell.h"
#include "forum/compose/PostNewPostBottomBar.h"
#include "forum/compose/VornAssetPickerController.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ImagePickerController.h"
#include "platform/ui/ProgressHud.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextField.h"
#include "platform/ui/TextView.h"

namespace platform {
class Button;
class Label;
}  // namespace platform

namespace vorn {

class PostEmojiKeyBoard;

inline constexpr char kComposerCancelTitle[] = "取消";
inline constexpr char kComposerSendTitle[] = "发送";
inline constexpr char kComposerAutosaveNotice[] = "√ 已自动保存";
inline constexpr char kComposerTooManyPhotos[] = "最多只能添加10张照片呦";
inline constexpr char kComposerBusyNotice[] = "发布失败，有内容正在发布";
inline constexpr char kComposerTooSoonNotice[] = "休息一下 稍后再发";
inline constexpr char kComposerSheetTitle[] = "内容尚未发布,保存到草稿箱？";
inline constexpr char kComposerSheetDiscard[] = "不保存";
inline constexpr char kComposerSheetSave[] = "保存到草稿箱";
inline constexpr double kComposerAutosaveSeconds = 20.0;
inline constexpr double kComposerAutosaveNoticeSeconds = 2.0;
inline constexpr double kComposerNoticeSeconds = 1.5;
inline constexpr std::size_t kComposerPhotoLimit = 10;
inline constexpr double kComposerHeaderHeight = 215;
// The top bar, the status strip, the toolbar and the gap strip, taken from the
// screen's height to find what is left for the body over a keyboard.
inline constexpr double kComposerBodyReserve = 126;

class PostComposerViewController : public ThemedScreen,
                                   public platform::TableViewDataSource,
                                   public platform::TableViewDelegate,
                                   public PostCellDelegate,
                                   public PostNewPostBottomBarDelegate,
                                   public platform::ImagePickerControllerDelegate,
                                   public VornAssetPickerControllerDelegate,
                                   public PhotoHandleControllerDelegate,
                                   public platform::ActionSheetDelegate,
                                   public platform::ProgressHudDelegate {
 public:
  ~PostComposerViewController() override;

  const std::string& forumId() const { return forumId_; }
  // Stores the board and writes it into the record as "fid".
  void setForumId(const std::string& id);
  // A draft reopened from the draft box: always asks on cancel, keeps every
  // key of the record ("temp_id" among them), shows its texts and photos.
  const platform::Value& draft() const { return draft_; }
  virtual void setDraft(const platform::Value& draft);
  bool awaysTipSave() const { return awaysTipSave_; }
  void setAwaysTipSave(bool on) { awaysTipSave_ = on; }

  // The record as it is being edited, and its photos in row order.
  const platform::Value& draftRecord() const { return dataSource_; }
  const platform::Value& commentList() const { return commentList_; }

  void reloadData();
  virtual bool checkSendable() const = 0;
  void reloadSendButtonState();
  virtual bool shouldSave() const = 0;
  // Writes the record as the editing draft and starts the autosave notice.
  void saveData();
  void timerEvent();
  bool isAutosaveTimerRunning() const;

  // "取消", "发送" and the close.
  void onlyDoBack();
  void doPost();
  void doBack();

  // Parts, for the screens' checks.
  const std::shared_ptr<platform::Button>& cancelButton() const { return cancelButton_; }
  const std::shared_ptr<platform::Button>& sendButton() const { return sendButton_; }
  const std::shared_ptr<platform::Label>& titleLabel() const { return titleLabel_; }
  const std::shared_ptr<platform::TableView>& tableView() const { return tableView_; }
  const std::shared_ptr<PostNewPostBottomBar>& bottomBar() const { return bottomBar_; }
  const std::shared_ptr<platform::TextView>& contentView() const { return contentView_; }
  const std::shared_ptr<platform::Label>& contentPlaceholder() const { return placeholder_; }
  const std::shared_ptr<PostEmojiKeyBoard>& emojiKeyBoard();
  std::shared_ptr<platform::View> firstResonsderView() const { return firstResonsderView_.lock(); }

  // Table.
  int numberOfRowsInSection(platform::TableView& tableView, int section) override;
  std::shared_ptr<platform::TableViewCell> cellForRowAtIndexPath(platform::TableView& tableView,
                                                                 const platform::IndexPath& indexPath) override;
  double heightForRowAtIndexPath(platform::TableView& tableView, const platform::IndexPath& indexPath) override;
  void scrollViewDidScroll(platform::ScrollView& scrollView) override;

  // Photo rows.
  void didClickEditButton(PostCell& cell, platform::Button& button) override;
  void didClickedDeleteButton(PostCell& cell, platform::Button& button) override;
  void didClickedUpMoveButton(PostCell& cell, platform::Button& button) override;
  void didClickedDownMoveButton(PostCell& cell, platform::Button& button) override;
  void descriptionDidChanged(PostCell& cell, const std::string& text) override;
  void descriptionViewBeginEdit(PostCell& cell, platform::TextView& view) override;
  void descriptionViewDidBeginEdit(PostCell& cell, platform::TextView& view) override;
  void descriptionViewDidEndEdit(PostCell& cell, platform::TextView& view) override;

  // The body's editing, told by its delegate.
  bool textViewShouldBeginEditing(platform::TextView& textView);
  void textViewDidBeginEditing(platform::TextView& textView);
  void textViewDidEndEditing(platform::TextView& textView);
  void textViewDidChange(platform::TextView& textView);

  // Toolbar.
  void didClickedCameraButton(PostNewPostBottomBar& bar, platform::Button& button) override;
  void didClickedPhotoAlumbButton(PostNewPostBottomBar& bar, platform::Button& button) override;
  void didClickedFaceButton(PostNewPostBottomBar& bar, platform::Button& button) override;
  void didClickedHidenKeyBoardButton(PostNewPostBottomBar& bar, platform::Button& button) override;

  // Camera.
  void didFinishPickingMediaWithInfo(platform::ImagePickerController& picker,
                                     const platform::ImagePickerMediaInfo& info) override;

  // Album picker.
  void didFinishPickingAssets(VornAssetPickerController& picker,
                              const std::vector<platform::services::PhotoAsset>& assets) override;
  void assetPickerControllerDidCancel(VornAssetPickerController& picker) override;
  void didSelectAsset(VornAssetPickerController& picker, const platform::services::PhotoAsset& asset) override;
  void didDeselectAsset(VornAssetPickerController& picker, const platform::services::PhotoAsset& asset) override;

  // Photo editor.
  void didClickedRotateButton(PhotoHandleController& controller, platform::Button& button) override;
  void didClickedDeleteButton(PhotoHandleController& controller, platform::Button& button) override;
  void didFinishModifyImage(PhotoHandleController& controller, const std::shared_ptr<platform::Image>& image) override;

  // Cancel sheet and notices.
  void didDismissWithButtonIndex(platform::ActionSheet& actionSheet, int buttonIndex) override;
  void hudWasHidden(platform::ProgressHud& hud) override;

  void viewDidAppear(bool animated) override;

 protected:
  PostComposerViewController();

  // ---- What a composer adds ----
  virtual std::string navTitleText() const = 0;
  // Builds the header's fields into `header` (its body through makeBody).
  virtual void buildHeaderFields(platform::View& header) = 0;
  // The body's frame while no keyboard squeezes it.
  virtual platform::Rect bodyRestingFrame() const = 0;
  // Fills the composer's own fields from the record (reloadData).
  virtual void reloadFields() {}
  // The field the keyboard goes to on the first appearance of a fresh screen.
  virtual std::shared_ptr<platform::View> firstField() const { return contentView_; }
  // The checks before the send queue is asked; false after a notice.
  virtual bool passesSendChecks() { return true; }
  // After the record went into the draft box from the cancel sheet.
  virtual void savedIntoDraftBox() {}
  // Empties the application delegate's slot of this composer's container.
  virtual void clearContainerSlot() = 0;
  // Opens the photo editor on an existing row's photo (editedComment_ set).
  virtual void openEditorForPhoto(const std::string& assetUrl, std::int32_t orientation) = 0;
  virtual void paintFields(bool day) { (void)day; }

  void setUpScreen() override;
  void receivedThemeChangeNotify() override;

  // The body text view with its placeholder, for buildHeaderFields.
  void makeBody(platform::View& header, const platform::Rect& frame, const platform::Rect& placeholderFrame,
                const std::string& placeholder);
  // A thin line of the header's colour.
  std::shared_ptr<platform::View> makeLine(platform::View& header, const platform::Rect& frame);
  void showNotice(const std::string& text);
  // The editor as both composers configure it for an existing row.
  std::shared_ptr<PhotoHandleController> makeRowEditor(std::int32_t orientation);
  void presentEditor(const std::shared_ptr<PhotoHandleController>& editor);
  // Records the field about to edit and sets the toolbar's flags for it.
  void setFirstResponderView(const std::shared_ptr<platform::View>& view) { firstResonsderView_ = view; }
  void fieldDidEndEditing(platform::View& field);
  void followVisibleKeyboard();
  template <class T>
  std::shared_ptr<T> self() {
    return std::static_pointer_cast<T>(platform::weakSelf(this).lock());
  }

  platform::Value dataSource_;
  platform::Value commentList_;
  platform::Value draft_;
  std::string forumId_;
  bool awaysTipSave_ = false;
  std::shared_ptr<platform::View> header_;
  std::shared_ptr<platform::TextView> contentView_;
  std::shared_ptr<platform::Label> placeholder_;
  std::vector<std::shared_ptr<platform::View>> lines_;
  std::shared_ptr<platform::View> gapStrip_;

 private:
  // The body's delegate: hands its editing to the composer (the composer's own
  // delegate roles already include the table's scrolling).
  class BodyDelegate : public platform::TextViewDelegate {
   public:
    explicit BodyDelegate(PostComposerViewController& owner) : owner_(owner) {}
    bool textViewShouldBeginEditing(platform::TextView& textView) override {
      return owner_.textViewShouldBeginEditing(textView);
    }
    void textViewDidBeginEditing(platform::TextView& textView) override { owner_.textViewDidBeginEditing(textView); }
    void textViewDidEndEditing(platform::TextView& textView) override { owner_.textViewDidEndEditing(textView); }
    void textViewDidChange(platform::TextView& textView) override { owner_.textViewDidChange(textView); }

   private:
    PostComposerViewController& owner_;
  };

  void initNavBar();
  void initMain();
  void usingTheme();
  void addNotifications();
  void keyboardWillShow(const platform::Notification& n);
  void keyboardWillHide(const platform::Notification& n);
  void layOutOverKeyboard(double keyboardHeight, double duration);
  double screenBottom();
  int rowOf(const PostCell& cell) const;
  void deleteRow(int row);
  void moveRow(int from, int to, bool reloadBoth);
  void photoTaken(platform::ImagePickerController& picker, const std::string& url);
  std::shared_ptr<platform::TextView> emojiTarget() const;

  platform::Value tempCommentList_;
  std::vector<std::string> tempSelectArray_;
  int editedRow_ = -1;
  platform::Value editedComment_;
  std::weak_ptr<platform::View> firstResonsderView_;
  bool firstload_ = false;
  bool painted_ = false;
  bool closed_ = false;
  // Whether the last autosave reached the disk, and whether a refused one was told.
  bool autosaveKept_ = true;
  bool autosaveRefusalTold_ = false;
  platform::TimerId timer_ = 0;
  std::shared_ptr<platform::ProgressHud> hud_;
  std::shared_ptr<PostEmojiKeyBoard> emojiKeyBoard_;
  std::shared_ptr<BodyDelegate> bodyDelegate_;
  std::weak_ptr<platform::ImagePickerController> camera_;

  std::shared_ptr<platform::View> navBar_;
  std::shared_ptr<platform::Button> cancelButton_;
  std::shared_ptr<platform::Label> titleLabel_;
  std::shared_ptr<platform::Button> sendButton_;
  std::shared_ptr<platform::TableView> tableView_;
  std::shared_ptr<PostNewPostBottomBar> bottomBar_;
};

}  // namespace vorn
