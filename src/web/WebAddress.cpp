#include "web/WebAddress.h"

#include "platform/AppFolder.h"
#include "platform/MessageService.h"

#include <QUrl>

QString ResolveWebAddress(const QString &value)
{
    if (value.isEmpty() || value.contains(QLatin1String("://")) || value.startsWith(QLatin1String("javascript:"), Qt::CaseInsensitive) || value.startsWith(QLatin1String("about:"), Qt::CaseInsensitive))
        return value;
    // A value without scheme names a file of the program's data folder, and only there: a
    // setting such as "../../etc/passwd" must not make the program show a file elsewhere.
    QString path;
    if (!ResolveInsideAppDataFolder(value, path))
        return QString();
    return QUrl::fromLocalFile(path).toString();
}

QString ResolveWebAddressOrWarn(const QString &value)
{
    const QString address = ResolveWebAddress(value);
    if (address.isEmpty() && !value.isEmpty())
        ShowWarning(ExecutableFileName(),
                    QStringLiteral("Web定義の値 \"%1\" はプログラムのデータフォルダの外を指すため開きません。").arg(value));
    return address;
}
