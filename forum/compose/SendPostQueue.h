#pragma once
// The forum's one send queue and draft store.
//
// Storage: everything lives in the user defaults, so it survives restarts and
// is the same for every screen: the draft box (at most 30 records, newest
// first), the new-draft flag, the editing draft a composer autosaves, and the
// sending draft that keeps a post in flight safe when the process ends before
// the post is through. Every operation reads the stored value afresh and
// writes the whole value back, synchronised (inside a screen's saveAct, with
// the act's write, and "DraftListDidChangedNotification" once it has ended);
// what goes in is copied and what comes out is a copy.
//
// Sending: sendPost() checks a record, keeps it as the sending draft, uploads
// its photos one at a time, sends the new thread, reply or floor reply with
// the photo addresses written into the message, and reports every step by a
// notification carrying a dictionary. Whatever fails, the record comes back
// at the head of the draft box with its reason. One send runs at a time; all
// of it runs on the main loop (picture encoding on a worker).
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "forum/compose/PostCellModel.h"
#include "net/ApiAnswer.h"
#include "platform/foundation/StoredKind.h"
#include "platform/foundation/Value.h"

namespace platform {
class Image;
}

namespace vorn {

// User defaults.
inline constexpr char kDraftListKey[] = "DraftListKeyDraftListKey";
inline constexpr char kNewSaveFlagKey[] = "KNewSaveFlag";
inline constexpr char kEditingDraftKey[] = "kEdittingdraftKey";
inline constexpr char kSendingDraftKey[] = "SendingDraftKey";
inline constexpr char kSendPostLastTimeKey[] = "SendPostQueueTimeIntervalSinceLastTime";

// Notifications (posted on the main thread; the send notifications carry a
// dictionary as their object).
inline constexpr char kDraftListDidChangedNotification[] = "DraftListDidChangedNotification";
inline constexpr char kSendPostBeginNotification[] = "SendPostBeginNotification";
inline constexpr char kSendPostImageSuccessNotification[] = "SendPostImageSuccessNotification";
inline constexpr char kSendPostSuccessNotification[] = "SendPostSuccessNotification";
inline constexpr char kSendPostFaildNotification[] = "SendPostFaildNotification";
// Keys of the photo notice's dictionary.
inline constexpr char kSendTotalCountKey[] = "totalCount";
inline constexpr char kSendCurrentIndexKey[] = "currentIndex";
inline constexpr char kSendImageUrlKey[] = "imageUrl";
// Keys and values of the success and failure dictionaries.
inline constexpr char kSendResultTypeKey[] = "type";
inline constexpr char kSendResultPostIdKey[] = "postid";
inline constexpr char kSendResultThreadIdKey[] = "tid";
inline constexpr char kSendResultForumIdKey[] = "fid";
inline constexpr char kSendResultMsgKey[] = "msg";
inline constexpr char kSendResultReasonKey[] = "reason";
inline constexpr char kSendResultPost[] = "post";
inline constexpr char kSendResultReply[] = "reply";
inline constexpr char kSendResultFailed[] = "sendFailed";

// Keys a stored record gains in the draft box.
inline constexpr char kDraftFailReasonKey[] = "kFailReasonKey";
inline constexpr char kDraftTempIdKey[] = "temp_id";
// The key a record's send went under, and each of its photos' uploads: a
// record sent again (from the draft box, reopened in its composer, or found in
// flight at launch) goes under the same keys, so the portal keeps each once.
inline constexpr char kDraftWriteKeyKey[] = "writeKey";
// Beside each key, a digest of what it was given to send: a part whose
// content differs from it (the member changed it) is a new write.
inline constexpr char kDraftWriteContentKey[] = "writeContent";

// What a draft record holds: its kind, its texts (an id as the portal gave
// it, a text or a number), and its photos as a list of picture entries of
// texts. A draft taken back from damaged preferences reads as this.
inline constexpr platform::StoredField kDraftPictureFields[] = {{kDraftPicKey, &platform::kStoredTextKind},
                                                                {kDraftPicTextKey, &platform::kStoredTextKind},
                                                                {kDraftOrientationKey, &platform::kStoredTextKind},
                                                                {kDraftWriteKeyKey, &platform::kStoredTextKind},
                                                                {kDraftWriteContentKey, &platform::kStoredTextKind}};
inline constexpr platform::StoredKind kDraftPictureKind{platform::kStoredRecord, kDraftPictureFields};
inline constexpr platform::StoredKind kDraftPicturesKind{platform::kStoredList, {}, &kDraftPictureKind};
inline constexpr platform::StoredField kDraftFields[] = {
    {kDraftTypeKey, &platform::kStoredTextKind, true},   {kDraftTitleKey, &platform::kStoredTextKind},
    {kDraftContentKey, &platform::kStoredTextKind},      {kDraftAutherKey, &platform::kStoredTextKind},
    {kDraftForumIdKey, &platform::kStoredScalarKind},    {kDraftPostIdKey, &platform::kStoredScalarKind},
    {kDraftPostLinkKey, &platform::kStoredTextKind},     {kDraftPicDataKey, &kDraftPicturesKind},
    {kDraftFailReasonKey, &platform::kStoredTextKind},   {kDraftTempIdKey, &platform::kStoredScalarKind},
    {kDraftWriteKeyKey, &platform::kStoredTextKind},     {kDraftWriteContentKey, &platform::kStoredTextKind}};
inline constexpr platform::StoredKind kDraftKind{platform::kStoredRecord, kDraftFields};
inline constexpr platform::StoredKind kDraftListKind{platform::kStoredList, {}, &kDraftKind};

// Why a send failed (stored as "kFailReasonKey" and sent as "reason").
inline constexpr char kSendReasonTooSoon[] = "发帖间隔过短";
inline constexpr char kSendReasonNoTitle[] = "标题为空";
inline constexpr char kSendReasonLongTitle[] = "标题超过30字";
inline constexpr char kSendReasonNoContent[] = "内容为空";
inline constexpr char kSendReasonPhotoGone[] = "本地图片被删除";
inline constexpr char kSendReasonNoPhotoAccess[] = "无权限访问相册";
inline constexpr char kSendReasonUploadFailed[] = "图片上传失败";
inline constexpr char kSendReasonNoAnswer[] = "数据上传失败";

// Answers of canSendPost and postIsValidate.
inline constexpr int kSendPostAllowed = 1000;
inline constexpr int kSendPostBusy = 1001;
inline constexpr int kSendPostTooSoon = 1002;
inline constexpr int kPostValid = 200;
inline constexpr int kPostNoTitle = 401;
inline constexpr int kPostLongTitle = 402;
inline constexpr int kPostNoContent = 403;

inline constexpr std::size_t kDraftBoxLimit = 30;
inline constexpr std::size_t kPostTitleLimit = 30;  // UTF-16 units once trimmed
inline constexpr double kSendPostSpacingSeconds = 3;
inline constexpr double kUploadJpegQuality = 0.7;

class SendPostQueue : public std::enable_shared_from_this<SendPostQueue> {
 public:
  static SendPostQueue& shareQueue();
  // Drops the shared queue, as the end of the process would: a send in flight
  // never reports, and its record stays the sending draft for the launch
  // recovery. The next shareQueue() makes a new one.
  static void resetShareQueue();

