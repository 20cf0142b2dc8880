// ReplaceFileContents as the saved results use it: the whole new file or the old one.
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace
{

QByteArray Read(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

} // namespace

TEST(ReplaceFileContents, ReplacesAnOldFileAndLeavesNothingElseBehind)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("結果.csv"));
    {
        QFile old(path);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("old contents, longer than the new\r\n");
    }
    EXPECT_EQ(ReplaceFileContents(path, "new"), QString());
    EXPECT_EQ(Read(path), QByteArray("new"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("結果.csv")});
}

TEST(ReplaceFileContents, AnUnwritablePlaceIsAnErrorNamingThePathAndChangesNothing)
{
    QTemporaryDir dir;
    // A folder where the file should go, and a folder that does not exist.
    const QString folder = dir.filePath(QStringLiteral("taken.csv"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString missing = dir.filePath(QStringLiteral("no/such/folder/x.csv"));
    for (const QString &path : {folder, missing}) {
        const QString error = ReplaceFileContents(path, "bytes");
        EXPECT_TRUE(error.contains(QFileInfo(path).absoluteFilePath())) << error.toStdString();
    }
    EXPECT_TRUE(QFileInfo(folder).isDir());
    EXPECT_TRUE(QDir(folder).isEmpty());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList());
}
