#include "web/MapsApiKey.h"

#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {
const QLatin1String KeyFileName("maps-api-key");
constexpr QFileDevice::Permissions OwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;

// A JavaScript string literal of text (JSON), whatever characters it holds.
QString JsString(const QString &text)
{
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}
} // namespace

MapsApiKeyStore::MapsApiKeyStore(QString folder) : folder_(std::move(folder)) {}

QString MapsApiKeyStore::DefaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/rabineku");
}

QString MapsApiKeyStore::FilePath() const
{
    return folder_ + QLatin1Char('/') + KeyFileName;
}

QString MapsApiKeyStore::Read() const
{
    QFile file(FilePath());
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    const QString key = QString::fromUtf8(file.read(256)).trimmed();
    return IsPlausible(key) ? key : QString();
}

QString MapsApiKeyStore::Store(const QString &key) const
{
    const QString path = FilePath();
    if (IsWriteProtected(path))
        return WriteProtectedText(path);
    if (key.isEmpty()) {
        const QFileInfo info(path);
        if (!info.exists() && !info.isSymLink())
            return QString();
        QFile file(path);
        return file.remove() ? QString()
                             : QStringLiteral("Cannot delete file \"%1\". %2").arg(path, file.errorString());
    }
    if (!IsPlausible(key))
        return QStringLiteral("APIキーの形式が正しくありません。");
    if (!QDir().mkpath(folder_))
        return QStringLiteral("Cannot create folder \"%1\".").arg(folder_);
    QFile::setPermissions(folder_, OwnerOnly | QFileDevice::ExeOwner);
    return ReplaceFileContents(path, key.toUtf8() + '\n', NewFileAccess::OwnerOnly);
}

bool MapsApiKeyStore::IsPlausible(const QString &key)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Za-z0-9_-]{20,100}")));
    return pattern.match(key).hasMatch();
}

QString MapsKeyScript(const QString &key, const QString &pageUrl)
{
    if (!MapsApiKeyStore::IsPlausible(key))
        return QStringLiteral("/* no map key */");
    // The address as the page's decodeURI(location.href) gives it, without query and fragment.
    const QUrl url(pageUrl);
    const QString page = url.scheme() + QStringLiteral("://") + url.authority(QUrl::PrettyDecoded) +
                         url.path(QUrl::FullyDecoded);
    return QStringLiteral("(function () {\n"
                          "  var here = decodeURI(String(location.href).split(/[?#]/)[0]);\n"
                          "  if (here !== %1) return;\n"
                          "  Object.defineProperty(window, 'rabinekuMapsKey', {value: %2});\n"
                          "})();")
        .arg(JsString(page), JsString(key));
}
