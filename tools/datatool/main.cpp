// rabineku-datatool: produces and inspects the encoded tables of the data folder.
//
//   rabineku-datatool encode IN OUT        keystream over a UTF-16LE table file
//   rabineku-datatool decode IN OUT        the same step (the keystream is its own inverse)
//   rabineku-datatool encode-text IN OUT   UTF-8 text file -> UTF-16LE -> encoded
//   rabineku-datatool list DIR             every table code found in DIR, its file and lines
//   rabineku-datatool ini-utf8 IN OUT      UTF-8 INI source -> UTF-8 with byte-order mark
//   rabineku-datatool ini-cp932 IN OUT     UTF-8 INI source -> CP932 without byte-order mark
//   rabineku-datatool synth DIR [--sites N] [--packages M]
//                                          a synthetic runtime folder for benchmarks
//
// The text commands refuse a source that is not valid UTF-8, and ini-cp932 one with a
// character that CP932 cannot hold, rather than shipping a damaged file.

#include "datastore/CEnDecryption.h"
#include "datastore/DataFolder.h"
#include "datastore/IniReader.h"
#include "datastore/TextRules.h"
#include "platform/SafeFile.h"
#include "SyntheticData.h"

#include <QFile>
#include <QString>
#include <QStringDecoder>
#include <QStringList>

#include <cstdio>

namespace {

int Usage()
{
    std::fprintf(stderr,
                 "usage: rabineku-datatool encode IN OUT\n"
                 "       rabineku-datatool decode IN OUT\n"
                 "       rabineku-datatool encode-text IN OUT\n"
                 "       rabineku-datatool list DIR\n"
                 "       rabineku-datatool ini-utf8 IN OUT\n"
                 "       rabineku-datatool ini-cp932 IN OUT\n"
                 "       rabineku-datatool synth DIR [--sites N] [--packages M]\n");
    return 2;
}

bool ReadAll(const QString &path, QByteArray &bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "cannot read %s: %s\n", qPrintable(path), qPrintable(file.errorString()));
        return false;
    }
    bytes = file.readAll();
    return true;
}

bool WriteAll(const QString &path, const QByteArray &bytes)
{
    const QString error = ReplaceFileContents(path, bytes);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return false;
    }
    return true;
}

// Reads a UTF-8 source file (a leading byte-order mark is dropped); false when it cannot be
// read or is not valid UTF-8.
bool ReadUtf8(const QString &path, QString &text)
{
    QByteArray bytes;
    if (!ReadAll(path, bytes))
        return false;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    QStringDecoder decoder(QStringDecoder::Utf8);
    text = decoder.decode(bytes);
    if (decoder.hasError()) {
        std::fprintf(stderr, "%s is not valid UTF-8\n", qPrintable(path));
        return false;
    }
    return true;
}

// CP932 bytes of text; false when a character has no CP932 form.
bool ToCp932(const QString &text, const QString &path, QByteArray &bytes)
{
    bytes = EncodeCp932(text);
    if (DecodeCp932(bytes) != text) {
        std::fprintf(stderr, "%s holds characters that CP932 cannot encode\n", qPrintable(path));
        return false;
    }
    return true;
}

// synth DIR [--sites N] [--packages M]: N >= 1 sites, M >= 0 package blocks.
int Synth(const QStringList &args)
{
    SyntheticSize size;
    for (qsizetype i = 1; i < args.size(); i += 2) {
        bool ok = i + 1 < args.size();
        const int n = ok ? args[i + 1].toInt(&ok) : 0;
        if (ok && args[i] == QLatin1String("--sites") && n >= 1)
            size.sites = n;
        else if (ok && args[i] == QLatin1String("--packages") && n >= 0)
            size.packages = n;
        else {
            std::fprintf(stderr, "synth: bad argument '%s' (--sites N >= 1, --packages M >= 0)\n",
                         qPrintable(args[i]));
            return 2;
        }
    }
    const QString error = WriteSyntheticRuntime(args[0], size);
    if (!error.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}

int List(const QString &dir)
{
    QString folder = dir;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    int found = 0;
    for (const QString &encodedCode : CEnDecryption::EncodedCodes()) {
        const QString plainCode = QLatin1Char('D') + encodedCode.mid(1);
        QString name = FindDataFile(encodedCode, folder);
        bool encoded = true;
        if (name.isEmpty()) {
            name = FindDataFile(plainCode, folder);
            encoded = false;
        }
        if (name.isEmpty())
            continue;
        QByteArray bytes;
        if (!ReadAll(folder + name, bytes))
            return 1;
        if (encoded)
            bytes = CEnDecryption::ApplyKeystream(bytes);
        const qsizetype lines = CutLines(DecodeUtf16Le(bytes)).size();
        std::printf("%s\t%s\t%lld\n", qPrintable(encoded ? encodedCode : plainCode),
                    qPrintable(name), static_cast<long long>(lines));
        ++found;
    }
    if (found == 0) {
        std::fprintf(stderr, "no table found in %s\n", qPrintable(folder));
        return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    IgnoreFileSizeLimitSignal(); // a write beyond ulimit -f fails and is reported instead
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    if (args.size() == 2 && args[0] == QLatin1String("list"))
        return List(args[1]);
    if (args.size() >= 2 && args[0] == QLatin1String("synth"))
        return Synth(args.mid(1));
    if (args.size() != 3)
        return Usage();
    QByteArray bytes;
    if (args[0] == QLatin1String("encode") || args[0] == QLatin1String("decode")) {
        if (!ReadAll(args[1], bytes))
            return 1;
        return WriteAll(args[2], CEnDecryption::ApplyKeystream(bytes)) ? 0 : 1;
    }
    QString text;
    if (args[0] == QLatin1String("encode-text")) {
        if (!ReadUtf8(args[1], text))
            return 1;
        return WriteAll(args[2], CEnDecryption::ApplyKeystream(EncodeUtf16Le(text))) ? 0 : 1;
    }
    if (args[0] == QLatin1String("ini-utf8")) {
        if (!ReadUtf8(args[1], text))
            return 1;
        return WriteAll(args[2], QByteArray("\xEF\xBB\xBF") + text.toUtf8()) ? 0 : 1;
    }
    if (args[0] == QLatin1String("ini-cp932")) {
        if (!ReadUtf8(args[1], text) || !ToCp932(text, args[1], bytes))
            return 1;
        return WriteAll(args[2], bytes) ? 0 : 1;
    }
    return Usage();
}
