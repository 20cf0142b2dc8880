/*
 * Supplies the data tests with decoded tables and with the word combinations for package searches.
 * Tables are decrypted in memory, so no decoded file is written to the runtime folder. The choice
 * lists are read from the ini files into vectors indexed by cost item, and AllPackageSearches
 * expands them into labelled word lists, taking the loading words from LoadingList. The order in
 * which sections are read is therefore part of the contract between these functions.
 */
#include "RuntimeData.h"

#include "datastore/CEnDecryption.h"
#include "datastore/CIni.h"
#include "datastore/DataFolder.h"
#include "datastore/IniReader.h"
#include "datastore/TextRules.h"

#include <QFile>

#include <gtest/gtest.h>

namespace {
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

QStringList Values(const QString &path, const QString &section)
{
    QStringList list;
    CIni(path).ReadValues(section, list);
    return list;
}
} // namespace

QString RuntimeFolder()
{
    // The ending slash is added when absent, because callers append file names directly.
    QString folder = qEnvironmentVariable("RABINEKU_APP_DIR", QStringLiteral(RABINEKU_DEFAULT_APP_DIR));
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder;
}

QString DecodedTableText(const QString &encodedCode)
{
    const QString dat = RuntimeFolder() + QStringLiteral("dat/");
    const QString name = FindDataFile(encodedCode, dat);
    // A non-fatal check, since a function that returns a value cannot use ASSERT. The failure is
    // recorded and the caller gets an empty text.
    EXPECT_FALSE(name.isEmpty()) << "no table " << encodedCode.toStdString();
    QFile file(dat + name);
    if (name.isEmpty() || !file.open(QIODevice::ReadOnly))
        return QString();
    return DecodeUtf16Le(CEnDecryption::ApplyKeystream(file.readAll()));
}

QStringList DecodedTableLines(const QString &encodedCode)
{
    return CutLines(DecodedTableText(encodedCode));
}

ChoiceLists ReadChoiceLists()
{
    const QString dat = RuntimeFolder() + QStringLiteral("dat/");
    ChoiceLists l;
    l.bugakariItems = IniReader(dat + Q("Himoku_RowSource.ini")).ReadSectionLines(Q("処分費目"));
    const IniReader syubetsu(dat + Q("Syubetsu_RowSource.ini"));
    // The order of the names sets the cost item index: 0, 1 and 2. The package lists below follow
    // the same order.
    for (const char *s : {"鉄筋ｺﾝｸﾘｰﾄ塊", "無筋ｺﾝｸﾘｰﾄ塊", "ｱｽｺﾝ塊"})
        l.bugakariHaul.push_back(syubetsu.ReadSectionLines(Q(s)));
    l.packageItems = IniReader(dat + Q("SPHimoku_RowSource.ini")).ReadSectionLines(Q("処分費目"));
    for (const char *s : {"鉄筋ｺﾝｸﾘｰﾄ殻", "無筋ｺﾝｸﾘｰﾄ殻", "ｱｽﾌｧﾙﾄ殻"}) {
        l.packageHaul.push_back(Values(dat + Q("SPSyubetsu_RowSource.ini"), Q(s)));
        l.debrisWork.push_back(Values(dat + Q("SPGaraHassei_RowSource.ini"), Q(s)));
    }
    // LoadingList relies on this order: lists 0 and 1 serve the first two cost items, 2 and 3 the
    // third.
    for (const char *s : {"ｺﾝｸﾘｰﾄ(無筋･鉄筋)構造物とりこわし", "吹付法面取壊し(ﾓﾙﾀﾙ)", "舗装版破砕",
                          "舗装版破砕積込み(電線共同溝)"})
        l.loading.push_back(Values(dat + Q("SPTsumikomiKubun_RowSource.ini"), Q(s)));
    // The last argument is the fallback when the key is absent.
    l.refuseKind = IniReader(RuntimeFolder() + Q("EncodeResult/SPJinkai_RowSource.ini"))
                       .ReadString(Q("堆積塵芥"), Q("1"), Q("ｺﾝｸﾘｰﾄ塊等の重量物"));
    l.loadClass = Q("ｱｽﾌｧﾙﾄ塊");
    return l;
}

QStringList LoadingList(const ChoiceLists &lists, int c, int w)
{
    int list = -1;
    // Cost items 0 and 1 share their lists. For example c=1, w=1 gives list 1, c=2, w=1 gives list
    // 3, and w=2 gives an empty list.
    if ((c == 0 || c == 1) && (w == 0 || w == 1))
        list = w;
    else if (c == 2 && (w == 0 || w == 1))
        list = 2 + w;
    return list < 0 ? QStringList() : lists.loading[static_cast<size_t>(list)];
}

std::vector<PackageSearch> AllPackageSearches(const ChoiceLists &lists)
{
    std::vector<PackageSearch> out;
    for (size_t c = 0; c < lists.packageHaul.size(); ++c) {
        const QStringList &hauls = lists.packageHaul[c];
        for (int h = 0; h < hauls.size(); ++h) {
            const QString t = hauls[h];
            for (const char *didText : {"無し", "有り"}) {
                const QString did = Q(didText);
                const QString base = QStringLiteral("c%1 h%2 %3").arg(c).arg(h).arg(did);
                // The position of the haul type, not its text, decides which words the search
                // needs.
                switch (h) {
                case 0:
                    // A debris work without a loading list adds no search.
                    for (int w = 0; w < lists.debrisWork[c].size(); ++w)
                        for (const QString &loading : LoadingList(lists, static_cast<int>(c), w))
                            out.push_back({base + QStringLiteral(" w%1 ").arg(w) + loading,
                                           {t, lists.debrisWork[c][w], loading, did}});
                    break;
                case 1:
                    for (const char *carry : {"持込", "貸与"})
                        out.push_back({base + QLatin1Char(' ') + Q(carry),
                                       {t, lists.refuseKind, Q(carry), did}});
                    break;
                case 2:
                    out.push_back({base, {t, did}});
                    break;
                case 3:
                    out.push_back({base, {t, lists.loadClass, did}});
                    break;
                default:
                    break; // the panel makes no search for further haul types
                }
            }
        }
    }
    return out;
}
