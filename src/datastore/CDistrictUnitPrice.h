#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

// The unit prices from which haul costs are priced: the base price ("DR01"), the area price
// of each district ("DT02"), and the two truck-class price lists ("DS24", "DS22"; class 0 =
// 10 t, 1 = 4 t, 2 = 2 t). Prices are yen; the lists keep the lines as texts and convert
// the line asked for.
class CDistrictUnitPrice {
public:
    // Loads the four price files. A file that cannot be opened, or that has not the lines
    // it needs, is reported once and stays empty; loading goes on with the next file.
    CDistrictUnitPrice();

    qint32 GetBasePrice() const { return BasePrice; }
    // Whether the base price was read. Without it (the table missing, empty, or its price not
    // an integer) GetBasePrice gives 0, and every haul cost priced with it, under either
    // method, would be too low while looking plausible.
    bool HasBasePrice() const { return basePriceRead_; }
    // An index outside its list is an IndexError naming the table, a line that is not a
    // number a ConversionError.
    double GetAreaPrice(int district) const;
    double GetTruckPrice1(int truckClass) const;
    double GetTruckPrice2(int truckClass) const;

    // The labour-productivity unit price of the dump truck for the district, cost item and
    // haul type: base, area and the two truck prices, each times its quantity from
    // "DTTankaSuryo.ini", each product rounded down on its own, then added. A haul type
    // that selects no quantity section, or a section shorter than four lines, is an
    // IndexError; a quantity that is not a number a ConversionError.
    qint32 GetBugakariUnitPrice(int district, int costItem, int haulType);

    // The number of prices each list holds (its lines after the header).
    int AreaPriceCount() const { return static_cast<int>(AreaPrices.size()); }
    const QStringList &AreaPriceList() const { return AreaPrices; }
    const QStringList &TruckPriceList1() const { return TruckPrices1; }
    const QStringList &TruckPriceList2() const { return TruckPrices2; }

    // The quantity section and truck class for a cost item and haul type; false for a haul
    // type that selects none.
    static bool QuantitySection(int costItem, int haulType, QString &section, int &truckClass);

private:
    // Reads a price list: every line after the header line. False when nothing was read.
    static bool LoadPriceList(const QString &code, QStringList &list);
    void LoadBasePrice();

    qint32 BasePrice = 0;
    bool basePriceRead_ = false;
    QStringList AreaPrices;
    QStringList TruckPrices1;
    QStringList TruckPrices2;
    QStringList Quantities; // lines of the quantity section read by the last unit price
};
