// Checks of the shipped sample data in the built runtime folder, made with the data-folder
// helpers alone: formats, encodings, consistency between the files, and plausibility.

#include "RuntimeData.h"

#include "datastore/CEnDecryption.h"
#include "datastore/DataFolder.h"
#include "datastore/IniReader.h"
#include "datastore/TextRules.h"
#include "datastore/UnicodeStrFunc.h"
#include "platform/AppFolder.h"
#include "platform/Conversions.h"
#include "web/CWebDataDef.h"
#include "web/SurveyLatLon.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QUrl>

#include <gtest/gtest.h>

#include <cmath>
#include <map>

namespace {
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

std::string S(const QString &text)
{
    return text.toStdString();
}

// A file that cannot be opened records a failure and yields an empty array, so the calling test
// goes on and its own checks see no content.
QByteArray FileBytes(const QString &path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << S(path);
    return file.readAll();
}

// EXPECT is used because ASSERT needs a function that returns void. After a bad number the test is
// already marked as failed but goes on with the value returned here.
double Num(const QString &text)
{
    double v = 0;
    EXPECT_TRUE(TryTextToDouble(text, v)) << "not a number: " << S(text);
    return v;
}

int Int(const QString &text)
{
    qint32 v = 0;
    EXPECT_TRUE(TryTextToInt(text, v)) << "not an integer: " << S(text);
    return v;
}

// The list is taken by value, so the caller's lines stay whole. An empty list is returned as it
// is, because removeFirst must not be called on one.
QStringList WithoutHeader(QStringList lines)
{
    if (!lines.isEmpty())
        lines.removeFirst();
    return lines;
}

// One site line of the site table, with the coordinates of its code.
struct Site {
    // The code is kept in the letter case of the site table, which the search for a case-only
    // difference relies on.
    QString code;
    QString costItems;
    // The fee stays text because an empty fee is allowed and must be told apart from zero.
    QString fee;
    // Zero lies outside the X range that the area test accepts, at most -85000, so a site left
    // without coordinates fails there as well.
    double x = 0;
    double y = 0;
};

const QString kDat = QStringLiteral("dat/");
// The order counts: the choice list test pairs these entries by index with the package cost items.
const QStringList kCostItemEntries = {Q("鉄筋ｺﾝｸﾘｰﾄ塊"), Q("無筋ｺﾝｸﾘｰﾄ塊"), Q("ｱｽﾌｧﾙﾄ塊")};

QStringList CostItemEntries()
{
    return IniReader(RuntimeFolder() + kDat + Q("SyobunjoKikakuSource.ini"))
        .ReadSectionLines(Q("処分費目"));
}

// Site lines (22 fields or more) of the site table whose cost-item field holds an entry.
std::vector<Site> SiteLines()
{
    // The key is in capitals because a site and its coordinate line may spell the code in
    // different letter case.
    std::map<QString, std::pair<double, double>> coordinates; // code in capitals -> X, Y
    for (const QString &line : WithoutHeader(DecodedTableLines(Q("EC01")))) {
        const QStringList f = SplitCommaText(line);
        // Lines with fewer than four fields are skipped. When a code occurs twice, its first line
        // wins and the numbers of the later one are not even read.
        if (f.size() >= 4 && !coordinates.count(f[1].toUpper()))
            coordinates[f[1].toUpper()] = {Num(f[2]), Num(f[3])};
    }
    std::vector<Site> sites;
    const QStringList entries = CostItemEntries();
    // The header is not removed here. A short header line drops out by its field count, and one of
    // 22 fields because it names no cost item.
    for (const QString &line : DecodedTableLines(Q("ET19"))) {
        const QStringList f = SplitAtCommas(line);
        if (f.size() < 22)
            continue;
        bool any = false;
        for (const QString &entry : entries)
            any = any || ContainsHalfWidth(f[6], entry);
        if (!any)
            continue;
        // Only the three texts are given, so x and y keep their default of 0 until the coordinates
        // are found.
        Site s{f[5], f[6], f[10]};
        const auto it = coordinates.find(f[5].toUpper());
        // A site without coordinates records a failure but stays in the list, so the counts of
        // sites do not shift because of it.
        EXPECT_NE(it, coordinates.end()) << "no coordinates for site " << S(f[5]);
        if (it != coordinates.end()) {
            s.x = it->second.first;
            s.y = it->second.second;
        }
        sites.push_back(s);
    }
    return sites;
}

// The first line of the package table that holds all words (the search of the package table).
int FindTitle(const QStringList &lines, const QStringList &w)
{
    for (int i = 0; i < lines.size(); ++i) {
        // The number of words picks the overload, and anything other than two or three is read as
        // four. A caller must therefore pass two to four words, or an index runs past the end of
        // the list.
        const bool hit = w.size() == 2   ? ContainsAllWords(lines[i], w[0], w[1])
                         : w.size() == 3 ? ContainsAllWords(lines[i], w[0], w[1], w[2])
                                         : ContainsAllWords(lines[i], w[0], w[1], w[2], w[3]);
        if (hit)
            return i;
    }
    // No title holds all the words. Callers must check for -1 before they index the lines.
    return -1;
}

// Wide scanf with two string fields, as the web definitions' patterns are used.
bool ScanTwo(const QString &text, const QString &pattern, QString &a, QString &b)
{
    QStringList fields;
    // On a mismatch a and b are left untouched, so a caller can try the next pattern with the same
    // variables.
    if (!CWebDataDef::ScanFields(text, pattern, 2, &fields))
        return false;
    a = fields.at(0);
    b = fields.at(1);
    return true;
}
} // namespace

