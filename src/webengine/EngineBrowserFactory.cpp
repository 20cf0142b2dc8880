/*
 * Creates one browser control and hands it out as control and as widget.
 */
#include "webengine/EngineBrowserFactory.h"

#include "webengine/WebEngineBrowserControl.h"

BrowserControl *MakeEngineBrowser(QWidget *parent, QWidget *&widget)
{
    auto *browser = new WebEngineBrowserControl(parent);
    widget = browser;
    return browser;
}
