#include "datastore/CEnDecryption.h"

#include "datastore/DataFolder.h"

#include <QFile>
#include <QFileInfo>

namespace {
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
        QStringLiteral("EA01"), QStringLiteral("EB01"), QStringLiteral("ET02"),
        QStringLiteral("ES24"), QStringLiteral("ER01"), QStringLiteral("ES22"),
        QStringLiteral("ESP2"), QStringLiteral("ET19"), QStringLiteral("EC01"),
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
    const QString decodedPath = encoded.absolutePath() + QLatin1Char('/') + QLatin1Char('D')
        + encoded.fileName().mid(1);
    decoded_.append(decodedPath);

    QFile out(decodedPath);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return; // the loader then finds the table missing
    QFile in(path);
    if (!in.open(QIODevice::ReadOnly))
        return; // the decoded file stays empty
    out.write(ApplyKeystream(in.readAll()));
}

void CEnDecryption::DeleteDecodedFiles()
{
    for (const QString &path : decoded_)
        QFile::remove(path);
}
