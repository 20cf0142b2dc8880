// ラビネク: the program entry. One instance at a time; the main window runs until its close
// is confirmed.
#include "forms/widgets/QtMessageService.h"
#include "forms/RunningInstance.h"
#include "forms/TMainForm.h"
#include "platform/AppError.h"
#include "platform/AppFolder.h"
#include "platform/ErrorBoundary.h"
#include "platform/MessageService.h"
#include "platform/SafeFile.h"
#include "platform/SingleInstance.h"
#include "platform/StartupTrace.h"
#include "webengine/BrowserEngineSetup.h"
#include "webengine/EngineBrowserFactory.h"

#include <QApplication>
#include <QEvent>
#include <QLoggingCategory>

#include <memory>

namespace {

// The application's standard error handler at the event boundary: an error that escapes an
// event handler is shown and the program goes on.
class RabinekuApplication : public QApplication {
public:
    using QApplication::QApplication;
    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &error) {
            ReportUnhandledError(error);
        }
        return false;
    }
};

// With the start-up trace on: the first paint of a widget of the main window, once.
class FirstPaintTrace : public QObject {
public:
    explicit FirstPaintTrace(const QWidget *window)
        : window_(window) {}
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget *>(watched)->window() == window_) {
            StartupTrace::Step("main window's first paint");
            QCoreApplication::instance()->removeEventFilter(this);
        }
        return false;
    }

private:
    const QWidget *window_;
};

} // namespace

int main(int argc, char **argv)
{
    StartupTrace::Step("main entered (libraries loaded)");
    // A save beyond the file-size limit fails with a message and removes its temporary file.
    IgnoreFileSizeLimitSignal();
    // The browser engine reads its flags when it starts: its own pages in Japanese.
    PrepareBrowserEngineLanguage();
    // The engine describes its graphics set-up on every start; that is for its developers, not
    // for a user's terminal. QT_LOGGING_RULES still turns it on again.
    QLoggingCategory::setFilterRules(QStringLiteral("qt.webenginecontext.info=false"));
    RabinekuApplication app(argc, argv);
    StartupTrace::Step("application made (display connected)");
    // Message-box buttons and Qt's other texts in Japanese, like the program's own.
    InstallQtJapaneseTranslations(app);
    StartupTrace::Step("Qt's Japanese texts installed");
    QtMessageService messages;
    // Automated checks that start the program read its messages from standard error
    // instead of answering message boxes.
    if (qEnvironmentVariableIsEmpty("RABINEKU_MESSAGES_TO_STDERR"))
        MessageService::Install(&messages);

    const QString instanceName = QStringLiteral("WemrixParvaulTools");
    const SingleInstanceLock instance(instanceName);
    if (!instance.Created()) {
        // Not silently: the user would see nothing start.
        ShowWarning(ExecutableFileName(),
                    QStringLiteral("ラビネクProが起動中かどうかを確かめられないため、起動を中止します。\r\n") + instance.Error());
        return 0;
    }
    if (instance.AlreadyExisted()) {
        // The running window comes to the front, behind this message, so the user sees where it is.
        AskRunningInstanceToShow(instanceName);
        ShowWarning(ExecutableFileName(),
                    QStringLiteral("ラビネクProが起動中です。\r\n現在起動しているラビネクProを終了してください。"));
        return 0;
    }
    if (IsProcessRunning(QStringLiteral("iexplore.exe"))) {
        const bool go = MessageService::Instance().Show(
                            QStringLiteral("ラビネクPro"),
                            QStringLiteral("Internet Explorerが起動しています。\r\n"
                                           "Internet Explorerで入札情報サービスシステム（公共調達）ページが\r\n"
                                           "開かれている場合は、先に閉じてください。\r\n\r\n"
                                           "ラビネクProを起動してもよろしいですか？"),
                            MessageIcon::Information, MessageButtons::YesNo) == MessageAnswer::Yes;
        if (!go)
            return 0;
    }
    StartupTrace::Step("single instance and running browsers checked");
    try {
        auto window = std::make_unique<TMainForm>(MakeEngineBrowser);
        StartupTrace::Step("main window constructed");
        window->setAttribute(Qt::WA_DeleteOnClose, false);
        // Every event loop ends, the main one included, also while a web action waits in one of
        // its own: the window goes and the instance lock is released as the process ends.
        QObject::connect(window.get(), &TMainForm::CloseConfirmed, &app, [] { QCoreApplication::exit(0); });
        window->FormCreate();
        StartupTrace::Step("FormCreate done");
        // A second start brings this window to the front (restored when minimised).
        RunningInstanceListener secondStart(instanceName);
        QObject::connect(&secondStart, &RunningInstanceListener::ShowRequested, window.get(),
                         [w = window.get()] { BringToFront(w); });
        FirstPaintTrace firstPaint(window.get());
        if (StartupTrace::Enabled())
            app.installEventFilter(&firstPaint);
        window->show();
        StartupTrace::Step("main window shown");
        app.exec();
    } catch (const std::exception &error) {
        ReportUnhandledError(error);
    }
    return 0;
}
