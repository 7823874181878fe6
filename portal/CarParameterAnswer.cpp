/*
 * Builds the parameter tables of car models, for one model's page and for several models compared.
 * Both look a model up in the catalogue first and derive its whole table from the model and series
 * records, then turn to a fixture file of that id. They part over an id found in neither: the
 * comparison fills in a general fixture, while the page answers without a table. The derived
 * figures build on one another, from the level's typical body through weight and power to fuel use
 * and acceleration.
 */
#include "portal/CarParameterAnswer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "portal/DemoCatalogue.h"
#include "portal/JsonAnswer.h"

namespace vorn::portal {
namespace {

constexpr char kCarIdParameter[] = "carId";
constexpr char kAnyModelFixture[] = "cars/parameters/car-any.json";
constexpr char kModelFixturePrefix[] = "cars/parameters/car-";
// A model file's full name, which the parameter page shows first and the comparison leaves out.
constexpr char kFixtureNameKey[] = "name";
constexpr char kModelNameRow[] = "车型名称";
constexpr char kStandard[] = "●";
constexpr char kOptional[] = "○";
constexpr char kNone[] = "-";
constexpr char kToCheck[] = "▲";
// The parameter page shows its legend from this group on; the groups before it hold figures.
constexpr char kSafetyGroup[] = "安全配置";

bool isModelId(const std::string& id) {
  // The id becomes part of a fixture's file name, so it holds 1 to 12 digits and nothing else;
  // "12a" and "../1" are refused. The characters go to std::isdigit as unsigned char because a
  // negative value is undefined there.
  return !id.empty() && id.size() <= 12 &&
         std::all_of(id.begin(), id.end(), [](unsigned char c) { return std::isdigit(c) != 0; });
}

// What a level's cars measure: the body, its weight and what it holds.
struct LevelBody {
  const char* level;
  int length, width, height, wheelbase, weight, tank, boot, doors, seats;
};
// Lengths are in mm, weight in kg, tank and boot in litres. A boot of 0, as the 皮卡 has, is shown
// as "-". The weight also decides which cars count as big in parameterGroups, so changing it can
// change their suspension, brakes and tyres.
const LevelBody kLevelBodies[] = {
    {"微型车", 3650, 1660, 1520, 2400, 980, 35, 210, 5, 4},
    {"小型车", 4120, 1710, 1480, 2560, 1160, 45, 360, 5, 5},
    {"紧凑型车", 4620, 1800, 1465, 2690, 1350, 55, 480, 4, 5},
    {"中型车", 4880, 1840, 1470, 2860, 1560, 62, 520, 4, 5},
    {"中大型车", 5050, 1880, 1480, 3010, 1800, 73, 530, 4, 5},
    {"豪华车", 5260, 1920, 1490, 3180, 2060, 82, 510, 4, 5},
    {"跑车", 4520, 1930, 1260, 2650, 1520, 68, 150, 2, 2},
    {"小型SUV", 4300, 1780, 1610, 2600, 1300, 50, 400, 5, 5},
    {"紧凑型SUV", 4560, 1850, 1680, 2690, 1560, 58, 500, 5, 5},
    {"中型SUV", 4760, 1900, 1720, 2850, 1860, 70, 580, 5, 7},
    {"中大型SUV", 5000, 1980, 1800, 2990, 2260, 85, 650, 5, 7},
    {"MPV", 4820, 1850, 1760, 2900, 1700, 65, 700, 5, 7},
    {"皮卡", 5300, 1900, 1850, 3100, 1900, 75, 0, 4, 5},
    {"微面", 3900, 1600, 1900, 2700, 1050, 40, 900, 5, 7},
};

const LevelBody& levelBody(const std::string& level) {
  for (const auto& body : kLevelBodies) {
    if (level == body.level) return body;
  }
  // A level the table does not name measures as a 紧凑型车. The row is picked by its position, so a
  // row put in before it would change this fallback.
  return kLevelBodies[2];
}

// A small, stable spread per series (-range..range), so two series of one
// level do not measure the same.
int spread(const std::string& seriesId, int salt, int range) {
  // The hash is written out so that a series measures the same in each run and on each platform,
  // which std::hash does not promise. The salt gives each dimension its own offset; changing a
  // salt or a constant changes the figures shown.
  std::uint64_t h = 1469598103934665603ull;
  for (unsigned char c : seriesId + "-" + std::to_string(salt)) {
    h ^= c;
    h *= 1099511628211ull;
  }
  // The remainder runs from 0 to 2 * range and is then moved down: a range of 12 gives 0 to 24, so
  // -12 to 12. The range must not be negative.
  return static_cast<int>(h % static_cast<std::uint64_t>(2 * range + 1)) - range;
}

std::string oneDecimal(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

// "●" from the trim `standardFrom` on, "○" from `optionalFrom` on, else "-".
std::string mark(int trim, int standardFrom, int optionalFrom = 99) {
  // Standard is tested first, so it wins where both limits are reached: with limits 1 and 0, trim
  // 0 gets "○" and trim 1 "●". The default of 99 leaves a trim below it without "○".
  if (trim >= standardFrom) return kStandard;
  if (trim >= optionalFrom) return kOptional;
  return kNone;
}

using Rows = std::vector<std::pair<std::string, std::string>>;

platform::Value group(const char* name, const Rows& rows) {
  auto result = platform::array();
  for (const auto& [label, value] : rows) {
    result.push_back(platform::Value{{"langname", label}, {"value", value}});
  }
  return platform::Value{{"typename", name}, {"result", result}};
}

// The model of that id in the catalogue (of a hand-written series record or
// generated), with its series.
std::optional<std::pair<DemoModel, const DemoSeries*>> catalogueModel(const DemoCatalogue* catalogue,
                                                                     const std::string& id) {
  // Both callers dereference the series pointer without a check, so a model that is found must
  // come with its series.
  if (!catalogue || !isModelId(id)) return std::nullopt;
  return catalogue->model(id);
}

// A model outside the catalogue (of the demo series 3001, or of the series page
// any other series id answers with) keeps the table of its file; nullopt when
// it has none.
std::optional<platform::Value> fixtureEntry(const PortalRoutes& portal, const ReceivedRequest& request,
                                            const std::string& id) {
  if (!isModelId(id)) return std::nullopt;
  const std::string text = portal.fixture(kModelFixturePrefix + id + ".json", request);
  // An empty text counts as no file, and text that is not a JSON object as no entry, so both
  // callers can go on to their own fallback.
  if (text.empty()) return std::nullopt;
  auto entry = platform::parseJson(text);
  if (!entry || !platform::isDictionary(*entry)) return std::nullopt;
  return entry;
}

// One model's entry: {"mid", "image", "config"}. A model of the catalogue,
// hand-written or generated, has the one table its record makes, whichever
// service asks; so its parameter page and the comparison say the same of it.
platform::Value modelEntry(const PortalRoutes& portal, const DemoCatalogue* catalogue, const ReceivedRequest& request,
                           const std::string& id) {
  if (auto found = catalogueModel(catalogue, id)) {
    const DemoModel& model = found->first;
    const DemoSeries& series = *found->second;
    return platform::Value{{"mid", model.id},
                           {"image", portal.addressFor(request) + "/pic/240x180/s" + series.id + "-" + model.id + ".jpg"},
                           {"config", parameterGroups(model, series)}};
  }
  if (auto entry = fixtureEntry(portal, request, id)) {
    entry->erase(kFixtureNameKey);
    return *entry;
  }
  // Each id asked for gets an entry, so the comparison keeps its columns in the order asked. The
  // general fixture takes on the id asked for; if it cannot be parsed, the entry holds "mid"
  // alone.
  auto entry = platform::parseJson(portal.fixture(kAnyModelFixture, request)).value_or(platform::dictionary());
  if (platform::isDictionary(entry)) entry["mid"] = id;
  return entry;
}

}  // namespace

platform::Value parameterGroups(const DemoModel& model, const DemoSeries& series) {
  const LevelBody& body = levelBody(series.level);
  const bool electric = model.engine == "电动";
  const bool suv = series.body == "SUV";
  // Judged by the level's typical weight and not by this car's own, so all models of a series
  // agree: a 中型车 at 1560 is big, a 跑车 at 1520 is not.
  const bool big = body.weight >= 1550;
  const int trim = model.trim;
  // The spread is counted in steps, here of 10 mm: -12 to 12 steps move the length by at most 120
  // mm either way. Width, height and wheelbase move in steps of 5 mm.
  const int length = body.length + spread(series.id, 1, 12) * 10;
  const int width = body.width + spread(series.id, 2, 4) * 5;
  const int height = body.height + spread(series.id, 3, 4) * 5;
  const int wheelbase = body.wheelbase + spread(series.id, 4, 6) * 5;
  // A 中型车 of 2.0 litres with four-wheel drive and trim 2 weighs 1560 + 80 + 90 + 30 = 1760 kg
  // before the series' spread of up to 60 kg either way.
  const int weight = body.weight + spread(series.id, 5, 6) * 10 + static_cast<int>(model.displacement * 40) +
                     (model.fourWheelDrive ? 90 : 0) + trim * 15 + (electric ? 350 : 0);
  // The floor of 60 keeps the acceleration below from dividing by zero when a record has no
  // horsepower.
  const int horsepower = std::max(model.horsepower, 60);
  const int kilowatts = static_cast<int>(std::lround(horsepower * 0.7355));
  // With 150 horsepower the torque is 300 for an electric car, 240 with a turbo and 188 without,
  // 187.5 being rounded up.
  const int torque = electric ? horsepower * 2 : static_cast<int>(std::lround(horsepower * (model.turbo ? 1.6 : 1.25)));
  // It needs the finished weight: an automatic of 2.0 litres and 1400 kg without four-wheel drive
  // comes to 1.0 + 4.0 + 2.1 = 7.1. An electric car gets a figure here too, but its row shows "-".
  const double fuel = 1.0 + model.displacement * 2.0 + weight * 0.0015 + (model.fourWheelDrive ? 0.5 : 0) -
                      (model.manual ? 0.2 : 0);
  // 150 horsepower gives 140 + 50 = 190 km/h, and from 600 on the cap of 340 holds.
  const int topSpeed = std::min(340, 140 + horsepower / 3);
  // 1500 kg with 150 horsepower takes 1.0 + 7.5 = 8.5 seconds; the floor of 2.8 holds for light
  // cars with much power.
  const double acceleration = std::max(2.8, 1.0 + 0.75 * weight / horsepower);
  // The limits 3.2 and 2.6 are used again for the cylinder row of the engine group and must change
  // together: 3.0 litres is "V6" here and "6" there.
  const std::string engineLine =
      electric ? "纯电动 " + std::to_string(horsepower) + "马力"
               : model.engine + " " + std::to_string(horsepower) + "马力 " + (model.displacement > 3.2 ? "V8" : model.displacement > 2.6 ? "V6" : "L4");
  std::string bodyLine = std::to_string(body.doors) + "门" + std::to_string(body.seats) + "座";
  // Only the two hatchback and saloon bodies take "车" after them, as in "4门5座三厢车". The doors and
  // seats come from the level, not from the body.
  if (series.body == "两厢" || series.body == "三厢") bodyLine += series.body + "车";
  else if (suv) bodyLine += "SUV";
  else bodyLine += series.body;
  // The gear count is read from the digits of the gearbox's name, so "7速双离合" gives "7". A name
  // without digits gives "无级" for a CVT and "1" for any other.
  const std::string gears = [&] {
    std::string digits;
    for (char c : model.transmission) {
      if (std::isdigit(static_cast<unsigned char>(c))) digits += c;
    }
    return digits.empty() ? std::string(model.transmission.find("CVT") != std::string::npos ? "无级" : "1") : digits;
  }();
  // The order decides: manual comes before the rest, and electric before the tests of the name, or
  // an electric car whose gearbox names neither CVT nor 双离合 would be called an ordinary automatic.
  const std::string gearboxKind = model.manual ? "手动变速箱"
                                  : electric   ? "电动车单速变速箱"
                                  : model.transmission.find("CVT") != std::string::npos ? "无级变速箱"
                                  : model.transmission.find("双离合") != std::string::npos ? "双离合变速箱"
                                                                                         : "自动变速箱";
  const std::string tyre = trim >= 2 ? (big ? "245/45 R19" : "235/45 R18") : (big ? "235/55 R18" : "215/55 R17");

  auto groups = platform::array();
  // This group has to stay first, because carDetailAnswer puts the model's name at the head of the
  // first group's rows.
  groups.push_back(group("基本参数", {{"厂商指导价", model.priceText},
                                       {"厂商", series.brandName},
                                       {"级别", series.level},
                                       {"发动机", engineLine},
                                       {"变速箱", model.transmission},
                                       {"长*宽*高(mm)", std::to_string(length) + "*" + std::to_string(width) + "*" + std::to_string(height)},
                                       {"车身结构", bodyLine},
                                       {"最高车速(km/h)", std::to_string(topSpeed)},
                                       {"官方0-100km/h加速(s)", oneDecimal(acceleration)},
                                       {"工信部综合油耗(L/100km)", electric ? std::string(kNone) : oneDecimal(fuel)},
                                       {"整车质保", series.lowPrice >= 25 ? "三年不限公里" : "三年或10万公里"}}));
  groups.push_back(group("车身参数", {{"长度(mm)", std::to_string(length)},
                                       {"宽度(mm)", std::to_string(width)},
                                       {"高度(mm)", std::to_string(height)},
                                       {"轴距(mm)", std::to_string(wheelbase)},
                                       {"整备质量(kg)", std::to_string(weight)},
                                       {"油箱容积(L)", electric ? std::string(kNone) : std::to_string(body.tank)},
                                       {"行李厢容积(L)", body.boot > 0 ? std::to_string(body.boot) : std::string(kNone)}}));
  // The motor group takes the engine group's place, so both kinds of car have the same number of
  // groups. Battery and range follow from power in whole numbers: 160 horsepower gives 30 + 20 =
  // 50 kWh and 200 + 80 = 280 km.
  if (electric) {
    groups.push_back(group("电动机", {{"电机类型", "永磁同步"},
                                      {"电动机总功率(kW)", std::to_string(kilowatts)},
                                      {"电动机总扭矩(N·m)", std::to_string(torque)},
                                      {"电池容量(kWh)", std::to_string(30 + horsepower / 8)},
                                      {"续航里程(km)", std::to_string(200 + horsepower / 2)}}));
  } else {
    groups.push_back(group("发动机", {{"排量(L)", oneDecimal(model.displacement)},
                                      {"进气形式", model.turbo ? "涡轮增压" : "自然吸气"},
                                      {"气缸数(个)", model.displacement > 3.2 ? "8" : model.displacement > 2.6 ? "6" : "4"},
                                      {"最大马力(Ps)", std::to_string(horsepower)},
                                      {"最大功率(kW)", std::to_string(kilowatts)},
                                      {"最大扭矩(N·m)", std::to_string(torque)},
                                      {"燃油标号", model.turbo || series.lowPrice >= 25 ? "95号" : "92号"},
                                      {"供油方式", model.turbo ? "直喷" : "多点电喷"},
                                      {"环保标准", "国V"}}));
  }
  groups.push_back(group("变速箱", {{"简称", model.transmission}, {"挡位个数", gears}, {"变速箱类型", gearboxKind}}));
  // Four-wheel drive is settled first; after it, a series from 30 up that is no SUV drives the
  // rear wheels, and the others the front ones.
  groups.push_back(group("底盘转向", {{"驱动方式", model.fourWheelDrive ? "前置四驱" : series.lowPrice >= 30 && !suv ? "前置后驱" : "前置前驱"},
                                       {"前悬架类型", big ? "双叉臂式独立悬架" : "麦弗逊式独立悬架"},
                                       {"后悬架类型", trim >= 1 || big ? "多连杆独立悬架" : "扭力梁式非独立悬架"},
                                       {"助力类型", "电动助力"}}));
  groups.push_back(group("车轮制动", {{"前制动器类型", "通风盘式"},
                                       {"后制动器类型", big ? "通风盘式" : "盘式"},
                                       {"驻车制动类型", trim >= 1 || series.lowPrice >= 20 ? "电子驻车" : "手刹"},
                                       {"前轮胎规格", tyre},
                                       {"后轮胎规格", tyre},
                                       {"备胎规格", suv ? "全尺寸" : "非全尺寸"}}));
  // The groups of figures must all come before this one, since the page shows its legend from here
  // on.
  groups.push_back(group(kSafetyGroup, {{"主/副驾驶座安全气囊", "主●/副●"},
                                        {"前/后排侧气囊", trim < 3 ? "前●/后-" : "前●/后●"},
                                        {"胎压监测装置", mark(trim, 1, 0)},
                                        {"ISOFIX儿童座椅接口", kStandard},
                                        {"ABS防抱死", kStandard},
                                        {"车身稳定控制(ESP)", mark(trim, series.lowPrice >= 10 ? 0 : 1, 0)},
                                        {"并线辅助", mark(trim, 3, 2)},
                                        {"主动刹车", trim == 2 ? std::string(kToCheck) : mark(trim, 3)}}));
  groups.push_back(group("操控配置", {{"上坡辅助", kStandard},
                                       {"自动驻车", mark(trim, 1)},
                                       {"陡坡缓降", suv || model.fourWheelDrive ? mark(trim, 2) : std::string(kNone)},
                                       {"可变悬架", big ? mark(trim, 3, 2) : std::string(kNone)},
                                       {"可变转向比", trim == 2 ? std::string(kToCheck) : mark(trim, 3)}}));
  // The alloy wheels are missing only on trim 0 of a series priced below 8; trim 0 of a dearer
  // series has them.
  groups.push_back(group("外部配置", {{"电动天窗", mark(trim, 1, 0)},
                                       {"全景天窗", mark(trim, 3, 2)},
                                       {"运动外观套件", mark(trim, 2)},
                                       {"铝合金轮毂", trim == 0 && series.lowPrice < 8 ? std::string(kNone) : std::string(kStandard)},
                                       {"电动后备厢", mark(trim, 2, 1)},
                                       {"感应后备厢", trim == 2 ? std::string(kToCheck) : mark(trim, 3)}}));
  // The last row asks the price before the trim: below 30 no trim has the display, and from 30 on
  // it is optional at trim 2 and standard from 3.
  groups.push_back(group("内部配置", {{"真皮方向盘", mark(trim, 1)},
                                       {"方向盘电动调节", mark(trim, 3)},
                                       {"多功能方向盘", mark(trim, 0)},
                                       {"定速巡航", mark(trim, 1, 0)},
                                       {"前/后驻车雷达", trim < 2 ? "前-/后●" : "前●/后●"},
                                       {"倒车视频影像", mark(trim, 1, 0)},
                                       {"全景摄像头", mark(trim, 3, 2)},
                                       {"无钥匙启动系统", mark(trim, 1)},
                                       {"行车电脑显示屏", kStandard},
                                       {"HUD抬头数字显示", series.lowPrice >= 30 ? mark(trim, 3, 2) : std::string(kNone)}}));
  groups.push_back(group("座椅配置", {{"座椅材质", trim >= 2 ? "真皮" : "织物"},
                                       {"运动风格座椅", mark(trim, 2)},
                                       {"主/副驾驶座电动调节", trim >= 2 ? "主●/副●" : "主-/副-"},
                                       {"前排座椅加热", mark(trim, 2, 1)},
                                       {"前排座椅通风", trim == 2 ? std::string(kToCheck) : mark(trim, 3)},
                                       {"后排座椅放倒方式", "比例放倒"},
                                       {"后排杯架", kStandard}}));
  // Here "▲" falls on trim 1, because the 车联网 row is standard from trim 2 and not from 3.
  groups.push_back(group("多媒体配置", {{"GPS导航系统", mark(trim, 2, 1)},
                                         {"中控台彩色大屏", kStandard},
                                         {"蓝牙/车载电话", kStandard},
                                         {"车联网", trim == 1 ? std::string(kToCheck) : mark(trim, 2)},
                                         {"外接音源接口", "USB+AUX"},
                                         {"扬声器数量", trim >= 2 ? "8-9喇叭" : "6-7喇叭"}}));
  groups.push_back(group("灯光配置", {{"近光灯", trim >= 2 ? "LED" : "卤素"},
                                       {"远光灯", trim >= 2 ? "LED" : "卤素"},
                                       {"日间行车灯", mark(trim, 0)},
                                       {"自适应远近光", mark(trim, 3)},
                                       {"自动头灯", mark(trim, 1)},
                                       {"前雾灯", mark(trim, 1, 0)},
                                       {"大灯清洗装置", trim == 2 ? std::string(kToCheck) : mark(trim, 3)}}));
  return groups;
}

PortalAnswer carParameterAnswer(const PortalRoutes& portal, const DemoCatalogue* catalogue,
                                const ReceivedRequest& request) {
  auto parameters = platform::array();
  const std::string ids = request.param(kCarIdParameter);
  std::size_t start = 0;
  // Splits "12_15" into two entries in that order, and an id named twice gives two. No ids give an
  // empty list, while an empty piece is no valid id and gets the general fixture's entry.
  while (!ids.empty() && start <= ids.size()) {
    const auto end = std::min(ids.find('_', start), ids.size());
    parameters.push_back(modelEntry(portal, catalogue, request, ids.substr(start, end - start)));
    start = end + 1;
  }
  return jsonAnswer(platform::Value{{"parameters", parameters}});
}

// A model's parameter page: the table the comparison shows of it with its
// name first, else no table ("config" left out, as the portal does).
PortalAnswer carDetailAnswer(const PortalRoutes& portal, const DemoCatalogue* catalogue, const ReceivedRequest& request) {
  const std::string id = request.param(kCarIdParameter);
  platform::Value detail{{"country", "中国"}};
  // Stays without a table when neither lookup finds the model, and the check below then answers
  // with the country alone.
  platform::Value groups;
  std::string name;
  if (auto found = catalogueModel(catalogue, id)) {
    groups = parameterGroups(found->first, *found->second);
    name = found->second->name + " " + found->first.name;
  } else if (auto entry = fixtureEntry(portal, request, id)) {
    groups = platform::valueFor(*entry, "config");
    name = platform::plainTextOf(*entry, kFixtureNameKey);
  }
  // The tests run in this order so that groups[0] is touched only in an array that has a first
  // group. A fixture whose table has another shape is treated as having none, which also makes the
  // insertion below possible.
  if (!platform::isArray(groups) || groups.empty() || !platform::isArray(platform::valueFor(groups[0], "result"))) {
    return jsonAnswer(detail);
  }
  // A fixture without a name keeps its rows as they are, rather than gaining an empty name row.
  if (!name.empty()) {
    auto& basics = groups[0]["result"];
    basics.insert(basics.begin(), platform::Value{{"langname", kModelNameRow}, {"value", name}});
  }
  detail["config"] = groups;
  return jsonAnswer(detail);
}

}  // namespace vorn::portal
