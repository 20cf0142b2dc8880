/*
 * Gets plane coordinates by loading a request address in an embedded browser and reading the page
 * that comes back. Run builds the address once, then repeats navigating, waiting and reading. Only
 * a refusal leads to another attempt; a timeout or an unreadable reply throws at once.
 */
#include "web/CoordinateConversion.h"

#include "platform/Clock.h"
#include "web/BrowserWait.h"
#include "web/CBrowserInterfaceOperate.h"
#include "web/CMapURLCreate.h"

CoordinateConversion::CoordinateConversion(BrowserControl &browser,
                                           boost::shared_ptr<CWebDataDef> defs)
    : browser_(browser), defs_(std::move(defs))
{
}

QString CoordinateConversion::WithoutLineBreaks(QString text)
{
    // Only whole pairs go: "35\r\n.5" becomes "35.5", but a lone CR or LF stays.
    text.remove(QLatin1String("\r\n"));
    return text;
}

ConversionReply CoordinateConversion::Run(QString first, QString second)
{
    first = WithoutLineBreaks(first);
    second = WithoutLineBreaks(second);
    const QString request = CMapURLCreate(defs_).CreateConversionURL(first, second);
    const CBrowserInterfaceOperate page(browser_);
    for (int attempt = 1; attempt <= MaxAttempts; ++attempt) {
        browser_.Navigate(request);
        if (!WaitUntilLoaded(browser_))
            throw ConversionServiceError(
                QStringLiteral("座標変換サービスが応答しませんでした。\r\n"
                               "%1秒待っても応答のページが表示されませんでした。")
                    .arg(PageLoadBoundMs / 1000));
        // Read only after the wait, when the reply page has loaded.
        const QString body = page.GetBodyText();
        if (body.contains(QLatin1String("ErrMsg"))) {
            // The service refuses requests that come too fast; it is asked again after a pause.
            WaitProcessingEvents(ErrorPauseMs);
            continue;
        }
        return ReadConversionReply(CleanReplyText(body));
    }
    // Reached only when each attempt was refused.
    throw ConversionServiceError(
        QStringLiteral("座標変換サービスから座標を取得できませんでした。\r\n"
                       "%1回の問い合わせがすべてエラー（ErrMsg）でした。")
            .arg(MaxAttempts));
}
