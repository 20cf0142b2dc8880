#include "datastore/CSekouPackageData.h"

#include "datastore/DataFolder.h"
#include "datastore/LoadReport.h"
#include "datastore/TextRules.h"
#include "datastore/UnicodeStrFunc.h"
#include "platform/AppError.h"
#include "platform/Conversions.h"
#include "platform/MessageService.h"

namespace {
const QString kBeyondText = QStringLiteral("上限値を超えています");
constexpr double kTableEndKm = 60.0;
constexpr int kPackageRowFields = 15;
constexpr int kBandRowFields = 6; // the upper limit is field 1, the unit price field 5
} // namespace

CSekouPackageData::CSekouPackageData()
{
    path_ = GetDataFilePath(QStringLiteral("DSP2"));
    try {
        Lines = LoadTableLines(path_);
    } catch (const FileOpenError &error) {
        ReportOpenFailure(error.Text());
        return;
    }
    halfWidthLines_.reserve(Lines.size());
    for (const QString &line : std::as_const(Lines))
        halfWidthLines_.append(ToHalfWidth(line));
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
    if (rowLine >= Lines.size()) {
        ReportMalformedLine(path_, titleLine + 1, QStringLiteral("表題の次にパッケージの行がありません"));
        return false;
    }
    const QStringList row = SplitCommaText(Lines.at(rowLine));
    if (row.size() < kPackageRowFields) {
        ReportMalformedLine(path_, rowLine + 1,
                            QStringLiteral("欄が %1 個しかありません (%2 個必要)")
                                .arg(row.size())
                                .arg(kPackageRowFields));
        return false;
    }
    qint32 truckClass = 0;
    if (!TryTextToInt(row.at(2), truckClass)) {
        ReportMalformedLine(path_, rowLine + 1,
                            QStringLiteral("車種区分 \"%1\" が整数ではありません").arg(row.at(2)));
        return false;
    }
    double numbers[9] = {};
    for (int f = 6; f < kPackageRowFields; ++f) {
        if (!TryTextToDouble(row.at(f), numbers[f - 6])) {
            ReportMalformedLine(path_, rowLine + 1,
                                QStringLiteral("%1 番目の欄 \"%2\" が数値ではありません").arg(f).arg(row.at(f)));
            return false;
        }
    }
    QStringList uppers;
    QStringList values;
    std::vector<double> upperNumbers;
    std::vector<double> valueNumbers;
    for (int line = rowLine; line < Lines.size() && (line == rowLine || !Lines.at(line).isEmpty());
         ++line) {
        const QStringList fields = line == rowLine ? row : SplitCommaText(Lines.at(line));
        double upper = 0.0;
        double value = 0.0;
        QString problem;
        if (fields.size() < kBandRowFields)
            problem = QStringLiteral("距離と単価の欄がありません");
        else if (!TryTextToDouble(fields.at(1), upper))
            problem = QStringLiteral("距離 \"%1\" が数値ではありません").arg(fields.at(1));
        else if (!TryTextToDouble(fields.at(5), value))
            problem = QStringLiteral("単価 \"%1\" が数値ではありません").arg(fields.at(5));
        if (!problem.isEmpty()) {
            ReportMalformedLine(path_, line + 1, problem);
            return false;
        }
        uppers.append(fields.at(1));
        values.append(fields.at(5));
        upperNumbers.push_back(upper);
        valueNumbers.push_back(value);
    }
    bandTexts_.clear();
    for (const QString &upper : std::as_const(uppers))
        bandTexts_.append(upper + QStringLiteral("km以下"));
    BandUpperBounds = uppers;
    BandValues = values;
    bandUppers_ = std::move(upperNumbers);
    bandValues_ = std::move(valueNumbers);
    TruckClass = truckClass;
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

int CSekouPackageData::FindBand(double d) const
{
    if (d > kTableEndKm)
        return -1;
    for (size_t i = 0; i < bandUppers_.size(); ++i)
        if (bandUppers_[i] >= d)
            return static_cast<int>(i);
    return -1;
}

QString CSekouPackageData::GetBandText(double d) const
{
    const int band = FindBand(d);
    return band < 0 ? kBeyondText : bandTexts_.at(band);
}
