#!/usr/bin/env python3
"""Writes the generated source files of the shipped sample data set.

Maintenance script, not part of the build: run it after changing the figures below and
commit what it writes. The build only reads the files it produces (UTF-8 text) and turns
them into the runtime folder with rabineku-datatool.

    python3 data/generate.py            # rewrites data/tables, data/ini, data/EncodeResult

Hand-written files (status/WebDataDef.ini, chk_verup/version.ini, README.md) are left alone.
Everything is deterministic: the same script always writes the same bytes.
"""

import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
DATA_MONTH = "2024年4月"

# ---------------------------------------------------------------------------------------------
# Districts: the district list and the area price (light-oil price, yen per litre) of each.
# Index 3 (the central district, seat of the works office) is the default district.
# Rectangles are plane coordinates of zone VI in km: (X from, X to, Y from, Y to).
# ---------------------------------------------------------------------------------------------
DISTRICTS = [
    # name,          area price, region (X1, X2, Y1, Y2),   number of sites
    ("北部地区",       147.0, (-112, -86, 15, 50), 7),
    ("北東部地区",     149.5, (-110, -87, 50, 68), 5),
    ("北西部地区",     150.0, (-122, -92, -14, 14), 6),
    ("中部地区",       146.0, (-152, -112, 18, 55), 10),
    ("中東部地区",     146.5, (-150, -115, 55, 70), 6),
    ("中西部地区",     151.5, (-176, -140, -6, 20), 6),
    ("南部地区",       148.0, (-202, -152, 24, 60), 8),
    ("南東部地区",     150.5, (-232, -196, 44, 70), 6),
    ("南西部地区",     152.5, (-212, -177, -14, 20), 6),
    ("北部山間地区",   156.0, (-142, -112, -14, 14), 5),
    ("南部山間地区",   158.5, (-244, -204, 2, 42), 6),
    ("北部沿岸地区",   149.0, (-140, -96, 70, 84), 5),
    ("南部沿岸地区",   151.0, (-200, -142, 70, 84), 6),
]

# ---------------------------------------------------------------------------------------------
# Prices shared by both estimating methods.
# ---------------------------------------------------------------------------------------------
BASE_PRICE = 22100                      # driver (general), yen per day
TRUCK_PRICE_1 = [14200, 8900, 6300]     # machine cost per day of service: 10 t, 4 t, 2 t
TRUCK_PRICE_2 = [1650, 1080, 760]       # machine cost per operating hour: 10 t, 4 t, 2 t

# Quantities per day of a dump truck: driver-days (integer), litres of light oil (integer),
# days of service per operating day, operating hours.
QUANTITIES = [
    ("ﾀﾞﾝﾌﾟﾄﾗｯｸ10t数量", (1, 56, "1.13", "6.3")),
    ("ﾀﾞﾝﾌﾟﾄﾗｯｸ4t数量", (1, 34, "1.13", "6.3")),
    ("ﾀﾞﾝﾌﾟﾄﾗｯｸ2t数量", (1, 21, "1.13", "6.3")),
    ("ﾀﾞﾝﾌﾟﾄﾗｯｸ10t(路面切削)", (1, 48, "1.20", "5.8")),
]

# Standard prices of the construction packages (the prices the standard unit prices were
# set at); current prices lie a few per cent above them.
TRUCK_STANDARD = [15500, 9700, 6850]    # 10 t, 4 t, 2 t (both truck-class prices together)
BASE_STANDARD = 21400
AREA_STANDARD = 146.0

