#include "datastore/CIni.h"

#include "datastore/IniReader.h"

void CIni::ReadValues(const QString &section, QStringList &list) const
{
    const IniReader ini(path_);
    if (!ini.SectionExists(section))
        return;
    for (const QString &key : ini.ReadSectionKeys(section))
        list.append(ini.ReadString(section, key, QString()));
}