TEST(RuntimeFolder, ShipsTheNineTablesEncodedAndNoPlainCopy)
{
    const QString dat = RuntimeFolder() + kDat;
    for (const QString &code : CEnDecryption::EncodedCodes()) {
        SCOPED_TRACE(S(code));
        const QString name = FindDataFile(code, dat);
        // This stops the test when no file is found for the code, since the decoding below would
        // have nothing to work on.
        ASSERT_TRUE(name.startsWith(code)) << S(name);
        const QString text = DecodedTableText(code);
        // Two lines are the least a useful table can have, a header and one line of data.
        EXPECT_GE(CutLines(text).size(), 2);
        // Decoding with the wrong keystream would give stray control characters.
        for (QChar ch : text)
            ASSERT_TRUE(ch.unicode() >= 0x20 || ch == QLatin1Char('\n') || ch == QLatin1Char('\r'))
                << "control character in decoded " << S(name);
        EXPECT_FALSE(text.contains(QChar::ReplacementCharacter));
        // The plain name has D in place of the first letter, so for ET19 the folder must hold no
        // file for DT19.
        const QString plainCode = QLatin1Char('D') + code.mid(1);
        EXPECT_TRUE(FindDataFile(plainCode, dat).isEmpty()) << "plain table " << S(plainCode);
    }
}

TEST(RuntimeFolder, IniFilesCarryAByteOrderMarkExceptOneLegacyFile)
{
    const QString app = RuntimeFolder();
    const QStringList utf8 = {
        kDat + Q("SyobunjoKikakuSource.ini"), kDat + Q("DTTankaSuryo.ini"),
        kDat + Q("Himoku_RowSource.ini"), kDat + Q("Syubetsu_RowSource.ini"),
        kDat + Q("SPHimoku_RowSource.ini"), kDat + Q("SPSyubetsu_RowSource.ini"),
        kDat + Q("SPGaraHassei_RowSource.ini"), Q("status/WebDataDef.ini"),
        Q("chk_verup/version.ini"), Q("EncodeResult/SPJinkai_RowSource.ini")};
    for (const QString &rel : utf8) {
        const QByteArray bytes = FileBytes(app + rel);
        EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF")) << S(rel);
        QStringDecoder decoder(QStringDecoder::Utf8);
        // The text is not used further, but assigning it to a QString is what runs the decoder.
        // Before that, hasError could not report anything about these bytes.
        const QString text = decoder(bytes);
        EXPECT_FALSE(decoder.hasError()) << S(rel);
    }
    // The legacy file: no mark, not UTF-8, and read through the CP932 path to the same items
    // the panel expects.
    const QByteArray legacy = FileBytes(app + kDat + Q("SPTsumikomiKubun_RowSource.ini"));
    EXPECT_FALSE(legacy.startsWith("\xEF\xBB\xBF"));
    QStringDecoder decoder(QStringDecoder::Utf8);
    // As above, the conversion has to take place before hasError is asked, this time with an error
    // as the wanted result.
    const QString asUtf8 = decoder(legacy);
    EXPECT_TRUE(decoder.hasError()) << "the legacy file should not be valid UTF-8";
    const ChoiceLists lists = ReadChoiceLists();
    for (const QStringList &list : lists.loading) {
        ASSERT_FALSE(list.isEmpty());
        for (const QString &item : list)
            EXPECT_TRUE(item.endsWith(Q("積込"))) << S(item);
    }
}

