#pragma once

#include "FakeBrowserControl.h"
#include "web/BrowserPopupRules.h"

#include <algorithm>
#include <memory>
#include <vector>

// The popups alive, in order of creation, and how many were ever made.
struct PopupRegistry {
    std::vector<class FakePopupWindow *> alive;
    int made = 0;
};

// A bidding popup without a window: a scripted browser, the popup rules, and what the rules
// did to the window (shown, hidden, resized). Its child popups are fakes of the same kind.
class FakePopupWindow : public PopupWindow {
public:
    // Designed outer size before any resize.
    static constexpr int DesignedWidth = 487;
    static constexpr int DesignedHeight = 553;

    FakePopupWindow(BrowserControl &mainBrowser, PopupRegistry &registry)
        : registry_(registry), rules(*this, mainBrowser, [&mainBrowser, &registry] {
              return std::make_unique<FakePopupWindow>(mainBrowser, registry);
          })
    {
        registry_.alive.push_back(this);
        ++registry_.made;
    }
    ~FakePopupWindow() override
    {
        registry_.alive.erase(std::find(registry_.alive.begin(), registry_.alive.end(), this));
    }

    BrowserControl &Browser() override { return browser; }
    void ShowPopup() override
    {
        visible = true;
        ++timesShown;
    }
    void HidePopup() override { visible = false; }
    void ResizePopup(int outerWidth, int outerHeight) override
    {
        width = outerWidth;
        height = outerHeight;
    }

    FakeBrowserControl browser; // before the rules, which handle its events
    bool visible = false;
    int timesShown = 0;
    int width = DesignedWidth;
    int height = DesignedHeight;

private:
    PopupRegistry &registry_;

public:
    BrowserPopupRules rules;
};
