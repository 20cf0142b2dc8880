#pragma once

#include "datastore/HaulTypes.h"

#include <QString>
#include <QStringList>

class COutputDataManager;

// Everything one calculation needs from the condition panel: the chosen indexes and, for the
// construction-package method, the displayed texts that become the package search words.
struct CalcConditions {
    CalcMethod method = kPackageMethod;
    int district = 0;
    int costItem = 0;
    int haulType = 0;
    bool did = false; // the haul route runs through a densely inhabited district
    // Construction-package method only.
    QString haulTypeText;
    QString debrisWorkText;       // PackageFurtherChoice::DebrisWorkAndLoading
    QString loadingText;          // PackageFurtherChoice::DebrisWorkAndLoading
    QString refuseTypeText;       // PackageFurtherChoice::RefuseAndDumpTruck
    bool dumpTruckBrought = true; // RefuseAndDumpTruck: brought in ("持込") or lent ("貸与")
    QString loadClassText;        // PackageFurtherChoice::LoadClass

    bool operator==(const CalcConditions &) const = default;
};

// The DID word of the package titles: "有り" with a DID on the route, else "無し".
QString DidText(bool did);

// The words of the package search, by haul type; empty for a haul type that searches nothing.
QStringList PackageSearchWords(const CalcConditions &conditions);

// Gives the driver the cost item and the conditions of the chosen method, in the order the
// calculation button does: SelectCostItem, then either the package search and the district
// prices, or the labour-productivity conditions.
void ApplyConditions(COutputDataManager &driver, const CalcConditions &conditions);

// The single kind-of-refuse item: key "1" of section "堆積塵芥" of
// EncodeResult/SPJinkai_RowSource.ini in folder; a fixed default when the file, section or key
// is missing.
QString ReadRefuseTypeItem(const QString &folder);
QString RefuseTypeFilePath(const QString &folder);
// The folder the window and the command-line tool read the kind-of-refuse file from: the
// current folder when it holds the file (where the item has always been looked for), else the
// program's data folder, which ships the file. A program started from the menu or from any
// folder so reads the shipped item.
QString RefuseTypeFolder();
// The single load-class item.
QString LoadClassItem();