# ---------------------------------------------------------------------------------------------
# Cost items and choice lists.
# ---------------------------------------------------------------------------------------------
# Entries of SyobunjoKikakuSource.ini: the text a site's cost-item field must contain.
SITE_ITEMS = ["鉄筋ｺﾝｸﾘｰﾄ塊", "無筋ｺﾝｸﾘｰﾄ塊", "ｱｽﾌｧﾙﾄ塊"]
# Labour-productivity method.
BUGAKARI_ITEMS = ["鉄筋ｺﾝｸﾘｰﾄ塊", "無筋ｺﾝｸﾘｰﾄ塊", "ｱｽﾌｧﾙﾄ塊"]
BUGAKARI_SECTIONS = ["鉄筋ｺﾝｸﾘｰﾄ塊", "無筋ｺﾝｸﾘｰﾄ塊", "ｱｽｺﾝ塊"]
BUGAKARI_HAUL = [
    ["ﾀﾞﾝﾌﾟﾄﾗｯｸ10t", "ﾀﾞﾝﾌﾟﾄﾗｯｸ4t", "ﾀﾞﾝﾌﾟﾄﾗｯｸ2t(機械積込)", "ﾀﾞﾝﾌﾟﾄﾗｯｸ2t(人力積込)"],
    ["ﾀﾞﾝﾌﾟﾄﾗｯｸ10t", "ﾀﾞﾝﾌﾟﾄﾗｯｸ4t", "ﾀﾞﾝﾌﾟﾄﾗｯｸ2t(機械積込)", "ﾀﾞﾝﾌﾟﾄﾗｯｸ2t(人力積込)"],
    ["ﾀﾞﾝﾌﾟﾄﾗｯｸ10t", "ﾀﾞﾝﾌﾟﾄﾗｯｸ4t", "ﾀﾞﾝﾌﾟﾄﾗｯｸ2t(機械積込)",
     "ﾀﾞﾝﾌﾟﾄﾗｯｸ10t(直接掘削積込み)", "ﾀﾞﾝﾌﾟﾄﾗｯｸ10t(路面切削)"],
]
# Construction-package method.
PACKAGE_ITEMS = ["鉄筋ｺﾝｸﾘｰﾄ殻", "無筋ｺﾝｸﾘｰﾄ殻", "ｱｽﾌｧﾙﾄ殻"]
# Haul types by cost item. The position decides the further choices of the condition panel:
# 0 debris work and loading method, 1 kind of refuse and dump truck brought/lent, 2 none,
# 3 load class. Each text names its cost item, so that a search with the haul type and the
# DID text alone finds the right package.
PACKAGE_HAUL = [
    ["殻運搬(鉄筋ｺﾝｸﾘｰﾄ殻)", "塵芥運搬(鉄筋ｺﾝｸﾘｰﾄ殻)", "ﾌﾞﾛｯｸ殻運搬(鉄筋ｺﾝｸﾘｰﾄ殻)"],
    ["殻運搬(無筋ｺﾝｸﾘｰﾄ殻)", "塵芥運搬(無筋ｺﾝｸﾘｰﾄ殻)", "ﾌﾞﾛｯｸ殻運搬(無筋ｺﾝｸﾘｰﾄ殻)"],
    ["殻運搬(ｱｽﾌｧﾙﾄ殻)", "塵芥運搬(ｱｽﾌｧﾙﾄ殻)", "切削殻運搬(ｱｽﾌｧﾙﾄ殻)", "電線共同溝殻運搬(ｱｽﾌｧﾙﾄ殻)"],
]
DEBRIS_WORK = [
    ["ｺﾝｸﾘｰﾄ(無筋･鉄筋)構造物とりこわし", "吹付法面取壊し(ﾓﾙﾀﾙ)"],
    ["ｺﾝｸﾘｰﾄ(無筋･鉄筋)構造物とりこわし", "吹付法面取壊し(ﾓﾙﾀﾙ)"],
    ["舗装版破砕", "舗装版破砕積込み(電線共同溝)"],
]
# Loading methods: sections of SPTsumikomiKubun_RowSource.ini, in list order 0-3.
LOADING_SECTIONS = [
    ("ｺﾝｸﾘｰﾄ(無筋･鉄筋)構造物とりこわし", ["機械積込", "人力積込"]),
    ("吹付法面取壊し(ﾓﾙﾀﾙ)", ["機械積込", "人力積込"]),
    ("舗装版破砕", ["機械積込", "人力積込"]),
    ("舗装版破砕積込み(電線共同溝)", ["小型ﾊﾞｯｸﾎｳ積込", "人力積込"]),
]
REFUSE_KIND = "ｺﾝｸﾘｰﾄ塊等の重量物"
LOAD_CLASS = "ｱｽﾌｧﾙﾄ塊"


def loading_list(c, w):
    """The loading list the condition panel shows for cost item c and debris work w."""
    return LOADING_SECTIONS[w if c in (0, 1) else 2 + w][1]


