#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <QtGlobal>

#include <vector>

// The site table "DT19" and the coordinate table "DC01" as read once for the three site
// lists of one start-up: each list takes its sites from here, so the files are read, their
// lines split and mapped to half-width form, and any unusable line reported, only once.
class CSyobunjoSource {
public:
    // Reads both tables now. A table that is missing or cannot be read is reported (naming
    // its code and file) and counts as empty.
    CSyobunjoSource();

    // A line of "DT19" with at least 22 comma-separated fields.
    struct SiteLine {
        int lineNumber = 0;        // 1-based, for reports
        QString siteCode;          // field 5
        QString costItemText;      // field 6
        QString halfWidthCostItem; // field 6 in half-width form, mapped once
        QString name;              // field 7
        QString feeText;           // field 10
        QString unit;              // field 11
        QString source;            // field 21, blanks kept
    };
    const std::vector<SiteLine> &SiteLines() const { return siteLines_; }

    // The fee of a site line: an empty field is 0. A fee that is not an integer is reported
    // once (file and line) and the answer is false: the line is not taken as a site.
    bool Fee(const SiteLine &line, qint32 &fee) const;

    // The coordinates of the first "DC01" line whose code equals siteCode without regard to
    // letter case. False when there is none, or when that line is unusable (reported once).
    bool Coordinates(const QString &siteCode, double &x, double &y) const;

private:
    void LoadSites();
    void LoadCoordinates();

    QString sitePath_;
    std::vector<SiteLine> siteLines_;
    mutable std::vector<bool> feeReported_; // by index into siteLines_

    QString coordinatePath_;
    QStringList coordinateLines_;
    QHash<QString, int> firstLineOfKey_;           // case-folded code -> first line index
    mutable std::vector<bool> coordinateReported_; // by line index
};
