#include "web/MapsApiKey.h"

#include "platform/SafeFile.h"
#include "platform/SystemReason.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

MapsApiKeyStore::MapsApiKeyStore(QString folder)
    : folder_(std::move(folder)) {}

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
    // Opened without following a link in its place (the key would come from wherever the
    // link points) and without waiting on a pipe; only a regular file of the user's own counts.
    const QByteArray path = QFile::encodeName(FilePath());
    const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return QString();
    QString key;
    struct stat info {
    };
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode) && info.st_uid == ::geteuid()) {
        // A key file that others may read (copied in by hand, say) is made the user's alone
        // again: anyone who reads the key can use the map service on the user's account.
        if ((info.st_mode & 077) != 0)
            ::fchmod(fd, info.st_mode & 0700);
        char buffer[256];
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n > 0)
            key = QString::fromUtf8(buffer, static_cast<qsizetype>(n)).trimmed();
    }
    ::close(fd);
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
                             : QStringLiteral("ファイル \"%1\" を削除できません: %2")
                                   .arg(path, SystemReasonInJapanese(file.errorString()));
    }
    if (!IsPlausible(key))
        return QStringLiteral("APIキーの形式が正しくありません。");
    if (!QDir().mkpath(folder_))
        return QStringLiteral("フォルダ \"%1\" を作成できません。").arg(folder_);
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
