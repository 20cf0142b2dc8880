#pragma once

#include "web/CWebDataDef.h"

#include <QString>
#include <QWidget>

#include <boost/shared_ptr.hpp>

#include <functional>

class BrowserControl;

// "APIの実行": the small window in which the survey authority's conversion service is asked
// for the plane coordinates of one latitude/longitude. Made for one capture: created with the
// two values scanned from the survey map, shown (which runs the conversion to its end), read,
// destroyed. The window shows the service's pages while it works.
class TBrowserAPIForm : public QWidget {
    Q_OBJECT
public:
    // Makes the window's embedded browser: answers the control and sets widget to what is
    // placed in the window.
    using BrowserFactory = std::function<BrowserControl *(QWidget *parent, QWidget *&widget)>;

    // Client area as designed, in pixels; placed at (0, 0).
    static constexpr int kClientWidth = 535;
    static constexpr int kClientHeight = 418;

    TBrowserAPIForm(QWidget *owner, const QString &firstValue, const QString &secondValue,
                    boost::shared_ptr<CWebDataDef> defs, const BrowserFactory &makeBrowser);

    // Shows the window and runs the conversion (FormShow). Errors of the conversion
    // (ConversionServiceError) are thrown to the caller.
    void Show();
    QString GetPublicX() const { return publicX_; }
    QString GetPublicY() const { return publicY_; }

    BrowserControl *CppWebBrowser_API = nullptr;

private:
    void FormShow();
    void RunConversion();

    QString firstValue_;
    QString secondValue_;
    QString publicX_;
    QString publicY_;
    boost::shared_ptr<CWebDataDef> defs_;
};
