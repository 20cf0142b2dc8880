/*
 * Writes a runtime folder from generated content in three steps: the subfolders, the data tables,
 * then the INI files. Tables are encoded as UTF-16LE and passed through the keystream, while INI
 * files are plain UTF-8 with a byte order mark. Every step reports failure as a text, empty
 * meaning success, and the first failure ends the run.
 */
#include "SyntheticData.h"

#include "SyntheticTables.h"

#include "datastore/CEnDecryption.h"
#include "datastore/TextRules.h"
#include "platform/SafeFile.h"

#include <QDir>

namespace {

// Ends every line with CR LF, the last one included; an empty list gives a single line break.
QByteArray Utf16Le(const QStringList &lines)
{
    return EncodeUtf16Le(lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n"));
}

// Passes on the error text of the replacement, empty on success, which the loops below test.
QString Write(const QString &path, const QByteArray &bytes)
{
    return ReplaceFileContents(path, bytes);
}

// toUtf8() adds no byte order mark, so it is put in front here.
QByteArray Utf8WithMark(const QString &text)
{
    return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
}

} // namespace

// Files written before a failure stay in place, so a folder that gave an error may be only partly
// filled.
QString WriteSyntheticRuntime(const QString &folder, const SyntheticSize &size)
{
    const QDir root(folder);
    // The writes below need these folders; mkpath also succeeds when one already exists.
    for (const char *sub : {"dat", "status", "chk_verup", "EncodeResult"})
        if (!root.mkpath(QString::fromLatin1(sub)))
            return QStringLiteral("cannot create %1").arg(root.filePath(QString::fromLatin1(sub)));
    const QString dat = root.filePath(QStringLiteral("dat")) + QLatin1Char('/');

    QStringList siteLines;
    QStringList coordinateLines;
    // Fills both lists in one call, and must come before the array below, which copies them.
    synth::SiteTables(size.sites, siteLines, coordinateLines);
    const std::pair<const char *, QStringList> tables[] = {
        {"EA01_district.txt", synth::DistrictTable()},
        {"EB01_haul_bugakari.txt", synth::LabourHaulTable()},
        {"EC01_site_coordinates.txt", coordinateLines},
        {"ER01_base_price.txt", synth::BasePriceTable()},
        {"ES22_truck_price2.txt", synth::TruckPriceTable2()},
        {"ES24_truck_price1.txt", synth::TruckPriceTable1()},
        {"ESP2_package.txt", synth::PackageTable(size.packages)},
        {"ET02_area_price.txt", synth::AreaPriceTable()},
        {"ET19_sites.txt", siteLines},
    };
    for (const auto &[name, lines] : tables) {
        const QString error = Write(dat + QString::fromLatin1(name), CEnDecryption::ApplyKeystream(Utf16Le(lines)));
        if (!error.isEmpty())
            return error;
    }

    const synth::Choices &k = synth::ShippedChoices();
    // Both cost-item files have this one section, so each passes its choices as a vector of one
    // list; ChoiceListIni pairs sections and lists by index.
    const QStringList costItemSection = {QString::fromUtf8("処分費目")};
    const QString packageItems = synth::ChoiceListIni(costItemSection, {k.packageItems}, false);
    const QString labourItems = synth::ChoiceListIni(costItemSection, {k.labourItems}, false);
    // The last argument of ChoiceListIni selects numbered entries ("1=...") over bare lines, and
    // it differs between files of the same kind.
    const std::pair<QString, QString> inis[] = {
        {dat + QStringLiteral("SyobunjoKikakuSource.ini"), synth::SiteCostItemsIni()},
        {dat + QStringLiteral("DTTankaSuryo.ini"), synth::QuantitiesIni()},
        {dat + QStringLiteral("Himoku_RowSource.ini"), labourItems},
        {dat + QStringLiteral("SPHimoku_RowSource.ini"), packageItems},
        {dat + QStringLiteral("Syubetsu_RowSource.ini"), synth::ChoiceListIni(k.labourSections, k.labourHaul, false)},
        {dat + QStringLiteral("SPSyubetsu_RowSource.ini"), synth::ChoiceListIni(k.packageItems, k.packageHaul, true)},
        {dat + QStringLiteral("SPGaraHassei_RowSource.ini"), synth::ChoiceListIni(k.packageItems, k.debrisWork, true)},
        {dat + QStringLiteral("SPTsumikomiKubun_RowSource.ini"), synth::ChoiceListIni(k.loadingSections, k.loading, true)},
        {root.filePath(QStringLiteral("EncodeResult/SPJinkai_RowSource.ini")), synth::RefuseKindIni()},
        {root.filePath(QStringLiteral("status/WebDataDef.ini")), synth::WebDefinitionIni()},
        {root.filePath(QStringLiteral("chk_verup/version.ini")), synth::VersionIni()},
    };
    for (const auto &[path, text] : inis) {
        const QString error = Write(path, Utf8WithMark(text));
        if (!error.isEmpty())
            return error;
    }
    return QString();
}
