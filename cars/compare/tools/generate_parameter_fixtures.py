#!/usr/bin/env python3
"""Writes the demo portal's parameter tables of the models outside its catalogue
(those of series records the brand list does not hold: the demo series 3001, and
cars/series-any.json, the series page any series id the catalogue does not hold
answers with), one file per model, into portal/fixtures/cars/parameters/
("car-<id>.json"), and a "car-any.json" for any other id. The catalogue's own
models, hand-written series records included, have the table the portal makes
from their records.

  python3 cars/compare/tools/generate_parameter_fixtures.py

Each file is one entry of the parameter service's "parameters" list: "mid", "image"
and "config", thirteen groups of rows ("langname", "value"); and "name", the model's
name as its summary (cars/model-info-<id>.json) gives it, which the parameter page
shows first and the comparison leaves out. The first six groups hold figures; the
others, from "安全配置" on, the fitting marks "●" (standard), "○" (optional), "-"
(none) and "▲" (to be checked). Values follow the model's series, engine, price
and trim, so models of one series share most rows and differ in some. Only the
standard library is used; the output is deterministic.
"""
import json
import os
import re

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "..")
SERIES = os.path.join(ROOT, "portal", "fixtures", "cars")
OUT = os.path.join(SERIES, "parameters")

STD, OPT, NONE, TBD = "●", "○", "-", "▲"


def engine_of(series_name, car_name):
    m = re.search(r"(\d\.\d)([TL])", series_name + " " + car_name)
    return (float(m.group(1)), m.group(2)) if m else (1.5, "L")


def horsepower_of(series_name):
    m = re.search(r"(\d+)马力", series_name)
    return int(m.group(1)) if m else 120


def trim_of(index, count):
    """0 for the entry model of a series up to 3 for its top one."""
    return 0 if count <= 1 else round(3 * index / (count - 1))


def mark(trim, standard_from, optional_from=None, unknown=False):
    if unknown:
        return TBD
    if trim >= standard_from:
        return STD
    if optional_from is not None and trim >= optional_from:
        return OPT
    return NONE