  // ---- The draft box ----
  // The draft box, newest first; empty when nothing (or not a list) is stored.
  platform::Value loadDraft() const;
  // Stores a copy stamped with the local time at the head of the box: one that
  // is already in the box (same "temp_id") moves to the head, a new one gets a
  // fresh "temp_id", unique in the box; the oldest leaves beyond 30. Sets the
  // new-draft flag and posts "DraftListDidChangedNotification".
  void saveDraft(const platform::Value& record);
  // saveDraft of a copy carrying the reason, then removeTempDraft.
  void saveFailDraft(const platform::Value& record, const std::string& reason);
  // Removes the record at that index of loadDraft(); an index outside the
  // list changes nothing.
  void deleteDraftAtIndex(std::ptrdiff_t index);
  // Removes the first record with that "temp_id"; nothing when none has it.
  void removeDraftWithTempId(const std::string& tempId);
  // Empties the draft box (the new-draft flag stays).
  void clearDraftBox();
  bool hasNewSave() const;
  void clearNewSaveFlag();

  // ---- The composer's autosaved record ----
  // Whether the record is on disk now; a refused one stays held and goes with
  // the next write.
  bool saveEditingDraft(const platform::Value& record);
  bool hasEditingDraft() const;
  platform::Value getEditingDraft() const;  // null when there is none
  void removeEditingDraft();

  // ---- The record being sent ----
  void saveTempDraft(const platform::Value& record);
  bool hasSendingTempDraft() const;
  void removeTempDraft();
  // Moves the sending draft (when there is one) into the draft box.
  void setSendingTempDraftToNormalDraft();

  // ---- Sending ----
  // kSendPostAllowed; kSendPostBusy while a send runs; kSendPostTooSoon while
  // fewer than 3 whole seconds lie between now and the last success.
  int canSendPost() const;
  // kPostValid, or why not: a new thread's title blank (kPostNoTitle) or
  // longer than 30 once trimmed (kPostLongTitle); neither text nor photos
  // (kPostNoContent).
  static int postIsValidate(const platform::Value& record);
  // Starts sending and returns at once; the notifications tell the rest.
  // The record and each photo go under the keys they hold while what each
  // sends is what its key was given for: a draft sent again unchanged, from
  // the box or from its composer, is the same write. One without a key (a new
  // record, or one kept before records had keys), or whose content changed
  // since, is given a new one, kept with it from then on.
  void sendPost(const platform::Value& record);
  // The text with every face's show text replaced by the code the portal takes.
  static std::string convertExpressionStringToString(const std::string& text);

  bool isBusy() const { return isBusy_; }

 private:
  SendPostQueue() = default;
  void writeDraftList(const platform::Value& list) const;
  std::string uniqueTempId(const platform::Value& list, double now) const;

  using SendCheck = std::function<std::shared_ptr<SendPostQueue>()>;
  SendCheck sameSend();
  void refuse(const platform::Value& record, const std::string& reason);
  void fail(const std::string& reason);
  bool hasNext() const;
  void sendImageAtIndex(std::size_t index);
  void imageDataWithImageUrl(const std::string& url, const std::string& orientation);
  void uploadImageWithData(const std::string& jpeg);
  void imageUploaded(const ApiAnswer& answer);
  void sendFinalRequest();
  void sendFinal(const std::string& url, const platform::Value& parameters, bool needAlert);
  void doSendPost(const std::string& message, const std::string& imageNames);
  void doReplyPost(const std::string& message, const std::string& imageNames);
  void replyFloor(const std::string& message, const std::string& imageNames);
  void finalAnswerArrived(const ApiAnswer& answer);
  void resetProperties();

  platform::Value post_;
  platform::Value commentList_;
  std::size_t currentSendIndex_ = 0;
  std::vector<std::string> successfulImageUrls_;
  bool isBusy_ = false;
  // Counts sends, so that an answer of an earlier send is never taken for one
  // of the current send.
  std::uint64_t sendNumber_ = 0;
};

// The shared queue.
inline SendPostQueue& sendPostQueue() { return SendPostQueue::shareQueue(); }

}  // namespace vorn