TEST(RuntimeFolder, DistrictListAndPricesAgree)
{
    const QStringList districts = WithoutHeader(DecodedTableLines(Q("EA01")));
    ASSERT_GE(districts.size(), 12);
    // A set drops duplicates, so equal sizes mean that no district is listed twice.
    EXPECT_EQ(QSet<QString>(districts.begin(), districts.end()).size(), districts.size());
    for (const QString &d : districts)
        EXPECT_TRUE(d.endsWith(Q("地区"))) << S(d);

    const QStringList area = WithoutHeader(DecodedTableLines(Q("ET02")));
    // Area prices carry no district name that is checked here. They are matched by count alone, so
    // a line added to one table needs a line in the other.
    ASSERT_EQ(area.size(), districts.size()) << "one area price per district";
    const QStringList base = DecodedTableLines(Q("ER01"));
    // The base price is on the second line, below the header. The check guards the index used
    // next.
    ASSERT_GE(base.size(), 2);
    const int basePrice = Int(base[1]);
    const QStringList truck1 = WithoutHeader(DecodedTableLines(Q("ES24")));
    const QStringList truck2 = WithoutHeader(DecodedTableLines(Q("ES22")));
    // The three lines of each truck table are picked by the index k of the sections below, so the
    // count must be exact.
    ASSERT_EQ(truck1.size(), 3);
    ASSERT_EQ(truck2.size(), 3);

    // Labour-productivity unit price per truck section and district: tens of thousands of
    // yen per day.
    const IniReader quantities(RuntimeFolder() + kDat + Q("DTTankaSuryo.ini"));
    const std::vector<std::pair<const char *, int>> sections = {
        {"ﾀﾞﾝﾌﾟﾄﾗｯｸ10t数量", 0}, {"ﾀﾞﾝﾌﾟﾄﾗｯｸ4t数量", 1}, {"ﾀﾞﾝﾌﾟﾄﾗｯｸ2t数量", 2}, {"ﾀﾞﾝﾌﾟﾄﾗｯｸ10t(路面切削)", 0}};
    for (const auto &[section, k] : sections) {
        const QStringList q = quantities.ReadSectionLines(Q(section));
        // The four lines are the quantities for the base price, the area price and the two truck
        // prices, in that order.
        ASSERT_EQ(q.size(), 4) << section;
        for (const QString &line : q)
            EXPECT_FALSE(line.contains(QLatin1Char('='))) << section;
        for (const QString &a : area) {
            // The area and truck products are each rounded down before they are added. Products of
            // 1.9 and 1.9 add 2, while rounding their sum of 3.8 would give 3. The 64-bit type
            // keeps the products from overflowing an int.
            const long long price = static_cast<long long>(basePrice) * Int(q[0]) + static_cast<long long>(std::floor(Num(a) * Int(q[1]))) + static_cast<long long>(std::floor(Num(truck1[k]) * Num(q[2]))) + static_cast<long long>(std::floor(Num(truck2[k]) * Num(q[3])));
            EXPECT_GE(price, 10000) << section;
            EXPECT_LT(price, 100000) << section;
        }
    }
}

TEST(RuntimeFolder, SitesCoverEveryCostItemWithCoordinatesInTheArea)
{
    // SiteLines picks its sites by the entries in the INI file, so a changed list stops the test
    // before the counts below are judged.
    ASSERT_EQ(CostItemEntries(), kCostItemEntries);
    const std::vector<Site> sites = SiteLines();
    QSet<QString> codes;
    // Codes are gathered in capitals, so several lines for one site, or spellings that differ in
    // case, count once.
    for (const Site &s : sites)
        codes.insert(s.code.toUpper());
    EXPECT_GE(codes.size(), 80);

    for (const QString &entry : kCostItemEntries) {
        int n = 0;
        // A site that accepts several items is counted for each of them, so the three counts may
        // add up to more than the number of sites.
        for (const Site &s : sites)
            n += ContainsHalfWidth(s.costItems, entry) ? 1 : 0;
        EXPECT_GE(n, 30) << S(entry);
    }
    for (const Site &s : sites) {
        // No line stops the loading: the fee is empty or an integer.
        qint32 fee = 0;
        // TryTextToInt also fails on an empty text, hence the separate test for it. The range
        // below is checked only when a fee is given.
        EXPECT_TRUE(s.fee.isEmpty() || TryTextToInt(s.fee, fee)) << S(s.code);
        if (!s.fee.isEmpty()) {
            EXPECT_GE(fee, 500) << S(s.code);
            EXPECT_LE(fee, 20000) << S(s.code);
        }
        // The limits are metres in the survey grid, with X running north and Y east. A site whose
        // coordinates were not found still has X = 0 and fails the upper limit.
        EXPECT_GE(s.x, -245000.0) << S(s.code);
        EXPECT_LE(s.x, -85000.0) << S(s.code);
        EXPECT_GE(s.y, -15000.0) << S(s.code);
        EXPECT_LE(s.y, 85000.0) << S(s.code);
    }

    // From anywhere in the area, every cost item has sites within 60 km.
    for (double x = -245000; x <= -85000; x += 5000) {
        // The grid has a 5 km step and includes both ends: 33 values of X times 21 of Y give 693
        // points, each tried with all three cost items.
        for (double y = -15000; y <= 85000; y += 5000) {
            for (const QString &entry : kCostItemEntries) {
                int near = 0;
                for (const Site &s : sites) {
                    // The distance is the straight line in metres, not the length of a road.
                    if (ContainsHalfWidth(s.costItems, entry) && std::hypot(s.x - x, s.y - y) <= 60000)
                        ++near;
                }
                EXPECT_GE(near, 2) << "X " << x << " Y " << y << " " << S(entry);
            }
        }
    }
}

