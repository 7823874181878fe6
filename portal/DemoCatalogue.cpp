/*
 * Builds the demo portal's content from the fixture folder and seeded random draws, then answers
 * look-ups on it. The constructor runs its steps in a fixed order, because each reads what earlier
 * ones stored: brands and series first, then boards, the lists, pages and route tables, then
 * members, articles, threads, follows and the first free ids. Board threads and channel articles
 * are stored, with maps from id to place. Generated models, series articles, delivery threads and
 * dealers are made anew on each call, from arithmetic on their ids and a seed of their names, so
 * the same question gets the same answer. Where a hand-written record exists, it goes before a
 * generated one.
 */
#include "portal/DemoCatalogue.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <initializer_list>
#include <set>
#include <string_view>

#include "platform/foundation/Files.h"
#include "platform/foundation/Regex.h"
#include "platform/foundation/Value.h"
#include "portal/PortalText.h"

namespace vorn::portal {
namespace {

using platform::Value;

// Each random stream in this file goes back to this number, so changing it redraws titles, people,
// counts and quotes all at once.
constexpr std::uint64_t kCatalogueSeed = 20261210;
// The newest record's time: 2026-12-10 10:00 in Shanghai; older ones count back.
constexpr std::int64_t kNewestCatalogueTime = 1796868000;
// Every channel (the market channel in every demo city) lists this many
// generated articles after its hand-written first page, ten a page.
constexpr int kArticlesPerChannel = 70;
// Each board's own threads, twenty a page.
constexpr int kThreadsPerBoard = 60;
// A hand-written list's reply count is the thread's up to this many.
constexpr int kMostListedReplies = 200;
// These two bound how many delivery threads a series gets. The id of such a thread leaves two
// digits for its number within the series, so the upper bound must not pass 100.
constexpr int kMinDeliveryThreads = 3;
constexpr int kMaxDeliveryThreads = 26;
// A generated article's comments, at most.
constexpr int kMostGeneratedComments = 60;
// The generated members' uids, and those of the members the hand-written
// lists and pages name after them.
constexpr long long kFirstGeneratedMemberUid = 60001;
// A generated floor's id is its thread's followed by "00" (the starter's) or
// by 100 + its reply's number; a comment's its article's followed by 1000 +
// its number. A thread's floors and an article's comments therefore lie
// below the next thread's or article's id times these.
constexpr long long kFloorIdsPerThread = 1000;
constexpr long long kFirstCommentSuffix = 1000;
// The route table's services whose hand-written answers name threads and
// their starters.
constexpr char kListedMemberThreadsPath[] = "/app/5/getMyPostList.php";
constexpr char kListedThreadSummaryPath[] = "/bbs/iphone5/bbsGetPostsPageNum.php";
constexpr char kClubSuffix[] = "论坛";
constexpr char kListedSeriesDealersPath[] = "/interface/vorn/GetDealersBySeriesId.php";
constexpr char kListedModelDealersPath[] = "/interface/vorn/GetDealersByCarId.php";

// splitmix64: small, fast and the same everywhere.
class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  // The state moves on by an odd constant, so it runs through all 64-bit values before it repeats;
  // the shifts and multiplications then scramble it, so that neighbouring states give unrelated
  // numbers.
  std::uint64_t next() {
    std::uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  // An empty or negative range answers 0 without taking a draw, so the stream does not move on in
  // that case.
  int below(int n) { return n <= 0 ? 0 : static_cast<int>(next() % static_cast<std::uint64_t>(n)); }
  // Both ends are included: between(1, 5) adds below(5), which is 0 to 4, to 1.
  int between(int low, int high) { return low + below(high - low + 1); }
  // The list must not be empty, since below(0) answers 0 and there would be no item 0 to refer to.
  // The choice depends on the list's length, so adding an entry changes what the same draw picks.
  template <typename T>
  const T& pick(const std::vector<T>& items) { return items[static_cast<std::size_t>(below(static_cast<int>(items.size())))]; }

 private:
  std::uint64_t state_;
};

// Makes one seed of two numbers. The multiplication before the exclusive or makes the order of the
// arguments count, and the pass through the generator turns close values such as 1, 2 and 3 into
// unrelated streams.
std::uint64_t mix(std::uint64_t a, std::uint64_t b) { return Random(a * 1000003ull ^ b).next(); }

// A hash written out here gives the same seeds with any standard library, which std::hash does not
// promise. The bytes are read as unsigned because a signed char would extend the bytes of Chinese
// text with ones and give other seeds on other machines.
std::uint64_t hashText(const std::string& text) {
  std::uint64_t h = 1469598103934665603ull;  // FNV-1a
  for (unsigned char c : text) {
    h ^= c;
    h *= 1099511628211ull;
  }
  return h;
}

// The search goes on behind the inserted value, so a value that contains the token itself is not
// expanded again and the loop ends. The token must not be empty.
std::string fill(std::string pattern, const std::string& token, const std::string& value) {
  for (auto pos = pattern.find(token); pos != std::string::npos; pos = pattern.find(token, pos + value.size())) {
    pattern.replace(pos, token.size(), value);
  }
  return pattern;
}

// A city's place in this table is part of its dealers' ids (place * 20) and settles which
// generated members live there, and the number of cities enters many draws. The dealer ids leave
// room for 50 places: 49 * 20 + 19 is 999, the last number below the next brand's thousand.
const std::vector<DemoCity>& cityTable() {
  static const std::vector<DemoCity> cities = {
      {"475", "北京", 39.9042, 116.4074, {"朝阳", "海淀", "丰台", "东城"}},
      {"542", "上海", 31.2304, 121.4737, {"浦东", "徐汇", "闵行", "静安"}},
      {"661", "广州", 23.1291, 113.2644, {"天河", "白云", "番禺"}},
      {"663", "深圳", 22.5431, 114.0579, {"南山", "福田", "宝安"}},
      {"556", "杭州", 30.2741, 120.1551, {"西湖", "滨江", "萧山"}},
      {"701", "成都", 30.5728, 104.0668, {"武侯", "锦江", "高新"}},
  };
  return cities;
}

const std::vector<std::string> kRoads = {"中山路", "人民路", "解放路", "建设大道", "世纪大道", "滨江路",
                                         "科技路", "汽车城路", "迎宾大道", "环城北路"};
// The place in this list gives the uid and the home city: the second name gets uid 60002 and the
// second city, and the seventh starts again at the first of the six cities.
const std::vector<std::string> kMemberNames = {
    "江南小周", "驾驶者阿杰", "老陈爱自驾", "成都胖哥", "深圳车迷", "杭州小雨", "京城老刘", "羊城阿明",
    "周末去兜风", "十万公里", "川藏线上", "奶爸开车", "新手小白", "改装达人", "摄影老K", "电车先锋",
    "山城飞驰", "西湖边的车", "浦东老张", "海淀程序员"};
const std::vector<std::string> kLevelTitles = {"新手上路", "初级车友", "中级车友", "高级车友", "资深车友"};
const std::vector<std::string> kSigns = {"喜欢周末自驾", "一车一世界", "安全驾驶，快乐出行", "油耗党，精打细算",
                                         "爱摄影，爱远方", "家用为主，偶尔撒欢"};
const std::vector<std::string> kEditors = {"李明", "赵磊", "王芳", "陈晨", "刘洋", "孙悦"};

// Title patterns by channel; {S} is a series, {B} its brand, {C} a city.
const std::vector<std::vector<std::string>> kTitles = {
    {"{B}{S}冬季用车报告：一个月真实体验", "{S}到店实拍 细节比图片更耐看", "一周车闻：{B}{S}新款将至",
     "{S}车主口碑汇总：满意与不满意", "年底购车怎么选？{S}值得一看"},
    {"全新{S}正式上市 售价{P}万起", "{B}{S}新款官图发布 外观大改", "{S}新增入门车型 门槛更低",
     "{B}{S}加长版亮相 后排更宽敞", "{S}混动版预售开启"},
    {"{C}{S}现车充足 最高优惠{D}万", "{C}地区{S}限时促销 到店有礼", "{C}{B}{S}降价{D}万 少量现车",
     "{C}经销商{S}报价 置换再补贴", "{C}{S}年终钜惠 综合优惠{D}万"},
    {"深度试驾{B}{S}：操控与舒适如何取舍", "{S}长测第二期：油耗与保养", "{S}对比同级：空间谁更实用",
     "冬季试驾{S}：雪地里的表现", "{B}{S}静态评测：做工细节一览"},
    {"{P}万预算买{S}，哪款配置最值", "{S}购车手册：推荐中配车型", "新手选车：{S}与同级怎么比",
     "{S}保养周期与费用全解析", "买{S}前必看的五个问题"},
};
const std::vector<std::string> kSectionTitles = {"外观与尺寸", "内饰与配置", "动力与油耗", "价格与购买建议"};
// The first paragraph opens each article as its lead and also stays in the pool for the sections,
// so it may appear again further down. {R} is the series' price text and becomes empty where an
// article has no series.
const std::vector<std::string> kParagraphs = {
    "{S}的前脸采用了家族式设计，进气格栅与大灯连为一体，视觉上更加宽大。车身侧面线条流畅，轮毂造型也颇具运动感。",
    "车内采用双联屏布局，中控屏支持语音控制与在线导航，常用功能都保留了实体按键，行车中操作更安心。",
    "动力方面，{S}搭载的动力系统平顺线性，城市通勤游刃有余，高速超车也有足够的余量。综合油耗表现令人满意。",
    "后排空间对于一米八的乘客来说依然宽裕，地板中央凸起不高，坐三个人也不会太拥挤，后备厢开口规整。",
    "{B}为{S}提供了较长的质保政策，保养费用在同级中属于中等水平，配件价格透明，维修网点覆盖也比较广。",
    "从终端反馈来看，{S}的现车较为充足，部分经销商还推出了置换补贴与低息贷款，感兴趣的读者可以到店详询。",
    "驾驶辅助方面，新车配备自适应巡航与车道保持，在高速路段跟车平顺，刹停起步的过程也不突兀。",
    "总结来看，{S}的产品力均衡，适合注重实用与品质的家庭用户，指导价区间为{R}，值得列入购车清单。"};
const std::vector<std::string> kComments = {
    "外观很耐看，内饰用料一般。", "坐等降价，再观望一下。", "开了半年，油耗确实不高。", "后排空间比想象的大。",
    "这个价格还是挺有诚意的。", "保养费用能再详细说说吗？", "上周刚去试驾过，底盘很扎实。", "颜色选白色还是灰色好？",
    "车机反应有点慢，希望能升级。", "同价位里算是很均衡的选择了。", "4S店说要等两个月才有现车。", "文章写得很详细，收藏了。"};

// This list and the club list below must keep the same length, 22 entries, with {N} in the same
// places. A pick depends on the length, and {N} costs one more draw, so a difference would shift
// the draws that follow.
const std::vector<std::string> kThreadTitles = {
    "{S}提车一个月，分享一下用车感受", "周末自驾去郊外，路上拍的几张照片", "保养一次到底要花多少钱？附上详细清单",
    "冬季胎换不换？{C}车友来说说", "第一次跑高速的心得，新手请进", "油耗实测：市区与高速各跑了三百公里",
    "{S}的车机怎么连手机？求助", "洗车打蜡的小技巧，亲测有效", "{C}哪里保养便宜又靠谱？", "两年三万公里，{S}的优缺点总结",
    "{S}开了{N}，说说真实油耗", "{S}{N}用车报告：优点和槽点", "{C}的{S}车主，周末一起跑山吗", "{S}{N}保养花费明细",
    "从{C}开{S}回老家，一路的感受", "{S}{N}后的异响排查记录", "{C}{S}提车作业，欢迎围观", "{S}开了{N}想换车，值不值",
    "{S}冬天在{C}开是什么体验", "{S}车主{N}的改装清单", "{C}哪家店给{S}贴膜靠谱", "{S}{N}轮胎磨损情况分享"};
const std::vector<std::string> kVoteTitles = {"投票：下一次自驾去哪里？", "大家的{S}选的什么颜色？来投个票"};
const std::vector<std::string> kSignUpTitles = {"{C}车友会周末自驾活动报名帖", "元旦{C}车友聚会，报名从速"};
// A car's club talks of its car in every thread: the same titles, each
// naming it, in the same places (so that a club's threads draw as before).
const std::vector<std::string> kClubThreadTitles = {
    "{S}提车一个月，分享一下用车感受", "周末开{S}去郊外，路上拍的几张照片", "{S}保养一次到底要花多少钱？附上详细清单",
    "{S}冬季胎换不换？{C}车友来说说", "第一次开{S}跑高速的心得，新手请进", "{S}油耗实测：市区与高速各跑了三百公里",
    "{S}的车机怎么连手机？求助", "{S}洗车打蜡的小技巧，亲测有效", "{C}哪里保养{S}便宜又靠谱？", "两年三万公里，{S}的优缺点总结",
    "{S}开了{N}，说说真实油耗", "{S}{N}用车报告：优点和槽点", "{C}的{S}车主，周末一起跑山吗", "{S}{N}保养花费明细",
    "从{C}开{S}回老家，一路的感受", "{S}{N}后的异响排查记录", "{C}{S}提车作业，欢迎围观", "{S}开了{N}想换车，值不值",
    "{S}冬天在{C}开是什么体验", "{S}车主{N}的改装清单", "{C}哪家店给{S}贴膜靠谱", "{S}{N}轮胎磨损情况分享"};
const std::vector<std::string> kClubVoteTitles = {"投票：下一次开{S}自驾去哪里？", "大家的{S}选的什么颜色？来投个票"};
const std::vector<std::string> kClubSignUpTitles = {"{C}{S}车友会周末自驾活动报名帖", "元旦{C}{S}车友聚会，报名从速"};
const std::vector<std::string> kFloorTexts = {
    "说得很实在，我的情况也差不多。", "请问在哪家店保养的？价格怎么样？", "楼主的照片拍得真不错！",
    "同款车主路过，确实如此。", "冬天热车要多久比较合适？", "学习了，谢谢分享。", "下次活动带上我！",
    "我这边油耗比楼主高一点，可能是市区堵车多。", "建议去正规店，别贪便宜。", "顶一下，很有参考价值。",
    "蹲一个后续。", "同城的车友可以加个好友一起玩。"};
// makeThread fills only {C} in these and only {K} in the details below; another placeholder would
// reach the page as it stands.
const std::vector<std::string> kStarterTexts = {
    "从{C}出发，一路上风景很好，车子表现也让人放心。把这段时间的感受写下来，给准备买车的朋友参考。",
    "提车已经一个多月了，整体满意，也有一些小毛病，下面一条条说。", "最近遇到个问题想请教大家，先说说我的情况。"};
// The line after the opening: {K} kilometres on the clock.
const std::vector<std::string> kStarterDetails = {
    "到现在一共开了{K}公里，市区和高速大概一半一半。", "表显里程{K}公里，保养都在店里做。",
    "平时上下班代步，周末跑跑长途，目前{K}公里。", "{K}公里的感受，不吹不黑，欢迎同款车主补充。",
    "家里两台车，这台开得多，已经{K}公里了。", "跑了{K}公里，油耗和保养的账都记着，下面细说。"};

struct LevelBand {
  double upTo;
  std::vector<std::string> levels;
};
// The bands rise by price in 万元, and the first whose limit is not below a series' lowest price
// counts: 16 still finds the compact levels, 16.5 the middle ones. The last limit is so high that
// it takes what the others leave.
const std::vector<LevelBand> kLevels = {{8, {"小型车", "微型车"}},
                                        {16, {"紧凑型车", "紧凑型SUV"}},
                                        {30, {"中型车", "中型SUV"}},
                                        {50, {"中大型车", "中大型SUV", "MPV"}},
                                        {1e9, {"豪华车", "跑车", "大型SUV"}}};
// The order matters: takeInBrands uses entry 4, the red, in place of a very bright brand colour,
// and colours() walks the list in steps of two.
const std::vector<DemoColour> kPalette = {{"珍珠白", 245, 245, 245}, {"星空黑", 20, 20, 24},   {"月光银", 190, 192, 196},
                                          {"深海蓝", 30, 70, 150},   {"宝石红", 190, 30, 40},   {"香槟金", 200, 170, 120},
                                          {"森林绿", 40, 110, 70},   {"钛金灰", 110, 114, 120}, {"天空蓝", 90, 160, 220}};
const std::vector<std::string> kTrims = {"舒适版", "时尚版", "豪华版", "尊贵版", "旗舰版", "运动版"};
constexpr char kElectricTransmission[] = "电动车单速变速箱";

// The engines a level's cars are offered with, smallest first.
struct EngineChoice {
  double litres;
  bool turbo;
  int horsepower;
};
// `stepUp`: the lowest prices (万元) from which a series starts one engine higher.
struct LevelEngines {
  const char* level;
  std::vector<EngineChoice> engines;
  std::vector<double> stepUp;
};
// Each level has one step fewer than it has engines, so passing the last step leads to the last
// engine and no further. The level texts are compared exactly with those of kLevels and of the
// class table.
const std::vector<LevelEngines> kLevelEngines = {
    {"微型车", {{1.0, false, 68}, {1.2, false, 82}}, {8}},
    {"小型车", {{1.3, false, 95}, {1.5, false, 110}, {1.4, true, 130}}, {8, 15}},
    {"紧凑型车", {{1.5, false, 113}, {1.6, false, 125}, {1.4, true, 150}, {1.8, true, 180}}, {10, 15, 25}},
    {"中型车", {{2.0, false, 155}, {1.5, true, 163}, {2.0, true, 220}, {2.5, false, 186}}, {15, 20, 30}},
    {"中大型车", {{2.0, true, 245}, {2.5, false, 200}, {3.0, true, 340}}, {40, 70}},
    {"豪华车", {{3.0, true, 367}, {4.0, true, 460}, {6.0, true, 530}}, {100, 200}},
    {"跑车", {{2.0, true, 252}, {3.0, true, 370}, {4.0, true, 520}, {6.5, false, 700}}, {60, 150, 300}},
    {"小型SUV", {{1.5, false, 113}, {1.6, false, 125}, {1.4, true, 150}}, {10, 15}},
    {"紧凑型SUV", {{1.5, false, 116}, {1.5, true, 169}, {2.0, true, 220}}, {12, 20}},
    {"中型SUV", {{2.5, false, 186}, {2.0, true, 245}, {3.0, true, 300}}, {25, 45}},
    {"中大型SUV", {{3.5, false, 280}, {3.0, true, 340}, {4.0, true, 435}}, {60, 100}},
    {"MPV", {{1.5, false, 113}, {2.4, false, 185}, {2.0, true, 220}}, {10, 25}},
    {"皮卡", {{2.4, false, 150}, {3.5, true, 380}}, {30}},
    {"微面", {{1.2, false, 82}, {1.5, false, 107}}, {4}},
};

// A level the table does not hold gets the engines of 紧凑型车, the entry at place 2, so inserting an
// entry before it changes this fallback.
const LevelEngines& enginesOf(const std::string& level) {
  for (const auto& entry : kLevelEngines) {
    if (level == entry.level) return entry;
  }
  return kLevelEngines[2];
}

// 1.5 with a turbo gives "1.5T" and 2.0 without one "2.0L". takeInSeriesRecords reads hand-written
// engine texts by the same ending.
std::string engineText(double litres, bool turbo) {
  char text[16];
  std::snprintf(text, sizeof text, "%.1f%c", litres, turbo ? 'T' : 'L');
  return text;
}

// The body a level's cars have when the class table names none.
std::string bodyOf(const std::string& level) {
  if (level == "微型车" || level == "小型车") return "两厢";
  // Each level with SUV in its name comes out as exactly "SUV", the text makeModels compares the
  // body with before it gives a top trim four-wheel drive. Levels such as MPV or 跑车 match no rule
  // and serve as their own body name.
  if (level.find("SUV") != std::string::npos) return "SUV";
  if (level == "紧凑型车" || level == "中型车" || level == "中大型车" || level == "豪华车") return "三厢";
  return level;
}
// Must stay longer than the four dealers of one kind a city can have: dealers() steps on through
// this list until it meets a free name, and with none left that search would not end.
const std::vector<std::string> kDealerSuffix = {"汇通", "众诚", "恒信", "华联", "永达", "宏达"};

// Series and city may both be null: the text then speaks of 爱车 and 本地, with a price of 10 and
// neither brand nor price range.
std::string lettered(const std::string& pattern, const DemoSeries* series, const DemoCity* city, Random& random) {
  std::string text = pattern;
  text = fill(text, "{S}", series ? series->name : "爱车");
  // A series whose name starts with its brand's ("宝马3系") is not named twice.
  const bool brandInName = series && series->name.rfind(series->brandName, 0) == 0;
  text = fill(text, "{B}", series && !brandInName ? series->brandName : "");
  text = fill(text, "{C}", city ? city->name : "本地");
  text = fill(text, "{P}", series ? priceText(series->lowPrice) : "10");
  text = fill(text, "{R}", series ? series->priceText : "");
  // The number for {D} is drawn even when the pattern has no {D}, while the one for {N} below is
  // drawn only when the pattern asks for it. Adding {N} to a pattern therefore moves the later
  // draws of the same stream, and adding {D} does not.
  text = fill(text, "{D}", std::to_string(random.between(1, 5)));
  if (text.find("{N}") != std::string::npos) {
    static const char* const kSpans[] = {"一个月", "三个月", "半年", "一年", "两年", "三年"};
    text = fill(text, "{N}", kSpans[random.below(6)]);
  }
  return text;
}

// Every object of a JSON tree, depth first.
template <typename Visit>
void walk(const Value& value, const Visit& visit) {
  // An object is visited before what it holds. This order decides which record counts as the first
  // for the visitors that keep the first value they meet.
  if (platform::isDictionary(value)) {
    visit(value);
    for (const auto& [key, item] : value.items()) walk(item, visit);
  } else if (platform::isArray(value)) {
    for (const auto& item : value) walk(item, visit);
  }
}

// The files of a folder and its subfolders whose names end with `extension`.
void collectFixtureFiles(const std::string& folder, const std::string& extension, std::vector<std::string>& files) {
  // A name without a dot is taken for a folder without asking the file system, so a folder with a
  // dot in its name is not searched. A file named by the extension alone is left out too.
  for (const auto& name : platform::listDirectory(folder)) {
    std::string path = folder + "/" + name;
    if (name.size() > extension.size() && name.compare(name.size() - extension.size(), extension.size(), extension) == 0) {
      files.push_back(path);
    } else if (name.find('.') == std::string::npos) {
      collectFixtureFiles(path, extension, files);
    }
  }
}

// Every generated comment id of the article `article` with `count` comments
// (its id followed by 1000 + the comment's number) lies below this.
long long commentIdsBelow(long long article, long long count) {
  // The share is the first power of ten above 1000 + count. Article 3100001 with 60 comments has
  // ids up to 31000011059; 1060 leads to a share of 10000, and the bound becomes 3100002 * 10000 =
  // 31000020000.
  long long share = 1;
  while (share <= kFirstCommentSuffix + count) share *= 10;
  return (article + 1) * share;
}

// Raises `largest` to the largest number any of `keys` of `item` holds.
void noteLargest(const Value& item, std::initializer_list<const char*> keys, long long& largest) {
  for (const char* key : keys)
    if (platform::hasKey(item, key)) largest = std::max(largest, wholeNumber(platform::plainTextOf(item, key)));
}

// Raises `largest` to the largest number the first group of `pattern` finds in `text`.
void noteLargest(const platform::Regex& pattern, const std::string& text, long long& largest) {
  for (const auto& match : pattern.allMatches(text))
    if (!match.groups.empty() && match.groups[0]) largest = std::max(largest, wholeNumber(*match.groups[0]));
}

// A generated member's record: their home city and district, level,
// registration day, signature and gender; they sign in with the demo password.
void fillMemberRecord(DemoMember& member, const DemoCity& home, Random& random) {
  member.password = "vorn1234";
  member.cityId = home.id;
  member.district = random.pick(home.districts);
  member.levelTitle = random.pick(kLevelTitles);
  // The day stops at 28, so each drawn date exists in any month, February included; the years run
  // from 2016 to 2025.
  char date[16];
  std::snprintf(date, sizeof date, "20%02d-%02d-%02d", random.between(16, 25), random.between(1, 12),
                random.between(1, 28));
  member.regDate = date;
  member.sign = random.pick(kSigns);
  member.gender = random.between(1, 2);
}

// The links a first page offers a thread's sign-up and its poll by.
constexpr char kOwnSignUpLinkMark[] = "activity.php?action=signup&";
constexpr char kOwnPollLinkMark[] = "poll_api.php?";

}  // namespace

// Looks through the page for links that carry one of the two marks and name this very thread. A
// sign-up or poll that belongs to another thread does not count, so a page that merely links to
// one stays plain.
ThreadKind kindOfFirstPage(const std::string& tid, const std::string& html) {
  // A link names its thread by "tid=<id>" after the mark, up to the next
  // parameter or the link's end.
  auto offers = [&](const std::string& mark) {
    // A link runs from its mark to the next double quote, or to the end of the page when none
    // follows.
    for (auto at = html.find(mark); at != std::string::npos; at = html.find(mark, at + 1)) {
      const auto end = html.find('"', at);
      const std::string link = html.substr(at, end == std::string::npos ? std::string::npos : end - at);
      for (auto named = link.find("tid=" + tid); named != std::string::npos; named = link.find("tid=" + tid, named + 1)) {
        const auto after = named + 4 + tid.size();
        // The 4 is the length of "tid=". For thread 501 the link text "tid=5012" is refused,
        // because a digit and not an ampersand follows the id.
        const bool whole = after == link.size() || link[after] == '&';
        // The character before must open a parameter, so a longer name that ends in "tid" does not
        // count. The semicolon is there for pages that write the ampersand as an HTML entity.
        const bool parameter = named > 0 && (link[named - 1] == '?' || link[named - 1] == '&' || link[named - 1] == ';');
        if (whole && parameter) return true;
      }
    }
    return false;
  };
  // The sign-up is asked for first, so a page that offers both is a sign-up. An empty id would
  // match a bare "tid=" and is therefore always plain.
  if (!tid.empty() && offers(kOwnSignUpLinkMark)) return ThreadKind::SignUp;
  if (!tid.empty() && offers(kOwnPollLinkMark)) return ThreadKind::Vote;
  return ThreadKind::Plain;
}

// The order of the steps is binding. Series records need the series index, the route table looks
// up series and models, the members need the authors that lists and pages name, the threads need
// boards and members, and the first free ids need everything with an id to be in place.
DemoCatalogue::DemoCatalogue(const std::string& fixturesDir) : cities_(cityTable()) {
  takeInBrands(fixturesDir);
  takeInSeriesRecords(fixturesDir);
  takeInBoards(fixturesDir);
  takeInFixtures(fixturesDir);
  takeInPageIds(fixturesDir);
  takeInRouteTable(fixturesDir);
  makeMembers(fixturesDir);
  makeArticles();
  makeThreads();
  makeSocialLinks();
  findFirstNewIds();
}

void DemoCatalogue::takeInBrands(const std::string& fixturesDir) {
  auto catalogue = readJsonFile(fixturesDir + "/cars/brands.json");
  if (!catalogue) return;
  // Each series' level, and its body or energy where the level does not say them.
  const Value classes = readJsonFile(fixturesDir + "/cars/series-classes.json").value_or(platform::dictionary());
  // A series listed under several brands or sub-brands counts once, under the first one met, and
  // one without an id is passed over.
  std::set<std::string> seen;
  for (const auto& letter : platform::valueFor(*catalogue, "letters")) {
    std::string letterName = platform::plainTextOf(letter, "letter");
    for (const auto& brandValue : platform::valueFor(letter, "brands")) {
      DemoBrand brand{platform::plainTextOf(brandValue, "id"), platform::plainTextOf(brandValue, "name"), letterName, {}};
      if (brand.id == "0" || brand.id.empty()) continue;  // the hot-cars entry gathers other brands' series
      // The seed is the brand's name alone, so a brand keeps its colour when the list is
      // reordered.
      Random random(mix(kCatalogueSeed, hashText(brand.name)));
      brand.colour = random.pick(kPalette);
      // In this palette only the pearl white has both red and green above 200; a brand that draws
      // it gets the red instead.
      if (brand.colour.red > 200 && brand.colour.green > 200) brand.colour = kPalette[4];
      // A brand met again is not stored twice, since its place in brands_ is part of its dealers'
      // ids, but its series below are still taken in.
      if (std::none_of(brands_.begin(), brands_.end(), [&](const DemoBrand& b) { return b.id == brand.id; })) {
        brands_.push_back(brand);
      }
      for (const auto& subBrand : platform::valueFor(brandValue, "subBrands")) {
        for (const auto& item : platform::valueFor(subBrand, "series")) {
          DemoSeries series;
          series.id = platform::plainTextOf(item, "id");
          if (series.id.empty() || !seen.insert(series.id).second) continue;
          series.name = platform::plainTextOf(item, "name");
          series.brandId = brand.id;
          series.brandName = brand.name;
          series.priceText = platform::plainTextOf(item, "price");
          const Value& seriesClass = platform::valueFor(classes, series.id);
          series.level = platform::plainTextOf(seriesClass, "level");
          series.body = platform::plainTextOf(seriesClass, "body");
          series.electric = platform::plainTextOf(seriesClass, "energy") == "电动";
          addSeries(std::move(series));
        }
      }
    }
  }
}

void DemoCatalogue::addSeries(DemoSeries series) {
  double low = 0, high = 0;
  // The range must be tried first, as the single number would also match "9.98-15.5" and lose the
  // upper end. "12.8" gives both ends 12.8. A reversed range such as "15-10" fails here and falls
  // to the next case, which keeps 15 for both ends. A text without a positive number takes the
  // series off sale.
  if (std::sscanf(series.priceText.c_str(), "%lf-%lf", &low, &high) == 2 && low > 0 && high >= low) {
    series.lowPrice = low;
    series.highPrice = high;
  } else if (std::sscanf(series.priceText.c_str(), "%lf", &low) == 1 && low > 0) {
    series.lowPrice = series.highPrice = low;
  } else {
    series.onSale = false;
    series.priceText = "未上市";
  }
  if (series.level.empty()) {
    // The class table's level stands where there is one. Otherwise one of the price band's levels
    // is drawn with the series id as seed, so it does not depend on the other series.
    Random levelRandom(mix(kCatalogueSeed, static_cast<std::uint64_t>(wholeNumber(series.id))));
    for (const auto& band : kLevels) {
      if (series.lowPrice <= band.upTo) {
        series.level = levelRandom.pick(band.levels);
        break;
      }
    }
  }
  // Comes after the level is settled, because the body is derived from it.
  if (series.body.empty()) series.body = bodyOf(series.level);
  // The map keeps a place and not a pointer, because series_ is still growing and may move its
  // elements. The id must be read before the record is moved away on the next line.
  seriesIndex_[series.id] = series_.size();
  series_.push_back(std::move(series));
}

// The hand-written series records (cars/series-ID.json) keep their colours,
// so their pictures show the colours their pages list.
void DemoCatalogue::takeInSeriesRecords(const std::string& fixturesDir) {
  // Two files may be records of one series. Sorting fixes the order in which their models and
  // colours are added and which picture count stands, that of the last file;
  // "series-3128-no-models.json" sorts before "series-3128.json".
  std::vector<std::string> names = platform::listDirectory(fixturesDir + "/cars");
  std::sort(names.begin(), names.end());
  for (const auto& name : names) {
    // "series-" and ".json" take 12 characters, so 13 is the shortest name with an id in it. From
    // "series-3128.json", with 16 characters, the next step cuts 4 characters from place 7:
    // "3128".
    if (name.rfind("series-", 0) != 0 || name.size() < 13 || name.compare(name.size() - 5, 5, ".json") != 0) continue;
    // "series-3128-no-models.json" is the record of series 3128 too.
    std::string id = name.substr(7, name.size() - 12);
    id = id.substr(0, id.find('-'));
    if (wholeNumber(id) < 0) continue;
    auto it = seriesIndex_.find(id);
    if (it == seriesIndex_.end()) continue;
    auto record = readJsonFile(fixturesDir + "/cars/" + name);
    if (!record || !platform::isDictionary(*record)) continue;
    DemoSeries& series = series_[it->second];
    // From here on models() answers this series from its record alone, even when the record lists
    // no car, and no generated model id resolves to it.
    series.handWritten = true;
    for (const auto& c : platform::valueFor(*record, "imageColor")) {
      series.colours.push_back({"", static_cast<int>(platform::intValueOf(c, "red")),
                                static_cast<int>(platform::intValueOf(c, "green")),
                                static_cast<int>(platform::intValueOf(c, "blue"))});
    }
    series.pictures = static_cast<int>(platform::intValueOf(*record, "imageNum"));
    // The cars of all groups are gathered first, because a car's trim depends on its place among
    // all of them and not within its group.
    std::vector<std::pair<const Value*, const Value*>> cars;  // (group, car)
    for (const auto& group : platform::valueFor(*record, "subSeries")) {
      for (const auto& car : platform::valueFor(group, "cars")) cars.emplace_back(&group, &car);
    }
    for (std::size_t i = 0; i < cars.size(); ++i) {
      const Value& group = *cars[i].first;
      const Value& car = *cars[i].second;
      DemoModel model;
      model.id = platform::plainTextOf(car, "id");
      model.name = platform::plainTextOf(car, "name");
      model.priceText = platform::plainTextOf(car, "guidePrice");
      // Reads the number the text begins with: "12.98万" gives 12.98. A text that begins with no
      // number leaves the price as it was.
      std::sscanf(model.priceText.c_str(), "%lf", &model.price);
      model.engine = platform::plainTextOf(car, "engine");
      model.transmission = platform::plainTextOf(car, "transmission");
      model.group = platform::plainTextOf(group, "seriesName");
      std::sscanf(model.engine.c_str(), "%lf", &model.displacement);
      model.turbo = !model.engine.empty() && model.engine.back() == 'T';
      // The horsepower is the number after the last space of the group's name: "1.5T 涡轮增压 163马力"
      // gives 163. A name without a space leaves it unset.
      if (auto at = model.group.rfind(' '); at != std::string::npos) {
        model.horsepower = std::atoi(model.group.c_str() + at + 1);
      }
      // Spreads the trims 0 to 3 evenly over the record's cars in their order: five cars get 0, 1,
      // 2, 2 and 3. A single car gets 0, which also avoids a division by zero.
      model.trim = cars.size() <= 1 ? 0 : static_cast<int>(std::lround(3.0 * static_cast<double>(i) / static_cast<double>(cars.size() - 1)));
      model.fourWheelDrive = model.name.find("四驱") != std::string::npos || model.name.find("xDrive") != std::string::npos;
      model.manual = model.transmission.find("手动") != std::string::npos || model.name.find("手动") != std::string::npos;
      model.handWritten = true;
      handWrittenModels_[model.id] = id;
      series.models.push_back(std::move(model));
    }
  }
}

void DemoCatalogue::takeInBoards(const std::string& fixturesDir) {
  auto add = [&](const std::string& id, const std::string& name, bool life) {
    // The first source to name a board decides its name and its kind. The clubs are read before
    // the life boards, so a board in both files is not a life board.
    if (id.empty() || name.empty() || board(id)) return;
    boards_.push_back({id, name, life, {}});
  };
  // Plain members rather than a structured binding: the lambda below captures the flag, which clang 14 refuses
  // for a binding.
  for (const auto& source : {std::pair{"/forum/clubs.json", false}, std::pair{"/forum/life.json", true}}) {
    const bool life = source.second;
    if (auto directory = readJsonFile(fixturesDir + source.first)) {
      walk(*directory, [&](const Value& item) {
        // An object that holds "forums" is a heading over boards and not a board; the walk still
        // goes on into it and meets the boards themselves.
        if (platform::hasKey(item, "forums")) return;
        if (platform::hasKey(item, "name") && platform::hasKey(item, "id")) {
          add(platform::plainTextOf(item, "id"), platform::plainTextOf(item, "name"), life);
        }
      });
    }
  }
  if (auto list = readJsonFile(fixturesDir + "/startup/forum-list.json")) {
    for (const auto& item : platform::valueFor(*list, "forumlist")) {
      add(platform::plainTextOf(item, "fid"), platform::plainTextOf(item, "fname"), false);
    }
  }
  // Threads are made board by board, so without these two a fixture folder that names no board
  // would leave only the threads the lists name.
  if (boards_.empty()) {
    add("12", "沃恩车友论坛", false);
    add("201", "自驾游", true);
  }
}

// The articles and threads that hand-written lists name keep their titles.
void DemoCatalogue::takeInFixtures(const std::string& fixturesDir) {
  std::vector<std::string> files;
  collectFixtureFiles(fixturesDir, ".json", files);
  // Sorted because the first file that gives a title, an author or a date is the one that counts,
  // and a directory may be listed in a different order on another machine.
  std::sort(files.begin(), files.end());
  for (const auto& file : files) {
    auto value = readJsonFile(file);
    if (!value) continue;
    walk(*value, [&](const Value& item) {
      // Noted for each object, with or without a title, because findFirstNewIds must start new ids
      // above all ids the fixtures use.
      noteLargest(item, {"tId", "postId", "tid", "event_bbsid"}, largestListedThread_);
      noteLargest(item, {"pid", "quote_id"}, largestListedFloor_);
      noteLargest(item, {"cmid"}, largestListedComment_);
      noteLargest(item, {"newsId", "newsid", "news_id"}, largestListedArticle_);
      // An article's comments, where a record gives their count beside its id.
      long long article = -1, count = -1;
      // Both numbers start at -1, so a record that lacks one of them is passed over below. Article
      // 700 with 12 comments raises the bound to 701 * 10000.
      noteLargest(item, {"newsId", "newsid", "cmsid"}, article);
      noteLargest(item, {"comment", "commentCount"}, count);
      if (article >= 0 && count >= 0) largestListedComments_ = std::max(largestListedComments_, commentIdsBelow(article, count));
      std::string newsId = platform::plainTextOf(item, "newsId");
      std::string newsTitle = platform::plainTextOf(item, "newsTitle");
      // The first list to name an article settles its title and type; the count and the date are
      // taken from that same record and not from later ones.
      if (!newsId.empty() && !newsTitle.empty() && !listedArticles_.count(newsId)) {
        listedArticles_[newsId] = {newsTitle, platform::plainTextOf(item, "typeid")};
        // The count the list shows is the article's.
        if (platform::hasKey(item, "comment"))
          listedCommentCounts_[newsId] = static_cast<int>(platform::intValueOf(item, "comment"));
        // So is the date: the article's page is dated as its card.
        if (platform::intValueOf(item, "createDate") > 0)
          listedArticleDates_[newsId] = platform::intValueOf(item, "createDate");
      }
      std::string threadId = platform::plainTextOf(item, "tId");
      if (threadId.empty()) threadId = platform::plainTextOf(item, "postId");
      std::string title = platform::plainTextOf(item, "title");
      if (title.empty()) title = platform::plainTextOf(item, "postTitle");
      if (!threadId.empty() && !title.empty()) {
        // Several lists may name one thread with different fields. An empty text, a zero date and
        // a negative number mean "not known yet", so each file can fill in what earlier ones left
        // open without replacing what they gave.
        ListedThread& listed = listedThreads_[threadId];
        if (listed.title.empty()) listed.title = title;
        if (listed.author.empty()) listed.author = platform::plainTextOf(item, "author");
        if (listed.board.empty()) listed.board = platform::plainTextOf(item, "fname");
        for (const char* key : {"replyNum", "replayNum", "reply"}) {
          if (listed.replies < 0 && platform::hasKey(item, key))
            listed.replies = static_cast<int>(platform::intValueOf(item, key));
        }
        for (const char* key : {"createDate", "createData"}) {
          if (listed.date == 0 && platform::hasKey(item, key)) listed.date = platform::intValueOf(item, key);
        }
        if (listed.lastReply == 0 && platform::hasKey(item, "relayDate")) listed.lastReply = platform::intValueOf(item, "relayDate");
        if (listed.postType < 0 && platform::hasKey(item, "postType"))
          listed.postType = static_cast<int>(platform::intValueOf(item, "postType"));
        if (listed.hasImage < 0 && platform::hasKey(item, "hasImage"))
          listed.hasImage = platform::intValueOf(item, "hasImage") != 0 ? 1 : 0;
      }
    });
  }
}

// The ids the hand-written pages link to or anchor: threads ("tid="), floors
// ("anchor501", "quote_id=", "pid=") and comments ("cmid=").
void DemoCatalogue::takeInPageIds(const std::string& fixturesDir) {
  // The character before "tid=" keeps a longer parameter name that merely ends so from counting.
  // If one of the three patterns cannot be made, no page is read at all.
  const auto thread = platform::Regex::make("[?&;]tid=([0-9]+)");
  const auto floor = platform::Regex::make("(?:anchor|quote_id=|[?&;]pid=)([0-9]+)");
  const auto comment = platform::Regex::make("cmid=([0-9]+)");
  if (!thread || !floor || !comment) return;
  std::vector<std::string> pages;
  collectFixtureFiles(fixturesDir, ".html", pages);
  for (const auto& page : pages) {
    const auto text = platform::readFileText(page);
    if (!text) continue;
    noteLargest(*thread, *text, largestListedThread_);
    noteLargest(*floor, *text, largestListedFloor_);
    noteLargest(*comment, *text, largestListedComment_);
  }
}

// What the route table's hand-written answers say of threads and members: the
// member lists name whose threads they hold (those a member started, "type"
// "post", and those they replied to, "reply"), the thread summaries their
// starters, and the thread pages who wrote each floor.
void DemoCatalogue::takeInRouteTable(const std::string& fixturesDir) {
  std::vector<std::string> tables;
  for (const auto& name : platform::listDirectory(fixturesDir + "/routes"))
    if (name.size() > 5 && name.compare(name.size() - 5, 5, ".json") == 0) tables.push_back(fixturesDir + "/routes/" + name);
  std::sort(tables.begin(), tables.end());
  // The main table goes in front of the sorted ones. For a thread's page, a thread's starter and a
  // dealer the first entry met is kept, so the main table has precedence there.
  tables.insert(tables.begin(), fixturesDir + "/routes.json");
  std::map<std::string, std::map<long long, std::string>> pages;  // thread id -> page number -> file
  for (const auto& table : tables) {
    const auto routes = readJsonFile(table);
    if (!routes || !platform::isArray(*routes)) continue;
    for (const auto& route : *routes) {
      const std::string path = platform::plainTextOf(route, "path");
      const std::string file = platform::plainTextOf(route, "file");
      const Value& match = platform::valueFor(route, "match");
      if (file.empty()) continue;
      // Only the entries that ask for nothing but these (not the starter's floors alone, nor the night pages).
      auto asksOnly = [&](std::initializer_list<std::string_view> keys) {
        // The keys are the most an entry may ask for and need not all be there: with "tid" and
        // "p", an entry that has "tid" alone passes, and one with any further key does not.
        for (const auto& [key, value] : match.items())
          if (std::find(keys.begin(), keys.end(), key) == keys.end()) return false;
        return true;
      };
      const std::string tid = platform::plainTextOf(match, "tid");
      if (path == kListedSeriesDealersPath || path == kListedModelDealersPath) {
        // The brand of the series or model the entry names, when it names one.
        std::string brandId;
        // These look-ups work because the series and their records have been taken in before. When
        // an entry names both a series and a model, the model's brand stands.
        if (const DemoSeries* s = series(platform::plainTextOf(match, "seriesId"))) brandId = s->brandId;
        if (auto m = model(platform::plainTextOf(match, "carId"))) brandId = m->second->brandId;
        takeInListedDealers(fixturesDir + "/" + file, platform::plainTextOf(match, "cityId"), brandId);
        continue;
      }
      // The cases below walk the keys of the match, so it must be an object. Dealer entries have
      // been dealt with above and may do without one.
      if (!platform::isDictionary(match)) continue;
      if (path == kListedMemberThreadsPath) {
        const std::string uid = platform::plainTextOf(match, "uid");
        const std::string type = platform::plainTextOf(match, "type");
        const auto rows = readJsonFile(fixturesDir + "/" + file);
        if (wholeNumber(uid) <= 0 || (type != "post" && type != "reply") || !rows || !platform::isArray(*rows)) continue;
        for (const auto& row : *rows) {
          const std::string id = platform::plainTextOf(row, "postId");
          if (id.empty()) continue;
          // A thread has one starter, so the first member whose list claims it keeps it, while any
          // number of members may have replied to it.
          if (type == "post") listedStarters_.emplace(id, uid);
          else listedRepliers_[id].push_back(uid);
        }
      } else if (path == kListedThreadSummaryPath && asksOnly({"tid"}) && wholeNumber(tid) > 0) {
        const auto info = readJsonFile(fixturesDir + "/" + file);
        if (!info) continue;
        WrittenThread& thread = writtenThreads_[tid];
        thread.author = platform::plainTextOf(*info, "author");
        thread.date = shanghaiTimeOf(platform::plainTextOf(*info, "createDate"));
      } else if (path == kThreadPagePath && asksOnly({"tid", "p"}) && wholeNumber(tid) > 0) {
        // An entry that names no page stands for page 1.
        const long long page = platform::hasKey(match, "p") ? wholeNumber(platform::plainTextOf(match, "p")) : 1;
        if (page > 0) pages[tid].emplace(page, file);
      }
    }
  }
  // A floor opens with its author: "<b>川西老王</b> 楼主" or "<span class="name">北京老陆</span>".
  const auto author = platform::Regex::make(R"re(<b>([^<]+)</b> (?:楼主|[0-9]+楼)|<span class="name">([^<]+)</span>)re");
  if (!author) return;
  for (const auto& [tid, files] : pages) {
    WrittenThread& thread = writtenThreads_[tid];
    // The pages come by number, 2 before 10, because the map's keys are numbers. floorAuthors
    // therefore runs from the top floor downwards, and makeThreads relies on this when it pairs
    // names with floors.
    for (const auto& [page, file] : files) {
      const auto html = platform::readFileText(fixturesDir + "/" + file);
      if (!html) continue;
      // Only page 1 tells the thread's kind. Without it hasFirstPage is not set here, and
      // makeThreads goes by the badge.
      if (page == 1) {
        thread.hasFirstPage = true;
        thread.kind = kindOfFirstPage(tid, *html);
      }
      for (const auto& floor : author->allMatches(*html)) {
        // The pattern has two alternatives with a group each, so one match fills one of the groups
        // and leaves the other unset.
        for (const auto& name : floor.groups)
          if (name && !name->empty()) thread.floorAuthors.push_back(*name);
      }
    }
  }
}

void DemoCatalogue::takeInListedDealers(const std::string& path, const std::string& cityId, const std::string& brandId) {
  const auto list = readJsonFile(path);
  if (!list) return;
  for (const auto& row : platform::valueFor(*list, "dealers")) {
    DemoDealer dealer;
    dealer.id = platform::plainTextOf(row, "id");
    // The first list to name a dealer settles the whole record, brand and city included; rows
    // without a positive id are passed over.
    if (wholeNumber(dealer.id) <= 0 || listedDealers_.count(dealer.id)) continue;
    dealer.name = platform::plainTextOf(row, "name");
    dealer.fullName = platform::plainTextOf(row, "fullName");
    dealer.address = platform::plainTextOf(row, "address");
    dealer.telephone = platform::plainTextOf(row, "telephone");
    dealer.latitude = std::atof(platform::plainTextOf(row, "latitude").c_str());
    dealer.longitude = std::atof(platform::plainTextOf(row, "longitude").c_str());
    // The same codes dealers() uses: 1 for a 4S shop and 2 for any other dealer.
    dealer.type = platform::plainTextOf(row, "type") == "4S店" ? 1 : 2;
    dealer.brandId = brandId;
    dealer.ext = platform::plainTextOf(row, "ext");
    dealer.valid = platform::plainTextOf(row, "valid");
    // Its city: the one its entry asks for, else the demo city its address lies in.
    dealer.cityId = cityId;
    // The first city whose name stands in the address is taken, as the city is no longer empty
    // after that. It stays empty when neither the entry nor the address names a demo city.
    for (const auto& c : cities_)
      if (dealer.cityId.empty() && dealer.address.find(c.name) != std::string::npos) dealer.cityId = c.id;
    listedDealers_.emplace(dealer.id, std::move(dealer));
  }
}

// The generated members first (those the generated records draw from), then
// the hand-written members, then a member of their own for every other author
// the hand-written lists and pages name: everyone the portal names is a member
// with a profile, and no newcomer can register a name someone writes under.
void DemoCatalogue::makeMembers(const std::string& fixturesDir) {
  Random random(mix(kCatalogueSeed, 1));
  for (std::size_t i = 0; i < kMemberNames.size(); ++i) {
    DemoMember member;
    member.uid = std::to_string(kFirstGeneratedMemberUid + static_cast<long long>(i));
    member.name = kMemberNames[i];
    fillMemberRecord(member, cities_[i % cities_.size()], random);
    members_.push_back(std::move(member));
  }
  // Fixed before any other member is added. generatedMember draws modulo this number, so a new
  // profile or a new author in the fixtures does not change who wrote the generated records.
  generatedMembers_ = members_.size();
  std::vector<std::pair<long long, std::string>> profiles;  // (uid, file), in uid order
  for (const auto& name : platform::listDirectory(fixturesDir + "/account")) {
    constexpr char kProfilePrefix[] = "profile-";
    // sizeof counts the closing zero, so it is 9 for the 8 letters of the prefix. The shortest
    // name that passes has 14 characters, such as "profile-7.json". From "profile-60003.json" the
    // next step cuts 5 characters from place 8.
    if (name.rfind(kProfilePrefix, 0) != 0 || name.size() <= sizeof kProfilePrefix + 4 ||
        name.compare(name.size() - 5, 5, ".json") != 0)
      continue;
    const long long uid = wholeNumber(name.substr(sizeof kProfilePrefix - 1, name.size() - 5 - (sizeof kProfilePrefix - 1)));
    if (uid > 0) profiles.emplace_back(uid, name);
  }
  std::sort(profiles.begin(), profiles.end());
  for (const auto& [uid, file] : profiles) {
    auto profile = readJsonFile(fixturesDir + "/account/" + file);
    // A profile whose uid is already taken by a generated member is left out, as is one without a
    // user name.
    if (!profile || member(std::to_string(uid))) continue;
    DemoMember member;
    member.uid = std::to_string(uid);
    member.name = platform::plainTextOf(*profile, "username");
    member.handWritten = true;
    if (!member.name.empty()) members_.push_back(std::move(member));
  }
  // Runs after the profiles, so an author who has one is found by name and does not get a second
  // record.
  for (const auto& [id, listed] : listedThreads_) addNamedMember(listed.author);
  for (const auto& [id, written] : writtenThreads_) {
    addNamedMember(written.author);
    for (const auto& author : written.floorAuthors) addNamedMember(author);
  }
}

void DemoCatalogue::addNamedMember(const std::string& name) {
  if (name.empty() || memberNamed(name)) return;
  // Hand-written members do not count towards the next uid: with the twenty generated ones in
  // place, the first author added here gets 60021, however many profiles there are.
  const auto others = std::count_if(members_.begin(), members_.end(), [](const DemoMember& m) { return !m.handWritten; });
  DemoMember member;
  member.uid = std::to_string(kFirstGeneratedMemberUid + others);
  member.name = name;
  // The seed is the name, so city, level and signature stay the same for an author whatever the
  // order they are met in; the uid does depend on that order.
  Random random(mix(kCatalogueSeed, hashText("member-" + name)));
  fillMemberRecord(member, random.pick(cities_), random);
  members_.push_back(std::move(member));
}

// Any 64-bit draw will do: 47 among twenty members gives the one at place 7. The lower bound of 1
// keeps the remainder defined when there are no generated members.
const DemoMember& DemoCatalogue::generatedMember(std::uint64_t draw) const {
  return members_[static_cast<std::size_t>(draw % std::max<std::size_t>(1, generatedMembers_))];
}

void DemoCatalogue::makeArticles() {
  Random random(mix(kCatalogueSeed, 2));
  // Pointers into series_ are sound here, because no series is added after the first two steps of
  // the constructor.
  std::vector<const DemoSeries*> onSale;
  for (const auto& s : series_) {
    if (s.onSale) onSale.push_back(&s);
  }
  auto fillBody = [&](DemoArticle& article, const DemoSeries* series, const DemoCity* city) {
    writeBody(article, series, city, random.next());
  };
  // First the articles the hand-written lists name, with their titles.
  std::int64_t date = kNewestCatalogueTime;
  for (const auto& [id, listed] : listedArticles_) {
    DemoArticle article;
    article.id = id;
    article.title = listed.first;
    article.typeId = listed.second.empty() ? "0" : listed.second;
    // A type id that is a channel's number puts the article into that channel, any other into
    // channel 0; the type id itself is kept either way.
    article.channel = wholeNumber(article.typeId) >= 0 && wholeNumber(article.typeId) < kNewsChannelCount
                          ? static_cast<int>(wholeNumber(article.typeId))
                          : 0;
    // The clock steps back an hour even for an article whose list gives a date, so giving one
    // article a date does not move the dates of the others.
    date -= 3600;
    auto listedDate = listedArticleDates_.find(id);
    article.date = listedDate != listedArticleDates_.end() ? listedDate->second : date;
    article.picture = "news-" + id;
    article.listed = true;
    const DemoSeries* series = nullptr;
    // When several series on sale are named in the title, the last of them in catalogue order
    // counts; with none the article has no series.
    for (const auto* s : onSale) {
      if (article.title.find(s->name) != std::string::npos) series = s;
    }
    if (series) article.seriesId = series->id;
    fillBody(article, series, nullptr);
    // Must follow fillBody, because writeBody draws a comment count of its own that would replace
    // the listed one.
    if (auto count = listedCommentCounts_.find(id); count != listedCommentCounts_.end())
      article.commentCount = std::max(0, count->second);
    articleIndex_[id] = articles_.size();
    articles_.push_back(std::move(article));
  }
  // Then every channel's own, newest first, and the market news of each demo
  // city.
  articles_.reserve(articles_.size() + kArticlesPerChannel * (kNewsChannelCount - 1 + cities_.size()));
  // One counter runs through all channels and cities, so changing the number of articles a channel
  // has moves the ids of all articles made after it.
  long long nextId = 3100001;
  const int market = static_cast<int>(NewsChannel::Market);
  auto addArticle = [&](int channel, const DemoCity* city, std::int64_t& when, int n) {
    DemoArticle article;
    article.id = std::to_string(nextId++);
    article.channel = channel;
    // Each fourth article, the ones numbered 3, 7, 11 and so on, gets type "5".
    article.typeId = n % 4 == 3 ? "5" : "0";
    const DemoSeries* series = onSale.empty() ? nullptr : onSale[static_cast<std::size_t>(random.below(static_cast<int>(onSale.size())))];
    if (city) article.cityId = city->id;
    if (series) article.seriesId = series->id;
    // The latest channel mixes the titles of the others.
    const int titles = channel == static_cast<int>(NewsChannel::Latest) ? random.below(kNewsChannelCount) : channel;
    // Market titles name a city. When the latest channel, which has none, draws the market's list,
    // the first list is used instead.
    article.title = lettered(random.pick(kTitles[static_cast<std::size_t>(titles == market && !city ? 0 : titles)]),
                             series, city, random);
    // Each article is 30 to 90 minutes older than the one before it. The clock is the caller's own
    // variable, so it runs on from call to call.
    article.date = when -= 1800 + random.below(3600);
    article.picture = "news-" + article.id;
    fillBody(article, series, city);
    articleIndex_[article.id] = articles_.size();
    articles_.push_back(std::move(article));
  };
  for (int channel = 0; channel < kNewsChannelCount; ++channel) {
    if (channel == market) {
      // Each city starts again at the newest time, so no city's news is older than another's
      // merely for coming later in the table.
      for (const auto& city : cities_) {
        std::int64_t when = kNewestCatalogueTime;
        for (int n = 0; n < kArticlesPerChannel; ++n) addArticle(channel, &city, when, n);
      }
      continue;
    }
    std::int64_t when = kNewestCatalogueTime;
    for (int n = 0; n < kArticlesPerChannel; ++n) addArticle(channel, nullptr, when, n);
  }
}

void DemoCatalogue::writeBody(DemoArticle& article, const DemoSeries* series, const DemoCity* city,
                              std::uint64_t seed) const {
  // The text has a stream of its own and costs the caller a single draw, so editing the paragraphs
  // does not shift the titles and dates that follow in the caller's stream.
  Random random(seed);
  article.lead = lettered(kParagraphs[0], series, city, random);
  // Two paragraphs go with each section title: those of section i are at places 2i and 2i + 1.
  // Both are drawn freely and may be the same.
  for (const auto& section : kSectionTitles) {
    article.sections.push_back(section);
    article.paragraphs.push_back(lettered(random.pick(kParagraphs), series, city, random));
    article.paragraphs.push_back(lettered(random.pick(kParagraphs), series, city, random));
  }
  article.editor = random.pick(kEditors);
  article.commentCount = random.between(3, kMostGeneratedComments);
}

DemoThread DemoCatalogue::makeThread(std::uint64_t seed, const std::string& id, const DemoBoard* board,
                                     std::string title, const std::string& author, std::int64_t date,
                                     int replies, std::int64_t lastReply) const {
  Random random(seed);
  DemoThread thread;
  thread.id = id;
  if (board) {
    thread.boardId = board->id;
    thread.boardName = board->name;
  }
  thread.title = std::move(title);
  // The starter is drawn even when an author is given, so the draws after it are the same in both
  // cases. A named author who is no member keeps the name, with an empty uid.
  const DemoMember* starter = &generatedMember(random.next());
  // A thread a hand-written list names keeps its author, a member of ours or not.
  if (!author.empty()) starter = memberNamed(author);
  thread.uid = starter ? starter->uid : std::string();
  thread.author = starter ? starter->name : author;
  thread.date = date;
  thread.postType = random.below(4);
  thread.hasImage = random.below(2) == 1;
  const DemoCity* city = starter ? this->city(starter->cityId) : nullptr;
  // An author without a member record, or with a city outside the table, writes from the first
  // city.
  if (!city) city = &cities_.front();
  // The opening post is the starter's own: what the thread is about, then a
  // line of the starter's car and road.
  std::string opening = "【" + thread.title + "】" +
                        fill(kStarterTexts[static_cast<std::size_t>(random.below(static_cast<int>(kStarterTexts.size())))],
                             "{C}", city ? city->name : "");
  // Gives between 300 and 9000 kilometres, in whole hundreds.
  opening += fill(kStarterDetails[static_cast<std::size_t>(random.below(static_cast<int>(kStarterDetails.size())))], "{K}",
                  std::to_string(random.between(3, 90) * 100));
  thread.floors.push_back({id + "00", thread.uid, thread.author, opening, date, true, {}});
  // The floors come one after another up to the last reply.
  const std::int64_t step = replies > 0 && lastReply > date ? std::max<std::int64_t>(1, (lastReply - date) / replies) : 600;
  for (int i = 0; i < replies; ++i) {
    const DemoMember& m = generatedMember(random.next());
    // The step is rounded down, so the last floor is set to the last reply's time itself: three
    // replies over 1000 seconds come at 333, 666 and 1000. Without a last reply later than the
    // thread the floors are ten minutes apart.
    const std::int64_t when = i + 1 == replies && lastReply > date ? lastReply : date + step * (i + 1);
    // Thread 4100001 has its opening post at 410000100 and its first reply at 4100001100. The
    // suffix keeps three digits up to 900 replies, and the callers ask for 200 at most; a fourth
    // digit would break the bound in findFirstNewIds.
    thread.floors.push_back({id + std::to_string(100 + i), m.uid, m.name,
                             kFloorTexts[static_cast<std::size_t>(random.below(static_cast<int>(kFloorTexts.size())))],
                             when, random.below(6) == 0, {}});
  }
  return thread;
}

void DemoCatalogue::makeThreads() {
  Random random(mix(kCatalogueSeed, 3));
  std::vector<const DemoSeries*> onSale;
  for (const auto& s : series_) {
    if (s.onSale) onSale.push_back(&s);
  }
  // Enters a finished thread into the index, its board and its writers' lists. It reads kind of
  // nothing later, so authors and board must be final before the call: a change afterwards would
  // not reach those lists.
  auto add = [&](DemoThread thread) {
    threadIndex_[thread.id] = threads_.size();
    for (auto& b : boards_) {
      if (b.id == thread.boardId) b.threads.push_back(thread.id);
    }
    for (auto& m : members_) {
      if (m.uid == thread.uid) m.threads.push_back(thread.id);
    }
    for (std::size_t i = 1; i < thread.floors.size(); ++i) {
      for (auto& m : members_) {
        // A member's replies to this thread are taken in one after another.
        if (m.uid == thread.floors[i].uid && (m.replies.empty() || m.replies.back() != thread.id)) {
          m.replies.push_back(thread.id);
        }
      }
    }
    threads_.push_back(std::move(thread));
  };
  threads_.reserve(listedThreads_.size() + boards_.size() * kThreadsPerBoard);
  for (auto& b : boards_) b.threads.reserve(kThreadsPerBoard);
  // The threads the hand-written lists name, with their titles and reply counts.
  std::int64_t date = kNewestCatalogueTime;
  for (const auto& [id, listed] : listedThreads_) {
    // Ids in this range belong to deliveryThreads(), which makes them on request. A copy stored
    // here would hide those, because thread() asks the store first.
    if (wholeNumber(id) >= kDeliveryThreadIdBase && wholeNumber(id) < kModelIdBase) continue;
    const DemoBoard* b = nullptr;
    for (const auto& candidate : boards_) {
      if (candidate.name == listed.board) b = &candidate;
    }
    date -= 1800;
    // A thread of a member's hand-written list ("type" "post") is that member's.
    std::string author = listed.author;
    // The author the list gives goes first; a member's own list is asked only when there is none.
    if (auto starter = listedStarters_.find(id); author.empty() && starter != listedStarters_.end()) {
      if (const DemoMember* m = member(starter->second)) author = m->name;
    }
    // A reply count that no list gave is negative and becomes 0, and one of 350 becomes 200. The
    // running date serves where the list has none.
    DemoThread thread = makeThread(mix(kCatalogueSeed, hashText(id)), id, b, listed.title, author,
                                   listed.date > 0 ? listed.date : date, std::clamp(listed.replies, 0, kMostListedReplies),
                                   listed.lastReply);
    if (listed.postType >= 0) thread.postType = listed.postType;
    if (listed.hasImage >= 0) thread.hasImage = listed.hasImage == 1;
    // What the thread is: what its hand-written first page offers, else what
    // its badge says.
    auto written = writtenThreads_.find(id);
    thread.kind = written != writtenThreads_.end() && written->second.hasFirstPage ? written->second.kind
                                                                                   : kindOfBadge(thread.postType);
    // Brings the badge into line with the kind, since the first page may say something else than
    // the list did: a thread listed as a vote whose page offers its sign-up gets the sign-up
    // badge. A digest badge stays.
    thread.postType = badgeOfKind(thread.kind, thread.postType);
    // Its floors are by whom its hand-written pages show, and a member whose
    // hand-written list says they replied to it wrote one of its last floors.
    if (written != writtenThreads_.end()) {
      const auto& authors = written->second.floorAuthors;
      // Names and floors are paired by place, the starter first. Surplus names are dropped, and
      // floors beyond the last name keep their drawn writers.
      for (std::size_t i = 0; i < thread.floors.size() && i < authors.size(); ++i) {
        const DemoMember* writer = memberNamed(authors[i]);
        thread.floors[i].author = authors[i];
        thread.floors[i].uid = writer ? writer->uid : std::string();
      }
    }
    if (auto repliers = listedRepliers_.find(id); repliers != listedRepliers_.end()) {
      // Repliers are written in from the last floor upwards, one floor each, and the opening post
      // is never taken. With three floors, two repliers get places 2 and 1 and a third gets none.
      // One who already wrote a reply is passed over.
      std::size_t last = thread.floors.size();
      for (const auto& uid : repliers->second) {
        const DemoMember* replier = member(uid);
        const bool wrote = std::any_of(thread.floors.begin() + 1, thread.floors.end(),
                                       [&](const DemoFloor& f) { return f.uid == uid; });
        if (!replier || wrote || last <= 1) continue;
        DemoFloor& floor = thread.floors[--last];
        floor.uid = replier->uid;
        floor.author = replier->name;
      }
    }
    add(std::move(thread));
  }
  // One title names one thread: a title drawn again is drawn anew, and one
  // drawn too often is marked as a sequel.
  std::set<std::string> titles;
  // The listed titles are entered first, as they must stay as the lists show them; it is the
  // generated title that gives way.
  for (const auto& t : threads_) titles.insert(t.title);
  auto freshTitle = [&](const std::vector<std::string>& patterns, const DemoSeries* series, const DemoCity* city) {
    std::string title;
    // Each further attempt also draws another city, so that a title that differs only by its city
    // can still come out new.
    for (int attempt = 0; attempt < 12; ++attempt) {
      title = lettered(random.pick(patterns), series, city, random);
      if (!titles.count(title)) break;
      city = &random.pick(cities_);
    }
    // The mark is always put on the unmarked title, so a third thread of one title ends in 续3
    // alone and not in 续2 followed by 续3.
    for (int sequel = 2; titles.count(title); ++sequel) {
      const std::string marked = title + "（续" + std::to_string(sequel) + "）";
      if (!titles.count(marked)) title = marked;
    }
    titles.insert(title);
    return title;
  };
  // Each board's own: floors by several members, some of three pages and more,
  // votes and sign-ups.
  long long nextId = 4100001;
  // One clock runs through all boards. Sixty threads of 1500 seconds each make 25 hours, so each
  // board's newest thread is 25 hours older than that of the board before.
  std::int64_t when = kNewestCatalogueTime;
  for (const auto& b : boards_) {
    // A car's club ("哈弗H6论坛") talks of its car, the series of that name
    // (with or without its brand's before it) or, when the catalogue has none
    // of that name, of the car the board names; a life board of the members'
    // cars in general, and a city's club of every car.
    const std::string suffix = kClubSuffix;
    const bool club = !b.life && b.name.size() > suffix.size() &&
                      b.name.compare(b.name.size() - suffix.size(), suffix.size(), suffix) == 0;
    const std::string car = club ? b.name.substr(0, b.name.size() - suffix.size()) : std::string();
    const DemoSeries* clubCar = nullptr;
    for (const auto& candidate : series_) {
      if (club && (candidate.name == car || candidate.brandName + candidate.name == car)) clubCar = &candidate;
    }
    // Holds just a name and a brand for a club whose car the catalogue lacks, and lives as long as
    // the board's turn. Of several brands the name begins with, the longest is taken.
    DemoSeries namedCar;
    if (club && !clubCar) {
      namedCar.name = car;
      for (const auto& brand : brands_)
        if (car.rfind(brand.name, 0) == 0 && brand.name.size() > namedCar.brandName.size()) namedCar.brandName = brand.name;
      clubCar = &namedCar;
    }
    for (int i = 0; i < kThreadsPerBoard; ++i) {
      // A life board passes no series, so its titles say 爱车. A board that is neither a club nor a
      // life board draws a series anew for each thread.
      const DemoSeries* series = clubCar ? clubCar : b.life ? nullptr : onSale.empty() ? nullptr : random.pick(onSale);
      const DemoCity* city = &random.pick(cities_);
      ThreadKind kind = i == 2 ? ThreadKind::Vote : i == 4 ? ThreadKind::SignUp : ThreadKind::Plain;
      const auto& patterns = kind == ThreadKind::Vote     ? (club ? kClubVoteTitles : kVoteTitles)
                             : kind == ThreadKind::SignUp ? (club ? kClubSignUpTitles : kSignUpTitles)
                                                          : (club ? kClubThreadTitles : kThreadTitles);
      int replies = i == 0 ? random.between(21, 38) : random.between(1, 14);
      std::string id = std::to_string(nextId++);
      // The floors are seeded by the thread's id, so they do not depend on how many draws its
      // title took.
      DemoThread thread = makeThread(mix(kCatalogueSeed, hashText(id)), id, &b, freshTitle(patterns, series, city), "",
                                     when -= 1500, replies);
      thread.kind = kind;
      // The badge says what the thread is: a vote, a sign-up, now and then a
      // digest, else none.
      thread.postType =
          badgeOfKind(kind, kind == ThreadKind::Plain && thread.postType == kDigestBadge && thread.hasImage ? kDigestBadge
                                                                                                          : kNoBadge);
      // The record made for a car outside the catalogue has no id, so the threads of such a club
      // are tied to no series.
      if (series && !series->id.empty()) thread.seriesId = series->id;
      add(std::move(thread));
    }
  }
  // A hand-written thread no list names (its pages are all there is of it) is
  // its starter's, and its other floors' authors replied to it.
  std::map<std::string, std::int64_t> dates;
  for (const auto& t : threads_) dates[t.id] = t.date;
  for (const auto& [id, written] : writtenThreads_) {
    // What remains are threads known from their pages alone. They are not put into threads_; the
    // members' lists and the dates used for sorting are all that learns of them here.
    if (threadIndex_.count(id)) continue;
    dates[id] = written.date;
    std::vector<std::string> writers = written.floorAuthors;
    if (writers.empty()) writers.push_back(written.author);
    for (std::size_t i = 0; i < writers.size(); ++i) {
      auto m = std::find_if(members_.begin(), members_.end(), [&](const DemoMember& c) { return c.name == writers[i]; });
      if (m == members_.end()) continue;
      auto& list = i == 0 ? m->threads : m->replies;
      // One author may have written several floors, so the list is searched before the id is
      // added.
      if (std::find(list.begin(), list.end(), id) == list.end()) list.push_back(id);
    }
  }
  // A member's threads, newest first.
  for (auto& m : members_) {
    // The dates are looked up in the map and not in threads_, because the threads known from pages
    // alone are in the map only.
    std::stable_sort(m.threads.begin(), m.threads.end(),
                     [&](const std::string& a, const std::string& b) { return dates[a] > dates[b]; });
  }
  // Pointers are sorted and not the threads, since threadIndex_ holds places in threads_. The hot
  // list takes every thread, newest first, and the featured one those with a picture, in the same
  // order.
  std::vector<const DemoThread*> newest;
  for (const auto& t : threads_) newest.push_back(&t);
  std::stable_sort(newest.begin(), newest.end(), [](const DemoThread* a, const DemoThread* b) { return a->date > b->date; });
  for (const auto* t : newest) {
    hot_.push_back(t->id);
    if (t->hasImage) featured_.push_back(t->id);
  }
}

// The generated members follow one another; the others follow whom their
// hand-written lists say (read by the content).
void DemoCatalogue::makeSocialLinks() {
  Random random(mix(kCatalogueSeed, 4));
  for (std::size_t m = 0; m < generatedMembers_; ++m) {
    DemoMember& member = members_[m];
    int follows = random.between(2, 6);
    for (int i = 0; i < follows; ++i) {
      const DemoMember& other = generatedMember(random.next());
      // A draw of the member themselves or of someone already followed is dropped and not
      // repeated, so a member may follow fewer than the number drawn.
      if (other.uid == member.uid ||
          std::find(member.follows.begin(), member.follows.end(), other.uid) != member.follows.end()) {
        continue;
      }
      member.follows.push_back(other.uid);
    }
  }
  // The fans are the follows read the other way round, so this must wait until the last member's
  // follows are complete.
  for (auto& member : members_) {
    for (const auto& other : members_) {
      if (std::find(other.follows.begin(), other.follows.end(), member.uid) != other.follows.end()) {
        member.fans.push_back(other.uid);
      }
    }
  }
}

void DemoCatalogue::findFirstNewIds() {
  // Threads: the hand-written ones, the boards' own and the delivery threads,
  // whose ids the largest series on sale with any tops.
  long long thread = largestListedThread_;
  for (const auto& t : threads_) thread = std::max(thread, wholeNumber(t.id));
  std::vector<long long> seriesIds;
  for (const auto& s : series_)
    if (s.onSale) seriesIds.push_back(wholeNumber(s.id));
  std::sort(seriesIds.rbegin(), seriesIds.rend());
  // A delivery id grows with the series id, so the first series in falling order that has any such
  // threads holds the largest, and the search can stop there.
  for (long long id : seriesIds) {
    const auto delivered = deliveryThreads(std::to_string(id));
    if (delivered.empty()) continue;
    thread = std::max(thread, wholeNumber(delivered.back().id));
    break;
  }
  // The largest id in use is known now, so new threads start one above it.
  firstNewThreadId_ = thread + 1;
  // Floors: a thread's generated floors lie below the next thread id times
  // their share; the hand-written pages anchor their own.
  firstNewFloorId_ = std::max((thread + 1) * kFloorIdsPerThread, largestListedFloor_ + 1);
  // Comments: an article's generated comments lie below the next article id
  // times a share as long as its comments need; a series' articles (ten ids a
  // series) hold a generated article's count at most.
  long long comments = std::max(largestListedComments_, commentIdsBelow(largestListedArticle_, kMostGeneratedComments));
  for (const auto& a : articles_) comments = std::max(comments, commentIdsBelow(wholeNumber(a.id), a.commentCount));
  if (!seriesIds.empty())
    comments = std::max(comments, commentIdsBelow(kSeriesArticleIdBase + seriesIds.front() * 10 + 9, kMostGeneratedComments));
  // The first number is already a bound that no generated comment reaches, so it is free itself;
  // the largest id found in the fixtures is in use and needs the 1 added.
  firstNewCommentId_ = std::max(comments, largestListedComment_ + 1);
}

const DemoCity* DemoCatalogue::city(const std::string& id) const {
  for (const auto& c : cities_) {
    if (c.id == id) return &c;
  }
  return nullptr;
}

// Answers null when no city lies within the distance. One degree of latitude is about 111 km, so
// with a reach of 400 km a position three degrees north of a city (334 km) finds it and one four
// degrees north (445 km) does not.
const DemoCity* DemoCatalogue::nearestCity(double latitude, double longitude, double withinKilometres) const {
  // Great-circle distance on a sphere of the earth's mean radius.
  constexpr double kEarthRadius = 6371.0;
  constexpr double kRadians = 3.14159265358979323846 / 180.0;
  const DemoCity* nearest = nullptr;
  double best = withinKilometres;
  for (const auto& c : cities_) {
    const double dLat = (c.latitude - latitude) * kRadians;
    const double dLon = (c.longitude - longitude) * kRadians;
    const double a = std::sin(dLat / 2) * std::sin(dLat / 2) +
                     std::cos(latitude * kRadians) * std::cos(c.latitude * kRadians) * std::sin(dLon / 2) * std::sin(dLon / 2);
    // Rounding can lift the root a little above 1 for opposite points of the globe, and asin would
    // then give no number; the minimum prevents that.
    const double distance = 2 * kEarthRadius * std::asin(std::min(1.0, std::sqrt(a)));
    // A city exactly at the limit still counts, and of two equally near the later in the table
    // wins.
    if (distance <= best) {
      best = distance;
      nearest = &c;
    }
  }
  return nearest;
}

// Answers a copy, because an article of a series is made for the call and stored nowhere.
std::optional<DemoArticle> DemoCatalogue::article(const std::string& id) const {
  if (auto it = articleIndex_.find(id); it != articleIndex_.end()) return articles_[it->second];
  long long number = wholeNumber(id);
  if (number < kSeriesArticleIdBase || number >= kDeliveryThreadIdBase) return std::nullopt;
  // The last digit is the article's number and the rest the series: base + 31283 is number 3 of
  // series 3128. The series' articles are all made again with channel -1 and compared by id; a
  // last digit of 8 or 9 finds none, as a series has eight.
  for (auto& a : seriesArticles(std::to_string((number - kSeriesArticleIdBase) / 10), -1)) {
    if (a.id == id) return a;
  }
  return std::nullopt;
}

// The pointers refer to the stored articles and live as long as the catalogue. The city counts in
// the market channel alone; elsewhere it is ignored.
std::vector<const DemoArticle*> DemoCatalogue::channel(int channel, const std::string& cityId) const {
  std::vector<const DemoArticle*> out;
  for (const auto& a : articles_) {
    if (a.listed) continue;  // the hand-written lists show those
    if (a.channel != channel) continue;
    if (channel == static_cast<int>(NewsChannel::Market) && a.cityId != cityId) continue;
    out.push_back(&a);
  }
  std::stable_sort(out.begin(), out.end(), [](const DemoArticle* a, const DemoArticle* b) { return a->date > b->date; });
  return out;
}

// Two articles a channel about each series on sale: ids base + series * 10 + n.
std::vector<DemoArticle> DemoCatalogue::seriesArticles(const std::string& seriesId, int channel) const {
  const DemoSeries* series = this->series(seriesId);
  if (!series || !series->onSale) return {};
  Random random(mix(kCatalogueSeed, hashText("articles-" + seriesId)));
  std::vector<DemoArticle> out;
  std::int64_t when = kNewestCatalogueTime;
  int n = 0;
  for (int c : {static_cast<int>(NewsChannel::NewCars), static_cast<int>(NewsChannel::Market),
                static_cast<int>(NewsChannel::Reviews), static_cast<int>(NewsChannel::Guides)}) {
    for (int i = 0; i < 2; ++i, ++n) {
      DemoArticle article;
      article.id = std::to_string(kSeriesArticleIdBase + wholeNumber(seriesId) * 10 + n);
      article.channel = c;
      article.typeId = i == 0 ? "0" : "5";
      article.seriesId = seriesId;
      const DemoCity* city = c == static_cast<int>(NewsChannel::Market) ? &random.pick(cities_) : nullptr;
      if (city) article.cityId = city->id;
      article.title = lettered(random.pick(kTitles[static_cast<std::size_t>(c)]), series, city, random);
      article.date = when -= 20000 + random.below(40000);
      article.picture = "news-" + article.id;
      writeBody(article, series, city, random.next());
      // The channel is tested only here, after the article has used its draws. Skipping unwanted
      // channels earlier would change the stream, and an article would then read differently
      // depending on which channel was asked for.
      if (channel < 0 || channel == c) out.push_back(std::move(article));
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const DemoArticle& a, const DemoArticle& b) { return a.date > b.date; });
  return out;
}

// Comment `index` of an article (0 the newest): the same whenever it is made,
// so that a long list is made a page at a time.
std::vector<DemoComment> DemoCatalogue::comments(const DemoArticle& article, int first, int count) const {
  std::vector<DemoComment> out;
  const std::uint64_t seed = mix(kCatalogueSeed, hashText("comments-" + article.id));
  // Comments are counted from the newest: of 25 comments, a page from 20 with a count of 20 gives
  // the last five. Each has a seed of its own made from its index, so none of the earlier ones
  // need be made.
  for (int i = std::max(0, first); i < article.commentCount && i < first + count; ++i) {
    Random random(mix(seed, static_cast<std::uint64_t>(i)));
    const DemoMember& m = generatedMember(random.next());
    // The newest comment has the latest time and the lowest number: with 10 comments, index 0
    // comes 3000 seconds after the article and index 9 comes 300 seconds after it.
    out.push_back({article.id + std::to_string(kFirstCommentSuffix + i), m.uid, m.name, random.pick(kComments),
                   article.date + 300 * static_cast<std::int64_t>(article.commentCount - i)});
  }
  return out;
}

const DemoBoard* DemoCatalogue::board(const std::string& id) const {
  for (const auto& b : boards_) {
    if (b.id == id) return &b;
  }
  return nullptr;
}

// The tie between a club and a series is their names: 哈弗H6论坛 belongs to a series called 哈弗H6, or
// to one called H6 of the brand 哈弗. The first such board in order is taken, and null means the
// series has no club.
const DemoBoard* DemoCatalogue::clubOf(const DemoSeries& series) const {
  const std::string suffix = kClubSuffix;
  for (const auto& b : boards_) {
    if (b.life || b.name.size() <= suffix.size() || b.name.compare(b.name.size() - suffix.size(), suffix.size(), suffix) != 0)
      continue;
    const std::string car = b.name.substr(0, b.name.size() - suffix.size());
    if (car == series.name || car == series.brandName + series.name) return &b;
  }
  return nullptr;
}

std::optional<DemoThread> DemoCatalogue::thread(const std::string& id) const {
  if (auto it = threadIndex_.find(id); it != threadIndex_.end()) return threads_[it->second];
  long long number = wholeNumber(id);
  if (number < kDeliveryThreadIdBase || number >= kModelIdBase) return std::nullopt;
  // Takes the id apart: base + 312807 is number 7 of series 3128. All of the series' delivery
  // threads are made to answer one.
  const DemoSeries* s = series(std::to_string((number - kDeliveryThreadIdBase) / 100));
  if (!s) return std::nullopt;
  auto threads = deliveryThreads(s->id);
  std::size_t index = static_cast<std::size_t>((number - kDeliveryThreadIdBase) % 100);
  // A series uses 26 of its hundred numbers at most, so the rest of the range must answer nothing.
  if (index >= threads.size()) return std::nullopt;
  return threads[index];
}

std::vector<DemoThread> DemoCatalogue::deliveryThreads(const std::string& seriesId) const {
  const DemoSeries* s = series(seriesId);
  if (!s || !s->onSale) return {};
  Random random(mix(kCatalogueSeed, hashText("delivery-" + seriesId)));
  int count = random.between(kMinDeliveryThreads, kMaxDeliveryThreads);
  std::vector<DemoThread> out;
  std::int64_t when = kNewestCatalogueTime;
  std::vector<DemoModel> models;
  for (auto& m : this->models(*s)) {
    // The opening post quotes the model's price, so models without one are left out; a series left
    // with none has no delivery threads.
    if (m.price > 0) models.push_back(std::move(m));
  }
  if (models.empty()) return {};
  for (int i = 0; i < count; ++i) {
    std::string id = std::to_string(kDeliveryThreadIdBase + wholeNumber(seriesId) * 100 + i);
    const DemoCity& c = random.pick(cities_);
    const DemoModel& m = random.pick(models);
    std::string title = "提车作业：" + c.name + "喜提" + s->name + " " + m.name + "，分享提车经过";
    DemoThread thread = makeThread(mix(kCatalogueSeed, hashText(id)), id, nullptr, title, "", when -= 7200 + random.below(7200),
                                   random.between(0, 24));
    // makeThread was given no board, so the kind, the series and the board's name are set here,
    // and the opening post is rewritten to name the model and its guide price. These threads enter
    // no board's or member's list.
    thread.kind = ThreadKind::Delivery;
    thread.seriesId = seriesId;
    thread.boardName = s->name + "论坛";
    thread.floors[0].text = "终于把" + s->name + "开回家了！选的是" + m.name + "，落地价比指导价" + priceText(m.price) +
                            "万便宜了一些。说说提车当天的过程和第一周的感受。";
    out.push_back(std::move(thread));
  }
  return out;
}

// The pointer stays good only while members_ does not grow, so it may be kept once makeMembers is
// done and not during it.
const DemoMember* DemoCatalogue::member(const std::string& uid) const {
  for (const auto& m : members_) {
    if (m.uid == uid) return &m;
  }
  return nullptr;
}

// Where two members share a name the first wins; the generated ones come first.
const DemoMember* DemoCatalogue::memberNamed(const std::string& name) const {
  for (const auto& m : members_) {
    if (m.name == name) return &m;
  }
  return nullptr;
}

const DemoBrand* DemoCatalogue::brand(const std::string& id) const {
  for (const auto& b : brands_) {
    if (b.id == id) return &b;
  }
  return nullptr;
}

const DemoSeries* DemoCatalogue::series(const std::string& id) const {
  auto it = seriesIndex_.find(id);
  return it == seriesIndex_.end() ? nullptr : &series_[it->second];
}

std::vector<DemoColour> DemoCatalogue::colours(const DemoSeries& series) const {
  if (!series.colours.empty()) return series.colours;
  Random random(mix(kCatalogueSeed, hashText("colours-" + series.id)));
  std::vector<DemoColour> out;
  int count = random.between(3, 6);
  std::size_t start = static_cast<std::size_t>(random.below(static_cast<int>(kPalette.size())));
  // Steps of two round the nine colours: a start at 6 with four colours takes 6, 8, 1 and 3.
  // Because nine is odd, up to nine steps give no colour twice; with an even number of entries the
  // walk would repeat itself after half of them.
  for (int i = 0; i < count; ++i) out.push_back(kPalette[(start + static_cast<std::size_t>(i) * 2) % kPalette.size()]);
  return out;
}

int DemoCatalogue::pictureCount(const DemoSeries& series) const {
  // A negative number means that no record gave a count; a 0 from a record is taken as it is.
  if (series.pictures >= 0) return series.pictures;
  return Random(mix(kCatalogueSeed, hashText("pictures-" + series.id))).between(12, 96);
}

std::vector<DemoModel> DemoCatalogue::models(const DemoSeries& series) const {
  // Asked before the sale check, so a hand-written series that is not on sale still shows the
  // models its record lists.
  if (series.handWritten) return series.models;
  if (!series.onSale) return {};
  return makeModels(series);
}

// A generated series' models: prices from its range's low end to its high end,
// one or two engines its level is offered with (the dearer series of a level
// the bigger ones), and more equipment the higher the trim.
std::vector<DemoModel> DemoCatalogue::makeModels(const DemoSeries& series) const {
  Random random(mix(kCatalogueSeed, hashText("models-" + series.id)));
  // A series with a single price has one model, and one with a range has 3 to 7. The ids leave
  // room for 20.
  int count = series.highPrice > series.lowPrice ? random.between(3, 7) : 1;
  const LevelEngines& level = enginesOf(series.level);
  const auto& offered = level.engines;
  const int engineCount = count > 3 && offered.size() > 1 ? 2 : 1;
  // Where the series' price stands among its level's: the dearer, the bigger its engines.
  const int span = static_cast<int>(offered.size()) - engineCount;
  // Counts the steps the lowest price has reached. A 中型车 from 22 passes 15 and 20 and starts at
  // engine 2, the 2.0T. One from 35 passes all three, but with two engines to offer the span is 2,
  // so it starts at 2 as well and the second engine stays within the list.
  const int first = std::min(span, static_cast<int>(std::count_if(level.stepUp.begin(), level.stepUp.end(),
                                                                  [&](double from) { return series.lowPrice >= from; })));
  const bool luxury = series.lowPrice >= 25;
  const bool suv = series.body == "SUV";
  std::vector<DemoModel> out;
  for (int i = 0; i < count; ++i) {
    DemoModel model;
    model.id = std::to_string(kModelIdBase + wholeNumber(series.id) * 20 + i);
    // Prices run from the series' lowest to its highest, both ends included.
    double share = count == 1 ? 0 : static_cast<double>(i) / (count - 1);
    // Rounded to two decimals: four models from 10 to 15 cost 10, 11.67, 13.33 and 15.
    model.price = std::round((series.lowPrice + (series.highPrice - series.lowPrice) * share) * 100) / 100;
    model.priceText = priceText(model.price) + "万";
    // Spreads the trims 0 to 3 over the models, whatever their number: seven models get 0, 1, 1,
    // 2, 2, 3 and 3.
    model.trim = count <= 1 ? 0 : static_cast<int>(std::lround(3.0 * i / (count - 1)));
    // The whole-number division gives the cheaper part of the models the first engine: with five
    // models and two engines the places are 0, 0, 0, 1 and 1.
    const EngineChoice& engine = offered[static_cast<std::size_t>(first + i * engineCount / count)];
    if (series.electric) {
      model.engine = "电动";
      // At a price of 20 this gives 170 + 60 = 230; the limit of 770 is reached at 200.
      model.horsepower = std::min(770, 170 + static_cast<int>(model.price * 3));
      model.transmission = kElectricTransmission;
      model.group = "纯电动 " + std::to_string(model.horsepower) + "马力";
    } else {
      model.displacement = engine.litres;
      model.turbo = engine.turbo;
      // The top trims of an engine tune it a little harder.
      model.horsepower = engine.horsepower + (model.trim == 3 && engineCount == 1 ? engine.horsepower / 10 : 0);
      model.engine = engineText(engine.litres, engine.turbo);
      // At most the cheapest model has a manual gearbox, and only in a series of three or more
      // that starts below 12.
      model.manual = i == 0 && count > 2 && !luxury && series.lowPrice < 12;
      if (model.manual) {
        model.transmission = engine.litres <= 1.5 ? "5挡手动" : "6挡手动";
      } else if (engine.turbo) {
        model.transmission = luxury ? "8挡手自一体" : "7挡双离合";
      } else {
        model.transmission = engine.litres <= 2.0 ? "CVT无级变速" : "6挡手自一体";
      }
      model.group = model.engine + (engine.turbo ? " 涡轮增压 " : " 自然吸气 ") + std::to_string(model.horsepower) + "马力";
    }
    model.fourWheelDrive = series.level == "中大型SUV" || series.level == "皮卡" || (suv && model.trim == 3 && series.lowPrice >= 12) ||
                           (series.lowPrice > 80 && model.trim >= 2);
    // There are six trim names for up to seven models, so the seventh takes the first name again.
    // It has the second engine then, and because the engine is part of the name the two still
    // differ.
    std::string trim = kTrims[static_cast<std::size_t>(i) % kTrims.size()];
    // The mark goes into the name of an SUV alone; a pickup or a dear saloon with four-wheel drive
    // keeps its plain trim name.
    if (model.fourWheelDrive && suv) trim = "四驱" + trim;
    model.name = "2027款 " + (model.manual ? model.engine + " 手动" : model.engine) + " " + trim;
    out.push_back(std::move(model));
  }
  return out;
}

std::optional<std::pair<DemoModel, const DemoSeries*>> DemoCatalogue::model(const std::string& id) const {
  if (auto it = handWrittenModels_.find(id); it != handWrittenModels_.end()) {
    // Cannot be null: takeInSeriesRecords enters a model only under a series it has found in the
    // index.
    const DemoSeries* s = series(it->second);
    for (const auto& m : s->models) {
      if (m.id == id) return std::pair{m, s};
    }
  }
  long long number = wholeNumber(id);
  if (number < kModelIdBase || number >= kDealerIdBase) return std::nullopt;
  // The generated ids hold 20 to a series: base + 3128 * 20 + 4 leads back to series 3128. The
  // answer pairs a copy of the model with a pointer to the stored series.
  const DemoSeries* s = series(std::to_string((number - kModelIdBase) / 20));
  if (s && s->handWritten) return std::nullopt;
  if (!s) return std::nullopt;
  for (auto& m : models(*s)) {
    if (m.id == id) return std::pair{m, s};
  }
  return std::nullopt;
}

// Dealer ids: base + brand index * 1000 + city index * 20 + number in the city.
std::vector<DemoDealer> DemoCatalogue::dealers(const DemoSeries& series, const std::string& cityId, int type) const {
  std::size_t brandIndex = 0;
  while (brandIndex < brands_.size() && brands_[brandIndex].id != series.brandId) ++brandIndex;
  std::size_t cityIndex = 0;
  while (cityIndex < cities_.size() && cities_[cityIndex].id != cityId) ++cityIndex;
  if (brandIndex == brands_.size() || cityIndex == cities_.size()) return {};
  const DemoCity& c = cities_[cityIndex];
  const DemoBrand& b = brands_[brandIndex];
  // The seed names the brand and the city but not the series, so all series of a brand have the
  // same dealers in a city. dealer() relies on this when it asks with any one of them.
  Random random(mix(kCatalogueSeed, hashText("dealers-" + b.id + "-" + c.id)));
  int fourS = random.between(2, 4);
  int general = random.between(1, 3);
  std::vector<DemoDealer> out;
  // Two dealers of one kind in a city never share a name: a suffix drawn
  // again gives way to the next one free (there are more than either kind's count).
  std::set<std::string> named;
  for (int i = 0; i < fourS + general; ++i) {
    DemoDealer d;
    d.type = i < fourS ? 1 : 2;
    std::size_t drawn = static_cast<std::size_t>(
        std::find(kDealerSuffix.begin(), kDealerSuffix.end(), random.pick(kDealerSuffix)) - kDealerSuffix.begin());
    while (named.count(std::to_string(d.type) + kDealerSuffix[drawn % kDealerSuffix.size()])) ++drawn;
    // The place may have run past the end of the list while looking for a free name, so it is
    // wrapped round again.
    const std::string& suffix = kDealerSuffix[drawn % kDealerSuffix.size()];
    named.insert(std::to_string(d.type) + suffix);
    const std::string& district = random.pick(c.districts);
    // For the third brand, the second city and number 3 this is base + 2000 + 20 + 3. The number
    // runs on over both kinds, the 4S shops first.
    d.id = std::to_string(kDealerIdBase + static_cast<long long>(brandIndex) * 1000 + static_cast<long long>(cityIndex) * 20 + i);
    d.name = d.type == 1 ? c.name + suffix + b.name + "4S店" : c.name + suffix + "汽车城";
    d.fullName = c.name + suffix + (d.type == 1 ? b.name : std::string("汽车")) + "销售服务有限公司";
    d.cityId = c.id;
    d.brandId = b.id;
    d.address = c.name + "市" + district + "区" + random.pick(kRoads) + std::to_string(random.between(8, 399)) + "号";
    char phone[24];
    std::snprintf(phone, sizeof phone, "400-%03d-%04d", random.between(100, 999), random.between(0, 9999));
    d.telephone = phone;
    // Moves the dealer by up to 0.1 degree each way, which is about 11 km from north to south.
    d.latitude = c.latitude + (random.below(2001) - 1000) / 10000.0;
    d.longitude = c.longitude + (random.below(2001) - 1000) / 10000.0;
    // Dealers of the other kind are made as well and dropped only here, so that a dealer's name
    // and number are the same whichever kind is asked for.
    if (d.type == type) out.push_back(std::move(d));
  }
  return out;
}

std::optional<DemoDealer> DemoCatalogue::dealer(const std::string& id) const {
  if (auto listed = listedDealers_.find(id); listed != listedDealers_.end()) return listed->second;
  long long number = wholeNumber(id) - kDealerIdBase;
  if (number < 0) return std::nullopt;
  std::size_t brandIndex = static_cast<std::size_t>(number / 1000);
  // Takes the number apart again: 2023 gives brand place 2, and its remainder 23 gives city place
  // 1.
  std::size_t cityIndex = static_cast<std::size_t>(number % 1000 / 20);
  if (brandIndex >= brands_.size() || cityIndex >= cities_.size()) return std::nullopt;
  // The first series of the brand is enough, as a brand's series share their dealers; the loop
  // stops after it. A brand without a series finds nobody.
  for (const auto& s : series_) {
    if (s.brandId != brands_[brandIndex].id) continue;
    for (int type : {1, 2}) {
      for (auto& d : dealers(s, cities_[cityIndex].id, type)) {
        if (d.id == id) return d;
      }
    }
    break;
  }
  return std::nullopt;
}

// What a dealer quotes "from" is the least it quotes for a model of the
// series, so no model's quote is below it.
double DemoCatalogue::dealerPrice(const DemoDealer& dealer, const DemoSeries& series) const {
  double least = 0;
  for (const auto& model : models(series)) {
    const double quote = dealerPrice(dealer, model, series);
    // Zero means "none yet" for the least quote and "no price" for a model, so models without a
    // price do not pull the result down.
    if (quote > 0 && (least == 0 || quote < least)) least = quote;
  }
  if (least > 0) return least;
  // Reached only when no model has a price. For a range of 10 to 15 the quote lies between 10 and
  // 10.4.
  Random random(mix(kCatalogueSeed, hashText(dealer.id + "-" + series.id)));
  // Some dealers quote the guide price, others a little above it for the cheapest model in stock.
  const double above = random.between(0, 8) / 100.0 * (series.highPrice - series.lowPrice);
  return std::round((series.lowPrice + above) * 100) / 100;
}

double DemoCatalogue::dealerPrice(const DemoDealer& dealer, const DemoModel& model, const DemoSeries& series) const {
  if (model.price <= 0) return 0;
  Random random(mix(kCatalogueSeed, hashText(dealer.id + "-" + model.id)));
  const double discount = random.between(0, 8) / 100.0;
  // The discount of 0 to 8 per cent never goes below the series' lowest price: a model at 15 may
  // drop to 13.8, while one at 10 in a series from 10 stays at 10.
  return std::round(std::max(series.lowPrice, model.price * (1 - discount)) * 100) / 100;
}

std::int64_t shanghaiTimeOf(const std::string& text) {
  std::tm tm{};
  // All five numbers must be there, so a date without a time gives 0, which callers cannot tell
  // from "no date". Seconds are not read.
  if (std::sscanf(text.c_str(), "%d-%d-%d %d:%d", &tm.tm_year, &tm.tm_mon, &tm.tm_mday, &tm.tm_hour, &tm.tm_min) != 5)
    return 0;
  tm.tm_year -= 1900;
  tm.tm_mon -= 1;
  // timegm takes the fields as universal time whatever zone the machine is in, and the eight hours
  // then bring Shanghai's clock to it: "2026-12-10 10:00" gives 1796868000.
  return static_cast<std::int64_t>(timegm(&tm)) - 8 * 3600;
}

ThreadKind kindOfBadge(int postType) {
  // Any badge but these two, the digest's included, makes a plain thread.
  return postType == kSignUpBadge ? ThreadKind::SignUp : postType == kVoteBadge ? ThreadKind::Vote : ThreadKind::Plain;
}

int badgeOfKind(ThreadKind kind, int postType) {
  // A digest badge goes before the kind, so a digest that is also a vote shows as a digest. A
  // delivery thread has no badge of its own.
  if (postType == kDigestBadge) return kDigestBadge;
  return kind == ThreadKind::SignUp ? kSignUpBadge : kind == ThreadKind::Vote ? kVoteBadge : kNoBadge;
}

}  // namespace vorn::portal
