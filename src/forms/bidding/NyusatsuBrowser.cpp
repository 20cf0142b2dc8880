/*
 * Connects the bidding browser's rules with real windows and buttons. The rules decide when a
 * popup is needed and call the factory given here to make it. The two buttons only pass their
 * clicks on to the same rules object, which holds the popup.
 */
#include "forms/bidding/NyusatsuBrowser.h"

#include <QPushButton>
#include <QWidget>

NyusatsuBrowser::NyusatsuBrowser(QWidget &mainWindow, BrowserControl &browser,
                                 QString &lastClickedURL, int &lastMapKind,
                                 TBrowserPopupForm::BrowserFactory makeBrowser)
    : rules_(
          browser, lastClickedURL, lastMapKind,
          [&mainWindow, &browser, makeBrowser]() -> std::unique_ptr<PopupWindow> {
              // Passing false marks a popup opened from the main page, so it is centred on the
              // main window.
              return std::make_unique<TBrowserPopupForm>(&mainWindow, false, browser, makeBrowser);
          },
          // Banner links: the keyboard focus leaves the page for the main window.
          [&mainWindow] {
              mainWindow.activateWindow();
              mainWindow.setFocus(Qt::OtherFocusReason);
          })
{
}

void NyusatsuBrowser::CreateButtons(QWidget *parent, int x, int y)
{
    constexpr int width = 64, height = 27, gap = 4; // pixels
    ButtonPrev = new QPushButton(QStringLiteral("戻る"), parent);
    ButtonPrev->setGeometry(x, y, width, height);
    ButtonNext = new QPushButton(QStringLiteral("進む"), parent);
    // With x = 10 the second button starts at 10 + 64 + 4 = 78.
    ButtonNext->setGeometry(x + width + gap, y, width, height);
    QObject::connect(ButtonPrev, &QPushButton::clicked, ButtonPrev,
                     [this] { rules_.ButtonPrevClick(); });
    QObject::connect(ButtonNext, &QPushButton::clicked, ButtonNext,
                     [this] { rules_.ButtonNextClick(); });
}

TBrowserPopupForm *NyusatsuBrowser::BrowserPopup() const
{
    // The downcast holds because the factory in the constructor makes no other kind of
    // PopupWindow; a null pointer stays null.
    return static_cast<TBrowserPopupForm *>(rules_.BrowserPopup());
}