TEST(RuntimeFolder, SiteTableHoldsTheDeliberateCases)
{
    const QStringList entries = CostItemEntries();
    // Each flag is set by any one line, and all five must be set at the end. Editing the table may
    // move these cases to other lines but must not remove the last of a kind.
    bool twoItems = false, fullWidth = false, emptyFee = false, headerShort = false,
         header22 = false;
    for (const QString &line : DecodedTableLines(Q("ET19"))) {
        const QStringList f = SplitAtCommas(line);
        if (f.size() < 22) {
            headerShort = true;
            continue;
        }
        int accepted = 0;
        // Entries are counted rather than just looked for, because 0, 1 and 2 or more lead to
        // different cases below.
        for (const QString &entry : entries)
            accepted += ContainsHalfWidth(f[6], entry) ? 1 : 0;
        if (accepted == 0) {
            header22 = true; // a line of 22 fields that names no cost item: not a site
            continue;
        }
        twoItems = twoItems || accepted >= 2;
        // If the conversion to half width changes the field, it held full-width characters. Lines
        // without a cost item have already been passed over, so such a site is known to be
        // recognised all the same.
        fullWidth = fullWidth || ToHalfWidth(f[6]) != f[6];
        emptyFee = emptyFee || f[10].isEmpty();
    }
    EXPECT_TRUE(twoItems);
    EXPECT_TRUE(fullWidth) << "a site whose cost items are written in full-width katakana";
    EXPECT_TRUE(emptyFee);
    EXPECT_TRUE(headerShort);
    EXPECT_TRUE(header22);

    // A code whose coordinate line differs only in letter case.
    QSet<QString> coordinateCodes;
    // The codes are kept exactly as written, unlike in SiteLines, which compares them in capitals.
    for (const QString &line : DecodedTableLines(Q("EC01"))) {
        const QStringList f = SplitCommaText(line);
        if (f.size() >= 2)
            coordinateCodes.insert(f[1]);
    }
    bool caseOnly = false;
    // SiteLines reports any site whose code has no coordinate line in either case. A code missing
    // from this set, with no such report, therefore differs from its coordinate line in case
    // alone.
    for (const Site &s : SiteLines())
        caseOnly = caseOnly || !coordinateCodes.contains(s.code);
    EXPECT_TRUE(caseOnly);
}

TEST(RuntimeFolder, HaulTablesHaveRisingBandsUpTo60Km)
{
    const IniReader table = IniReader::FromText(DecodedTableText(Q("EB01")));
    for (const char *name :
         {"直接掘削積込み10t DID無", "直接掘削積込み10t DID有", "10t DID無", "10t DID有", "4t DID無",
          "4t DID有", "2t DID無 機械", "2t DID有 機械", "2t DID無 人力", "2t DID有 人力",
          "切削10t DID無", "切削10t DID有"}) {
        SCOPED_TRACE(name);
        const QStringList lines = table.ReadSectionLines(Q(name));
        ASSERT_GE(lines.size(), 10);
        // The -1 marks that no band has been read yet. The starting value of 0 makes the first
        // band's value have to be positive.
        double lastLower = -1, lastValue = 0;
        for (const QString &line : lines) {
            const QStringList f = SplitCommaText(line);
            ASSERT_GE(f.size(), 2) << S(line);
            const double lower = Num(f[0]);
            const double value = Num(f[1]);
            if (lastLower < 0) {
                EXPECT_EQ(lower, 0.0) << "the first band starts at 0 km";
            }
            // Strictly greater means that a repeated limit fails as well as a falling one. The
            // first band passes because 0 is above -1.
            EXPECT_GT(lower, lastLower);
            EXPECT_GT(value, lastValue) << "values rise with distance";
            lastLower = lower;
            lastValue = value;
        }
        // A line gives the lower limit of its band. The last band must therefore begin below 60
        // km, and no earlier than 40 km, to cover the remaining distance.
        EXPECT_LT(lastLower, 60.0) << "the last band reaches to 60 km";
        EXPECT_GE(lastLower, 40.0);
    }
}

