/*
 * Works out the main window's size, position and shrink values from plain rectangles, without
 * touching a window. Width and height are limited separately, then the client size is clamped and
 * the outer rectangle rebuilt from it.
 */
#include "forms/WindowFit.h"

#include "forms/widgets/DesignedControls.h"

#include <algorithm>

WindowFit FitWindow(const QRect &screen, const QRect &available, const QMargins &frame,
                    int topPanelHeight)
{
    WindowFit fit;
    const int frameWidth = frame.left() + frame.right();
    const int frameHeight = frame.top() + frame.bottom();

    // The system limits the window to the work area's width.
    const int outerWidth = std::min(kDesignedOuterWidth, available.width());
    if (outerWidth < kDesignedOuterWidth && outerWidth > 0) {
        fit.columnRatio = static_cast<double>(kDesignedOuterWidth) / outerWidth;
        fit.browserWidthLoss = kDesignedOuterWidth - outerWidth;
    }

    int outerHeight = kDesignedOuterHeight;
    if (screen.height() < kDesignedOuterHeight) {
        const int taskbar = std::max(0, screen.height() - available.height());
        if (screen.height() < taskbar + kDesignedOuterHeight)
            outerHeight = screen.height() - taskbar / 2;
        // Uses the height before the work-area bound below. With a 600 px screen and a 40 px
        // taskbar it is 580, so a 91 px panel becomes 78, although the window ends at 560.
        if (outerHeight > 0)
            fit.topPanelHeight = static_cast<int>(
                topPanelHeight / (static_cast<double>(kDesignedOuterHeight) / outerHeight));
    }
    // Half the taskbar may still overlap the window: the work area bounds it, so the status
    // bar at the bottom stays visible.
    outerHeight = std::min(outerHeight, available.height());

    fit.client = QSize(std::clamp(outerWidth - frameWidth, 0, kDesignedClientWidth),
                       std::clamp(outerHeight - frameHeight, 0, kDesignedClientHeight));
    const QSize outer(fit.client.width() + frameWidth, fit.client.height() + frameHeight);
    // The max with 0 keeps the top-left corner inside the work area even when the frame alone is
    // larger than it.
    const QPoint topLeft(available.left() + std::max(0, (available.width() - outer.width()) / 2),
                         available.top() + std::max(0, (available.height() - outer.height()) / 2));
    fit.outer = QRect(topLeft, outer);
    return fit;
}
