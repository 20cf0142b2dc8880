/*
 * Answers lookups and text matches against one ini file, and keeps the instance of it that the
 * process shares. The path functions gather the folders, list the candidate files and pick one.
 * GetWebDataDef(path) fills the shared slot, while the overload without a path only hands out what
 * the slot holds, so the loading call has to come first.
 */
#include "web/CWebDataDef.h"

#include "datastore/UserFolders.h"
#include "platform/AppFolder.h"
#include "platform/MessageService.h"
#include "web/WebDataDefNames.h"

#include <QFile>
#include <QFileInfo>

#include <boost/filesystem/operations.hpp>

#include <cstdio>
#include <cstdlib>

namespace {
// Returned by reference, so that loading and releasing change the one pointer itself and not a
// copy.
boost::shared_ptr<CWebDataDef> &Slot()
{
    static boost::shared_ptr<CWebDataDef> slot;
    return slot;
}
} // namespace

CWebDataDef::CWebDataDef(const QString &path)
    : ini_(path)
{
}

QString CWebDataDef::ReadValue(const QString &section, const QString &key) const
{
    return ini_.ReadString(section, key, QString());
}

void CWebDataDef::ReadSectionLines(const QString &section, QStringList *lines) const
{
    if (!lines || !ini_.SectionExists(section))
        return;
    *lines = ini_.ReadSectionLines(section);
}

bool CWebDataDef::ValueEquals(const QString &section, const QString &key,
                              const QString &text) const
{
    // A missing key reads as empty text and so equals an empty text; the section test keeps a
    // missing section from matching in the same way.
    return ini_.SectionExists(section) && ReadValue(section, key) == text;
}

bool CWebDataDef::ContainsValue(const QString &section, const QString &key,
                                const QString &text) const
{
    if (!ini_.SectionExists(section))
        return false;
    const QString value = ReadValue(section, key);
    // Every text contains the empty string, so without the first test a missing key would match
    // any text.
    return !value.isEmpty() && text.contains(value, Qt::CaseSensitive);
}

bool CWebDataDef::HasLine(const QString &section, const QString &text) const
{
    return ini_.ReadSectionLines(section).contains(text, Qt::CaseSensitive);
}

bool CWebDataDef::ContainsLine(const QString &section, const QString &text) const
{
    // The line is looked for inside text, not the reverse: a line "map" matches the text "a map
    // page".
    for (const QString &line : ini_.ReadSectionLines(section))
        if (text.contains(line, Qt::CaseSensitive))
            return true;
    return false;
}

boost::shared_ptr<CWebDataDef> GetWebDataDef(const QString &path)
{
    boost::shared_ptr<CWebDataDef> &slot = Slot();
    if (slot)
        return slot;
    // Throws on a failure other than "not found" (for example a folder without access).
    if (!boost::filesystem::exists(boost::filesystem::path(QFile::encodeName(path).toStdString()))) {
        ShowWarning(QStringLiteral("起動エラー"),
                    QStringLiteral("ファイルを開く事ができませんでした。\n") + QStringLiteral("ファイル名：") + QFileInfo(path).fileName());
        // Exit does not return, so no instance is ever built from a missing file.
        std::fflush(nullptr);
        std::exit(1);
    }
    slot = boost::shared_ptr<CWebDataDef>(new CWebDataDef(path));
    return slot;
}

boost::shared_ptr<CWebDataDef> GetWebDataDef()
{
    return Slot();
}

void ReleaseWebDataDef()
{
    // Drops only the slot's share; a later call with a path loads the file again.
    Slot().reset();
}

QStringList WebDataDefCandidates(const WebDataDefPlaces &places)
{
    // The parts are joined without a separator, hence the rule that each folder ends in "/".
    const QString shipped = places.dataFolder + QStringLiteral("status/") + WebDef::FileName;
    if (places.dataFolderWritable)
        return {shipped};
    return {places.userConfigFolder + WebDef::FileName, places.systemConfigFolder + WebDef::FileName,
            shipped};
}

QString WebDataDefPathAmong(const WebDataDefPlaces &places)
{
    const QStringList candidates = WebDataDefCandidates(places);
    for (const QString &candidate : candidates)
        if (QFileInfo(candidate).isFile())
            return candidate;
    // The shipped file closes both lists, so there is always a last entry.
    return candidates.last();
}

WebDataDefPlaces CurrentWebDataDefPlaces()
{
    WebDataDefPlaces places;
    places.dataFolder = AppDataFolder();
    places.dataFolderWritable = IsWritableFolder(places.dataFolder);
    places.userConfigFolder = UserConfigFolder();
    // The administrator's settings for every user, a configuration file of the package that
    // an upgrade leaves as the administrator edited it.
    places.systemConfigFolder = QStringLiteral("/etc/rabineku/");
    return places;
}

QString WebDataDefPath()
{
    return WebDataDefPathAmong(CurrentWebDataDefPlaces());
}