TEST(RuntimeFolder, EveryPanelCombinationFindsItsOwnPackage)
{
    const QStringList lines = DecodedTableLines(Q("ESP2"));
    const ChoiceLists lists = ReadChoiceLists();
    ASSERT_EQ(lists.packageHaul.size(), 3u);
    for (const QStringList &hauls : lists.packageHaul) {
        ASSERT_GE(hauls.size(), 3);
        EXPECT_LE(hauls.size(), 4) << "the panel searches only for the first four haul types";
    }
    const QStringList area = WithoutHeader(DecodedTableLines(Q("ET02")));
    // value(1) gives an empty text when the line is missing. Int then reports a failure, where an
    // index past the end would break the test program.
    const int basePrice = Int(DecodedTableLines(Q("ER01")).value(1));
    const QStringList truck1 = WithoutHeader(DecodedTableLines(Q("ES24")));
    const QStringList truck2 = WithoutHeader(DecodedTableLines(Q("ES22")));

    // A block begins at a filled line that is the first of the table or follows an empty one.
    // Several empty lines in a row do not add blocks: title, row, empty, empty, title counts as 2.
    int blocks = 0;
    for (int i = 0; i < lines.size(); ++i)
        if (!lines[i].isEmpty() && (i == 0 || lines[i - 1].isEmpty()))
            ++blocks;

    const std::vector<PackageSearch> searches = AllPackageSearches(lists);
    // Keyed by line number, so that two combinations ending at the same title are noticed and the
    // earlier one can be named in the message.
    QHash<int, QString> found; // title line -> the combination that found it
    for (const PackageSearch &search : searches) {
        SCOPED_TRACE(S(search.label));
        const int title = FindTitle(lines, search.words);
        ASSERT_GE(title, 0) << "no package for " << S(search.words.join(QLatin1Char('|')));
        // The search looks at every line, so the words could also match a row inside a block. A
        // real title is the first line or follows an empty one.
        EXPECT_TRUE(title == 0 || lines[title - 1].isEmpty()) << "found a row, not a title";
        EXPECT_FALSE(found.contains(title)) << "same package as " << S(found.value(title));
        found.insert(title, search.label);

        // The line below the title is read next, so a title at the very end of the table must stop
        // the test here.
        ASSERT_LT(title + 1, lines.size());
        const QStringList row = SplitCommaText(lines[title + 1]);
        ASSERT_GE(row.size(), 15);
        // The class serves as an index into the truck tables, hence the strict range of 0 to 2.
        const int truckClass = Int(row[2]);
        ASSERT_TRUE(truckClass >= 0 && truckClass <= 2);
        // The array is indexed by field number to keep it in step with the row. Elements 0 to 5
        // are never filled and must not be read.
        double v[15];
        for (int k = 6; k <= 14; ++k)
            v[k] = Num(row[k]);
        // Fields 6, 8 and 10 are percentages of the standard price. What is left up to 100 enters
        // the factor below without correction, so the sum must stay under 100.
        const double ratioSum = v[6] + v[8] + v[10];
        EXPECT_GT(ratioSum, 50.0);
        EXPECT_LT(ratioSum, 100.0);

        // Bands: rising upper limits and prices, up to 60 km, prices in yen per m3.
        double lastUpper = 0, lastPrice = 0;
        // The walk starts again at the row just read and ends at the first empty line or at the
        // end of the table.
        int k = title + 1;
        for (; k < lines.size() && !lines[k].isEmpty(); ++k) {
            const QStringList f = SplitCommaText(lines[k]);
            ASSERT_GE(f.size(), 6);
            const double upper = Num(f[1]);
            const double price = Num(f[5]);
            EXPECT_GT(upper, lastUpper);
            EXPECT_GT(price, lastPrice);
            lastUpper = upper;
            lastPrice = price;
        }
        // The last upper limit must be exactly 60, so that no distance up to 60 km is without a
        // price.
        EXPECT_EQ(lastUpper, 60.0);
        // Field 5 of the first row is the lowest price of the block, because the loop above has
        // shown that prices rise.
        EXPECT_GE(Num(row[5]), 300.0);
        EXPECT_LE(lastPrice, 9999.0) << "below the four-digit rounding";

        // The correction of the standard unit price for every district: a few per cent.
        const double truck = Num(truck1.value(truckClass)) + Num(truck2.value(truckClass));
        for (const QString &a : area) {
            // Each share is multiplied by today's price over the reference price in fields 12 to
            // 14, and the uncovered rest is added unchanged. With shares of 40, 30 and 10 and
            // every price 5 per cent higher, this gives 0.42 + 0.315 + 0.105 + 0.2 = 1.04.
            const double factor = 0.01 * v[6] * truck / v[12] + 0.01 * v[8] * basePrice / v[13] + 0.01 * v[10] * Num(a) / v[14] + (100.0 - ratioSum) / 100.0;
            EXPECT_GT(factor, 1.0);
            EXPECT_LT(factor, 1.06);
        }
    }
    // The map holds one entry per title found. Equality with the number of blocks shows that no
    // package is left which the panel could never reach.
    EXPECT_EQ(static_cast<int>(found.size()), blocks) << "every package belongs to a combination";
    EXPECT_GE(blocks, 40);
}

