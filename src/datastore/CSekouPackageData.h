#pragma once

#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <optional>
#include <vector>

// The construction-package table "DSP2" held in memory, and the package found by the last
// successful word search: its distance bands (km) with standard unit prices (yen), its truck
// class, its composition ratios (percent of the standard unit price) with their factors and
// standard prices, and the current district prices set by the driver.
class CSekouPackageData {
public:
    // Reads "DSP2". A file that cannot be opened is reported and the table stays empty; a
    // table without a usable package, or whose last line is cut short, is reported.
    CSekouPackageData();

    // Takes over the package whose title line is the first line containing every word (in
    // half-width form). No such line: the word-search error is shown; a package that cannot
    // be read: the line is reported. Either way false, and the package found before stays.
    bool FindPackage(const QString &word1, const QString &word2);
    bool FindPackage(const QString &word1, const QString &word2, const QString &word3);
    bool FindPackage(const QString &word1, const QString &word2, const QString &word3,
                     const QString &word4);

    qint32 GetTruckClass() const { return TruckClass; }
    void SetTruckPrice(double price);
    void SetBasePrice(double price);
    void SetAreaPrice(double price);

    // The upper limit of the first band reaching d (km), as written, followed by "km以下";
    // "上限値を超えています" above 60 km or beyond the last band; empty text when d falls in
    // a band whose upper limit is not a number (reported once).
    QString GetBandText(double d) const;

    // The first band, in file order, whose upper limit is at least d; -1 above 60 km or
    // beyond the last band. Band rows are kept as written and converted here: a band whose
    // upper limit is not a number ends the search, since d may lie in it; it is that band.
    int FindBand(double d) const;
    // The standard unit price (yen) of a band; none when the band's row cannot be used (its
    // limit or price is not a number, or the row lacks them), which is reported once naming
    // the file and line: a site in that band gets no haul cost, every other band prices.
    std::optional<double> BandValue(int band) const;
    const QStringList &GetBandUpperBounds() const { return BandUpperBounds; }
    const QStringList &GetBandValues() const { return BandValues; }

    double GetTruckPrice() const { return TruckPrice; }
    double GetBasePrice() const { return BasePrice; }
    double GetAreaPrice() const { return AreaPrice; }
    double GetTruckRatio() const { return TruckRatio; }
    double GetTruckFactor() const { return TruckFactor; }
    double GetBaseRatio() const { return BaseRatio; }
    double GetBaseFactor() const { return BaseFactor; }
    double GetAreaRatio() const { return AreaRatio; }
    double GetAreaFactor() const { return AreaFactor; }
    double GetTruckStandardPrice() const { return TruckStandardPrice; }
    double GetBaseStandardPrice() const { return BaseStandardPrice; }
    double GetAreaStandardPrice() const { return AreaStandardPrice; }

    // Changes with every successful search and every price set, so that a caller may keep
    // figures computed from the package until it changes.
    quint64 Revision() const { return revision_; }
    int LineCount() const { return static_cast<int>(Lines.size()); }

private:
    bool Find(const QStringList &words);
    bool TakePackage(int titleLine);
    bool IsTitleLine(qsizetype line) const;
    // At loading: reports a table without a usable package, and a last line cut short.
    void CheckBlocks() const;

    QStringList Lines;
    QStringList halfWidthLines_; // each line of Lines in half-width form, mapped once
    QString path_;
    bool BandUpper(int band, double &upper) const;
    void ReportBand(int band, const QString &problem) const;

    QStringList BandUpperBounds;             // km, as written; empty text where the row lacks the field
    QStringList BandValues;                  // yen, as written; empty text where the row lacks the field
    std::vector<int> bandLines_;             // 0-based line of each band's row
    mutable std::vector<bool> lineReported_; // by line of Lines: a broken band is reported once
    double TruckPrice = 0.0;
    qint32 TruckClass = 0;
    double BasePrice = 0.0;
    double AreaPrice = 0.0;
    double TruckRatio = 0.0;
    double TruckFactor = 0.0;
    double BaseRatio = 0.0;
    double BaseFactor = 0.0;
    double AreaRatio = 0.0;
    double AreaFactor = 0.0;
    double TruckStandardPrice = 0.0;
    double BaseStandardPrice = 0.0;
    double AreaStandardPrice = 0.0;
    quint64 revision_ = 0;
};
