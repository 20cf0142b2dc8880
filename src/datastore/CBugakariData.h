#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class IniReader;

// One labour-productivity haul table: distance bands (km) with a value each, read from the
// section of "DB01" named after the table. Band i covers LowerBounds[i] to UpperBounds[i],
// both included; each band ends 0.001 km below the start of the next, the last at 60 km.
class CBugakariData {
public:
    // Loads the section name of "DB01" (read as UTF-16 little-endian).
    explicit CBugakariData(const QString &name);
    // The same from "DB01" already read (path only names the file in reports).
    CBugakariData(const QString &name, const IniReader &db01, const QString &path);

    const QString &GetName() const { return Name; }
    int BandCount() const { return static_cast<int>(lowers_.size()); }

    // The band containing d (km): its index, kBeyondTable above 60 km, kNoBand when no band
    // contains d.
    static constexpr int kBeyondTable = -2;
    static constexpr int kNoBand = -1;
    int FindBand(double d) const;

    // The value of the band containing d; 99999 above 60 km; 0 when no band contains d.
    double LookupBandValue(double d) const;
    // The upper limit of the band containing d followed by "km以下"; "上限値を超えています"
    // above 60 km; "km以下" alone when no band contains d.
    QString GetBandText(double d) const;

    static constexpr double kBeyondTableValue = 99999.0;

private:
    void Load(const IniReader &db01, const QString &path);

    QString Name;
    QStringList UpperBounds; // km, general float text
    QStringList LowerBounds; // km, as written
    QStringList Values;      // as written
    // The same numbers converted once at loading; lookups give the same answers as
    // converting the texts each time.
    std::vector<double> lowers_;
    std::vector<double> uppers_;
    std::vector<double> values_;
    QStringList bandTexts_; // UpperBounds[i] + "km以下"
};