TEST(RuntimeFolder, ChoiceListsFollowTheirReadingStyles)
{
    const ChoiceLists l = ReadChoiceLists();
    EXPECT_EQ(l.bugakariItems, kCostItemEntries) << "labour-productivity items = site entries";
    ASSERT_EQ(l.packageItems.size(), 3);
    ASSERT_EQ(l.bugakariHaul.size(), 3u);
    EXPECT_EQ(l.bugakariHaul[0].size(), 4);
    EXPECT_EQ(l.bugakariHaul[1].size(), 4);
    EXPECT_EQ(l.bugakariHaul[2].size(), 5);
    for (const QStringList &list : l.bugakariHaul)
        for (const QString &item : list)
            EXPECT_FALSE(item.contains(QLatin1Char('='))) << "a lines file holds plain lines";
    // Pointers let one loop cover both groups of lists without copying them.
    for (const auto *lists : {&l.packageHaul, &l.debrisWork})
        for (const QStringList &list : *lists) {
            ASSERT_FALSE(list.isEmpty());
            for (const QString &item : list)
                EXPECT_FALSE(item.isEmpty()) << "a values file holds key=value lines";
        }
    ASSERT_EQ(l.loading.size(), 4u);
    // The debris works of each cost item name the loading sections the panel picks for them.
    EXPECT_EQ(l.debrisWork[0], l.debrisWork[1]);
    EXPECT_EQ(l.debrisWork[2].size(), 2);
    // The package cost items are the same materials as the site entries, in the same order.
    for (int c = 0; c < 3; ++c) {
        // The two lists spell the materials differently further on, so only the first three
        // characters are compared, index by index.
        EXPECT_EQ(l.packageItems[c].left(3), kCostItemEntries[c].left(3)) << c;
        for (const QString &haul : l.packageHaul[static_cast<size_t>(c)])
            EXPECT_TRUE(haul.contains(l.packageItems[c])) << S(haul);
    }
    EXPECT_EQ(l.refuseKind, Q("ｺﾝｸﾘｰﾄ塊等の重量物"));
}

