#pragma once

#include "datastore/IniReader.h"

#include <QString>
#include <QStringList>

#include <boost/shared_ptr.hpp>

// The web definitions: every web address, address fragment, link rule and scan pattern the
// embedded browsers need, read once from the definition file. Section and key names match
// without regard to case; values and list lines compare exactly. Nothing here changes the file.
class CWebDataDef {
public:
    explicit CWebDataDef(const QString &path);

    // The value of key in section; empty text when the section or the key is missing.
    QString ReadValue(const QString &section, const QString &key) const;
    // Replaces *lines with the section's lines in file order (key lines as key=value).
    // Leaves *lines untouched when the section is missing; does nothing without a list.
    void ReadSectionLines(const QString &section, QStringList *lines) const;
    // The section exists and the key's value (empty when missing) equals text.
    bool ValueEquals(const QString &section, const QString &key, const QString &text) const;
    // The section exists and the key's value, not empty, occurs in text.
    bool ContainsValue(const QString &section, const QString &key, const QString &text) const;
    // Some line of the section equals text.
    bool HasLine(const QString &section, const QString &text) const;
    // Some line of the section occurs in text.
    bool ContainsLine(const QString &section, const QString &text) const;

    // Splits text into string fields by a wide-scanf pattern, with the fixed, locale-independent
    // rules of WideScanPattern.h. Succeeds only when exactly count
    // (1 to 3) fields are converted; they are then appended to *fields in the pattern's order.
    // *fields is cleared first and stays empty on failure. A pattern that is not a safe string
    // scan with exactly count fields, or a field longer than MaxFieldLength, fails.
    static bool ScanFields(const QString &text, const QString &pattern, int count,
                           QStringList *fields);
    static constexpr qsizetype MaxFieldLength = 255; // UTF-16 code units

private:
    IniReader ini_;
};

// The process-wide web definitions. The first call loads them from path; when that file does
// not exist it shows the start-up error and ends the process with exit code 1. Later calls
// return the same instance and ignore path. A file-system failure other than "not found"
// while testing for the file is raised as boost::filesystem::filesystem_error.
boost::shared_ptr<CWebDataDef> GetWebDataDef(const QString &path);
// The instance loaded by the first call with a path; empty before it.
boost::shared_ptr<CWebDataDef> GetWebDataDef();
// Empties the process-wide slot (at the end of the program; holders keep their copies).
void ReleaseWebDataDef();

// Where the definition file is looked for, first match wins. A data folder the user can
// write (a build or a copy of the user's own) keeps its file in "status/" there and nothing
// else is looked at. An installed program's data folder cannot be edited by its users, so
// there the user's own file comes first, then the administrator's for every user of the
// computer, then the file shipped in the data folder.
struct WebDataDefPlaces {
    QString dataFolder; // ends in "/": AppDataFolder()
    bool dataFolderWritable = false;
    QString userConfigFolder;   // ends in "/": "rabineku" in XDG_CONFIG_HOME or ~/.config
    QString systemConfigFolder; // ends in "/": /etc/rabineku/
};
QStringList WebDataDefCandidates(const WebDataDefPlaces &places);
// The first candidate that exists, or the data folder's file when none does (so that the
// start-up error names the file the program would have read).
QString WebDataDefPathAmong(const WebDataDefPlaces &places);
// The places of this process: AppDataFolder(), the user's configuration folder, /etc/rabineku/.
WebDataDefPlaces CurrentWebDataDefPlaces();
// The definition file this process reads.
QString WebDataDefPath();
