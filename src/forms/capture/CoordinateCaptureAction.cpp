/*
 * Runs one coordinate capture from the bidding browser into the X and Y fields while the main
 * window is blocked. ButtonGetCoordClick() holds a BusyWindow around CaptureJobSiteCoordinates()
 * and keeps any exception until that guard is gone. The capture itself is left to
 * CoordinateCapture, which gets two callbacks: one for the text of another map window, one that
 * converts a pair of values in a TBrowserAPIForm.
 */
#include "forms/capture/CoordinateCaptureAction.h"

#include "platform/ErrorBoundary.h"
#include "web/CoordinateCapture.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QWidget>

#include <exception>

namespace {

// Disables the window and shows the busy cursor for its lifetime.
class BusyWindow {
public:
    explicit BusyWindow(QWidget *window)
        : window_(window)
    {
        if (window_)
            window_->setEnabled(false);
        QApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~BusyWindow()
    {
        // Qt stacks override cursors, so this has to match the constructor's single call, whether
        // or not the window still exists.
        QApplication::restoreOverrideCursor();
        if (window_)
            window_->setEnabled(true);
    }
    BusyWindow(const BusyWindow &) = delete;
    BusyWindow &operator=(const BusyWindow &) = delete;

private:
    // Becomes null if the window is destroyed during the capture, so the destructor does not touch
    // a dead widget.
    QPointer<QWidget> window_;
};

} // namespace

CoordinateCaptureAction::CoordinateCaptureAction(QWidget *mainWindow,
                                                 BrowserControl *biddingBrowser, QLineEdit *editX,
                                                 QLineEdit *editY,
                                                 boost::shared_ptr<CWebDataDef> defs,
                                                 TBrowserAPIForm::BrowserFactory makeBrowser)
    : mainWindow_(mainWindow), biddingBrowser_(biddingBrowser), editX_(editX), editY_(editY),
      defs_(std::move(defs)), makeBrowser_(std::move(makeBrowser))
{
}

void CoordinateCaptureAction::ButtonGetCoordClick()
{
    // Declared outside the block so that the exception outlives the BusyWindow.
    std::exception_ptr error;
    {
        const BusyWindow busy(mainWindow_);
        try {
            CaptureJobSiteCoordinates();
        } catch (...) {
            error = std::current_exception();
        }
    }
    // The window is usable again before the error is shown.
    if (error)
        RunAtEventBoundary([&error] { std::rethrow_exception(error); });
}

void CoordinateCaptureAction::CaptureJobSiteCoordinates()
{
    CoordinateCapture capture(
        biddingBrowser_, defs_, [this] { return FindSurveyMapWindowText(); },
        [this](const QString &first, const QString &second) {
            // A local despite its owner: it closes when the lambda ends, after the reply has been
            // copied out of it.
            TBrowserAPIForm form(mainWindow_, first, second, defs_, makeBrowser_);
            form.Show();
            return ConversionReply{form.GetPublicX(), form.GetPublicY()};
        });
    const std::optional<CoordinateCapture::Coordinates> captured = capture.Capture();
    if (!captured)
        return;
    // Each change runs the fields' change handling (the calculation button's rule).
    editX_->setText(captured->x);
    // When X changed, its handler ran with the old Y; this second change lets it see the complete
    // pair.
    editY_->setText(captured->y);
}

std::optional<QString> CoordinateCaptureAction::FindSurveyMapWindowText() const
{
    return std::nullopt;
}
