#pragma once

#include "FakeBrowserControl.h"
#include "RecordingMessageService.h"
#include "TestFiles.h"

#include "forms/widgets/BrowserFactory.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <vector>

class TMainForm;

// A copy of the built runtime folder (dat/, status/, chk_verup/, EncodeResult/) in a temporary
// folder, installed as the application folder and as the current folder for the fixture's
// lifetime, so that tests may change files without touching build/app.
class RuntimeCopy {
public:
    RuntimeCopy();
    // A copy of another runtime folder (one made by rabineku-datatool synth).
    explicit RuntimeCopy(const QString &from);
    ~RuntimeCopy();
    QString Path() const; // ends in "/"

private:
    QTemporaryDir dir_;
    QString previousFolder_;
    QString previousCurrent_;
};

// A browser factory that makes scripted fakes and keeps them for inspection.
class FakeBrowsers {
public:
    // The factory to hand to a window; it must not outlive this object.
    BrowserFactory Factory();
    // In order of creation: the bidding browser, then the route page browser.
    std::vector<std::unique_ptr<FakeBrowserControl>> made;
};

// A main window with the browsers of makeBrowser, built and started (FormCreate) on the
// current application folder.
std::unique_ptr<TMainForm> MakeStartedWindow(BrowserFactory makeBrowser);

// Processes pending events for a moment (queued signals, deferred layout).
void Settle(int milliseconds = 20);
