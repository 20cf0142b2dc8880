#include "estimate/ReferenceDataCheck.h"

#include "calc/COutputDataManager.h"
#include "datastore/CDistrictUnitPrice.h"
#include "datastore/CEnDecryption.h"
#include "datastore/CSyobunjoList.h"
#include "datastore/Cp932.h"
#include "datastore/DataFolder.h"
#include "datastore/IniReader.h"
#include "datastore/LoadReport.h"
#include "datastore/TextRules.h"
#include "estimate/ConditionModel.h"
#include "platform/Conversions.h"

#include <QFile>
#include <QFileInfo>

namespace {

constexpr int kCostItems = 3;    // the site lists, one per cost item
constexpr int kTruckClasses = 3; // 10 t, 4 t, 2 t
constexpr int kCodesListed = 5;  // site codes named in a message

QString TablePath(const QString &code)
{
    return QFileInfo(GetDataFilePath(code)).absoluteFilePath();
}

void CheckCostItems(COutputDataManager &driver)
{
    const QString path = GetDataFolder() + QStringLiteral("SyobunjoKikakuSource.ini");
    const QString shown = QFileInfo(path).absoluteFilePath();
    if (!QFileInfo(path).isFile()) {
        ReportFileProblem(shown, QStringLiteral("処分費目の一覧のファイルがありません。"),
                          QStringLiteral("処分場の一覧はどれも空になります。"));
        return;
    }
    const QStringList entries = IniReader(path).ReadSectionLines(QStringLiteral("処分費目"));
    if (entries.size() < kCostItems) {
        ReportFileProblem(
            shown,
            QStringLiteral("区分 [処分費目] に %1 行しかありません (処分費目 %2 つ分が必要です)。")
                .arg(entries.size())
                .arg(kCostItems),
            QStringLiteral("行のない処分費目の処分場の一覧は空になります。"));
    }
    const bool siteTableRead = TableFileProblem(QStringLiteral("DT19")).isEmpty();
    QStringList withoutCoordinates;
    int sitesWithoutCoordinates = 0;
    for (int k = 0; k < kCostItems && k < entries.size(); ++k) {
        const CSyobunjoList *list = driver.SiteList(k);
        if (siteTableRead && list->Count() == 0)
            ReportFileProblem(TablePath(QStringLiteral("DT19")),
                              QStringLiteral("処分費目 \"%1\" の処分場が 1 つもありません。")
                                  .arg(BoundedText(entries.at(k))),
                              QStringLiteral("この処分費目では処分場が見つかりません。"));
        for (const QString &code : list->SitesWithoutCoordinates()) {
            if (withoutCoordinates.contains(code))
                continue;
            ++sitesWithoutCoordinates;
            if (withoutCoordinates.size() < kCodesListed)
                withoutCoordinates.append(code);
        }
    }
    if (sitesWithoutCoordinates > 0 && TableFileProblem(QStringLiteral("DC01")).isEmpty()) {
        QStringList codes;
        for (const QString &code : withoutCoordinates)
            codes.append(BoundedText(code));
        ReportFileProblem(
            TablePath(QStringLiteral("DC01")),
            QStringLiteral("%1 か所の処分場に使用できる座標がありません (%2%3)。")
                .arg(sitesWithoutCoordinates)
                .arg(codes.join(QStringLiteral("、")),
                     sitesWithoutCoordinates > codes.size() ? QStringLiteral(" ほか") : QString()),
            QStringLiteral("これらの処分場は距離を測れないため一覧に出ません。"));
    }
}

void CheckTruckPrices(const QString &code, const QStringList &prices)
{
    if (!TableFileProblem(code).isEmpty())
        return; // reported by the loader
    if (prices.size() < kTruckClasses) {
        ReportFileProblem(
            TablePath(code),
            QStringLiteral("車種 10t・4t・2t の単価 %1 件が必要ですが、%2 件しかありません。")
                .arg(kTruckClasses)
                .arg(prices.size()),
            QStringLiteral(
                "表が途中で切れている可能性があります。ない車種の運搬費は計算できません。"));
        return;
    }
    for (int i = 0; i < kTruckClasses; ++i) {
        double value = 0.0;
        if (!TryTextToDouble(prices.at(i), value))
            ReportMalformedLine(
                TablePath(code), i + 2,
                QStringLiteral("単価 \"%1\" が数値ではありません").arg(BoundedText(prices.at(i))),
                QStringLiteral("この車種の運搬費は計算できません。"));
    }
}

// The district list and the area prices, one per district in the same order.
void CheckDistricts(const CDistrictUnitPrice &prices, const QStringList &districts)
{
    if (districts.isEmpty())
        ReportFileProblem(TablePath(QStringLiteral("DA01")),
                          QStringLiteral("見出しの行のほかに地区が 1 つもありません。"),
                          QStringLiteral("地区を選べないため計算できません。"));
    if (!TableFileProblem(QStringLiteral("DT02")).isEmpty())
        return; // reported by the loader
    if (!districts.isEmpty() && prices.AreaPriceCount() != districts.size())
        ReportFileProblem(
            TablePath(QStringLiteral("DT02")),
            QStringLiteral("地区別単価が %1 件ありますが、地区の一覧 (DA01) は %2 地区です。")
                .arg(prices.AreaPriceCount())
                .arg(districts.size()),
            QStringLiteral(
                "地区と単価の対応が正しくない可能性があります。単価のない地区は計算できません。"));
    const QStringList &areaPrices = prices.AreaPriceList();
    for (qsizetype i = 0; i < areaPrices.size(); ++i) {
        double value = 0.0;
        if (!TryTextToDouble(areaPrices.at(i), value))
            ReportMalformedLine(
                TablePath(QStringLiteral("DT02")), static_cast<int>(i + 2), // after the header
                QStringLiteral("単価 \"%1\" が数値ではありません").arg(BoundedText(areaPrices.at(i))),
                QStringLiteral("この地区の運搬費は計算できません。"));
    }
}

// Every table ends with a line break after its last line. One that does not was cut short,
// and its last value may be a fragment of the real one (a base price 22100 read as 221), which
// nothing else would show: its line still has every field it needs.
void CheckTableEnds()
{
    for (const QString &encodedCode : CEnDecryption::EncodedCodes()) {
        const QString code = QLatin1Char('D') + encodedCode.mid(1);
        if (!TableFileProblem(code).isEmpty())
            continue; // reported by the loader
        QFile file(GetDataFilePath(code));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString problem = TableEndProblem(file.readAll());
        if (!problem.isEmpty())
            ReportFileProblem(TablePath(code), problem,
                              QStringLiteral("ファイルが途中で切れている可能性があります。"
                                             "最後の行の値は欠けているおそれがあり、それを使う金額は正しくない場合があります。"));
    }
}

// A section or key written twice is read from its first occurrence only: the later value,
// perhaps the one meant, is never used, and nothing else would show it.
void CheckRepeats(const QString &path, const IniReader &ini)
{
    const std::vector<IniReader::Repeat> repeats = ini.Repeats();
    if (repeats.empty())
        return;
    QStringList listed;
    for (const IniReader::Repeat &r : repeats) {
        const QString what = r.key.isEmpty()
                                 ? QStringLiteral("区分 [%1]").arg(BoundedText(r.section))
                                 : QStringLiteral("区分 [%1] のキー \"%2\"").arg(BoundedText(r.section), BoundedText(r.key));
        listed.append(QStringLiteral("%1 行目の%2 (最初は %3 行目)").arg(r.line).arg(what).arg(r.firstLine));
    }
    const qsizetype more = ini.RepeatCount() - static_cast<qsizetype>(repeats.size());
    ReportFileProblem(QFileInfo(path).absoluteFilePath(),
                      QStringLiteral("同じ名前の区分またはキーが %1 か所で重複しています: %2%3。")
                          .arg(ini.RepeatCount())
                          .arg(listed.join(QStringLiteral("、")), more > 0 ? QStringLiteral(" ほか") : QString()),
                      QStringLiteral("重複した区分とキーは最初のものだけが使われ、後のものは読まれません。"));
}

// An INI file without a byte-order mark is read in CP932: a byte that begins no CP932
// character (the file saved in another encoding, or damaged) becomes a stray character in a
// list or message; the report names the byte and where it is.
void CheckLegacyCodePage(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF") || bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return; // read by its mark
    const qsizetype at = FirstNonCp932Byte(bytes);
    if (at < 0)
        return;
    ReportFileProblem(QFileInfo(path).absoluteFilePath(),
                      QStringLiteral("%1 バイト目のバイト 0x%2 は CP932 (シフト JIS) の文字として読めません。")
                          .arg(at + 1)
                          .arg(static_cast<unsigned char>(bytes[at]), 2, 16, QLatin1Char('0')),
                      QStringLiteral("ここは「・」として読まれます。ファイルの文字コードを確かめてください。"));
}

// The INI files of the data folder, the refuse kinds and the labour-productivity haul table.
void CheckIniRepeats()
{
    const QString data = GetDataFolder();
    for (const char *name : {"SyobunjoKikakuSource.ini", "DTTankaSuryo.ini", "Himoku_RowSource.ini",
                             "Syubetsu_RowSource.ini", "SPHimoku_RowSource.ini", "SPSyubetsu_RowSource.ini",
                             "SPGaraHassei_RowSource.ini", "SPTsumikomiKubun_RowSource.ini"}) {
        const QString path = data + QLatin1String(name);
        CheckRepeats(path, IniReader(path));
        CheckLegacyCodePage(path);
    }
    const QString refuseKinds = RefuseTypeFilePath(RefuseTypeFolder());
    CheckRepeats(refuseKinds, IniReader(refuseKinds));
    if (TableFileProblem(QStringLiteral("DB01")).isEmpty()) {
        const QString haulTable = GetDataFilePath(QStringLiteral("DB01"));
        CheckRepeats(haulTable, IniReader(haulTable, IniEncoding::Utf16Le));
    }
}

} // namespace

void ReportReferenceDataProblems(COutputDataManager &driver, const QStringList &districts)
{
    CheckTableEnds();
    CheckIniRepeats();
    CheckCostItems(driver);
    const CDistrictUnitPrice &prices = driver.DistrictPrices();
    CheckDistricts(prices, districts);
    CheckTruckPrices(QStringLiteral("DS24"), prices.TruckPriceList1());
    CheckTruckPrices(QStringLiteral("DS22"), prices.TruckPriceList2());
}

QString IncompletePricesText(const COutputDataManager &driver)
{
    const QString reason = driver.MissingPriceReason();
    if (reason.isEmpty())
        return QString();
    return QStringLiteral("価格が不完全です: %1\n運搬費と合計は空欄です。").arg(reason);
}

QString EstimateSaveRefusal(const COutputDataManager &driver)
{
    const QString reason = driver.MissingPriceReason();
    if (reason.isEmpty())
        return QString();
    return QStringLiteral("価格が不完全なため、見積を保存できません。\n%1").arg(reason);
}
