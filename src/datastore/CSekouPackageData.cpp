/*
 * Holds a comma-separated table of blocks parted by empty lines and serves one chosen package from
 * it. Each line is kept twice under the same index: the half-width copy is searched for the words,
 * the original is split into fields. A successful search replaces the bands, ratios and standard
 * prices together, after which FindBand turns a distance into a band index and BandValue turns
 * that index into a price. The three district prices are set separately and survive a new search.
 */
#include "datastore/CSekouPackageData.h"

#include "datastore/DataFolder.h"
#include "datastore/LoadReport.h"
#include "datastore/TextRules.h"
#include "datastore/UnicodeStrFunc.h"
#include "platform/AppError.h"
#include "platform/Conversions.h"
#include "platform/MessageService.h"

#include <QFileInfo>

namespace {
const QString kBeyondText = QStringLiteral("上限値を超えています");
constexpr double kTableEndKm = 60.0;
constexpr int kPackageRowFields = 15;
constexpr int kBandRowFields = 6; // the upper limit is field 1, the unit price field 5
const QString kPackageLeftOut = QStringLiteral("このパッケージは使用できません。");
const QString kBandLeftOut =
    QStringLiteral("この距離帯に入る処分場には運搬費を付けません。ほかの距離帯は使用します。");

// Reads a package row: its truck class and fields 6 to 14. Answers what is wrong with the
// row, or empty text when it can be used.
QString ReadPackageRow(const QStringList &row, qint32 &truckClass, double (&numbers)[9])
{
    if (row.size() < kPackageRowFields)
        return QStringLiteral("欄が %1 個しかありません (%2 個必要)").arg(row.size()).arg(kPackageRowFields);
    if (!TryTextToInt(row.at(2), truckClass))
        return QStringLiteral("車種区分 \"%1\" が整数ではありません").arg(row.at(2));
    // Field f goes to numbers[f - 6], so field 6 lands in numbers[0] and field 14 in numbers[8]. A
    // failure may leave the array partly filled, so it is usable only when the answer is empty.
    for (int f = 6; f < kPackageRowFields; ++f)
        if (!TryTextToDouble(row.at(f), numbers[f - 6]))
            return QStringLiteral("%1 番目の欄 \"%2\" が数値ではありません").arg(f).arg(row.at(f));
    return QString();
}
} // namespace

CSekouPackageData::CSekouPackageData()
{
    path_ = GetDataFilePath(QStringLiteral("DSP2"));
    if (!ReadTableOrReport(QStringLiteral("DSP2"), Lines))
        return;
    // One flag per line of the file, not per band, so a broken row stays marked as reported when
    // its package is found again.
    lineReported_.assign(static_cast<size_t>(Lines.size()), false);
    halfWidthLines_.reserve(Lines.size());
    for (const QString &line : std::as_const(Lines))
        halfWidthLines_.append(ToHalfWidth(line));
    CheckBlocks();
}

bool CSekouPackageData::IsTitleLine(qsizetype line) const
{
    return !Lines.at(line).isEmpty() && (line == 0 || Lines.at(line - 1).isEmpty());
}

