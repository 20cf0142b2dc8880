// ReplaceFileContents as the saved results use it: the whole new file or the old one.
#include "platform/SafeFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Owner, group and others; not the "user" flags, which depend on who runs the test.
constexpr int kModeFlags = 0x7077;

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

// A file the user may not write is refused and kept, whatever the folder allows; the mode
// of a file that may be written carries over; a link is replaced, never written through.
TEST(ReplaceFileContents, AWriteProtectedFileIsRefusedAndKept)
{
    struct Case {
        QFileDevice::Permissions mode;
        bool refused;
    };
    using P = QFileDevice;
    const Case cases[] = {
        {P::ReadOwner | P::ReadGroup | P::ReadOther, true},                  // 0444, as for every user
        {P::ReadOwner, true},                                                // 0400
        {P::ReadOwner | P::WriteGroup | P::WriteOther, true},                // others may, the owner may not
        {P::ReadOwner | P::WriteOwner | P::ReadGroup | P::ReadOther, false}, // 0644
        {P::WriteOwner, false},                                              // 0200
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(static_cast<int>(c.mode));
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("結果.csv"));
        {
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old");
        }
        ASSERT_TRUE(QFile::setPermissions(path, c.mode));
        EXPECT_EQ(IsWriteProtected(path), c.refused);
        const QString error = ReplaceFileContents(path, "new");
        if (c.refused) {
            EXPECT_EQ(error, QStringLiteral("ファイル \"%1\" は書き込みできません。")
                                 .arg(QFileInfo(path).absoluteFilePath()));
            QFile::setPermissions(path, P::ReadOwner | P::WriteOwner);
            EXPECT_EQ(Read(path), QByteArray("old"));
        } else {
            EXPECT_EQ(error, QString());
            EXPECT_EQ(QFile::permissions(path) & kModeFlags, c.mode & kModeFlags);
            QFile::setPermissions(path, P::ReadOwner | P::WriteOwner);
            EXPECT_EQ(Read(path), QByteArray("new"));
        }
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("結果.csv")});
    }

    // A link to a read-only file elsewhere: the link is replaced, the file it named is kept.
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("elsewhere"));
    const QString link = dir.filePath(QStringLiteral("link.csv"));
    {
        QFile file(target);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("theirs");
    }
    ASSERT_TRUE(QFile::setPermissions(target, P::ReadOwner));
    ASSERT_TRUE(QFile::link(target, link));
    EXPECT_FALSE(IsWriteProtected(link));
    EXPECT_EQ(ReplaceFileContents(link, "new"), QString());
    EXPECT_FALSE(QFileInfo(link).isSymLink());
    EXPECT_EQ(Read(link), QByteArray("new"));
    EXPECT_EQ(Read(target), QByteArray("theirs"));
}

TEST(ReplaceFileContents, ASecretIsTheOwnersAloneFromTheStart)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("key"));
    for (const char *bytes : {"first", "second"}) { // new, then replacing a file of 0600
        ASSERT_EQ(ReplaceFileContents(path, bytes, NewFileAccess::OwnerOnly), QString());
        EXPECT_EQ(Read(path), QByteArray(bytes));
        EXPECT_EQ(QFile::permissions(path) & kModeFlags,
                  QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // A file opened up to others by hand becomes the owner's alone again.
    ASSERT_TRUE(QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadOther));
    ASSERT_EQ(ReplaceFileContents(path, "third", NewFileAccess::OwnerOnly), QString());
    EXPECT_EQ(QFile::permissions(path) & kModeFlags, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}
