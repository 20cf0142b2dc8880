#include "platform/AppError.h"

AppError::AppError(const QString &text) : std::runtime_error(text.toStdString()), text_(text) {}

ConversionError ConversionError::NotANumber(const QString &value, const char *kind)
{
    return ConversionError(QStringLiteral("'%1' is not a valid %2").arg(value, QLatin1String(kind)));
}

IndexError IndexError::OutOfRange(qsizetype index, qsizetype count)
{
    return IndexError(QStringLiteral("List index out of bounds (%1); the list has %2 entries")
                          .arg(index)
                          .arg(count));
}

FileOpenError::FileOpenError(const QString &path, const QString &reason)
    : AppError(QStringLiteral("Cannot open file \"%1\". %2").arg(path, reason)), path_(path)
{
}
