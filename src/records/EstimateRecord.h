#pragma once

#include "calc/CDisplayCalcResultData.h"
#include "calc/COutputDataManager.h"
#include "estimate/ConditionModel.h"
#include "estimate/ResultConditions.h"
#include "estimate/ResultTable.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QtGlobal>

class CDisplayCalcResultList;

// One row of a saved estimate, as the results table showed it (distances in km, money in
// yen per unit).
struct EstimateRow {
    QString name;
    double straightKm = 0.0;
    double haulKm = 0.0; // 0 = none given
    double confirmedKm = 0.0;
    QString direction;
    qint32 disposalFee = 0;
    QString unit;
    QString source;       // where the site's fee is published
    qint32 manualFee = 0; // 0 = none typed
    qint32 confirmedFee = 0;
    qint32 haulCost = 0;
    qint32 total = 0; // 0 = not priced
    qint32 rank = 0;  // 0 = not ranked
    QString changeDistanceText;
    double siteX = 0.0, siteY = 0.0; // metres, plane rectangular zone VI
    ValueSource haulSource = ValueSource::Computed;
    ValueSource feeSource = ValueSource::Computed;

    bool operator==(const EstimateRow &) const = default;
};

// A saved estimate: everything needed to show later why a disposal site was chosen, and to
// calculate it again. Never changed once saved; saving the same job name again makes the
// next version.
struct EstimateRecord {
    qint64 id = 0;     // given by the store
    int version = 0;   // 1, 2, ... per job name; given by the store
    QDateTime savedAt; // UTC
    // The estimate's unique id (a UUID), given when it is first saved and kept by every copy
    // of it in another store; and who saved it, "login@computer".
    QString uid;
    QString savedBy;
    CalcConditions conditions;
    // The package method's debris-work and loading choices as list positions (-1 = none),
    // for putting the panel back; their texts are in conditions.
    int debrisWorkIndex = -1;
    int loadingIndex = -1;
    SortMode sortMode = SortMode::ByAmount;
    // The head as shown: job name, texts of the choices, the job site in both coordinate
    // systems (general float texts) and the data version.
    ResultConditions shown;
    double x = 0.0, y = 0.0;                // metres, plane rectangular zone VI
    double latitude = 0.0, longitude = 0.0; // decimal degrees
    QList<EstimateRow> rows;                // in the order shown
    int chosenRow = 0;                      // index into rows of the site the estimator adopted

    bool operator==(const EstimateRecord &) const = default;
};

// What a calculated result list becomes when saved, each row with where its haul distance
// and fee came from. chosenRow: index of the adopted row (row 0, the cheapest, unless the
// estimator adopted another).
EstimateRecord RecordOf(const CalcConditions &conditions, const ResultConditions &shown, double x,
                        double y, SortMode sortMode, const CDisplayCalcResultList &list,
                        int chosenRow);

// The head of an exported estimate: its conditions as shown, followed by what was decided
// when it was saved: 版 (its version), 保存日時 (local time) and 採用処分場 (the adopted site).
ResultConditions ExportedConditions(const EstimateRecord &record);

// The saved table exactly as it was shown, and the saved CSV of it (made on the save date,
// with the head of ExportedConditions).
ResultTable SavedTable(const EstimateRecord &record);
QByteArray SavedCsv(const EstimateRecord &record);

// The file name proposed for exporting the estimate: that of its table, with its version,
// so that exporting version 2 does not overwrite version 1 ("..._版2.csv").
QString SavedFileName(const EstimateRecord &record, const QString &suffix);
