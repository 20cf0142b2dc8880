#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

// How the main window fits the screen it opens on.
//
// The window is designed at a client area of 1162 x 631 px in a frame whose outer size is
// 1178 x 669 px. On a screen too small for it, the window takes what the screen's work area
// (the screen less its panels) allows and shrinks its contents in proportion:
//
// - Width: the outer width w is at most the work area's width. When w < 1178 the results
//   grid's column widths are divided by r = 1178 / w (each truncated to whole pixels, so the
//   rank columns stay in view) and the bidding browser gives up 1178 - w px.
// - Height: on a screen lower than 669 px with a taskbar of height t (screen less work area),
//   when the screen is lower than t + 669 the outer height becomes screen - t / 2 (halving
//   truncated), and the two top panels (results, route page) shrink by 669 / that height,
//   truncated. The outer height is then kept within the work area, so that the status bar
//   stays on screen.
//
// The client area is the outer size less the frame; it never grows past its designed size.
// The window is centred in the work area.
struct WindowFit {
    QRect outer;              // the frame's rectangle on the screen (pixels)
    QSize client;             // the client area's size (pixels)
    double columnRatio = 1.0; // grid column widths are divided by it; 1: unchanged
    int browserWidthLoss = 0; // px the browser panel gives up
    int topPanelHeight = 0;   // the top panels' new height (px); 0: unchanged
};

inline constexpr int kDesignedOuterWidth = 1178;
inline constexpr int kDesignedOuterHeight = 669;
// The designed frame: 1178 x 669 outside around 1162 x 631 inside. Used until the window
// system reports the real frame of the shown window.
inline constexpr QMargins kDesignedFrame{8, 30, 8, 8};

// screen and available: the screen's full and work-area rectangles; frame: the frame's
// extents around the client area; topPanelHeight: the top panels' height as designed (px).
WindowFit FitWindow(const QRect &screen, const QRect &available, const QMargins &frame,
                    int topPanelHeight);
