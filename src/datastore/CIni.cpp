/*
 * Collects the values of one INI section by walking its keys in order and looking each up by name,
 * appending to the caller's list.
 */
#include "datastore/CIni.h"

#include "datastore/IniReader.h"

void CIni::ReadValues(const QString &section, QStringList &list) const
{
    ReadValues(IniReader(path_), section, list);
}

void CIni::ReadValues(const IniReader &ini, const QString &section, QStringList &list)
{
    if (!ini.SectionExists(section))
        return;
    for (const QString &key : ini.ReadSectionKeys(section))
        list.append(ini.ReadString(section, key, QString()));
}