# ---------------------------------------------------------------------------------------------
# Labour-productivity haul tables: days of a truck per 100 m3 (10 t) or per 10 m3 (4 t, 2 t),
# by distance band; value = a + b * (upper limit of the band in km), DID x 1.1.
# ---------------------------------------------------------------------------------------------
BUGAKARI_LOWER = [0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 6.0, 7.0, 8.0, 9.0,
                  10.0, 11.5, 13.0, 15.0, 17.0, 19.5, 22.0, 25.5, 30.0, 35.0, 41.0, 48.5]
BUGAKARI_TABLES = [
    # section name,            a,     b,      decimals
    ("直接掘削積込み10t DID無", 0.48, 0.074, 2),
    ("直接掘削積込み10t DID有", 0.48, 0.074, 2),
    ("10t DID無",               0.55, 0.076, 2),
    ("10t DID有",               0.55, 0.076, 2),
    ("4t DID無",                0.080, 0.0115, 3),
    ("4t DID有",                0.080, 0.0115, 3),
    ("2t DID無 機械",           0.115, 0.0145, 3),
    ("2t DID有 機械",           0.115, 0.0145, 3),
    ("2t DID無 人力",           0.165, 0.0150, 3),
    ("2t DID有 人力",           0.165, 0.0150, 3),
    ("切削10t DID無",           0.62, 0.080, 2),
    ("切削10t DID有",           0.62, 0.080, 2),
]

# ---------------------------------------------------------------------------------------------
# Construction packages: standard unit price per m3 by band; value = (a + b * upper) x factor.
# ---------------------------------------------------------------------------------------------
PACKAGE_UPPER = ["0.5", "1.0", "1.5", "2.0", "2.5", "3.0", "3.5", "4.0", "4.5", "5.0", "5.5",
                 "6.5", "7.5", "8.5", "9.5", "11.0", "12.5", "14.5", "17.0", "19.5", "22.5",
                 "26.5", "32.0", "39.5", "49.5", "60.0"]
PACKAGE_CURVE = {0: (540, 60), 1: (660, 68), 2: (760, 70)}   # truck class -> (a, b)
# Composition ratios in per cent of the unit price: machine (truck), labour (base), fuel (area).
PACKAGE_RATIOS = {0: (44.2, 33.8, 14.1), 1: (40.5, 37.6, 12.2), 2: (36.3, 44.1, 9.8)}
LENT_RATIOS = (19.6, 52.3, 16.4)         # dump truck lent by the client: little machine cost


def half_up(x, decimals=0):
    q = 10 ** decimals
    return math.floor(x * q + 0.5) / q


def fmt(x, decimals):
    return f"{x:.{decimals}f}"


def write(path, text, newline="\n"):
    full = os.path.join(HERE, path)
    os.makedirs(os.path.dirname(full), exist_ok=True)
    with open(full, "w", encoding="utf-8", newline=newline) as f:
        f.write(text)


# ---------------------------------------------------------------------------------------------
# Tables
# ---------------------------------------------------------------------------------------------
def district_table():
    lines = ["地区名"] + [d[0] for d in DISTRICTS]
    write("tables/EA01_district.txt", "\n".join(lines) + "\n")


def price_tables():
    write("tables/ER01_base_price.txt", "基本単価(運転手(一般) 円/日)\n%d\n" % BASE_PRICE)
    write("tables/ET02_area_price.txt",
          "地区別単価(軽油 円/L)\n" + "".join(fmt(d[1], 1) + "\n" for d in DISTRICTS))
    write("tables/ES24_truck_price1.txt",
          "車種別単価1(ダンプトラック損料 円/供用日 10t,4t,2t)\n"
          + "".join("%d\n" % p for p in TRUCK_PRICE_1))
    write("tables/ES22_truck_price2.txt",
          "車種別単価2(ダンプトラック損料 円/運転時間 10t,4t,2t)\n"
          + "".join("%d\n" % p for p in TRUCK_PRICE_2))


def bugakari_table():
    out = []
    for name, a, b, dec in BUGAKARI_TABLES:
        did = 1.1 if "DID有" in name else 1.0
        out.append("[%s]" % name)
        previous = None
        for i, lower in enumerate(BUGAKARI_LOWER):
            upper = BUGAKARI_LOWER[i + 1] if i + 1 < len(BUGAKARI_LOWER) else 60.0
            value = half_up((a + b * upper) * did, dec)
            assert previous is None or value > previous, (name, lower)
            previous = value
            out.append("%s,%s" % (("%g" % lower), fmt(value, dec)))
        out.append("")
    write("tables/EB01_haul_bugakari.txt", "\n".join(out))


