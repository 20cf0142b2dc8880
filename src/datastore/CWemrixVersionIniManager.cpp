/*
 * Reads two values from an INI file once, at construction, and builds each label on request from
 * those stored copies, so a later change to the file shows only in a new object.
 */
#include "datastore/CWemrixVersionIniManager.h"

#include "datastore/IniReader.h"
#include "platform/AppFolder.h"

CWemrixVersionIniManager::CWemrixVersionIniManager()
    : CWemrixVersionIniManager(AppDataFolder() + QStringLiteral("chk_verup/version.ini"))
{
}

CWemrixVersionIniManager::CWemrixVersionIniManager(const QString &path)
{
    const IniReader ini(path);
    name_ = ini.ReadString(QStringLiteral("version"), QStringLiteral("name"), QString());
    ver_ = ini.ReadString(QStringLiteral("version"), QStringLiteral("ver"), QString());
    // right(6) returns the whole text when name has fewer than six characters, so an empty name
    // leaves just "年月版" as the Japanese label.
    dataVersion_ = name_.right(6);
}

QString CWemrixVersionIniManager::JapaneseVersionLabel() const
{
    // Missing characters are simply absent: a short name gives a short label.
    return dataVersion_.left(4) + QStringLiteral("年") + dataVersion_.mid(4, 2) + QStringLiteral("月版");
}

QString CWemrixVersionIniManager::EnglishVersionLabel() const
{
    return QStringLiteral("Ver.") + ver_ + QStringLiteral(" Pro");
}

QString CWemrixVersionIniManager::VersionNotice() const
{
    return QStringLiteral("本ツールは") + JapaneseVersionLabel() + QStringLiteral("です。");
}
