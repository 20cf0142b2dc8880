/*
 * Loads the price tables once, then prices a haul by combining them with quantities from an INI
 * file. A table that fails to load leaves its list empty and the constructor goes on, so a lost
 * list shows up later as an IndexError from its getter, while a lost base price shows up only
 * through HasBasePrice. GetBugakariUnitPrice picks the section and truck class first, reads the
 * quantities through a reader built for that call, and takes the prices from the lists held in
 * memory.
 */
#include "datastore/CDistrictUnitPrice.h"

#include "datastore/DataFolder.h"
#include "datastore/HaulTypes.h"
#include "datastore/IniReader.h"
#include "datastore/LoadReport.h"
#include "platform/AppError.h"
#include "platform/CheckedAt.h"
#include "platform/Conversions.h"

#include <cmath>
#include <limits>

CDistrictUnitPrice::CDistrictUnitPrice()
{
    LoadBasePrice();
    LoadPriceList(QStringLiteral("DT02"), AreaPrices);
    LoadPriceList(QStringLiteral("DS24"), TruckPrices1);
    LoadPriceList(QStringLiteral("DS22"), TruckPrices2);
}

void CDistrictUnitPrice::LoadBasePrice()
{
    const QString path = GetDataFilePath(QStringLiteral("DR01"));
    const QString withoutPrice = QStringLiteral(
        "基本単価がないため価格が不完全です。運搬費と合計は空欄になり、見積は保存できません。");
    QStringList lines;
    if (!ReadTableOrReport(QStringLiteral("DR01"), lines, withoutPrice))
        return;
    // The price is the second line; the first is a header.
    if (lines.size() < 2) {
        ReportMalformedLine(path, 2, QStringLiteral("基本単価の行がありません"), withoutPrice);
        return;
    }
    if (!TryTextToInt(lines.at(1), BasePrice)) {
        // GetBasePrice has to give 0 after a failed conversion, whatever the attempt left in the
        // member.
        BasePrice = 0;
        ReportMalformedLine(path, 2,
                            QStringLiteral("基本単価 \"%1\" が整数ではありません").arg(BoundedText(lines.at(1))),
                            withoutPrice);
        return;
    }
    // Reached only after a successful conversion, which tells a base price written as 0 apart from
    // one that was never read.
    basePriceRead_ = true;
}

bool CDistrictUnitPrice::LoadPriceList(const QString &code, QStringList &list)
{
    const QString path = GetDataFilePath(code);
    if (!ReadTableOrReport(code, list))
        return false;
    // removeFirst below needs at least one line.
    if (list.isEmpty()) {
        ReportMalformedLine(path, 1, QStringLiteral("見出し行がありません"));
        return false;
    }
    list.removeFirst(); // the header line
    return true;
}

namespace {
// A price of a list, by its 0-based index: a missing one names the table, so that a
// calculation on a table that did not load says which table.
const QString &PriceAt(const QStringList &list, int index, const char *code, const char *what)
{
    if (index < 0 || index >= list.size())
        throw IndexError(QStringLiteral("表 %1 (%2) に番号 %3 の値がありません (読み込めた値は %4 個です)。"
                                        "表が読み込めなかったか、行が足りません。")
                             .arg(QLatin1String(code), QString::fromUtf8(what))
                             .arg(index)
                             .arg(list.size()));
    return list.at(index);
}
} // namespace

double CDistrictUnitPrice::GetAreaPrice(int district) const
{
    return TextToDouble(PriceAt(AreaPrices, district, "DT02", "地区別単価"));
}

double CDistrictUnitPrice::GetTruckPrice1(int truckClass) const
{
    return TextToDouble(PriceAt(TruckPrices1, truckClass, "DS24", "車種別単価1"));
}

double CDistrictUnitPrice::GetTruckPrice2(int truckClass) const
{
    return TextToDouble(PriceAt(TruckPrices2, truckClass, "DS22", "車種別単価2"));
}

bool CDistrictUnitPrice::QuantitySection(int costItem, int haulType, QString &section,
                                         int &truckClass)
{
    // When no type is found, section and truckClass keep the values the caller gave them.
    const BugakariHaulType *type = FindBugakariHaulType(costItem, haulType);
    if (!type)
        return false;
    section = QString::fromUtf16(type->quantitySection);
    truckClass = type->truckClass;
    return true;
}

qint32 CDistrictUnitPrice::GetBugakariUnitPrice(int district, int costItem, int haulType)
{
    const IniReader quantities(GetDataFolder() + QStringLiteral("DTTankaSuryo.ini"));
    QString section;
    int truckClass = 0;
    // Cleared before anything can throw, so a haul type without a section does not leave the
    // quantities of the previous call behind.
    Quantities.clear();
    if (!QuantitySection(costItem, haulType, section, truckClass))
        throw IndexError(QStringLiteral("運搬種別 %1 (処分費目 %2) に対応する数量の区分がありません")
                             .arg(haulType)
                             .arg(costItem));
    Quantities = quantities.ReadSectionLines(section);
    if (Quantities.size() < 4)
        throw IndexError(QStringLiteral("\"%1\" の区分 [%2] に数量が %3 個しかありません (4 個必要です)。")
                             .arg(GetDataFolder() + QStringLiteral("DTTankaSuryo.ini"), section)
                             .arg(Quantities.size()));
    // The order of the lines fixes their meaning: base, area, first truck list, second truck list.
    // The first two must be integers, the last two may have fractions. Lines after the fourth are
    // ignored.
    const qint32 q0 = TextToInt(CheckedAt(Quantities, 0));
    const qint32 q1 = TextToInt(CheckedAt(Quantities, 1));
    const double q2 = TextToDouble(CheckedAt(Quantities, 2));
    const double q3 = TextToDouble(CheckedAt(Quantities, 3));

    // Each product is rounded down to whole yen on its own, then the four are added.
    const qint64 a = static_cast<qint64>(BasePrice) * q0;
    const double b = GetAreaPrice(district) * q1;
    const double t1 = GetTruckPrice1(truckClass) * q2;
    const double t2 = GetTruckPrice2(truckClass) * q3;
    // The base product is already whole. With products 2400, 1051.5, 26.4 and 22.5 the sum is 2400
    // + 1051 + 26 + 22 = 3499, whereas rounding down only the total 3500.4 would give 3500.
    const double sum = static_cast<double>(a) + std::floor(b) + std::floor(t1) + std::floor(t2);
    // Written as a negated comparison so that NaN is refused as well; casting NaN or a value
    // beyond the range to qint32 is undefined.
    if (!(std::fabs(sum) <= std::numeric_limits<qint32>::max()))
        throw ConversionError(QStringLiteral("歩掛単価 %1 が大きすぎます").arg(FloatToText(sum)));
    return static_cast<qint32>(sum);
}
