#include "GuiTestSupport.h"

#include "forms/RunningInstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>
#include <QLocalSocket>
#include <QTemporaryDir>
#include <QWidget>

#include <future>

#include <gtest/gtest.h>

namespace {

// The real program, started offscreen in a copy of the runtime folder, with its messages on
// standard error instead of in message boxes.
// Each test gets its own private runtime folder, and with it its own instance lock: a
// program running on the same machine does not disturb the test.
void StartProgram(QProcess &process, const QString &folder, const QString &runtimeFolder)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("QTWEBENGINE_DISABLE_SANDBOX"), QStringLiteral("1"));
    env.insert(QStringLiteral("QTWEBENGINE_CHROMIUM_FLAGS"), QStringLiteral("--disable-gpu"));
    env.insert(QStringLiteral("RABINEKU_MESSAGES_TO_STDERR"), QStringLiteral("1"));
    process.setProcessEnvironment(env);
    process.setWorkingDirectory(folder);
    // The program looks for its data beside the executable: run a copy from the folder.
    process.start(folder + QStringLiteral("rabineku"), {});
}

} // namespace

TEST(SecondInstance, IsRefusedWithTheRunningMessageAndLeavesTheFirstRunning)
{
    RuntimeCopy runtime;
    QTemporaryDir runtimeFolder; // private: created 0700
    ASSERT_TRUE(QFile::copy(QStringLiteral(RABINEKU_GUI_BINARY), runtime.Path() + QStringLiteral("rabineku")));
    QProcess first;
    StartProgram(first, runtime.Path(), runtimeFolder.path());
    ASSERT_TRUE(first.waitForStarted(10000));
    // Give the first instance time to take the lock and load its data.
    EXPECT_FALSE(first.waitForFinished(3000)) << first.readAllStandardError().toStdString();

    QProcess second;
    StartProgram(second, runtime.Path(), runtimeFolder.path());
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    const QString err = QString::fromUtf8(second.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("rabineku: ラビネクProが起動中です。"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("現在起動しているラビネクProを終了してください。")));

    EXPECT_EQ(first.state(), QProcess::Running);
    first.kill();
    first.waitForFinished(10000);
}

TEST(SecondInstance, AnInstanceLockThatCannotBeMadeIsSaidNotSilent)
{
    RuntimeCopy runtime;
    QTemporaryDir runtimeFolder;
    ASSERT_TRUE(QFile::copy(QStringLiteral(RABINEKU_GUI_BINARY), runtime.Path() + QStringLiteral("rabineku")));
    // A link planted in the lock's place is never followed.
    ASSERT_TRUE(QFile::link(runtimeFolder.filePath(QStringLiteral("elsewhere")),
                            runtimeFolder.filePath(QStringLiteral("WemrixParvaulTools.lock"))));
    QProcess program;
    StartProgram(program, runtime.Path(), runtimeFolder.path());
    ASSERT_TRUE(program.waitForFinished(30000));
    EXPECT_EQ(program.exitCode(), 0);
    const QString err = QString::fromUtf8(program.readAllStandardError());
    EXPECT_TRUE(err.contains(QStringLiteral("WemrixParvaulTools.lock"))) << err.toStdString();
    EXPECT_FALSE(QFile::exists(runtimeFolder.filePath(QStringLiteral("elsewhere"))));
}

// A second start asks the running window to come to the front: a minimised window is restored.
// Only the one request is heard: a peer sending anything else changes nothing. With no instance
// listening, asking says so rather than waiting on.
TEST(SecondInstance, TheRunningWindowIsBroughtToTheFrontOnRequestOnly)
{
    QTemporaryDir runtimeFolder; // private: created 0700
    const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeFolder.path()));
    const QString name = QStringLiteral("RabinekuFrontTest");
    EXPECT_FALSE(AskRunningInstanceToShow(name, 200)); // nobody listening yet

    QWidget window;
    window.showMinimized();
    ASSERT_TRUE(window.isMinimized());
    {
        RunningInstanceListener listener(name);
        ASSERT_TRUE(listener.Listening());
        QObject::connect(&listener, &RunningInstanceListener::ShowRequested, &window, [&window] { BringToFront(&window); });
        // Reachable by this user only.
        EXPECT_EQ(QFileInfo(RunningInstanceListener::SocketPath(name)).permissions() & (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                  QFile::Permissions());

        for (const QByteArray &other : {QByteArrayLiteral("quit\n"), QByteArrayLiteral("show now please\n")}) {
            QLocalSocket peer;
            peer.connectToServer(RunningInstanceListener::SocketPath(name));
            ASSERT_TRUE(peer.waitForConnected(1000));
            peer.write(other);
            ASSERT_TRUE(peer.waitForBytesWritten(1000));
            for (int i = 0; i < 20; ++i)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            EXPECT_TRUE(window.isMinimized()) << other.toStdString();
        }

        // The second start's call runs as its own process would, while this one serves events.
        std::future<bool> asked = std::async(std::launch::async, [&name] { return AskRunningInstanceToShow(name); });
        while (asked.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        EXPECT_TRUE(asked.get());
        QCoreApplication::processEvents();
        EXPECT_FALSE(window.isMinimized());
        EXPECT_TRUE(window.isVisible());
    }
    qputenv("XDG_RUNTIME_DIR", savedRuntime);
}
