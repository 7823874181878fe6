"""Writes the demo portal's parameter tables of the demo models
(portal/fixtures/cars/model-detail-<id>.json): fifteen groups each, with the
legend's marks, "0", nulls and long texts, varied by trim. Run from the
repository root: python3 cars/model/tools/generate_model_details.py"""
import json
import os

OUT = os.path.join("portal", "fixtures", "cars")

# id: (name, price, engine, power kW, torque, gearbox, trim level 0..2, body)
MODELS = {
    30001: ("沃恩轿跑 2017款 2.0T 舒适型", "18.98", "2.0T", 162, 350, "7挡双离合", 0, "4850*1825*1455"),
    30002: ("沃恩轿跑 2017款 2.0T 豪华型", "21.58", "2.0T", 162, 350, "7挡双离合", 1, "4850*1825*1455"),
    30003: ("沃恩轿跑 2017款 2.0T 旗舰型", "23.98", "2.0T", 162, 350, "7挡双离合", 2, "4850*1825*1455"),
    30004: ("沃恩轿跑 2017款 2.5T 运动型", "24.98", "2.5T", 191, 400, "8挡手自一体", 1, "4865*1840*1450"),
    30005: ("沃恩轿跑 2017款 2.5T 尊享型", "26.58", "2.5T", 191, 400, "8挡手自一体", 2, "4865*1840*1450"),
    30022: ("宝马3系 2017款 320Li 时尚型", "28.98", "2.0T", 135, 270, "8挡手自一体", 0, "4734*1827*1468"),
    30023: ("宝马3系 2017款 320Li M运动型", "33.28", "2.0T", 135, 270, "8挡手自一体", 1, "4734*1827*1468"),
    30024: ("宝马3系 2017款 330Li 豪华套装", "40.18", "2.0T", 185, 350, "8挡手自一体", 2, "4734*1827*1468"),
    30025: ("宝马3系 2017款 340Li 旗舰型", None, "3.0T", 240, 450, "8挡手自一体", 2, "4734*1827*1468"),
}


def mark(trim, standard_from, optional_from=None):
    """"●" from a trim on, "○" (optional) from another, "-" below."""
    if trim >= standard_from:
        return "●"
    if optional_from is not None and trim >= optional_from:
        return "○"
    return "-"


