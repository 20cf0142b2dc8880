#include "estimate/InitialDistrict.h"

#include "datastore/IniReader.h"
#include "datastore/TextRules.h"
#include "datastore/UserFolders.h"
#include "platform/AppFolder.h"
#include "platform/SafeFile.h"

#include <QFile>
#include <QFileInfo>
#include <QStringEncoder>

namespace {

const QString kSection = QStringLiteral("ラビネク");
const QString kKey = QStringLiteral("地区");

enum class FileEncoding { Cp932,
                          Utf8Bom,
                          Utf16LeBom,
                          Utf16BeBom };

FileEncoding DetectEncoding(const QByteArray &b)
{
    auto at = [&](qsizetype i) { return static_cast<unsigned char>(b.at(i)); };
    if (b.size() >= 3 && at(0) == 0xEF && at(1) == 0xBB && at(2) == 0xBF)
        return FileEncoding::Utf8Bom;
    if (b.size() >= 2 && at(0) == 0xFF && at(1) == 0xFE)
        return FileEncoding::Utf16LeBom;
    if (b.size() >= 2 && at(0) == 0xFE && at(1) == 0xFF)
        return FileEncoding::Utf16BeBom;
    return FileEncoding::Cp932;
}

QByteArray Encode(const QString &text, FileEncoding encoding)
{
    switch (encoding) {
    case FileEncoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case FileEncoding::Utf16LeBom:
        return QByteArray("\xFF\xFE") + EncodeUtf16Le(text);
    case FileEncoding::Utf16BeBom: {
        QStringEncoder enc(QStringEncoder::Utf16BE);
        return QByteArray("\xFE\xFF") + QByteArray(enc(text));
    }
    case FileEncoding::Cp932:
        break;
    }
    return EncodeCp932(text);
}

// The whole file as text, with the key set in the first section of that name.
QString Rewrite(const IniReader &ini, const QString &name)
{
    QString out;
    bool written = false;
    bool firstOfName = true;
    for (const QString &section : ini.SectionNames()) {
        out += QLatin1Char('[') + section + QStringLiteral("]\r\n");
        // Reads reach only the first section of a name; a repeated one is written back empty.
        const bool target = section.compare(kSection, Qt::CaseInsensitive) == 0;
        const bool reachable = !target || firstOfName;
        if (target)
            firstOfName = false;
        QStringList lines = reachable ? ini.ReadSectionLines(section) : QStringList();
        const QStringList keys = reachable ? ini.ReadSectionKeys(section) : QStringList();
        if (target && reachable) {
            bool replaced = false;
            for (qsizetype i = 0; i < keys.size(); ++i) {
                if (!replaced && keys[i].compare(kKey, Qt::CaseInsensitive) == 0) {
                    lines[i] = keys[i] + QLatin1Char('=') + name;
                    replaced = true;
                }
            }
            if (!replaced)
                lines.append(kKey + QLatin1Char('=') + name);
            written = true;
        }
        for (const QString &line : lines)
            out += line + QStringLiteral("\r\n");
        out += QStringLiteral("\r\n");
    }
    if (!written)
        out += QLatin1Char('[') + kSection + QStringLiteral("]\r\n") + kKey + QLatin1Char('=') + name + QStringLiteral("\r\n");
    return out;
}

} // namespace

QString InitialDistrictFilePath()
{
    if (IsWritableFolder(AppDataFolder()))
        return DataFolderInitialDistrictFilePath();
    return UserConfigFolder() + QStringLiteral("F_chiku.ini");
}

QString DataFolderInitialDistrictFilePath()
{
    return AppDataFolder() + QStringLiteral("F_chiku.ini");
}

int InitialDistrictIndex(const QStringList &districts)
{
    constexpr int kFourthDistrict = 3;
    // The user's own choice first; in a folder the user cannot write, the data folder's
    // file is the default an administrator may have left there.
    QString saved;
    bool found = false;
    QStringList paths{InitialDistrictFilePath()};
    if (paths.front() != DataFolderInitialDistrictFilePath())
        paths.append(DataFolderInitialDistrictFilePath());
    for (const QString &path : std::as_const(paths)) {
        if (!QFileInfo::exists(path))
            continue;
        const IniReader ini(path);
        if (paths.size() > 1 && !ini.ReadSectionKeys(kSection).contains(kKey, Qt::CaseInsensitive))
            continue; // the user's file without a choice: the next one decides
        saved = ini.ReadString(kSection, kKey, QString());
        found = true;
        break;
    }
    if (!found)
        return kFourthDistrict;
    for (qsizetype i = 0; i < districts.size(); ++i)
        if (districts[i].compare(saved, Qt::CaseInsensitive) == 0)
            return static_cast<int>(i);
    return kFourthDistrict;
}

QString SaveInitialDistrict(const QString &name)
{
    const QString path = InitialDistrictFilePath();
    QString source = path;
    if (path != DataFolderInitialDistrictFilePath()) {
        // The user's file lives in the user's configuration folder; the first one starts as
        // a copy of the data folder's (its other keys and encoding kept).
        QString error;
        if (!MakePrivateFolder(UserConfigFolder(), error))
            return QStringLiteral("Cannot create file \"%1\". %2").arg(path, error);
        if (!QFileInfo::exists(path) && QFileInfo::exists(DataFolderInitialDistrictFilePath()))
            source = DataFolderInitialDistrictFilePath();
    }
    QFileInfo info(path);
    FileEncoding encoding = FileEncoding::Cp932;
    QString text;
    if (info.exists()) {
        // The read-only attribute refuses the save, for every user.
        if (!(QFile::permissions(path) & QFileDevice::WriteOwner))
            return QStringLiteral("Cannot create file \"%1\". Access is denied.").arg(path);
    }
    if (QFileInfo::exists(source)) {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            return QStringLiteral("Cannot open file \"%1\". %2").arg(source, file.errorString());
        const QByteArray bytes = file.readAll();
        encoding = DetectEncoding(bytes);
        text = Rewrite(IniReader::FromText(DecodeIniBytes(bytes)), name);
    } else {
        text = Rewrite(IniReader::FromText(QString()), name);
    }
    // Every write and the flush are checked before the new file takes the old one's place.
    return ReplaceFileContents(path, Encode(text, encoding));
}
