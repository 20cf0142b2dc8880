/*
 * Finds out which map the user has open and turns what it shows into the texts for the X and Y
 * fields. Capture picks the source by the browser's address, then by a separate window. The
 * prefecture map gives plane coordinates directly, while survey text goes through the pattern scan
 * and then the conversion callback. An empty result means that a message was already shown.
 */
#include "web/CoordinateCapture.h"

#include "platform/Conversions.h"
#include "platform/MessageService.h"
#include "web/BrowserControl.h"
#include "web/CBrowserInterfaceOperate.h"
#include "web/SurveyLatLon.h"
#include "web/WebDataDefNames.h"

#include <QStringList>

CoordinateCapture::CoordinateCapture(BrowserControl *biddingBrowser,
                                     boost::shared_ptr<CWebDataDef> defs,
                                     FindWindowText findWindowText, Convert convert)
    : browser_(biddingBrowser), defs_(std::move(defs)), findWindowText_(std::move(findWindowText)),
      convert_(std::move(convert))
{
}

std::optional<CoordinateCapture::Coordinates> CoordinateCapture::Capture()
{
    const QString address = browser_ ? browser_->LocationURL() : QString();
    // The first match decides: if reading this map fails, the later cases are not tried.
    if (browser_ && defs_ &&
        defs_->ContainsValue(WebDef::SectionURL, WebDef::KeyMieClickMaps, address))
        return FromPrefectureMap();
    if (browser_ && defs_ &&
        defs_->ContainsValue(WebDef::SectionURL, WebDef::KeyCyberJapan, address))
        return FromSurveyText(CBrowserInterfaceOperate(*browser_).GetBodyText());
    // Even an empty window text counts as found and goes to the scan; only nullopt leads on to the
    // warning.
    if (findWindowText_) {
        if (const std::optional<QString> text = findWindowText_())
            return FromSurveyText(*text);
    }
    ShowWarning(QStringLiteral("無効なページ"),
                QStringLiteral("国土地理院か三重クイックマップスの地図が表示されている状態で\r\n"
                               "「座標取得」ボタンを押してください。"));
    return std::nullopt;
}

std::optional<CoordinateCapture::Coordinates> CoordinateCapture::FromPrefectureMap()
{
    const CBrowserInterfaceOperate page(*browser_);
    // The map fills its fields in after it is drawn: a 0 (or a field not there yet) is read
    // again at once, up to three reads in all. A field that holds text other than a number
    // ends the capture with the conversion error.
    for (int read = 1; read <= PrefectureMapReads; ++read) {
        const std::optional<QString> northing = page.GetInputValue(QStringLiteral("y2"));
        const std::optional<QString> easting = page.GetInputValue(QStringLiteral("x2"));
        // A missing field uses up one of the reads too, as the loop still counts on.
        if (!northing || !easting)
            continue;
        const double x = TextToDouble(*northing);
        const double y = TextToDouble(*easting);
        // Both values must differ from 0, so y2 = -130000.5 with x2 = 0 is read again. With x2 =
        // 15000.25 the northing becomes x and the easting y.
        if (x != 0.0 && y != 0.0)
            return Coordinates{FloatToText(x), FloatToText(y)};
    }
    ShowWarning(QStringLiteral("座標取得失敗"),
                QStringLiteral("座標取得に失敗しました。\r\n"
                               "再度「座標取得」ボタンをクリックしてください。"));
    return std::nullopt;
}

std::optional<CoordinateCapture::Coordinates> CoordinateCapture::FromSurveyText(const QString &text)
{
    // Stays empty when the definitions or their section are missing.
    QStringList patterns;
    if (defs_)
        defs_->ReadSectionLines(WebDef::SectionCyberJapanGetLatLon, &patterns);
    const std::optional<SurveyLatLon> position = ScanSurveyLatLon(text, patterns);
    if (!position) {
        ShowErrorMessage(QStringLiteral("情報の取得に失敗"),
                         QStringLiteral("ＨＰからの緯度経度の取得に失敗しました。"));
        return std::nullopt;
    }
    // Called without a test, unlike findWindowText_, so the constructor must be given a function
    // here. Its exceptions pass through to the caller of Capture.
    const ConversionReply reply = convert_(position->first, position->second);
    return Coordinates{reply.publicX, reply.publicY};
}