def package_blocks():
    """Every combination of the condition panel, in the order the panel lists them."""
    blocks = []
    for c, hauls in enumerate(PACKAGE_HAUL):
        for h, haul in enumerate(hauls):
            if h == 0:
                for w, work in enumerate(DEBRIS_WORK[c]):
                    for l, loading in enumerate(loading_list(c, w)):
                        for did in ("無し", "有り"):
                            manual = loading.startswith("人力")
                            small = loading.startswith("小型")
                            truck = 2 if manual else (1 if small else 0)
                            factor = (1.10 if manual else 1.0) * (1.05 if w == 1 else 1.0)
                            title = ("%s 殻発生作業:%s 積込工法区分:%s DID区間:%s"
                                     % (haul, work, loading, did))
                            blocks.append(((c, h, w, l, did), title, truck, factor, None))
            elif h == 1:
                for carry in ("持込", "貸与"):
                    for did in ("無し", "有り"):
                        title = ("%s 塵芥の種類:%s ﾀﾞﾝﾌﾟﾄﾗｯｸ%s DID区間:%s"
                                 % (haul, REFUSE_KIND, carry, did))
                        factor = 1.0 if carry == "持込" else 0.82
                        ratios = None if carry == "持込" else LENT_RATIOS
                        blocks.append(((c, h, carry, did), title, 1, factor, ratios))
            elif h == 2:
                for did in ("無し", "有り"):
                    title = "%s DID区間:%s" % (haul, did)
                    truck = 0 if c == 2 else 1
                    blocks.append(((c, h, did), title, truck, 0.95 if c == 2 else 1.0, None))
            else:
                for did in ("無し", "有り"):
                    title = "%s 積載区分:%s DID区間:%s" % (haul, LOAD_CLASS, did)
                    blocks.append(((c, h, did), title, 2, 1.12, None))
    return blocks


def package_table():
    out = []
    for n, (key, title, truck, factor, ratios) in enumerate(package_blocks(), start=1):
        c = key[0]
        did = key[-1]
        factor *= (1.07 if did == "有り" else 1.0) * (1.02 if c == 0 else 1.0)
        a, b = PACKAGE_CURVE[truck]
        tr, br, ar = ratios or PACKAGE_RATIOS[truck]
        code = "SP%02d-%03d" % (c + 1, n)
        out.append(title)
        previous = None
        for i, upper in enumerate(PACKAGE_UPPER):
            price = int(half_up((a + b * float(upper)) * factor))
            assert previous is None or price > previous
            previous = price
            if i == 0:
                out.append(",".join([code, upper, str(truck), "m3", "円/m3", str(price),
                                     fmt(tr, 1), fmt(tr, 1), fmt(br, 1), fmt(br, 1),
                                     fmt(ar, 1), fmt(ar, 1), str(TRUCK_STANDARD[truck]),
                                     str(BASE_STANDARD), fmt(AREA_STANDARD, 1)]))
            else:
                out.append(",".join([code, upper, str(truck), "m3", "円/m3", str(price)]))
        out.append("")
    write("tables/ESP2_package.txt", "\n".join(out[:-1]) + "\n")


