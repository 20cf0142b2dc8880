#pragma once

#include "forms/capture/TBrowserAPIForm.h"
#include "web/CWebDataDef.h"

#include <QString>

#include <boost/shared_ptr.hpp>

#include <optional>

class BrowserControl;
class QLineEdit;
class QWidget;

// "座標取得" of the main tab: fills the X and Y fields from the map shown in the bidding
// browser (CoordinateCapture), converting a survey-authority map's latitude and longitude in
// the window "APIの実行". Made for one press of the button, on the main window's parts.
class CoordinateCaptureAction {
public:
    CoordinateCaptureAction(QWidget *mainWindow, BrowserControl *biddingBrowser, QLineEdit *editX,
                            QLineEdit *editY, boost::shared_ptr<CWebDataDef> defs,
                            TBrowserAPIForm::BrowserFactory makeBrowser);

    // The button's action: the main window is disabled and the busy cursor shown while the
    // capture runs; both are restored however it ends. An error that ends the capture is
    // shown by the application's standard error handler; the fields then stay as they were.
    void ButtonGetCoordClick();
    // The capture itself: sets the fields, or shows why not, or throws.
    void CaptureJobSiteCoordinates();
    // The text of a survey-authority map open in another browser window of the desktop. The
    // desktop's browser windows cannot be listed on this platform: there is never one.
    std::optional<QString> FindSurveyMapWindowText() const;

private:
    QWidget *mainWindow_;
    BrowserControl *biddingBrowser_;
    QLineEdit *editX_;
    QLineEdit *editY_;
    boost::shared_ptr<CWebDataDef> defs_;
    TBrowserAPIForm::BrowserFactory makeBrowser_;
};
