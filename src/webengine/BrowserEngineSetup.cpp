/*
 * Makes the web engine use Japanese at two different times. PrepareBrowserEngineLanguage puts the
 * language into an environment variable, which has an effect only if it is set before the engine
 * starts. ApplyBrowserLanguage works later, on a live page: it sets the language header on the
 * page's profile and the menu texts on the page itself, so it has to be called for each new page.
 */
#include "webengine/BrowserEngineSetup.h"

#include <QAction>
#include <QWebEnginePage>
#include <QWebEngineProfile>

#include <utility>

namespace {
const QByteArray LanguageFlag("--lang=");
const QByteArray AcceptLanguage("ja,en;q=0.5");
} // namespace

QByteArray WithJapaneseLanguage(const QByteArray &chromiumFlags)
{
    // Trimmed first, so that a variable holding only blanks counts as empty.
    const QByteArray flags = chromiumFlags.trimmed();
    // Doubled blanks give empty pieces here, which match nothing and do no harm.
    for (const QByteArray &flag : flags.split(' '))
        if (flag.startsWith(LanguageFlag))
            return flags;
    return flags.isEmpty() ? LanguageFlag + "ja" : flags + ' ' + LanguageFlag + "ja";
}

void PrepareBrowserEngineLanguage()
{
    // The present value is read and extended, so flags set from outside survive, and a second call
    // adds nothing.
    qputenv("QTWEBENGINE_CHROMIUM_FLAGS",
            WithJapaneseLanguage(qgetenv("QTWEBENGINE_CHROMIUM_FLAGS")));
}

void ApplyBrowserLanguage(QWebEnginePage &page)
{
    // Pages may share a profile, so it is changed only when its value differs.
    if (page.profile()->httpAcceptLanguage() != QLatin1String(AcceptLanguage))
        page.profile()->setHttpAcceptLanguage(QLatin1String(AcceptLanguage));

    using A = QWebEnginePage::WebAction;
    static const std::pair<A, const char *> texts[] = {
        {QWebEnginePage::Back, "戻る"},
        {QWebEnginePage::Forward, "進む"},
        {QWebEnginePage::Stop, "中止"},
        {QWebEnginePage::Reload, "再読み込み"},
        {QWebEnginePage::ReloadAndBypassCache, "キャッシュを使わずに再読み込み"},
        {QWebEnginePage::Cut, "切り取り"},
        {QWebEnginePage::Copy, "コピー"},
        {QWebEnginePage::Paste, "貼り付け"},
        {QWebEnginePage::PasteAndMatchStyle, "貼り付けて書式を合わせる"},
        {QWebEnginePage::Undo, "元に戻す"},
        {QWebEnginePage::Redo, "やり直す"},
        {QWebEnginePage::SelectAll, "すべて選択"},
        {QWebEnginePage::Unselect, "選択を解除"},
        {QWebEnginePage::OpenLinkInThisWindow, "リンクをこのウィンドウで開く"},
        {QWebEnginePage::OpenLinkInNewWindow, "リンクを新しいウィンドウで開く"},
        {QWebEnginePage::OpenLinkInNewTab, "リンクを新しいタブで開く"},
        {QWebEnginePage::OpenLinkInNewBackgroundTab, "リンクを背景のタブで開く"},
        {QWebEnginePage::CopyLinkToClipboard, "リンクのアドレスをコピー"},
        {QWebEnginePage::DownloadLinkToDisk, "リンク先を保存"},
        {QWebEnginePage::CopyImageToClipboard, "画像をコピー"},
        {QWebEnginePage::CopyImageUrlToClipboard, "画像のアドレスをコピー"},
        {QWebEnginePage::DownloadImageToDisk, "画像を保存"},
        {QWebEnginePage::CopyMediaUrlToClipboard, "メディアのアドレスをコピー"},
        {QWebEnginePage::ToggleMediaControls, "コントロールを表示"},
        {QWebEnginePage::ToggleMediaLoop, "ループ再生"},
        {QWebEnginePage::ToggleMediaPlayPause, "再生/一時停止"},
        {QWebEnginePage::ToggleMediaMute, "ミュート"},
        {QWebEnginePage::DownloadMediaToDisk, "メディアを保存"},
        {QWebEnginePage::InspectElement, "検証"},
        {QWebEnginePage::ExitFullScreen, "全画面表示を終了"},
        {QWebEnginePage::SavePage, "名前を付けてページを保存"},
        {QWebEnginePage::ViewSource, "ページのソースを表示"},
    };
    // An action missing from the table keeps the engine's own text.
    for (const auto &[action, text] : texts)
        if (QAction *a = page.action(action))
            a->setText(QString::fromUtf8(text));
}