# ---------------------------------------------------------------------------------------------
# Disposal sites
# ---------------------------------------------------------------------------------------------
PREFIXES = [
    "あおば", "かえで台", "すずかぜ", "ひばり野", "つばき台", "もみじ谷", "わかば", "さつき野",
    "こだま", "みずほ野", "あさひ丘", "ほたる川", "しらさぎ", "やまびこ", "なぎさ", "はるかぜ",
    "ときわ台", "いずみ野", "せせらぎ", "あかね", "こまくさ", "りんどう", "すみれ野", "ふたば",
    "ゆうなぎ", "あけぼの", "さざなみ", "こもれび", "ひなた", "たんぽぽ", "あじさい", "なでしこ",
    "みさき", "かすみ野", "はやぶさ", "つぐみ", "かわせみ", "おおるり", "ひいらぎ", "くすのき",
    "けやき台", "しいの木", "かしわ野", "ならやま", "ささ原", "よもぎ", "すぎなみ台", "ひのき",
    "まつかぜ", "たけのこ", "うぐいす", "めじろ台", "ひよどり", "やまぶき", "さくら丘", "ももの木",
    "うめぞの", "ききょう", "あざみ野", "おみなえし", "はぎの", "ふじばかま", "くず原", "すすき野",
    "かるかや", "なでしこ台", "こぶし", "ほおのき", "とちの木", "ぶなの森", "みずなら", "いちい",
    "あすなろ", "からまつ", "しらかば", "ななかまど", "やまざくら", "えごの木", "むくの木", "えのき",
    "そよかぜ", "あまぎり", "ゆきわり", "ほしぞら", "つきみ野", "あさぎり", "しおかぜ", "みなと台",
]
CONCRETE_SUFFIX = ["再生砕石センター", "リサイクルプラント", "コンクリート再生工場", "建設副産物処理場"]
ASPHALT_SUFFIX = ["アスファルト合材工場", "アスコン再生プラント", "合材センター"]
MIXED_SUFFIX = ["資源循環センター", "建設廃材リサイクルセンター", "総合リサイクルセンター"]
SOURCES = ["受入単価表(%s)" % DATA_MONTH, "見積書(2024年3月)", "聞取り調査(2024年3月)",
           "公表単価(%s)" % DATA_MONTH]

DT19_HEADER = ["No", "地区", "施設区分", "所在地", "許可番号", "処分場コード", "処分費目",
               "名称", "受入規格", "搬入条件", "処分費", "単位", "受入時間", "休業日",
               "換算係数(t/m3)", "前回処分費", "備考", "受入上限(t/日)", "確認日", "確認方法",
               "更新区分", "出典"]

# Acceptance conditions: concrete (and mixed) sites, asphalt plants.
ACCEPTANCE = {False: ["最大寸法50cm以下", "最大寸法1m以下", "有筋可(鉄筋切断済み)"],
              True: ["最大寸法50cm以下", "40cm角以下", "切削殻可"]}

# Fee ranges, yen per t; per m3 the fee is the same material at 2.35 t/m3.
FEE_PER_T = {0: (2000, 3600), 1: (1400, 2800), 2: (1100, 2600)}

# Site kinds: which cost items, how many lines, facility class and names.
#   A  reinforced and plain concrete on one line, one fee
#   B  reinforced and plain concrete on two lines of the same code, two fees
#   C  asphalt only
#   D  all three: concrete on one line, asphalt on a second line of the same code
#   F  all three on one line, one fee
#   E  plain concrete only
KIND_CYCLE = ["A", "C", "D", "B", "A", "C", "F", "D", "E", "A", "C", "B", "D", "C"]


def generate_sites(rng):
    sites = []   # (code, district, kind, x, y)
    n = 0
    for d, (name, _, (x1, x2, y1, y2), count) in enumerate(DISTRICTS):
        kinds = [KIND_CYCLE[(d * 3 + i) % len(KIND_CYCLE)] for i in range(count)]
        # Every district has a site for concrete and one for asphalt.
        if not any(k in "CDF" for k in kinds):
            kinds[-1] = "D"
        if not any(k in "ABDF" for k in kinds):
            kinds[0] = "A"
        for kind in kinds:
            n += 1
            x = round(rng.uniform(x1, x2) * 1000, 1)
            y = round(rng.uniform(y1, y2) * 1000, 1)
            sites.append(("SY%03d" % n, d, kind, x, y))
    return sites


def fee_for(rng, item, unit):
    lo, hi = FEE_PER_T[item]
    per_t = rng.uniform(lo, hi)
    fee = per_t * (2.35 if unit == "m3" else 1.0)
    return int(round(fee / 50.0) * 50)


