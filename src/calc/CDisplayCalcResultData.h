#pragma once

#include "calc/CompassDirection.h"
#include "datastore/CSyobunjoData.h"

#include <QString>
#include <QtGlobal>

// Where a value of a result row came from: worked out by the calculation, typed into the
// results table by the estimator, or read from the route page as a road distance.
enum class ValueSource : quint8 { Computed,
                                  Typed,
                                  Road };

// One row of the results: a disposal site within reach of the job site with its distances
// (km), direction, fees and costs (yen) and rank. A new row has empty texts and zeros.
// The site's name, unit and source are read from the site itself (the driver's site lists
// outlive the rows) and the direction from its compass point: no text is copied into a row
// until it is shown.
class CDisplayCalcResultData {
public:
    const QString &GetName() const { return site ? site->GetName() : Empty(); }
    double GetStraightDistance() const { return straightDistance; }
    double GetHaulDistance() const { return haulDistance; }
    double GetConfirmedDistance() const { return confirmedDistance; }
    const QString &GetDirection() const { return CompassName(direction); }
    qint32 GetDisposalFee() const { return disposalFee; }
    const QString &GetUnit() const { return site ? site->GetUnit() : Empty(); }
    const QString &GetSource() const { return site ? site->GetSource() : Empty(); }
    qint32 GetManualDisposalFee() const { return manualDisposalFee; }
    qint32 GetConfirmedDisposalFee() const { return confirmedDisposalFee; }
    qint32 GetHaulCost() const { return haulCost; }
    qint32 GetTotal() const { return total; }
    qint32 GetRank() const { return rank; }
    const QString &GetChangeDistanceText() const { return changeDistanceText; }
    double GetSiteX() const { return siteX; }
    double GetSiteY() const { return siteY; }
    // Where the haul distance came from; Computed while there is none (0).
    ValueSource GetHaulDistanceSource() const
    {
        return haulDistance != 0.0 ? haulDistanceSource : ValueSource::Computed;
    }
    // A disposal fee other than the site's own can only have been typed.
    ValueSource GetDisposalFeeSource() const
    {
        return manualDisposalFee != 0 ? ValueSource::Typed : ValueSource::Computed;
    }

    // The registered site the row lists: its name, unit and source.
    void SetSite(const CSyobunjoData *value) { site = value; }
    void SetStraightDistance(double value) { straightDistance = value; }
    // A haul distance (km; 0 = none, the straight-line distance counts) and where it came
    // from: typed by the estimator or read from the route page.
    void SetHaulDistance(double value, ValueSource source)
    {
        haulDistance = value;
        haulDistanceSource = source;
    }
    void SetConfirmedDistance(double value) { confirmedDistance = value; }
    void SetCompassPoint(int value) { direction = value; }
    void SetDisposalFee(qint32 value) { disposalFee = value; }
    void SetManualDisposalFee(qint32 value) { manualDisposalFee = value; }
    void SetHaulCost(qint32 value) { haulCost = value; }
    void SetTotal(qint32 value) { total = value; }
    void SetRank(qint32 value) { rank = value; }
    void SetChangeDistanceText(const QString &value) { changeDistanceText = value; }
    void SetSiteX(double value) { siteX = value; }
    void SetSiteY(double value) { siteY = value; }

    // The distance every cost and ordering uses: the haul distance when one was given,
    // else the straight-line distance.
    void UpdateConfirmedDistance()
    {
        confirmedDistance = haulDistance != 0.0 ? haulDistance : straightDistance;
    }
    // The fee every total uses: the typed fee when one was given, else the site's own.
    void UpdateConfirmedDisposalFee()
    {
        confirmedDisposalFee = manualDisposalFee != 0 ? manualDisposalFee : disposalFee;
    }

private:
    // The numbers first: a re-pricing run reads and writes them for every row.
    double siteX = 0.0;             // metres
    double siteY = 0.0;             // metres
    double straightDistance = 0.0;  // km, one decimal
    double haulDistance = 0.0;      // km; 0 = not given
    double confirmedDistance = 0.0; // km
    qint32 disposalFee = 0;         // yen per unit
    qint32 manualDisposalFee = 0;   // yen per unit; 0 = not given
    qint32 confirmedDisposalFee = 0;
    qint32 haulCost = 0;             // yen per unit
    qint32 total = 0;                // yen per unit; 0 = no total
    qint32 rank = 0;                 // 1-based; 0 = not ranked
    int direction = kNoCompassPoint; // of the site seen from the job site
    ValueSource haulDistanceSource = ValueSource::Computed;
    const CSyobunjoData *site = nullptr;
    QString changeDistanceText;

    static const QString &Empty()
    {
        static const QString empty;
        return empty;
    }
};
