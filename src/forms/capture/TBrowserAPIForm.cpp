/*
 * Hosts a browser in its own window and runs one coordinate conversion in it, synchronously.
 * Show() leads through FormShow() to RunConversion(), which stores the reply for GetPublicX() and
 * GetPublicY(). Both stay empty until Show() has returned normally.
 */
#include "forms/capture/TBrowserAPIForm.h"

#include "platform/AppError.h"
#include "web/BrowserControl.h"
#include "web/CoordinateConversion.h"

#include <QCoreApplication>
#include <QVBoxLayout>

TBrowserAPIForm::TBrowserAPIForm(QWidget *owner, const QString &firstValue,
                                 const QString &secondValue, boost::shared_ptr<CWebDataDef> defs,
                                 const BrowserFactory &makeBrowser)
    : QWidget(owner, Qt::Window), firstValue_(firstValue), secondValue_(secondValue),
      defs_(std::move(defs))
{
    setWindowTitle(QStringLiteral("APIの実行"));
    // The owner is disabled while the capture runs; this window shows its pages all the same.
    setEnabled(true);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // Without a factory the window is still built; the lack of a browser surfaces as an exception
    // in RunConversion().
    if (makeBrowser) {
        QWidget *widget = nullptr;
        CppWebBrowser_API = makeBrowser(this, widget);
        if (widget)
            layout->addWidget(widget);
    }
    resize(kClientWidth, kClientHeight);
    move(0, 0);
}

void TBrowserAPIForm::Show()
{
    show();
    // Handles the pending show and paint events before the conversion takes over this thread.
    QCoreApplication::processEvents();
    FormShow();
}

void TBrowserAPIForm::FormShow()
{
    RunConversion();
}

void TBrowserAPIForm::RunConversion()
{
    if (!CppWebBrowser_API)
        throw ConversionServiceError(
            QStringLiteral("座標変換サービスを開くブラウザがありません。"));
    const ConversionReply reply =
        CoordinateConversion(*CppWebBrowser_API, defs_).Run(firstValue_, secondValue_);
    publicX_ = reply.publicX;
    publicY_ = reply.publicY;
}