TEST(RuntimeFolder, WebDefinitionsHaveEverySectionAndWorkingPatterns)
{
    const IniReader web(RuntimeFolder() + Q("status/WebDataDef.ini"));
    // The map is keyed by pointers, so its order is arbitrary and a lookup by text would not work.
    // It is only walked through here.
    const std::map<const char *, std::vector<const char *>> keys = {
        {"URL", {"home", "GoogleMaps", "MieClickMaps", "CyberJapan"}},
        {"javascript", {"calcRoute"}},
        {"URL_click", {"clear", "tenpu", "javascript_void", "koukoku", "denshi_nyuusatu", "gis", "URL_click"}},
        {"CyberJapanLat_set_lat_lon", {"left", "center", "right"}},
        {"MieClickMaps_set_lat_lon", {"left", "center", "right"}},
        {"MieClickMaps_set_x_y", {"left", "center", "right"}},
        {"CyberJapanLat_set_api_lat_lon", {"left", "center"}}};
    // The empty default makes a missing key and a key without a value fail in the same way.
    for (const auto &[section, names] : keys)
        for (const char *key : names)
            EXPECT_FALSE(web.ReadString(Q(section), Q(key), QString()).isEmpty())
                << section << "/" << key;
    EXPECT_TRUE(web.SectionExists(Q("not_show_HP")));
    EXPECT_FALSE(web.ReadSectionLines(Q("not_show_HP")).isEmpty());
    EXPECT_TRUE(web.ReadString(Q("javascript"), Q("calcRoute"), {}).startsWith(Q("javascript:")));

    // An address is put together as left, first value, center, second value, right. A section
    // without a right part simply ends in the second value, as the check of the API address at the
    // end of this test expects.
    auto join = [&](const char *section, const QString &a, const QString &b) {
        return web.ReadString(Q(section), Q("left"), {}) + a + web.ReadString(Q(section), Q("center"), {}) + b + web.ReadString(Q(section), Q("right"), {});
    };
    // Each list of patterns takes its two fields out of a sample of what it is meant for, and
    // the address built from them is one the capture recognises again.
    struct Case {
        const char *section;
        const char *sample;
        const char *first;
        const char *second;
    };
    // The order matters: entries 0 and 2 are used again below as samples for the link fragments.
    const Case cases[] = {
        {"tiliin_get_lat_lon", "https://maps.gsi.go.jp/#16/34.730000/136.508000/&base=std",
         "34.730000", "136.508000"},
        {"tiliin_get_lat_lon", "https://nyusatsu.pref.example/koukyou/map?lat=34.73&lon=136.5",
         "34.73", "136.5"},
        {"MieClickMaps_get_lat_lon", "https://gis.pref.example/map/?lat=34.73&lon=136.508",
         "34.73", "136.508"},
        {"MieClickMaps_get_x_y", "https://gis.pref.example/map/?x=-130000.5&y=30000.25",
         "-130000.5", "30000.25"},
        {"CyberJapanLat_get_lat_lon", "地理院地図\n中心 緯度: 34.730000 経度: 136.508000 標高 12m",
         "34.730000", "136.508000"},
        {"CyberJapanLat_get_lat_lon", "緯度 34.73 / 経度 136.508", "34.73", "136.508"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.sample);
        QString a, b;
        bool scanned = false;
        // The patterns are tried in file order and the first match wins, so a broad pattern placed
        // before a narrow one would decide the result.
        for (const QString &pattern : web.ReadSectionLines(Q(c.section)))
            if (!scanned)
                scanned = ScanTwo(Q(c.sample), pattern, a, b);
        ASSERT_TRUE(scanned);
        EXPECT_EQ(a, Q(c.first));
        EXPECT_EQ(b, Q(c.second));
    }
    // The survey map's text gives coordinates only: a degree-minute-second position is read
    // whole and converted, never as its degrees alone.
    const QStringList surveyLines = web.ReadSectionLines(Q("CyberJapanLat_get_lat_lon"));
    // In the second sample 43/60 + 48/3600 is 0.73, and 30/60 + 28/3600 is 0.5077777778, rounded
    // to ten decimals. The results are compared as text, so trailing zeros count: decimal input
    // keeps its zeros, while the converted value 34.73 has none.
    const struct {
        const char *sample;
        const char *first;
        const char *second;
    } surveyCases[] = {
        {"地理院地図\n中心 緯度: 34.730000 経度: 136.508000 標高 12m", "34.730000", "136.508000"},
        {"地理院地図\n中心 緯度 34度43分48秒 経度 136度30分28秒", "34.73", "136.5077777778"},
    };
    for (const auto &c : surveyCases) {
        SCOPED_TRACE(c.sample);
        const std::optional<SurveyLatLon> position = ScanSurveyLatLon(Q(c.sample), surveyLines);
        ASSERT_TRUE(position.has_value());
        EXPECT_EQ(position->first, Q(c.first));
        EXPECT_EQ(position->second, Q(c.second));
    }
    // One fragment found in the sample link is enough, since the fragments are alternatives.
    bool tiliinLink = false;
    for (const QString &fragment : web.ReadSectionLines(Q("GIS_tiliin")))
        tiliinLink = tiliinLink || Q(cases[0].sample).contains(fragment);
    EXPECT_TRUE(tiliinLink);
    bool prefectureLink = false;
    for (const QString &fragment : web.ReadSectionLines(Q("GIS_MieClickMaps")))
        prefectureLink = prefectureLink || Q(cases[2].sample).contains(fragment);
    EXPECT_TRUE(prefectureLink);

    const QString survey = join("CyberJapanLat_set_lat_lon", Q("34.73"), Q("136.508"));
    EXPECT_TRUE(survey.contains(web.ReadString(Q("URL"), Q("CyberJapan"), {}))) << S(survey);
    // Strict mode rejects an address with illegal characters, where the default mode would quietly
    // repair it.
    EXPECT_TRUE(QUrl(survey, QUrl::StrictMode).isValid()) << S(survey);
    const QString mieClickMaps = web.ReadString(Q("URL"), Q("MieClickMaps"), {});
    for (const char *section : {"MieClickMaps_set_lat_lon", "MieClickMaps_set_x_y"}) {
        const QString address = join(section, Q("1"), Q("2"));
        EXPECT_TRUE(address.contains(mieClickMaps)) << S(address);
        EXPECT_TRUE(QUrl(address, QUrl::StrictMode).isValid()) << S(address);
    }
    const QString api = join("CyberJapanLat_set_api_lat_lon", Q("34.73"), Q("136.508"));
    EXPECT_TRUE(QUrl(api, QUrl::StrictMode).isValid()) << S(api);
    EXPECT_TRUE(api.contains(Q("outputType=xml")) && api.contains(Q("zone=6")))
        << "an XML reply in zone VI";
    // The address must end in the second value, so nothing may follow it from a right part.
    EXPECT_TRUE(api.endsWith(Q("longitude=136.508"))) << S(api);
}

