#pragma once

#include "web/BrowserControl.h"

#include <functional>
#include <memory>

// A bidding-information popup as the browser rules see it: a separate window of the program
// with its own embedded browser, created hidden. Sizes are outer sizes in pixels.
class PopupWindow {
public:
    virtual ~PopupWindow() = default;
    virtual BrowserControl &Browser() = 0;
    // Shows the window and brings it to the foreground.
    virtual void ShowPopup() = 0;
    virtual void HidePopup() = 0;
    virtual void ResizePopup(int outerWidth, int outerHeight) = 0;
};

// Makes a new popup, hidden, owned by whoever asks (the main window or a parent popup).
using PopupFactory = std::function<std::unique_ptr<PopupWindow>()>;