def site_table(rng, sites):
    lines = ["処分場一覧表(%s現在)" % DATA_MONTH, ",".join(DT19_HEADER)]
    coordinates = ["No,処分場コード,X座標(m),Y座標(m)"]
    count = [0, 0, 0]
    row = 0
    specials = {
        # site number -> what it demonstrates
        5: "fullwidth",      # cost items written in full-width katakana
        23: "emptyfee",      # fee not yet known: empty fee field
        41: "lowercase",     # code written in small letters in the site table only
    }
    current_district = None
    for idx, (code, d, kind, x, y) in enumerate(sites, start=1):
        if d != current_district:
            lines.append("【%s】" % DISTRICTS[d][0])
            current_district = d
        unit = "m3" if rng.random() < 0.4 else "t"
        prefix = PREFIXES[idx - 1]
        if kind in "ABE":
            name = prefix + rng.choice(CONCRETE_SUFFIX)
            facility = "中間処理(破砕)"
        elif kind == "C":
            name = prefix + rng.choice(ASPHALT_SUFFIX)
            facility = "再資源化施設(合材)"
        else:
            name = prefix + rng.choice(MIXED_SUFFIX)
            facility = "中間処理(破砕･合材)"
        if kind == "A":
            entries = [("鉄筋ｺﾝｸﾘｰﾄ塊･無筋ｺﾝｸﾘｰﾄ塊", fee_for(rng, 0, unit), [0, 1])]
        elif kind == "B":
            entries = [("鉄筋ｺﾝｸﾘｰﾄ塊", fee_for(rng, 0, unit), [0]),
                       ("無筋ｺﾝｸﾘｰﾄ塊", fee_for(rng, 1, unit), [1])]
        elif kind == "C":
            entries = [("ｱｽﾌｧﾙﾄ塊", fee_for(rng, 2, unit), [2])]
        elif kind == "D":
            entries = [("鉄筋ｺﾝｸﾘｰﾄ塊･無筋ｺﾝｸﾘｰﾄ塊", fee_for(rng, 0, unit), [0, 1]),
                       ("ｱｽﾌｧﾙﾄ塊", fee_for(rng, 2, unit), [2])]
        elif kind == "F":
            entries = [("鉄筋ｺﾝｸﾘｰﾄ塊･無筋ｺﾝｸﾘｰﾄ塊･ｱｽﾌｧﾙﾄ塊", fee_for(rng, 0, unit), [0, 1, 2])]
        else:
            entries = [("無筋ｺﾝｸﾘｰﾄ塊", fee_for(rng, 1, unit), [1])]
        special = specials.get(idx)
        site_code = code.lower() if special == "lowercase" else code
        for text, fee, items in entries:
            if special == "fullwidth":
                text = (text.replace("ｺﾝｸﾘｰﾄ", "コンクリート").replace("ｱｽﾌｧﾙﾄ", "アスファルト")
                        .replace("･", "・"))
            fee_text = "" if special == "emptyfee" else str(fee)
            row += 1
            for i in items:
                count[i] += 1
            fields = [
                str(row), DISTRICTS[d][0], facility, "%s%d番地" % (DISTRICTS[d][0], rng.randint(1, 999)),
                "第%04d号" % (600 + idx), site_code, text, name,
                rng.choice(ACCEPTANCE[kind == "C"]),
                rng.choice(["事前連絡要", "予約制", "-"]),
                fee_text, unit,
                rng.choice(["8:00-17:00", "8:30-16:30", "7:30-17:00"]),
                rng.choice(["日曜･祝日", "日曜･第2土曜･祝日", "土曜･日曜･祝日"]),
                "2.35",
                "" if special == "emptyfee" else str(int(round(fee * 0.97 / 50.0) * 50)),
                "料金改定中" if special == "emptyfee" else rng.choice(["", "10t車進入可", "4t車まで", "計量後精算"]),
                str(rng.choice([150, 200, 300, 400, 600])),
                "2024/03/%02d" % rng.randint(1, 29),
                rng.choice(["電話聞取り", "受入単価表", "見積依頼"]),
                rng.choice(["継続", "継続", "改定", "新規"]),
                "要問合せ" if special == "emptyfee" else rng.choice(SOURCES),
            ]
            assert len(fields) == 22 and not any("," in f for f in fields)
            lines.append(",".join(fields))
        coordinates.append("%d,%s,%.1f,%.1f" % (idx, code, x, y))
    write("tables/ET19_sites.txt", "\n".join(lines) + "\n")
    write("tables/EC01_site_coordinates.txt", "\n".join(coordinates) + "\n")
    return count