TEST(RuntimeFolder, StartPageIsLocalAndJapanese)
{
    // Nothing configured: the bidding browser opens a page beside the executable, which tells
    // in Japanese which settings to fill in, instead of an unreachable placeholder host.
    const IniReader web(RuntimeFolder() + Q("status/WebDataDef.ini"));
    const QString home = web.ReadString(Q("URL"), Q("home"), {});
    // An address without a scheme is taken as a path below the runtime folder, which is how the
    // page is opened next.
    EXPECT_FALSE(home.contains(Q("://"))) << S(home);
    const QByteArray page = FileBytes(RuntimeFolder() + home);
    ASSERT_FALSE(page.isEmpty()) << S(home);
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString text = decoder(page);
    EXPECT_FALSE(decoder.hasError());
    EXPECT_TRUE(text.contains(Q("<html lang=\"ja\">")));
    EXPECT_TRUE(text.contains(Q("<meta charset=\"utf-8\">")));
    // The page must name the settings file, the keys and the sections literally. Renaming one of
    // them in the INI file calls for a change to the page too.
    for (const char *setting : {"status/WebDataDef.ini", "<code>home</code>", "<code>MieClickMaps</code>",
                                "[not_show_HP]", "[GIS_MieClickMaps]", "入札情報サービス"})
        EXPECT_TRUE(text.contains(Q(setting))) << setting;
    // It reaches no outside host.
    EXPECT_FALSE(text.contains(Q("http://")) || text.contains(Q("https://")) || text.contains(Q("src=")));
}

TEST(RuntimeFolder, VersionNameEndsInTheDataMonth)
{
    const IniReader version(RuntimeFolder() + Q("chk_verup/version.ini"));
    const QString name = version.ReadString(Q("version"), Q("name"), {});
    // The name must end in a year from 2000 to 2099 and a month from 01 to 12: an ending of 202404
    // passes and 202413 does not.
    static const QRegularExpression yyyymm(QStringLiteral("(20\\d\\d)(0[1-9]|1[0-2])$"));
    EXPECT_TRUE(yyyymm.match(name).hasMatch()) << S(name);
    EXPECT_FALSE(version.ReadString(Q("version"), Q("ver"), {}).isEmpty());
}

TEST(RuntimeFolder, InstallLaysOutTheSameTree)
{
    const QString cmake = QStringLiteral(RABINEKU_CMAKE_COMMAND);
    const QString build = QStringLiteral(RABINEKU_BUILD_DIR);
    QTemporaryDir prefix;
    ASSERT_TRUE(prefix.isValid());
    QProcess install;
    // The install step copies from the finished build folder into a temporary prefix, so the
    // machine's own installation is not touched.
    install.start(cmake, {QStringLiteral("--install"), build, QStringLiteral("--prefix"),
                          prefix.path()});
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QString app = RuntimeFolder();
    // The program folder of an installation holds the executables alone; the runtime files
    // lie in the data folder, laid out as in the build's runtime folder.
    const QString programs = prefix.path() + QLatin1Char('/') + QStringLiteral(RABINEKU_INSTALL_APPDIR);
    const QString data = prefix.path() + QLatin1Char('/') + QStringLiteral(RABINEKU_INSTALL_DATADIR);
    int files = 0;
    for (const char *sub : {"dat", "status", "chk_verup", "EncodeResult"}) {
        const QDir dir(app + Q(sub));
        for (const QString &name : dir.entryList(QDir::Files)) {
            const QString rel = Q(sub) + QLatin1Char('/') + name;
            // An installed file that is missing fails twice, once when it cannot be opened and
            // once because its empty content differs from the original.
            EXPECT_EQ(FileBytes(data + QLatin1Char('/') + rel), FileBytes(app + rel))
                << S(rel);
            ++files;
        }
    }
    // The exact count keeps the loop from passing when the folders list nothing, and it must be
    // raised when a runtime file is added.
    EXPECT_EQ(files, 21) << "nine tables and eight INI files in dat, four files beside";
    EXPECT_TRUE(QFile::exists(programs + Q("/rabineku-datatool")));
    EXPECT_TRUE(QFile::exists(programs + Q("/rabineku-calc")));
    // System entries are listed as well, so that broken links and special files also fail the
    // check. Subfolders fail it because they are not files.
    for (const QFileInfo &entry : QDir(programs).entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System))
        EXPECT_TRUE(entry.isFile() && entry.isExecutable()) << S(entry.fileName()) << " is not a program";
    // The installed programs find this data folder.
    EXPECT_EQ(AppDataFolderFor(programs, QStringLiteral(RABINEKU_INSTALL_APPDIR), QStringLiteral(RABINEKU_INSTALL_DATADIR)),
              QDir::cleanPath(data) + QLatin1Char('/'));
}
