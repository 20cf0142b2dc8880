#pragma once

#include <QString>
#include <QtGlobal>

// One row of the results: a disposal site within reach of the job site with its distances
// (km), direction, fees and costs (yen) and rank. A new row has empty texts and zeros.
class CDisplayCalcResultData {
public:
    const QString &GetName() const { return name; }
    double GetStraightDistance() const { return straightDistance; }
    double GetHaulDistance() const { return haulDistance; }
    double GetConfirmedDistance() const { return confirmedDistance; }
    const QString &GetDirection() const { return direction; }
    qint32 GetDisposalFee() const { return disposalFee; }
    const QString &GetUnit() const { return unit; }
    const QString &GetSource() const { return source; }
    qint32 GetManualDisposalFee() const { return manualDisposalFee; }
    qint32 GetConfirmedDisposalFee() const { return confirmedDisposalFee; }
    qint32 GetHaulCost() const { return haulCost; }
    qint32 GetTotal() const { return total; }
    qint32 GetRank() const { return rank; }
    const QString &GetChangeDistanceText() const { return changeDistanceText; }
    double GetSiteX() const { return siteX; }
    double GetSiteY() const { return siteY; }

    void SetName(const QString &value) { name = value; }
    void SetStraightDistance(double value) { straightDistance = value; }
    void SetHaulDistance(double value) { haulDistance = value; }
    void SetConfirmedDistance(double value) { confirmedDistance = value; }
    void SetDirection(const QString &value) { direction = value; }
    void SetDisposalFee(qint32 value) { disposalFee = value; }
    void SetUnit(const QString &value) { unit = value; }
    void SetSource(const QString &value) { source = value; }
    void SetManualDisposalFee(qint32 value) { manualDisposalFee = value; }
    void SetConfirmedDisposalFee(qint32 value) { confirmedDisposalFee = value; }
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
    qint32 haulCost = 0; // yen per unit
    qint32 total = 0;    // yen per unit; 0 = no total
    qint32 rank = 0;     // 1-based; 0 = not ranked
    QString name;
    QString direction; // compass name of the site seen from the job site
    QString unit;
    QString source;
    QString changeDistanceText;
};