def groups(name, price, engine, power, torque, gearbox, trim, body):
    length, width, height = body.split("*")
    litres = {"2.0T": "1998", "2.5T": "2488", "3.0T": "2998"}[engine]
    gears = gearbox[0]
    return [
        ("基本参数", [
            ("车型名称", name), ("厂商指导价(元)", price + "万" if price else None),
            ("厂商", "沃恩汽车" if name.startswith("沃恩") else "华晨宝马"), ("级别", "中型车"),
            ("发动机", engine + " " + str(round(power * 1.36)) + "马力 L4"), ("变速箱", gearbox),
            ("长*宽*高(mm)", body), ("车身结构", "4门5座三厢车"), ("最高车速(km/h)", str(220 + 10 * trim)),
            ("官方0-100km/h加速(s)", "7.9" if power < 170 else "6.4"), ("工信部综合油耗(L/100km)", "6.8"),
            ("整车质保", "三年或10万公里"),
        ]),
        ("车身", [
            ("长度(mm)", length), ("宽度(mm)", width), ("高度(mm)", height), ("轴距(mm)", "2920"),
            ("前轮距(mm)", "1570"), ("后轮距(mm)", "1580"), ("最小离地间隙(mm)", None), ("整备质量(kg)", "1615"),
            ("车门数(个)", "4"), ("座位数(个)", "5"), ("油箱容积(L)", "60"), ("行李厢容积(L)", "480"),
        ]),
        ("发动机", [
            ("发动机型号", "VN20T" if engine == "2.0T" else "VN" + engine.replace(".", "")), ("排量(mL)", litres),
            ("进气形式", "涡轮增压"), ("气缸排列形式", "L"), ("气缸数(个)", "4" if engine != "3.0T" else "6"),
            ("每缸气门数(个)", "4"), ("压缩比", "10.2"), ("最大马力(Ps)", str(round(power * 1.36))),
            ("最大功率(kW)", str(power)), ("最大功率转速(rpm)", "5000-6000"), ("最大扭矩(N·m)", str(torque)),
            ("最大扭矩转速(rpm)", "1450-4800"), ("发动机特有技术", "可变气门正时 缸内直喷"),
            ("燃料形式", "汽油"), ("燃油标号", "95号"), ("供油方式", "直喷"), ("环保标准", "国V"),
        ]),
        ("变速箱", [("简称", gearbox), ("挡位个数", gears), ("变速箱类型", "双离合变速箱(DCT)" if "双离合" in gearbox
                                                            else "自动变速箱(AT)")]),
        ("底盘转向", [
            ("驱动方式", "前置后驱"), ("四驱形式", None), ("前悬架类型", "双叉臂式独立悬架"),
            ("后悬架类型", "五连杆式独立悬架"), ("助力类型", "电动助力"), ("车体结构", "承载式"),
        ]),
        ("车轮制动", [
            ("前制动器类型", "通风盘式"), ("后制动器类型", "盘式"), ("驻车制动类型", "电子驻车"),
            ("前轮胎规格", "225/50 R17" if trim == 0 else "225/45 R18"),
            ("后轮胎规格", "225/50 R17" if trim == 0 else "255/40 R18"), ("备胎规格", "无" if trim else "非全尺寸"),
        ]),
        ("安全配置", [
            ("主/副驾驶座安全气囊", "●"), ("前/后排侧气囊", mark(trim, 1, 0)), ("前/后排头部气囊(气帘)", mark(trim, 1)),
            ("膝部气囊", "-"), ("胎压监测装置", "●"), ("零胎压继续行驶", mark(trim, 2, 1)),
            ("安全带未系提示", "●"), ("ISOFIX儿童座椅接口", "●"), ("发动机电子防盗", "●"), ("车内中控锁", "●"),
            ("遥控钥匙", "●"), ("无钥匙启动系统", mark(trim, 1)), ("无钥匙进入系统", mark(trim, 2, 1)),
        ]),
        ("操控配置", [
            ("ABS防抱死", "●"), ("制动力分配(EBD/CBC等)", "●"), ("刹车辅助(EBA/BAS/BA等)", "●"),
            ("牵引力控制(ASR/TCS/TRC等)", "●"), ("车身稳定控制(ESC/ESP/DSC等)", "●"), ("上坡辅助", "●"),
            ("自动驻车", mark(trim, 1, 0)), ("陡坡缓降", "0"), ("可变悬架", mark(trim, 2)), ("空气悬架", "-"),
            ("可变转向比", mark(trim, 2, 1)),
        ]),
        ("外部配置", [
            ("电动天窗", mark(trim, 1, 0)), ("全景天窗", mark(trim, 2)), ("运动外观套件", mark(trim, 1)),
            ("铝合金轮圈", "●"), ("电动吸合门", "-"), ("电动后备厢", mark(trim, 2, 1)),
        ]),
        ("内部配置", [
            ("真皮方向盘", mark(trim, 1, 0)), ("方向盘调节", "上下+前后调节"), ("方向盘电动调节", "0"),
            ("多功能方向盘", "●"), ("方向盘换挡", mark(trim, 1)), ("定速巡航", "●"), ("前/后驻车雷达", mark(trim, 1, 0)),
            ("倒车视频影像", mark(trim, 1, 0)), ("行车电脑显示屏", "●"), ("全液晶仪表盘", mark(trim, 2)),
            ("HUD抬头数字显示", mark(trim, 2, 1)),
        ]),
        ("座椅配置", [
            ("座椅材质", "真皮/织物混搭" if trim == 0 else "真皮"), ("运动风格座椅", mark(trim, 1)),
            ("主/副驾驶座电动调节", mark(trim, 1, 0)), ("前排座椅加热", mark(trim, 1, 0)), ("前排座椅通风", mark(trim, 2)),
            ("后排座椅放倒方式", "比例放倒"), ("前/后中央扶手", "●"), ("后排杯架", "●"),
        ]),
        ("多媒体配置", [
            ("GPS导航系统", mark(trim, 1, 0)), ("中控台彩色大屏", "●"), ("中控台彩色大屏尺寸", "8.8英寸"),
            ("蓝牙/车载电话", "●"), ("车联网", mark(trim, 1)), ("外接音源接口", "USB+AUX"),
            ("扬声器品牌", None if trim < 2 else "哈曼卡顿"), ("扬声器数量", "6-7喇叭" if trim < 2 else "≥12喇叭"),
        ]),
        ("灯光配置", [
            ("近光灯", "卤素" if trim == 0 else "LED"), ("远光灯", "卤素" if trim == 0 else "LED"),
            ("日间行车灯", "●"), ("自适应远近光", mark(trim, 2)), ("自动头灯", "●"), ("转向辅助灯", mark(trim, 1)),
            ("前雾灯", "●"), ("大灯高度可调", "●"), ("大灯清洗装置", mark(trim, 2, 1)), ("车内氛围灯", mark(trim, 1)),
        ]),
        ("玻璃/后视镜", [
            ("前/后电动车窗", "●"), ("车窗一键升降", "全车"), ("车窗防夹手功能", "●"), ("后视镜电动调节", "●"),
            ("后视镜加热", "●"), ("内/外后视镜自动防眩目", mark(trim, 2, 1)), ("后视镜电动折叠", mark(trim, 1)),
            ("后风挡遮阳帘", "0"), ("感应雨刷", "●"),
        ]),
        ("空调/冰箱", [
            ("空调控制方式", "自动空调"), ("后排独立空调", "-"), ("后座出风口", "●"), ("温度分区控制", "●"),
            ("车内空气调节/花粉过滤", "●"), ("车载冰箱", None),
        ]),
    ]


def main():
    for model_id, figures in MODELS.items():
        reply = {
            "config": [
                {"typename": title, "result": [{"langname": n, "value": v} for n, v in entries]}
                for title, entries in groups(*figures)
            ],
            "country": "中国",
        }
        path = os.path.join(OUT, "model-detail-%d.json" % model_id)
        with open(path, "w", encoding="utf-8") as f:
            json.dump(reply, f, ensure_ascii=False, indent=1)
            f.write("\n")


if __name__ == "__main__":
    main()