void CSekouPackageData::CheckBlocks() const
{
    // A block is a title line (the first line, or one after an empty line), its package row
    // and its band rows. A table without a single usable package row prices nothing, and a
    // last line shorter than its row needs means the file ends inside a block.
    // The first usable package row settles it: the rest are read when priced.
    bool usable = false;
    for (qsizetype i = 0; i + 1 < Lines.size() && !usable; ++i) {
        qint32 truckClass = 0;
        double numbers[9] = {};
        usable = IsTitleLine(i) && ReadPackageRow(SplitCommaText(Lines.at(i + 1)), truckClass, numbers).isEmpty();
    }
    if (!usable)
        ReportFileProblem(QFileInfo(path_).absoluteFilePath(),
                          QStringLiteral("使用できるパッケージが 1 つもありません "
                                         "(表題の行の次に %1 個の欄のパッケージの行がありません)。")
                              .arg(kPackageRowFields),
                          QStringLiteral("施工パッケージ方式の運搬費は計算できません。"));
    // Empty lines at the end are skipped, so they do not hide a block that was cut short. A file
    // of nothing but empty lines ends with last at -1.
    qsizetype last = Lines.size() - 1;
    while (last >= 0 && Lines.at(last).isEmpty())
        --last;
    if (last < 0)
        return;
    const int lineNumber = static_cast<int>(last + 1);
    const qsizetype fields = SplitCommaText(Lines.at(last)).size();
    // The last filled line is a title, a package row directly under a title, or a band row, and
    // each needs a different number of fields. When last is 0 this first test holds, so last - 1
    // is never used as -1 below.
    if (IsTitleLine(last))
        ReportMalformedLine(path_, lineNumber,
                            QStringLiteral("表題の次にパッケージの行がありません。"
                                           "ファイルが途中で切れている可能性があります"),
                            kPackageLeftOut);
    else if (IsTitleLine(last - 1) && fields < kPackageRowFields)
        ReportShortLastLine(path_, lineNumber, fields, kPackageRowFields, kPackageLeftOut);
    else if (!IsTitleLine(last - 1) && fields < kBandRowFields)
        ReportShortLastLine(path_, lineNumber, fields, kBandRowFields, kBandLeftOut);
}

bool CSekouPackageData::FindPackage(const QString &word1, const QString &word2)
{
    return Find({word1, word2});
}

bool CSekouPackageData::FindPackage(const QString &word1, const QString &word2,
                                    const QString &word3)
{
    return Find({word1, word2, word3});
}

bool CSekouPackageData::FindPackage(const QString &word1, const QString &word2,
                                    const QString &word3, const QString &word4)
{
    return Find({word1, word2, word3, word4});
}

bool CSekouPackageData::Find(const QStringList &words)
{
    // Each word is mapped once; the lines were mapped when the table loaded.
    QStringList halfWidthWords;
    for (const QString &word : words)
        halfWidthWords.append(ToHalfWidth(word));
    // The first matching line decides: if its package cannot be read, the search fails without
    // trying later matches.
    for (qsizetype i = 0; i < halfWidthLines_.size(); ++i)
        if (ContainsHalfWidthForms(halfWidthLines_.at(i), halfWidthWords))
            return TakePackage(static_cast<int>(i));
    QString text = QStringLiteral("施工パッケージのデータから情報の取得に失敗しました。\n\n");
    for (qsizetype k = 0; k < words.size(); ++k)
        text += QStringLiteral("単語%1: %2\n").arg(k + 1).arg(words.at(k));
    text += QStringLiteral("上記の単語を見つける事ができませんでした。");
    ShowErrorMessage(QStringLiteral("単語検索エラー"), text);
    return false;
}

bool CSekouPackageData::TakePackage(int titleLine)
{
    // Everything is read into locals first: a package that cannot be read leaves the one
    // found before in force.
    const int rowLine = titleLine + 1;
    // There is no row to name here, so the report gives the title's own line, counted from 1.
    if (rowLine >= Lines.size()) {
        ReportMalformedLine(path_, titleLine + 1, QStringLiteral("表題の次にパッケージの行がありません"),
                            kPackageLeftOut);
        return false;
    }
    const QStringList row = SplitCommaText(Lines.at(rowLine));
    qint32 truckClass = 0;
    double numbers[9] = {};
    if (const QString problem = ReadPackageRow(row, truckClass, numbers); !problem.isEmpty()) {
        ReportMalformedLine(path_, rowLine + 1, problem, kPackageLeftOut);
        return false;
    }
    // Band rows are taken as written; a row that cannot be used spoils only its own band,
    // when a distance falls in it (FindBand, BandValue).
    QStringList uppers;
    QStringList values;
    std::vector<int> lines;
    // The package row doubles as the first band, with its limit in field 1 and its price in field
    // 5. Further bands follow until an empty line or the end of the table.
    for (int line = rowLine; line < Lines.size() && (line == rowLine || !Lines.at(line).isEmpty());
         ++line) {
        const QStringList fields = line == rowLine ? row : SplitCommaText(Lines.at(line));
        // value() gives empty text for a field the row lacks, which keeps the two text lists and
        // the line numbers equal in length, with one entry per band.
        uppers.append(fields.value(1));
        values.append(fields.value(kBandRowFields - 1));
        lines.push_back(line);
    }
    // Nothing below returns early, so the bands and the figures always belong to the same package.
    BandUpperBounds = uppers;
    BandValues = values;
    bandLines_ = std::move(lines);
    TruckClass = truckClass;
    // The numbers follow the row: ratio and factor for truck, base and area in turn, then the
    // three standard prices in that order. BaseRatio, for example, is field 8.
    TruckRatio = numbers[0];
    TruckFactor = numbers[1];
    BaseRatio = numbers[2];
    BaseFactor = numbers[3];
    AreaRatio = numbers[4];
    AreaFactor = numbers[5];
    TruckStandardPrice = numbers[6];
    BaseStandardPrice = numbers[7];
    AreaStandardPrice = numbers[8];
    ++revision_;
    return true;
}

