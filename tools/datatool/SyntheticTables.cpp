/*
 * Builds the text lines of synthetic price, district, haul and disposal-site tables, plus the
 * fixed choice lists. Each table function returns or fills plain string lists and writes no file
 * itself. The district count is shared: it sets the length of the name and area price tables and
 * the cycle in which sites are spread over districts. The haul and site tables are computed from
 * formulas and a fixed-seed generator, so the same arguments give the same lines again.
 */
#include "SyntheticTables.h"

#include <cmath>
#include <random>

namespace synth {

namespace {

// Half-up rounding to decimals places, as the price tables were worked out.
double HalfUp(double x, int decimals)
{
    const double q = std::pow(10.0, decimals);
    // HalfUp(0.588, 2) takes the floor of 58.8 + 0.5, which is 59, and returns 0.59.
    return std::floor(x * q + 0.5) / q;
}

constexpr int kDistricts = 13;
// The area of the shipped sites, plane rectangular zone VI, metres.
constexpr double kXFrom = -244000, kXTo = -86000, kYFrom = -14000, kYTo = 84000;

} // namespace

const Choices &ShippedChoices()
{
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference.
    static const Choices c = [] {
        Choices k;
        k.packageItems = Qs({"鉄筋ｺﾝｸﾘｰﾄ殻", "無筋ｺﾝｸﾘｰﾄ殻", "ｱｽﾌｧﾙﾄ殻"});
        k.packageHaul = {Qs({"殻運搬(鉄筋ｺﾝｸﾘｰﾄ殻)", "塵芥運搬(鉄筋ｺﾝｸﾘｰﾄ殻)", "ﾌﾞﾛｯｸ殻運搬(鉄筋ｺﾝｸﾘｰﾄ殻)"}),
                         Qs({"殻運搬(無筋ｺﾝｸﾘｰﾄ殻)", "塵芥運搬(無筋ｺﾝｸﾘｰﾄ殻)", "ﾌﾞﾛｯｸ殻運搬(無筋ｺﾝｸﾘｰﾄ殻)"}),
                         Qs({"殻運搬(ｱｽﾌｧﾙﾄ殻)", "塵芥運搬(ｱｽﾌｧﾙﾄ殻)", "切削殻運搬(ｱｽﾌｧﾙﾄ殻)",
                             "電線共同溝殻運搬(ｱｽﾌｧﾙﾄ殻)"})};
        const QStringList concrete = Qs({"ｺﾝｸﾘｰﾄ(無筋･鉄筋)構造物とりこわし", "吹付法面取壊し(ﾓﾙﾀﾙ)"});
        k.debrisWork = {concrete, concrete, Qs({"舗装版破砕", "舗装版破砕積込み(電線共同溝)"})};
        // Reads debrisWork[2], so debrisWork must be filled first. The two concrete and two
        // asphalt names give four sections, matched by position with the four lists in loading.
        k.loadingSections = concrete + k.debrisWork[2];
        k.loading = {Qs({"機械積込", "人力積込"}), Qs({"機械積込", "人力積込"}), Qs({"機械積込", "人力積込"}),
                     Qs({"小型ﾊﾞｯｸﾎｳ積込", "人力積込"})};
        k.labourItems = Qs({"鉄筋ｺﾝｸﾘｰﾄ塊", "無筋ｺﾝｸﾘｰﾄ塊", "ｱｽﾌｧﾙﾄ塊"});
        k.labourSections = Qs({"鉄筋ｺﾝｸﾘｰﾄ塊", "無筋ｺﾝｸﾘｰﾄ塊", "ｱｽｺﾝ塊"});
        const QStringList trucks = Qs({"ﾀﾞﾝﾌﾟﾄﾗｯｸ10t", "ﾀﾞﾝﾌﾟﾄﾗｯｸ4t", "ﾀﾞﾝﾌﾟﾄﾗｯｸ2t(機械積込)"});
        k.labourHaul = {trucks + Qs({"ﾀﾞﾝﾌﾟﾄﾗｯｸ2t(人力積込)"}), trucks + Qs({"ﾀﾞﾝﾌﾟﾄﾗｯｸ2t(人力積込)"}),
                        trucks + Qs({"ﾀﾞﾝﾌﾟﾄﾗｯｸ10t(直接掘削積込み)", "ﾀﾞﾝﾌﾟﾄﾗｯｸ10t(路面切削)"})};
        k.refuseKind = Q("ｺﾝｸﾘｰﾄ塊等の重量物");
        k.loadClass = Q("ｱｽﾌｧﾙﾄ塊");
        return k;
    }();
    return c;
}

QStringList DistrictNames()
{
    QStringList names;
    // Numbers start at 1 and are padded to two digits, 01 to 13. SiteTables indexes this list
    // modulo kDistricts, so it must hold exactly that many names.
    for (int d = 1; d <= kDistricts; ++d)
        names.append(Q("合成第%1地区").arg(d, 2, 10, QLatin1Char('0')));
    return names;
}

QStringList DistrictTable()
{
    return QStringList{Q("地区名")} + DistrictNames();
}

QStringList AreaPriceTable()
{
    QStringList lines = {Q("地区別単価(軽油 円/L)")};
    // Gives 146.0 for the first district up to 152.0 for the thirteenth. The lines carry no
    // district name, so only their position tells them apart.
    for (int d = 0; d < kDistricts; ++d)
        lines.append(Fixed(146.0 + 0.5 * d, 1)); // yen per litre
    return lines;
}

QStringList BasePriceTable()
{
    return {Q("基本単価(運転手(一般) 円/日)"), QStringLiteral("22100")};
}

QStringList TruckPriceTable1()
{
    return Qs({"車種別単価1(ダンプトラック損料 円/供用日 10t,4t,2t)", "14200", "8900", "6300"});
}

QStringList TruckPriceTable2()
{
    return Qs({"車種別単価2(ダンプトラック損料 円/運転時間 10t,4t,2t)", "1650", "1080", "760"});
}

QStringList LabourHaulTable()
{
    // Truck-days per 100 m3 (10 t) or per 10 m3 (4 t, 2 t) by band lower limit (km):
    // a + b * upper limit, 10 % more with a DID on the route.
    static const double lower[] = {0, 0.5, 1.0, 1.5, 2.0, 2.5, 3.0, 3.5, 4.0, 4.5, 5.0, 6.0, 7.0, 8.0,
                                   9.0, 10.0, 11.5, 13.0, 15.0, 17.0, 19.5, 22.0, 25.5, 30.0, 35.0, 41.0, 48.5};
    const struct {
        const char *name;
        double a, b;
        int decimals;
    } tables[] = {{"直接掘削積込み10t", 0.48, 0.074, 2}, {"10t", 0.55, 0.076, 2}, {"4t", 0.080, 0.0115, 3}, {"2t %1 機械", 0.115, 0.0145, 3}, {"2t %1 人力", 0.165, 0.0150, 3}, {"切削10t", 0.62, 0.080, 2}};
    QStringList out;
    for (const auto &t : tables) {
        for (const char *did : {"DID無", "DID有"}) {
            const QString name = Q(t.name);
            // Names with %1 take the DID text in the middle, as in [2t DID無 機械]; the others get it
            // appended, as in [10t DID無].
            out.append(QLatin1Char('[') + (name.contains(QLatin1String("%1")) ? name.arg(Q(did)) : name + QLatin1Char(' ') + Q(did)) + QLatin1Char(']'));
            // Wrapping did in QByteArray compares the text; a bare == would compare two pointers.
            const double factor = QByteArray(did) == "DID有" ? 1.1 : 1.0;
            const size_t bands = std::size(lower);
            for (size_t i = 0; i < bands; ++i) {
                // The last band has no following limit, so 60 km closes it.
                const double upper = i + 1 < bands ? lower[i + 1] : 60.0;
                // For 10t, the band from 0 has upper limit 0.5: 0.55 + 0.076 * 0.5 = 0.588,
                // written as "0,0.59"; with the DID factor 0.6468 becomes 0.65.
                out.append(QString::number(lower[i], 'g', 15) + QLatin1Char(',') + Fixed(HalfUp((t.a + t.b * upper) * factor, t.decimals), t.decimals));
            }
            out.append(QString());
        }
    }
    return out;
}

// Both lists are overwritten. Sites draw from the generator one after another, so a smaller count
// yields the same leading sites as a larger one. Adding, removing or reordering a draw changes
// everything after it.
void SiteTables(int sites, QStringList &siteLines, QStringList &coordinateLines)
{
    // Site kinds: which cost items a site takes, on one line or on two lines of one code.
    static const char kinds[] = "ACDBACFDEACBDC";
    const QString concrete = Q("鉄筋ｺﾝｸﾘｰﾄ塊･無筋ｺﾝｸﾘｰﾄ塊");
    std::mt19937 rng(20240401u); // fixed seed: the same folder every time
    // Dividing by 2^32 maps a draw to 0 up to but not including 1. Scaling by hand avoids the
    // standard distributions, whose results may differ between libraries.
    const auto uniform = [&rng](double from, double to) { return from + (to - from) * (static_cast<double>(rng()) / 4294967296.0); };
    const QStringList names = DistrictNames();
    siteLines = {Q("処分場一覧表(合成データ)"),
                 Q("No,地区,施設区分,所在地,許可番号,処分場コード,処分費目,名称,受入規格,搬入条件,処分費,単位,受入時間,休業日,"
                   "換算係数(t/m3),前回処分費,備考,受入上限(t/日),確認日,確認方法,更新区分,出典")};
    coordinateLines = {Q("No,処分場コード,X座標(m),Y座標(m)")};
    siteLines.reserve(sites * 2);
    coordinateLines.reserve(sites + 1);
    int row = 0;
    for (int i = 0; i < sites; ++i) {
        const QString code = QStringLiteral("SY%1").arg(i + 1, 6, 10, QLatin1Char('0'));
        const QString &district = names[i % kDistricts];
        // sizeof counts the terminating zero, hence the - 1. Without it some sites would get kind
        // '\0' and a coordinate line but no fee line.
        const char kind = kinds[i % (sizeof kinds - 1)];
        // Drawn once per site, true for two remainders in five, so both lines of a two-item site
        // share one unit.
        const bool perCubicMetre = rng() % 5 < 2;
        // Fees in yen per t (x 2.35 per m3), rounded to 50 yen.
        const auto fee = [&](double lo, double hi) {
            // A draw of 2010 per t becomes 4723.5 per m3, which rounds to 4700.
            const double perT = uniform(lo, hi) * (perCubicMetre ? 2.35 : 1.0);
            return QString::number(static_cast<int>(std::lround(perT / 50.0) * 50));
        };
        std::vector<std::pair<QString, QString>> entries;
        if (kind == 'A' || kind == 'D')
            entries.emplace_back(concrete, fee(2000, 3600));
        // The assignment replaces the list, which is still empty for this kind. Braced
        // initialisers are evaluated left to right, so the order of the two fee draws is fixed.
        if (kind == 'B')
            entries = {{Q("鉄筋ｺﾝｸﾘｰﾄ塊"), fee(2000, 3600)}, {Q("無筋ｺﾝｸﾘｰﾄ塊"), fee(1400, 2800)}};
        if (kind == 'C' || kind == 'D')
            entries.emplace_back(Q("ｱｽﾌｧﾙﾄ塊"), fee(1100, 2600));
        if (kind == 'E')
            entries.emplace_back(Q("無筋ｺﾝｸﾘｰﾄ塊"), fee(1400, 2800));
        if (kind == 'F')
            entries.emplace_back(concrete + Q("･ｱｽﾌｧﾙﾄ塊"), fee(2000, 3600));
        const QString name = Q("合成処分場%1").arg(i + 1, 6, 10, QLatin1Char('0'));
        for (const auto &[items, yen] : entries) {
            // Fields must follow the 22 header columns in order and contain no comma, since they
            // are joined without quoting. The row number counts lines, not sites: kinds A, C, D
            // give rows 1, 2, then 3 and 4 for the third site.
            siteLines.append(QStringList{QString::number(++row), district, Q("中間処理(破砕)"),
                                         Q("%1%2番地").arg(district).arg(i % 999 + 1), Q("第%1号").arg(i + 1),
                                         code, items, name, Q("最大寸法50cm以下"), QStringLiteral("-"), yen,
                                         perCubicMetre ? QStringLiteral("m3") : QStringLiteral("t"),
                                         QStringLiteral("8:00-17:00"), Q("日曜･祝日"), QStringLiteral("2.35"), yen,
                                         QString(), QStringLiteral("300"), QStringLiteral("2024/03/01"),
                                         Q("受入単価表"), Q("継続"), Q("合成データ")}
                                 .join(QLatin1Char(',')));
        }
        // Separate statements fix that x is drawn before y; the evaluation order of function
        // arguments is not specified.
        const double x = uniform(kXFrom, kXTo);
        const double y = uniform(kYFrom, kYTo);
        // The number here counts sites, so it drifts from the site table's row number after the
        // first two-line site; the code is what links the two tables.
        coordinateLines.append(QStringLiteral("%1,%2,%3,%4").arg(i + 1).arg(code, Fixed(x, 1), Fixed(y, 1)));
    }
}

} // namespace synth