def table(series, sub, car, trim, level):
    displacement, aspiration = engine_of(sub.get("seriesName", ""), car["name"])
    hp = horsepower_of(sub.get("seriesName", ""))
    kw = round(hp * 0.7355)
    torque = round(hp * (1.7 if aspiration == "T" else 1.3))
    manual = "手动" in car["name"]
    gearbox = "5挡手动" if manual else car.get("transmission") or ("7挡双离合" if aspiration == "T" else "CVT无级变速")
    awd = "四驱" in car["name"] or "xDrive" in car["name"]
    big = level in ("中大型车", "中型车", "中大型SUV", "中型SUV")
    suv = "SUV" in level
    length = 4880 if big else 4620
    fuel = round(displacement * (3.9 if aspiration == "T" else 4.1) + (0.6 if awd else 0) + (0.3 if not manual else 0), 1)
    groups = [
        ("基本参数", [
            ("厂商指导价", car.get("guidePrice", "暂无报价")),
            ("厂商", series.get("bname", "")),
            ("级别", level),
            ("发动机", f"{displacement}{aspiration} {hp}马力 L4"),
            ("变速箱", gearbox),
            ("长*宽*高(mm)", f"{length}*{1826 if big else 1800}*{1690 if suv else 1465}"),
            ("车身结构", "5门5座SUV" if suv else "4门5座三厢车"),
            ("最高车速(km/h)", str(170 + hp // 4)),
            ("官方0-100km/h加速(s)", f"{max(6.0, 14.8 - hp / 30):.1f}"),
            ("工信部综合油耗(L/100km)", f"{fuel}"),
            ("整车质保", "三年或10万公里"),
        ]),
        ("车身参数", [
            ("长度(mm)", str(length)),
            ("宽度(mm)", "1826" if big else "1800"),
            ("高度(mm)", "1690" if suv else "1465"),
            ("轴距(mm)", "2871" if big else "2688"),
            ("整备质量(kg)", str(1320 + int(displacement * 120) + (80 if awd else 0))),
            ("油箱容积(L)", "60" if big else "55"),
            ("行李厢容积(L)", "510" if suv else "478"),
        ]),
        ("发动机", [
            ("排量(L)", f"{displacement}"),
            ("进气形式", "涡轮增压" if aspiration == "T" else "自然吸气"),
            ("气缸数(个)", "4"),
            ("最大马力(Ps)", str(hp)),
            ("最大功率(kW)", str(kw)),
            ("最大扭矩(N·m)", str(torque)),
            ("燃油标号", "95号" if aspiration == "T" else "92号"),
            ("供油方式", "直喷" if aspiration == "T" else "多点电喷"),
            ("环保标准", "国V"),
        ]),
        ("变速箱", [
            ("简称", gearbox),
            ("挡位个数", re.sub(r"\D", "", gearbox) or "无级"),
            ("变速箱类型", "手动变速箱" if manual else ("无级变速箱" if "CVT" in gearbox else "自动变速箱")),
        ]),
        ("底盘转向", [
            ("驱动方式", "前置四驱" if awd else "前置前驱"),
            ("前悬架类型", "麦弗逊式独立悬架"),
            ("后悬架类型", "多连杆独立悬架" if trim >= 1 or big else "扭力梁式非独立悬架"),
            ("助力类型", "电动助力"),
        ]),
        ("车轮制动", [
            ("前制动器类型", "通风盘式"),
            ("后制动器类型", "盘式"),
            ("驻车制动类型", "电子驻车" if trim >= 1 else "手刹"),
            ("前轮胎规格", "235/55 R18" if trim >= 2 else "215/60 R16"),
            ("后轮胎规格", "235/55 R18" if trim >= 2 else "215/60 R16"),
            ("备胎规格", "非全尺寸"),
        ]),
        ("安全配置", [
            ("主/副驾驶座安全气囊", "主●/副●"),
            ("前/后排侧气囊", "前●/后-" if trim < 3 else "前●/后●"),
            ("胎压监测装置", mark(trim, 1, 0)),
            ("ISOFIX儿童座椅接口", STD),
            ("ABS防抱死", STD),
            ("车身稳定控制(ESP)", mark(trim, 0)),
            ("并线辅助", mark(trim, 3, 2)),
            ("主动刹车", mark(trim, 3, unknown=trim == 2)),
        ]),
        ("操控配置", [
            ("上坡辅助", STD),
            ("自动驻车", mark(trim, 1)),
            ("陡坡缓降", mark(trim, 2) if suv or awd else NONE),
            ("可变悬架", mark(trim, 3, 2) if big else NONE),
            ("可变转向比", mark(trim, 3, unknown=trim == 2)),
        ]),
        ("外部配置", [
            ("电动天窗", mark(trim, 1, 0)),
            ("全景天窗", mark(trim, 3, 2)),
            ("运动外观套件", mark(trim, 2)),
            ("铝合金轮毂", STD),
            ("电动后备厢", mark(trim, 2, 1)),
            ("感应后备厢", mark(trim, 3, unknown=trim == 2)),
        ]),
        ("内部配置", [
            ("真皮方向盘", mark(trim, 1)),
            ("方向盘电动调节", mark(trim, 3)),
            ("多功能方向盘", mark(trim, 0)),
            ("定速巡航", mark(trim, 1, 0)),
            ("前/后驻车雷达", "前-/后●" if trim < 2 else "前●/后●"),
            ("倒车视频影像", mark(trim, 1, 0)),
            ("全景摄像头", mark(trim, 3, 2)),
            ("无钥匙启动系统", mark(trim, 1)),
            ("行车电脑显示屏", STD),
            ("HUD抬头数字显示", mark(4, 5, 3) if trim >= 3 else NONE),
        ]),
        ("座椅配置", [
            ("座椅材质", "真皮" if trim >= 2 else "织物"),
            ("运动风格座椅", mark(trim, 2)),
            ("主/副驾驶座电动调节", "主●/副●" if trim >= 2 else "主-/副-"),
            ("前排座椅加热", mark(trim, 2, 1)),
            ("前排座椅通风", mark(trim, 3, unknown=trim == 2)),
            ("后排座椅放倒方式", "比例放倒"),
            ("后排杯架", STD),
        ]),
        ("多媒体配置", [
            ("GPS导航系统", mark(trim, 2, 1)),
            ("中控台彩色大屏", STD),
            ("蓝牙/车载电话", STD),
            ("车联网", mark(trim, 2, unknown=trim == 1)),
            ("外接音源接口", "USB+AUX"),
            ("扬声器数量", "8-9喇叭" if trim >= 2 else "6-7喇叭"),
        ]),
        ("灯光配置", [
            ("近光灯", "LED" if trim >= 2 else "卤素"),
            ("远光灯", "LED" if trim >= 2 else "卤素"),
            ("日间行车灯", mark(trim, 0)),
            ("自适应远近光", mark(trim, 3)),
            ("自动头灯", mark(trim, 1)),
            ("前雾灯", mark(trim, 1, 0)),
            ("大灯清洗装置", mark(trim, 3, unknown=trim == 2)),
        ]),
    ]
    return [{"typename": name, "result": [{"langname": n, "value": v} for n, v in rows]} for name, rows in groups]


def entry(series, sub, car, trim):
    model = {"mid": str(car["id"]), "image": car.get("imgUrl", ""),
             "config": table(series, sub, car, trim, series.get("level_name", ""))}
    summary = os.path.join(SERIES, f"model-info-{car['id']}.json")
    if os.path.exists(summary):
        model["name"] = json.load(open(summary, encoding="utf-8"))["name"]
    return model


def write(name, value):
    with open(os.path.join(OUT, name), "w", encoding="utf-8") as f:
        json.dump(value, f, ensure_ascii=False, indent=1)
        f.write("\n")


def main():
    os.makedirs(OUT, exist_ok=True)
    for name in ("series-3001.json", "series-any.json"):
        series = json.load(open(os.path.join(SERIES, name), encoding="utf-8"))
        cars = [(sub, car) for sub in series["subSeries"] for car in sub.get("cars", [])]
        for index, (sub, car) in enumerate(cars):
            model = entry(series, sub, car, trim_of(index, len(cars)))
            if name == "series-any.json" and index == 0:
                # Any id nothing holds: the handler puts the id asked for in "mid".
                write("car-any.json", model)
            write(f"car-{car['id']}.json", model)

if __name__ == "__main__":
    main()