def check_coverage(sites):
    """Every point of the area has sites of every cost item within 60 km."""
    items_of = {"A": [0, 1], "B": [0, 1], "C": [2], "D": [0, 1, 2], "F": [0, 1, 2], "E": [1]}
    worst = [99, 99, 99]
    for gx in range(-245, -84, 5):
        for gy in range(-15, 86, 5):
            near = [0, 0, 0]
            for _, _, kind, x, y in sites:
                if math.hypot(x / 1000 - gx, y / 1000 - gy) <= 60:
                    for i in items_of[kind]:
                        near[i] += 1
            worst = [min(a, b) for a, b in zip(worst, near)]
    assert min(worst) >= 2, worst
    return worst


# ---------------------------------------------------------------------------------------------
# INI files (UTF-8 sources; the build adds the byte-order mark or converts to CP932)
# ---------------------------------------------------------------------------------------------
GENERATED = "; Written by data/generate.py: change the generator, not this file.\n"


def ini_files():
    write("ini/SyobunjoKikakuSource.ini",
          GENERATED
          + "; Cost items by which disposal sites are selected, in cost-item order (0, 1, 2).\n"
          "; A site is listed for an item when its cost-item field contains the line\n"
          "; (compared in half-width form).\n"
          "[処分費目]\n" + "".join(t + "\n" for t in SITE_ITEMS))

    text = (GENERATED
            + "; Quantities per day of a dump truck for the labour-productivity unit price.\n"
            "; Four bare lines per section: driver-days (integer), litres of light oil\n"
            "; (integer), days of service per operating day, operating hours.\n")
    for section, q in QUANTITIES:
        text += "[%s]\n%d\n%d\n%s\n%s\n" % (section, q[0], q[1], q[2], q[3])
    write("ini/DTTankaSuryo.ini", text)

    write("ini/Himoku_RowSource.ini",
          GENERATED + "; Cost items of the labour-productivity method (read as plain lines).\n"
          "[処分費目]\n" + "".join(t + "\n" for t in BUGAKARI_ITEMS))
    write("ini/SPHimoku_RowSource.ini",
          GENERATED + "; Cost items of the construction-package method (read as plain lines).\n"
          "[処分費目]\n" + "".join(t + "\n" for t in PACKAGE_ITEMS))

    text = (GENERATED + "; Haul types of the labour-productivity method by cost item (plain lines).\n"
            "; Their order selects the haul table and the quantity section.\n")
    for section, hauls in zip(BUGAKARI_SECTIONS, BUGAKARI_HAUL):
        text += "[%s]\n" % section + "".join(h + "\n" for h in hauls)
    write("ini/Syubetsu_RowSource.ini", text)

    def values_file(path, comment, sections):
        text = GENERATED + comment
        for section, items in sections:
            text += "[%s]\n" % section
            text += "".join("%d=%s\n" % (i + 1, item) for i, item in enumerate(items))
        write(path, text)

    values_file("ini/SPSyubetsu_RowSource.ini",
                "; Haul types of the construction-package method by cost item (key=value lines).\n"
                "; Position 0: debris work and loading method follow; 1: kind of refuse and dump\n"
                "; truck brought or lent; 2: nothing further; 3: load class.\n",
                zip(PACKAGE_ITEMS, PACKAGE_HAUL))
    values_file("ini/SPGaraHassei_RowSource.ini",
                "; Works that produce the debris, by package cost item (key=value lines).\n",
                zip(PACKAGE_ITEMS, DEBRIS_WORK))
    values_file("ini/SPTsumikomiKubun_RowSource.ini",
                "; Loading methods by debris work (key=value lines). Shipped in CP932 without\n"
                "; a byte-order mark: keep every character within CP932.\n",
                LOADING_SECTIONS)
    values_file("EncodeResult/SPJinkai_RowSource.ini",
                "; Kind of refuse offered for the refuse haul (key 1 is used).\n",
                [("堆積塵芥", [REFUSE_KIND])])


def main():
    rng = random.Random(20240401)
    district_table()
    price_tables()
    bugakari_table()
    package_table()
    sites = generate_sites(rng)
    counts = site_table(rng, sites)
    worst = check_coverage(sites)
    ini_files()
    print("districts %d, sites %d, site lines per cost item %s, packages %d, "
          "fewest sites within 60 km of any point %s"
          % (len(DISTRICTS), len(sites), counts, len(package_blocks()), worst))


if __name__ == "__main__":
    main()
