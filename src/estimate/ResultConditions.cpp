/*
 * Puts the conditions of a calculation into words and builds from them the head lines, the
 * proposed file name and the title of a results table. DescribeConditions takes the choices and
 * the job site's coordinates and fills a ResultConditions, but leaves its job name empty for the
 * caller to set. The other functions only read that structure, and they treat an empty job name as
 * a case of its own.
 */
#include "estimate/ResultConditions.h"

#include "estimate/CalculationRun.h"
#include "platform/Conversions.h"

namespace {

// Longest district or cost-item text taken into a proposed file name (characters).
constexpr int kNamePartLength = 40;

// Cuts to 40 characters first, then replaces one for one, so the part never grows beyond that.
// Trimming comes last: text of blanks alone gives an empty part, which the caller can leave out.
// For example, " A/B " becomes "A_B".
QString FileNamePart(const QString &text)
{
    QString part;
    for (QChar c : text.left(kNamePartLength)) {
        // Folder separators, the characters Windows refuses in names, and control characters.
        const bool refused = c.unicode() < 0x20 || QStringLiteral("/\\:*?\"<>|").contains(c);
        part += refused ? QLatin1Char('_') : c;
    }
    return part.trimmed();
}

} // namespace

ResultConditions DescribeConditions(const CalcConditions &conditions, const QString &district,
                                    const QString &costItem, double x, double y,
                                    const QString &dataVersion)
{
    ResultConditions d;
    // Every method other than kPackageMethod is worded as 歩掛方式.
    d.method = conditions.method == kPackageMethod ? QStringLiteral("施工パッケージ方式")
                                                   : QStringLiteral("歩掛方式");
    d.district = district;
    d.x = FloatToText(x);
    d.y = FloatToText(y);
    // The conversion writes its two results into these variables; the plane coordinates stay in
    // the conditions beside them.
    double latitude = 0.0;
    double longitude = 0.0;
    CalculationRun::LatitudeLongitude(x, y, latitude, longitude);
    d.latitude = FloatToText(latitude);
    d.longitude = FloatToText(longitude);
    d.costItem = costItem;
    d.haulType = conditions.haulTypeText;
    // PackageHaulTypeChoice sets this, and it is read only when the call answers true. For the
    // other method the call is not made at all, so no further choice is listed.
    PackageFurtherChoice further = PackageFurtherChoice::None;
    if (conditions.method == kPackageMethod &&
        PackageHaulTypeChoice(conditions.haulType, further)) {
        switch (further) {
        case PackageFurtherChoice::DebrisWorkAndLoading:
            d.furtherChoices.append({QStringLiteral("殻発生作業"), conditions.debrisWorkText});
            d.furtherChoices.append({QStringLiteral("積込工法区分"), conditions.loadingText});
            break;
        case PackageFurtherChoice::RefuseAndDumpTruck:
            d.furtherChoices.append({QStringLiteral("塵芥の種類"), conditions.refuseTypeText});
            d.furtherChoices.append({QStringLiteral("ﾀﾞﾝﾌﾟﾄﾗｯｸ"), conditions.dumpTruckBrought
                                                                      ? QStringLiteral("持込")
                                                                      : QStringLiteral("貸与")});
            break;
        case PackageFurtherChoice::LoadClass:
            d.furtherChoices.append({QStringLiteral("積載区分"), conditions.loadClassText});
            break;
        case PackageFurtherChoice::None:
            break;
        }
    }
    // Added under both methods and after the package choices, so the list always ends with the DID
    // line and is never empty.
    d.furtherChoices.append(
        {QStringLiteral("DID区間"), conditions.did ? QStringLiteral("有") : QStringLiteral("無")});
    d.dataVersion = dataVersion;
    return d;
}

QList<std::pair<QString, QString>> ConditionLines(const ResultConditions &c, QDate made)
{
    QList<std::pair<QString, QString>> lines;
    if (!c.jobName.isEmpty())
        lines.append({QStringLiteral("工事名"), c.jobName});
    // The order here is the order in the saved head. Only the job name is left out when empty; the
    // other lines appear even with an empty value.
    lines += QList<std::pair<QString, QString>>{
        {QStringLiteral("作成日"), made.toString(QStringLiteral("yyyy/MM/dd"))},
        {QStringLiteral("データ"), c.dataVersion},
        {QStringLiteral("計算方式"), c.method},
        {QStringLiteral("地区"), c.district},
        {QStringLiteral("X座標"), c.x},
        {QStringLiteral("Y座標"), c.y},
        {QStringLiteral("緯度"), c.latitude},
        {QStringLiteral("経度"), c.longitude},
        {QStringLiteral("処分費目"), c.costItem},
        {QStringLiteral("運搬種別"), c.haulType},
    };
    // These follow the haul type directly because they refine it.
    lines.append(c.furtherChoices);
    return lines;
}

QString ProposedResultFileName(const ResultConditions &c, QDate made, const QString &suffix)
{
    const QString job = FileNamePart(c.jobName);
    // The date is written without separators, since a slash could not stand in a file name. The
    // fallback applies to the cleaned job name, so one of blanks alone also gives 計算結果.
    QStringList parts = {job.isEmpty() ? QStringLiteral("計算結果") : job,
                         made.toString(QStringLiteral("yyyyMMdd"))};
    // Empty parts are skipped so that no two underscores meet: district "A" without a cost item
    // ends the name in "_A" before the suffix.
    for (const QString &text : {c.district, c.costItem}) {
        const QString part = FileNamePart(text);
        if (!part.isEmpty())
            parts.append(part);
    }
    // The dot is added here, so suffix has to come without one.
    return parts.join(QLatin1Char('_')) + QLatin1Char('.') + suffix;
}

QString ResultTitle(const ResultConditions &c)
{
    const QString title = QStringLiteral("計算結果");
    // The separator is a full-width blank, matching the Japanese text around it.
    return c.jobName.isEmpty() ? title : title + QStringLiteral("　") + c.jobName;
}
