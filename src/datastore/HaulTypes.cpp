#include "datastore/HaulTypes.h"

#include <iterator>

namespace {

// Haul coefficients of the labour-productivity method.
constexpr double kReinforcedConcreteCoefficient = 1.37; // reinforced-concrete debris
constexpr double kDebrisCoefficient = 1.3;              // plain-concrete and asphalt debris
constexpr double kRoadCuttingCoefficient = 1.0;         // road-surface cutting of asphalt

// Rounding of the haul cost: up to 10 yen for the 4 t and 2 t trucks, 100 yen for 10 t work.
constexpr int kSmallTruckPosition = -1;
constexpr int kSmallTruckDivisor = 10;
constexpr int kLargeTruckPosition = -2;
constexpr int kLargeTruckDivisor = 100;

constexpr int kHaulTypesPerCostItem = 5;

// The table's columns are the cost items in list order, then the column of none chosen.
constexpr int Column(CostItem item)
{
    return static_cast<int>(item);
}
constexpr int kNoCostItemColumn = kCostItemCount;
static_assert(Column(CostItem::Asphalt) + 1 == kNoCostItemColumn);

// By cost item (reinforced concrete, plain concrete, asphalt, none chosen), then haul type.
// A row with a null quantity section is a haul type the cost item does not offer.
constexpr BugakariHaulType kBugakariHaulTypes[kCostItemCount + 1][kHaulTypesPerCostItem] = {
    // CostItem::ReinforcedConcrete
    {
        {u"10t ", u"", true, u"ﾀﾞﾝﾌﾟﾄﾗｯｸ10t数量", 0, kReinforcedConcreteCoefficient, kLargeTruckPosition, kLargeTruckDivisor},
        {u"4t ", u"", true, u"ﾀﾞﾝﾌﾟﾄﾗｯｸ4t数量", 1, kReinforcedConcreteCoefficient, kSmallTruckPosition, kSmallTruckDivisor},
        {u"2t ", u" 機械", true, u"ﾀﾞﾝﾌﾟﾄﾗｯｸ2t数量", 2, kReinforcedConcreteCoefficient, kSmallTruckPosition, kSmallTruckDivisor},
        {u"2t ", u" 人力", true, u"ﾀﾞﾝﾌﾟﾄﾗｯｸ2t数量", 2, kReinforcedConcreteCoefficient, kSmallTruckPosition, kSmallTruckDivisor},
        {},
    },
    // CostItem::PlainConcrete
    {
        {u"10t ", u"", true, u"ﾀﾞﾝﾌﾟﾄﾗｯｸ10t数量", 0, kDebrisCoefficient, kLargeTruckPosition, kLargeTruckDivisor},
        {u"4t ", u"", true, u"ﾀﾞﾝﾌﾟﾄﾗｯｸ4t数量", 1, kDebrisCoefficient, kSmallTruckPosition, kSmallTruckDivisor},
        {u"2t ", u" 機械", true, u"ﾀﾞﾝﾌﾟﾄﾗｯｸ2t数量", 2, kDebrisCoefficient, kSmallTruckPosition, kSmallTruckDivisor},
        {u"2t ", u" 人力", true, u"ﾀﾞﾝﾌﾟﾄﾗｯｸ2t数量", 2, kDebrisCoefficient, kSmallTruckPosition, kSmallTruckDivisor},
        {},
    },
    // CostItem::Asphalt
    {
        {u"10t ", u"", true, u"ﾀﾞﾝﾌﾟﾄﾗｯｸ10t数量", 0, kDebrisCoefficient, kLargeTruckPosition, kLargeTruckDivisor},
        {u"4t ", u"", true, u"ﾀﾞﾝﾌﾟﾄﾗｯｸ4t数量", 1, kDebrisCoefficient, kSmallTruckPosition, kSmallTruckDivisor},
        {u"2t ", u" 機械", true, u"ﾀﾞﾝﾌﾟﾄﾗｯｸ2t数量", 2, kDebrisCoefficient, kSmallTruckPosition, kSmallTruckDivisor},
        // 10 t with direct excavation and loading.
        {u"直接掘削積込み10t ", u"", true, u"ﾀﾞﾝﾌﾟﾄﾗｯｸ10t数量", 0, kDebrisCoefficient, kLargeTruckPosition, kLargeTruckDivisor},
        // 10 t with road-surface cutting, only for asphalt.
        {u"切削10t ", u"", true, u"ﾀﾞﾝﾌﾟﾄﾗｯｸ10t(路面切削)", 0, kRoadCuttingCoefficient, kLargeTruckPosition, kLargeTruckDivisor},
    },
    {
        // No cost item chosen: the asphalt quantities, the plain coefficient, no haul table.
        {u"", u"", false, u"ﾀﾞﾝﾌﾟﾄﾗｯｸ10t数量", 0, kDebrisCoefficient, kLargeTruckPosition, kLargeTruckDivisor},
        {u"", u"", false, u"ﾀﾞﾝﾌﾟﾄﾗｯｸ4t数量", 1, kDebrisCoefficient, kSmallTruckPosition, kSmallTruckDivisor},
        {u"", u"", false, u"ﾀﾞﾝﾌﾟﾄﾗｯｸ2t数量", 2, kDebrisCoefficient, kSmallTruckPosition, kSmallTruckDivisor},
        {u"", u"", false, u"ﾀﾞﾝﾌﾟﾄﾗｯｸ10t数量", 0, kDebrisCoefficient, kLargeTruckPosition, kLargeTruckDivisor},
        {u"", u"", false, u"ﾀﾞﾝﾌﾟﾄﾗｯｸ10t(路面切削)", 0, kDebrisCoefficient, kLargeTruckPosition, kLargeTruckDivisor},
    },
};

// By package haul type.
constexpr PackageFurtherChoice kPackageHaulTypes[] = {
    PackageFurtherChoice::DebrisWorkAndLoading,
    PackageFurtherChoice::RefuseAndDumpTruck,
    PackageFurtherChoice::None,
    PackageFurtherChoice::LoadClass,
};

} // namespace

const BugakariHaulType *FindBugakariHaulType(int costItem, int haulType)
{
    if (haulType < 0 || haulType >= kHaulTypesPerCostItem)
        return nullptr;
    const int column = (costItem >= 0 && costItem < kCostItemCount) ? costItem : kNoCostItemColumn;
    const BugakariHaulType &row = kBugakariHaulTypes[column][haulType];
    return row.quantitySection ? &row : nullptr;
}

bool PackageHaulTypeChoice(int haulType, PackageFurtherChoice &choice)
{
    if (haulType < 0 || haulType >= static_cast<int>(std::size(kPackageHaulTypes)))
        return false;
    choice = kPackageHaulTypes[haulType];
    return true;
}
