/*
 * Sets up what a GUI test needs to run a main window: a private runtime folder, fake browsers and
 * the started window. The folder copy changes state of the whole process, so it must be made
 * before the window and outlive it. The window gets its browsers through a factory that refers
 * back to the object holding the fakes.
 */
#include "GuiTestSupport.h"

#include "forms/TMainForm.h"
#include "forms/conditions/TConditionPanel.h"
#include "forms/results/TResultsTab.h"
#include "platform/AppFolder.h"
#include "web/CWebDataDef.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>

#include <stdexcept>

namespace {

void CopyTree(const QString &from, const QString &to)
{
    QDir().mkpath(to);
    QDirIterator it(from, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        // With from "/app/dat" and to "/tmp/t/dat", "/app/dat/a/b.ini" goes to
        // "/tmp/t/dat/a/b.ini".
        const QString target = to + QLatin1Char('/') + QDir(from).relativeFilePath(it.filePath());
        if (it.fileInfo().isDir())
            QDir().mkpath(target);
        else if (!QFile::copy(it.filePath(), target))
            throw std::runtime_error("cannot copy " + it.filePath().toStdString());
    }
}

} // namespace

RuntimeCopy::RuntimeCopy()
    : RuntimeCopy(QStringLiteral(RABINEKU_RUNTIME_DIR)) {}

RuntimeCopy::RuntimeCopy(const QString &runtime)
    : previousFolder_(AppFolder()), previousCurrent_(QDir::currentPath())
{
    // Copying precedes the switch: if it throws, no destructor runs, and the old folders are still
    // in force.
    for (const char *sub : {"dat", "status", "chk_verup", "EncodeResult"})
        CopyTree(runtime + QLatin1Char('/') + QLatin1String(sub), dir_.path() + QLatin1Char('/') + QLatin1String(sub));
    QFile::remove(dir_.path() + QStringLiteral("/dat/.rabineku.lock"));
    SetAppFolder(dir_.path());
    QDir::setCurrent(dir_.path());
    ReleaseWebDataDef(); // each window reads the definitions of its own folder
}

RuntimeCopy::~RuntimeCopy()
{
    // Members are destroyed after this body, so the process has left the temporary folder before
    // QTemporaryDir removes it.
    ReleaseWebDataDef();
    QDir::setCurrent(previousCurrent_);
    SetAppFolder(previousFolder_);
}

QString RuntimeCopy::Path() const
{
    return dir_.path() + QLatin1Char('/');
}

BrowserFactory FakeBrowsers::Factory()
{
    return [this](QWidget *parent, QWidget *&widget) -> BrowserControl * {
        widget = new QWidget(parent);
        // Held by pointer, so addresses handed out earlier stay valid when the vector grows.
        made.push_back(std::make_unique<FakeBrowserControl>());
        return made.back().get();
    };
}

std::unique_ptr<TMainForm> MakeStartedWindow(BrowserFactory makeBrowser)
{
    auto window = std::make_unique<TMainForm>(std::move(makeBrowser));
    window->FormCreate();
    return window;
}

void Settle(int milliseconds)
{
    QElapsedTimer timer;
    timer.start();
    // Runs for the full time even when no events are pending; 0 processes nothing.
    while (timer.elapsed() < milliseconds)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}
