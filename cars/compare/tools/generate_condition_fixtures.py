#!/usr/bin/env python3
"""Writes pages of known shape of "/interface/vorn/GetCarByCondition.php" into
portal/fixtures/cars/conditions/, which the condition results' tests answer with
(the portal itself chooses from its catalogue):

  python3 cars/compare/tools/generate_condition_fixtures.py

- page-0.json, page-20.json, page-40.json: 47 series in three pages (20, 20 and 7), each with
  1 to 6 models, named as the portal names them ("广汽本田-雅阁(2014款)");
- none.json: no series at all (the zero result).

Only the standard library is used; the output is deterministic.
"""
import json
import os

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..", "portal", "fixtures", "cars",
                   "conditions")

MAKERS = [
    ("广汽本田", ["雅阁", "凌派", "缤智", "冠道"]),
    ("东风日产", ["轩逸", "天籁", "奇骏", "逍客"]),
    ("一汽-大众", ["速腾", "迈腾", "宝来", "高尔夫"]),
    ("上汽大众", ["朗逸", "帕萨特", "途观"]),
    ("长安福特", ["福克斯", "蒙迪欧", "翼虎"]),
    ("上汽通用别克", ["英朗", "君威", "昂科威"]),
    ("广汽丰田", ["凯美瑞", "汉兰达", "雷凌"]),
    ("一汽丰田", ["卡罗拉", "RAV4荣放", "皇冠"]),
    ("北京现代", ["领动", "索纳塔", "途胜"]),
    ("东风本田", ["思域", "CR-V", "艾力绅"]),
    ("长城汽车", ["哈弗H6", "哈弗H2"]),
    ("吉利汽车", ["帝豪", "博越", "远景"]),
    ("比亚迪", ["宋", "唐", "秦"]),
    ("奇瑞", ["瑞虎7", "艾瑞泽5", "瑞虎3"]),
    ("上汽荣威", ["荣威RX5", "荣威i6", "荣威360"]),
]
TRIMS = ["舒适版", "时尚版", "豪华版", "尊贵版", "旗舰版", "运动版"]
ENGINES = [("1.5L", "5挡手动"), ("1.6L", "6挡自动"), ("1.8T", "7挡双离合"), ("2.0L", "CVT无级变速"), ("2.0T", "8挡手自一体")]


def series_list():
    out = []
    n = 0
    for maker, names in MAKERS:
        for name in names:
            year = 2014 + n % 4
            out.append((4001 + n, "%s-%s(%d款)" % (maker, name, year), year))
            n += 1
    return out[:47]


def models(index, series_id, year):
    count = 1 + (index * 5) % 6
    cars = []
    for j in range(count):
        engine, gearbox = ENGINES[(index + j) % len(ENGINES)]
        price = 9.98 + index * 0.73 + j * 1.2
        cars.append({
            "carId": series_id * 10 + j + 1,
            "carName": "%d款 %s %s" % (year, engine, TRIMS[j]),
            "carPrice": "%.2f万" % price,
            "engine": engine,
            "transmission": gearbox,
        })
    return cars


def page(series):
    records = []
    car_count = 0
    for index, (series_id, name, year) in series:
        cars = models(index, series_id, year)
        car_count += len(cars)
        records.append({
            "seriesId": series_id,
            "seriesName": name,
            "seriesImg": "{{portal}}/pic/240x180/series-%d.jpg" % series_id,
            "cars": cars,
        })
    return {"seriesNum": len(records), "carNum": car_count, "series": records}


def write(name, answer):
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
        json.dump(answer, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    all_series = list(enumerate(series_list()))
    for offset in (0, 20, 40):
        write("page-%d.json" % offset, page(all_series[offset:offset + 20]))
    write("none.json", {"seriesNum": 0, "carNum": 0, "series": []})


if __name__ == "__main__":
    main()
