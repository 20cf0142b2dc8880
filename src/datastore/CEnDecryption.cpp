#include "datastore/CEnDecryption.h"

#include "datastore/DataFolder.h"
#include "datastore/LoadReport.h"
#include "datastore/SignalCleanup.h"
#include "platform/AppError.h"
#include "platform/SafeFile.h"
#include "platform/SystemReason.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <unistd.h>

namespace {
// A decoded table that cannot be written whole (a full disk, the file-size limit): loading
// stops, naming the write that failed, rather than going on without the table and calling it
// missing.
AppError DecodedWriteError(const QString &decodedPath, const QString &reason)
{
    return AppError(QStringLiteral("表を復号したファイル \"%1\" を書き込めません: %2\n"
                                   "表が欠けたままでは正しい金額を出せないため、データの読み込みを中止します。")
                        .arg(QFileInfo(decodedPath).absoluteFilePath(), SystemReasonInJapanese(reason)));
}

// The keystream: k starts at kStart and before each word moves on by kStep times the word's
// 1-based position, modulo 256; the word's low byte is XORed with k. These two constants are
// a fixed property of the shipped data: every encoded table was made with them.
constexpr unsigned kStart = 0x5A;
constexpr unsigned kStep = 37;
} // namespace

CEnDecryption::~CEnDecryption()
{
    DeleteDecodedFiles();
}

const QStringList &CEnDecryption::EncodedCodes()
{
    static const QStringList codes = {
        QStringLiteral("EA01"),
        QStringLiteral("EB01"),
        QStringLiteral("ET02"),
        QStringLiteral("ES24"),
        QStringLiteral("ER01"),
        QStringLiteral("ES22"),
        QStringLiteral("ESP2"),
        QStringLiteral("ET19"),
        QStringLiteral("EC01"),
    };
    return codes;
}

QByteArray CEnDecryption::ApplyKeystream(const QByteArray &bytes)
{
    QByteArray out = bytes.left(bytes.size() - bytes.size() % 2);
    unsigned k = kStart;
    const qsizetype words = out.size() / 2;
    for (qsizetype i = 1; i <= words; ++i) {
        k = (k + kStep * static_cast<unsigned>(i)) % 256u;
        char &low = out[2 * (i - 1)];
        low = static_cast<char>(static_cast<unsigned char>(low) ^ k);
    }
    return out;
}

void CEnDecryption::DecodeAll()
{
    const QString folder = GetDataFolder();
    for (const QString &code : EncodedCodes())
        DecodeFile(folder + FindDataFile(code, folder));
}

void CEnDecryption::DecodeFile(const QString &path)
{
    const QFileInfo encoded(path);
    if (!encoded.exists() || encoded.isDir())
        return;
    const QString decodedName = QLatin1Char('D') + encoded.fileName().mid(1);
    if (decodedName == encoded.fileName()) {
        // A name that already begins with D would be decoded onto itself and lost.
        ReportFileProblem(path, QStringLiteral("復号した名前が元の名前と同じになります"),
                          QStringLiteral("このファイルは復号せずに読み込みを続けます。"));
        return;
    }
    // Beside the encoded file, or in the user's private folder when the data folder cannot
    // be written.
    const QString folder = DecodedTableFolder().isEmpty() ? encoded.absolutePath() + QLatin1Char('/')
                                                          : DecodedTableFolder();
    const QString decodedPath = folder + decodedName;

    // Created fresh: an old file or a link planted under the decoded name is removed, never
    // written through. Only a file this decoder created is recorded, so only that is deleted.
    SignalCleanup::Register(decodedPath); // before it exists: a signal never leaves it behind
    QString reason;
    const int fd = CreateFreshFile(decodedPath, reason);
    if (fd < 0)
        throw DecodedWriteError(decodedPath, reason);
    decoded_.append(decodedPath);
    QFile in(path);
    bool written = false;
    if (in.open(QIODevice::ReadOnly)) {
        const QByteArray encodedBytes = in.readAll();
        QByteArray decodedBytes = ApplyKeystream(encodedBytes);
        // A lone last byte, half a character, stays in the decoded file as it was, so that
        // the check of the table's end sees the file cut inside a character.
        if (encodedBytes.size() % 2 != 0)
            decodedBytes.append(encodedBytes.back());
        written = WriteAll(fd, decodedBytes, reason);
    }
    const bool closed = ::close(fd) == 0;
    if (!closed && written) {
        written = false;
        reason = SystemReason(errno);
    }
    if (!written || !closed) {
        // A table cut short by a full disk would be read as a fragment. An unreadable encoded
        // file leaves no decoded file either: its loader finds the table missing.
        QFile::remove(decodedPath);
        if (!reason.isEmpty()) // the write failed, not the read
            throw DecodedWriteError(decodedPath, reason);
    }
}

void CEnDecryption::DeleteDecodedFiles()
{
    SignalCleanup::Clear();
    for (const QString &path : decoded_)
        QFile::remove(path);
}