void CSekouPackageData::SetTruckPrice(double price)
{
    // The revision moves even when the price is the same as before, so a caller comparing
    // revisions computes its figures again.
    TruckPrice = price;
    ++revision_;
}

void CSekouPackageData::SetBasePrice(double price)
{
    BasePrice = price;
    ++revision_;
}

void CSekouPackageData::SetAreaPrice(double price)
{
    AreaPrice = price;
    ++revision_;
}

bool CSekouPackageData::BandUpper(int band, double &upper) const
{
    return TryTextToDouble(BandUpperBounds.at(band), upper);
}

void CSekouPackageData::ReportBand(int band, const QString &problem) const
{
    // Translates the band index into a line of the whole table, since the flags are kept by line.
    const size_t line = static_cast<size_t>(bandLines_.at(static_cast<size_t>(band)));
    if (line < lineReported_.size() && lineReported_[line])
        return;
    if (line < lineReported_.size())
        lineReported_[line] = true;
    ReportMalformedLine(path_, static_cast<int>(line) + 1, problem, kBandLeftOut);
}

int CSekouPackageData::FindBand(double d) const
{
    // Exactly 60 km still goes through the bands.
    if (d > kTableEndKm)
        return -1;
    for (qsizetype i = 0; i < BandUpperBounds.size(); ++i) {
        double upper = 0.0;
        // Limits are inclusive. With limits 0.5, 1.5 and 3.0, a distance of 1.5 gives band 1, 1.6
        // gives band 2 and 3.1 gives -1. If the second limit were not a number, 0.7 would stop at
        // band 1, and nothing is reported until BandValue is asked for it.
        if (!BandUpper(static_cast<int>(i), upper) || upper >= d)
            return static_cast<int>(i);
    }
    return -1;
}

// The band must be an index into the current lists; a caller has to sort out the -1 of FindBand
// first.
std::optional<double> CSekouPackageData::BandValue(int band) const
{
    double upper = 0.0;
    double value = 0.0;
    QString problem;
    // The checks run from the widest fault to the narrowest, so a row gets one message: both
    // fields empty, then the limit, then the price. A good price beside an unreadable limit is
    // still refused.
    if (BandUpperBounds.at(band).isEmpty() && BandValues.at(band).isEmpty())
        problem = QStringLiteral("距離と単価の欄がありません");
    else if (!BandUpper(band, upper))
        problem = QStringLiteral("距離 \"%1\" が数値ではありません").arg(BandUpperBounds.at(band));
    else if (!TryTextToDouble(BandValues.at(band), value))
        problem = BandValues.at(band).isEmpty()
                      ? QStringLiteral("単価の欄がありません")
                      : QStringLiteral("単価 \"%1\" が数値ではありません").arg(BandValues.at(band));
    if (!problem.isEmpty()) {
        ReportBand(band, problem);
        return std::nullopt;
    }
    return value;
}

QString CSekouPackageData::GetBandText(double d) const
{
    const int band = FindBand(d);
    if (band < 0)
        return kBeyondText;
    double upper = 0.0;
    if (!BandUpper(band, upper)) {
        // Called only for its report; the limit has just failed to convert, so it has no price to
        // give.
        BandValue(band); // reports the row
        return QString();
    }
    // The limit is shown as the table writes it, so "3.0" stays "3.0" and is not reformatted as a
    // number.
    return BandUpperBounds.at(band) + QStringLiteral("km以下");
}
