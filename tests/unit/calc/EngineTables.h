#pragma once

// Small reference tables for the calculation tests, written into a temporary application
// folder through the real file formats.

#include "TestFiles.h"

#include <QString>
#include <QStringList>

inline QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A "DT19" site line of 22 fields.
inline QString SiteLine(const QString &code, const QString &costItems, const QString &name,
                        const QString &fee, const QString &unit = QStringLiteral("t"),
                        const QString &source = QStringLiteral("資料"))
{
    QStringList f(22);
    f[0] = QStringLiteral("1");
    f[5] = code;
    f[6] = costItems;
    f[7] = name;
    f[10] = fee;
    f[11] = unit;
    f[21] = source;
    return f.join(QLatin1Char(','));
}

// A package row: first band's upper limit and unit price, truck class, the nine ratio fields.
inline QString PackageRow(const QString &upper, int truckClass, const QString &price,
                          const QString &nine)
{
    return QStringLiteral("P,%1,%2,x,x,%3,%4").arg(upper).arg(truckClass).arg(price, nine);
}

struct EngineTables {
    TempAppFolder app;

    QString Dat(const char *name) const { return app.DataDir() + QString::fromLatin1(name); }

    void CostItems(const char *lines = "ｺﾝｸﾘｰﾄ塊\nｱｽﾌｧﾙﾄ塊\n建設発生土\n") const
    {
        WriteUtf8Ini(Dat("SyobunjoKikakuSource.ini"), Q("[処分費目]\n") + Q(lines));
    }
    void Sites(const QStringList &lines) const { WriteTable(Dat("DT19.txt"), lines); }
    void Coordinates(const QStringList &lines) const { WriteTable(Dat("DC01.txt"), lines); }
    void HaulTables(const QStringList &lines) const { WriteTable(Dat("DB01.txt"), lines); }
    void Packages(const QStringList &lines) const { WriteTable(Dat("DSP2.txt"), lines); }

    // Base price, area prices and truck prices (all classes alike unless given).
    void Prices(const char *base, const QStringList &areas, const QStringList &truck1,
                const QStringList &truck2) const
    {
        WriteTable(Dat("DR01.txt"), {Q("基本"), Q(base)});
        WriteTable(Dat("DT02.txt"), QStringList{Q("地区")} + areas);
        WriteTable(Dat("DS24.txt"), QStringList{Q("車種1")} + truck1);
        WriteTable(Dat("DS22.txt"), QStringList{Q("車種2")} + truck2);
    }
    // The same four quantities in every section.
    void Quantities(const char *fourLines) const
    {
        QString text;
        for (const char *section : {"ﾀﾞﾝﾌﾟﾄﾗｯｸ10t数量", "ﾀﾞﾝﾌﾟﾄﾗｯｸ4t数量", "ﾀﾞﾝﾌﾟﾄﾗｯｸ2t数量",
                                    "ﾀﾞﾝﾌﾟﾄﾗｯｸ10t(路面切削)"})
            text += Q("[") + Q(section) + Q("]\n") + Q(fourLines);
        WriteUtf8Ini(Dat("DTTankaSuryo.ini"), text);
    }
};
