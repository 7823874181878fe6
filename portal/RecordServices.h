#pragma once
// The portal's services that name a record by an id, and the kind of record
// the id names. An id the portal has no record of answers as not there at
// every one of them (DemoContent::missingRecord): 404 with {"status": 0,
// "msg"}, which the client reads as a failed load, never another record's
// answer nor one made up for any id; a member nobody knows is refused in
// words ({"status": 0, "msg": "该用户不存在"}), as their profile refuses them. The services that answer an unknown id
// in a form of their own (an article's or a thread's page, which say it is
// gone; a thread's summary, after which the client opens that page; a member's
// profile) are not listed: they answer it so themselves.
#include <string_view>

namespace vorn::portal {

enum class RecordKind {
  Series,
  // A series by its record's "SubSeriesId": the series id and a trailing 1.
  SubSeries,
  Model,
  // Models by their ids joined with "_" (the comparison's).
  Models,
  Dealer,
  Board,
  Thread,
  Member,
  // A picture an article or a picture set shows, which members comment on.
  Picture,
  // A conversation of a member's inbox: answered by the messages' own
  // service, which holds the conversations (portal/PrivateMessages.h).
  Conversation,
};

struct RecordService {
  std::string_view path;
  std::string_view idParam;
  RecordKind kind;
  // Whether a request without the id asks for a record all the same, the
  // one no id names: not there. Not so where the route table writes what
  // such a request is answered with (an entry of the path without the id:
  // the hub's lists of no board, a series' news of no series, a member's
  // lists of nobody, and at "/auto/index.php", whose "r" names the service),
  // nor where the id is a list (Models), which names none: an empty list.
  bool idAlwaysNamesARecord = false;
};

// What a record service answers a record it does not have with.
inline constexpr int kMissingRecordStatus = 404;

inline constexpr RecordService kRecordServices[] = {
    {"/interface/vorn/GetSeriesInfoByPSeriesNew.php", "pseriesId", RecordKind::Series, true},
    {"/interface/vorn/GetDealersBySeriesId.php", "seriesId", RecordKind::Series, true},
    {"/interface/vorn/GetCompareList.php", "seriesId", RecordKind::Series},
    {"/interface/vorn/GetWorkOfNewCar.php", "pseriesId", RecordKind::Series},
    {"/cms/interface/5.0/GetNewsListBySeriesId.php", "serId", RecordKind::Series},
    {"/interface/vorn/GetImgMoreBySeries.php", "seriesId", RecordKind::SubSeries, true},
    {"/interface/vorn/GetCarInfoByIdNew.php", "carId", RecordKind::Model, true},
    {"/interface/vorn/GetDealersByCarId.php", "carId", RecordKind::Model},
    {"/interface/vorn/GetImgMoreByModel.php", "carId", RecordKind::Model, true},
    {"/interface/vorn/GetCarDetailById.php", "carId", RecordKind::Model, true},
    {"/interface/vorn/GetCarParameterListById.php", "carId", RecordKind::Models},
    {"/interface/vorn/GetDealerInfo.php", "dealerId", RecordKind::Dealer, true},
    {"/auto/index.php", "did", RecordKind::Dealer},
    {"/bbs/iphone5/bbsGetPostsByForumId.php", "forumId", RecordKind::Board},
    {"/app/5/getMyPostList.php", "uid", RecordKind::Member},
    {"/app/5/getFansList.php", "uid", RecordKind::Member},
    {"/app/5/getFollowList.php", "uid", RecordKind::Member},
    {"/cms/interface/5.0/show_pic_comment.php", "picid", RecordKind::Picture, true},
    {"/app/5/isdaka.php", "uid", RecordKind::Member, true},
    {"/app/5/getMsgNumById.php", "msgId", RecordKind::Conversation, true},
};

}  // namespace vorn::portal
