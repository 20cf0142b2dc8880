/*
 * Builds the Japanese texts of the program's errors. A file-open failure sends its system reason
 * through a table search that swaps known wordings for Japanese ones, and the result becomes part
 * of the message. The other factories fill their values into a fixed sentence.
 */
#include "platform/AppError.h"
#include "platform/SystemReason.h"

#include <cerrno>
#include <cstring>

namespace {

struct Reason {
    int errorNumber;    // the C library's reason, compared through strerror
    const char *qtText; // Qt's own English wording of the same reason, or nullptr
    const char16_t *japanese;
};

const Reason kReasons[] = {
    {EISDIR, "file to open is a directory", u"同じ名前のフォルダがあります"},
    {EACCES, "Access is denied.", u"アクセスが拒否されました (書き込みの権限がないか、読み取り専用です)"},
    {EPERM, nullptr, u"操作が許可されていません"},
    {ENOSPC, nullptr, u"ディスクの空き容量が足りません"},
    {EDQUOT, nullptr, u"ディスクの使用量の上限を超えています"},
    {EFBIG, nullptr, u"ファイルが大きすぎます"},
    {EROFS, nullptr, u"読み取り専用のファイルシステムです"},
    {ENOENT, nullptr, u"ファイルまたはフォルダが見つかりません"},
    {ENOTDIR, nullptr, u"パスの途中がフォルダではありません"},
    {ELOOP, nullptr, u"シンボリックリンクをたどれません"},
    {EIO, nullptr, u"入出力エラーが発生しました"},
};

} // namespace

QString SystemReasonInJapanese(const QString &reason)
{
    const QString trimmed = reason.trimmed();
    // The first match wins. strerror is asked during each search, so the comparison follows the C
    // library's current wording; for EACCES, either that or Qt's own text leads to the same
    // Japanese sentence.
    for (const Reason &r : kReasons) {
        if (trimmed.compare(QString::fromLocal8Bit(std::strerror(r.errorNumber)), Qt::CaseInsensitive) == 0 || (r.qtText && trimmed.compare(QLatin1String(r.qtText), Qt::CaseInsensitive) == 0))
            return QString::fromUtf16(r.japanese);
    }
    // A reason not in the table is still shown, in its own wording.
    return trimmed;
}

AppError::AppError(const QString &text)
    : std::runtime_error(text.toStdString()), text_(text) {}

ConversionError ConversionError::NotANumber(const QString &value, const char *kind)
{
    // Only this exact kind gives the integer wording; any other text gives the one for numbers.
    // The two-argument arg below fills both places in one pass, so a value that itself contains %2
    // stays as typed.
    const bool integer = std::strcmp(kind, "integer value") == 0;
    return ConversionError(QStringLiteral("\"%1\" は正しい%2ではありません。")
                               .arg(value, integer ? QStringLiteral("整数") : QStringLiteral("数値")));
}

IndexError IndexError::OutOfRange(qsizetype index, qsizetype count)
{
    return IndexError(QStringLiteral("一覧の範囲外の番号 %1 を読もうとしました (項目は %2 個です)。")
                          .arg(index)
                          .arg(count));
}

FileOpenError::FileOpenError(const QString &path, const QString &reason)
    : AppError(QStringLiteral("ファイル \"%1\" を開けません: %2").arg(path, SystemReasonInJapanese(reason))), path_(path)
{
}
