// The safe save: a file is replaced whole or not at all.
#include "platform/SafeSave.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIODevice>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// A failed ASSERT leaves this helper but not the calling test. The QFile closes on return, so the
// bytes are on file before SaveFileSafely looks at the path.
void Write(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(SafeSave, ReplacesTheFileOrKeepsTheOldOneWhole)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("結果.csv"));
    Write(path, "old contents\r\n");
    QString error;

    // The writer fails half way: the old file stays, no temporary file is left.
    EXPECT_FALSE(SaveFileSafely(
        path,
        [](QIODevice &out) {
            // Bytes go out before the refusal, so the save has to discard content it already
            // accepted.
            out.write("new, half written");
            return false;
        },
        error));
    EXPECT_EQ(Read(path), QByteArray("old contents\r\n"));
    EXPECT_TRUE(error.contains(QDir::toNativeSeparators(path))) << error.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("結果.csv")});

    // The failed save left its message in error; without clearing it, the isEmpty check below
    // would say nothing about the second save.
    error.clear();
    EXPECT_TRUE(SaveFileSafely(
        path, [](QIODevice &out) { return out.write("new") == 3; }, error));
    EXPECT_EQ(Read(path), QByteArray("new"));
    EXPECT_TRUE(error.isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("結果.csv")});
}

TEST(SafeSave, AnUnwritablePlaceIsAnErrorNamingThePath)
{
    QTemporaryDir dir;
    // A folder where the file should go, and a folder that does not exist.
    const QString folder = dir.filePath(QStringLiteral("taken"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/x.csv"));
    for (const QString &path : {folder, missing}) {
        QString error;
        bool called = false;
        EXPECT_FALSE(SaveFileSafely(
            path,
            [&called](QIODevice &) {
                called = true;
                return true;
            },
            error))
            << path.toStdString();
        // The writer would have returned true, so the failure comes from the place itself, found
        // before any content is asked for.
        EXPECT_FALSE(called);
        EXPECT_TRUE(error.startsWith(QDir::toNativeSeparators(path))) << error.toStdString();
        // The two extra characters leave room for a separator, so an error made of the path and
        // bare punctuation does not pass.
        EXPECT_GT(error.size(), path.size() + 2) << "the system's reason follows the path";
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
}
