#pragma once

class BrowserControl;

// The waits of the web actions: loops on the user-interface thread that keep processing its
// events (so browser events arrive and the window stays responsive) until a condition holds
// or a bound passes. All times in milliseconds.

// The bound of a wait for a page to load.
inline constexpr int PageLoadBoundMs = 30000;

// Waits until the browser's page is loaded (ready state complete, not busy). Answers false
// when the bound passed first.
bool WaitUntilLoaded(BrowserControl &browser, int boundMs = PageLoadBoundMs);

// Waits the given time, processing events.
void WaitProcessingEvents(int ms);
