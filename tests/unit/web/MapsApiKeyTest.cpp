// The user's map key: stored for the user alone, refused when implausible, handed to the route
// page only.
#include "web/MapsApiKey.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {
// The key holds letters, digits, an underscore and a hyphen, so the tests that store it also show
// that both marks are accepted.
const QString kKey = QStringLiteral("AIzaTestKey_0123456789-abcdefghij");
} // namespace

// The folders conf and rabineku do not exist in the fresh temporary directory, so the first Write
// succeeds only if the store creates them itself.
TEST(MapsApiKey, StoredInAFileTheUserAloneMayRead)
{
    QTemporaryDir dir;
    const MapsApiKeyStore store(dir.path() + QStringLiteral("/conf/rabineku"));
    EXPECT_EQ(store.Read(), QString()); // nothing stored yet
    ASSERT_TRUE(store.Write(kKey));
    EXPECT_EQ(store.Read(), kKey);
    struct stat info {
    };
    // The call fills info for the check below, which masks st_mode with 0777: the upper bits hold
    // the file type and would spoil a comparison with 0600.
    ASSERT_EQ(stat(QFile::encodeName(store.FilePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // Replaced, and still the user's alone.
    const QString other = QStringLiteral("BBBBBBBBBBBBBBBBBBBBBBBB");
    ASSERT_TRUE(store.Write(other));
    EXPECT_EQ(store.Read(), other);
    // The mode is checked again because replacing a file can create a new one, whose mode does not
    // come from the old one.
    ASSERT_EQ(stat(QFile::encodeName(store.FilePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // An empty key removes it.
    ASSERT_TRUE(store.Write(QString()));
    // Clearing the key must delete the file; an empty file left behind would also read as no key,
    // but would fail here.
    EXPECT_FALSE(QFile::exists(store.FilePath()));
    EXPECT_EQ(store.Read(), QString());
}

TEST(MapsApiKey, ImplausibleKeysAreRefused)
{
    QTemporaryDir dir;
    const MapsApiKeyStore store(dir.path());
    // Apart from "short", each sample is longer than twenty characters, so its quote, blank,
    // bracket or line break is the reason for the refusal, not its length.
    for (const char *bad : {"short", "AIza'+alert(1)+'0123456789", "AIza 0123456789012345678",
                            "AIza0123456789012345678\n", "AIza\"0123456789012345678"}) {
        EXPECT_FALSE(MapsApiKeyStore::IsPlausible(QString::fromUtf8(bad))) << bad;
        EXPECT_FALSE(store.Write(QString::fromUtf8(bad))) << bad;
    }
    // A refused Write must stop before it touches the disk, so after five refusals there is still
    // no file.
    EXPECT_FALSE(QFile::exists(store.FilePath()));

    // A file edited by hand into something else reads as no key.
    QFile file(store.FilePath());
    // The file is written around the store, so the check in Write is bypassed and Read has to
    // judge the content itself.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("not a key; alert(1)");
    file.close();
    EXPECT_EQ(store.Read(), QString());
}

TEST(MapsApiKey, ScriptOffersTheKeyToTheRoutePageOnly)
{
    // Both arguments must turn up in the script as complete double-quoted literals, which is why
    // the checks include the quotes.
    const QString script = MapsKeyScript(kKey, QStringLiteral("file:///opt/rabineku/route.html"));
    EXPECT_TRUE(script.contains(QStringLiteral("\"file:///opt/rabineku/route.html\"")));
    EXPECT_TRUE(script.contains(QLatin1Char('"') + kKey + QLatin1Char('"')));
    EXPECT_TRUE(script.contains(QStringLiteral("rabinekuMapsKey")));
    // Without a plausible key the script offers nothing.
    for (const QString &none : {QString(), QStringLiteral("x';alert(1);'")})
        EXPECT_FALSE(MapsKeyScript(none, QStringLiteral("file:///r.html"))
                         .contains(QStringLiteral("rabinekuMapsKey")));
}

TEST(MapsApiKey, ALinkInThePlaceOfTheKeyFileIsReplacedNotWrittenThrough)
{
    QTemporaryDir dir;
    const MapsApiKeyStore store(dir.path());
    const QString victim = dir.filePath(QStringLiteral("someone-elses-file"));
    {
        QFile file(victim);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("theirs");
    }
    // The second target does not exist. QFile::exists follows links and reports false for such a
    // dangling link, so both kinds are tried.
    for (const QString &target : {victim, dir.filePath(QStringLiteral("not-yet-there"))}) {
        SCOPED_TRACE(target.toStdString());
        // The round before left a regular file at this path, and QFile::link does not overwrite an
        // existing entry. In the first round there is nothing to remove.
        QFile::remove(store.FilePath());
        ASSERT_TRUE(QFile::link(target, store.FilePath()));
        // Store reports through its result: empty text on success, otherwise the message for the
        // user.
        ASSERT_EQ(store.Store(kKey), QString());
        EXPECT_FALSE(QFileInfo(store.FilePath()).isSymLink());
        EXPECT_EQ(store.Read(), kKey);
        struct stat info {
        };
        // lstat describes the entry itself; stat would follow a link and report the mode of its
        // target.
        ASSERT_EQ(lstat(QFile::encodeName(store.FilePath()).constData(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
    QFile file(victim);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("theirs"));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("not-yet-there"))));
}

TEST(MapsApiKey, AReadOnlyKeyFileIsNeitherReplacedNorRemoved)
{
    QTemporaryDir dir;
    const MapsApiKeyStore store(dir.path());
    ASSERT_TRUE(store.Write(kKey));
    // On POSIX systems, renaming over a file or deleting it needs write permission on the
    // directory, not on the file. The 0400 mode therefore stops neither by itself, and the store
    // has to look at it.
    ASSERT_TRUE(QFile::setPermissions(store.FilePath(), QFileDevice::ReadOwner)); // 0400
    const QString refusal = QStringLiteral("ファイル \"%1\" は書き込みできません。")
                                .arg(QFileInfo(store.FilePath()).absoluteFilePath());
    EXPECT_EQ(store.Store(QStringLiteral("BBBBBBBBBBBBBBBBBBBBBBBB")), refusal);
    EXPECT_EQ(store.Store(QString()), refusal);
    EXPECT_EQ(store.Read(), kKey);
    // The list must hold the key file alone, so a refused replacement may not leave a temporary
    // file beside it.
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files), QStringList{QFileInfo(store.FilePath()).fileName()});
}

TEST(MapsApiKey, AKeyFileOthersMayReadIsMadeTheUsersAloneAndALinkIsNotFollowed)
{
    QTemporaryDir dir;
    const MapsApiKeyStore store(dir.path());
    {
        QFile file(store.FilePath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The line break stands for a file edited by hand: Read drops it and returns the bare key,
        // although Write refuses a key that contains one.
        file.write(kKey.toUtf8() + '\n');
    }
    // The mode of a new file depends on the umask of the process, so 0644 is set explicitly to
    // give Read something to tighten.
    ASSERT_EQ(::chmod(QFile::encodeName(store.FilePath()).constData(), 0644), 0);
    EXPECT_EQ(store.Read(), kKey);
    struct stat info {
    };
    ASSERT_EQ(::stat(QFile::encodeName(store.FilePath()).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);

    // A link in the key file's place is not read through, whatever it points to.
    const QString elsewhere = dir.filePath(QStringLiteral("elsewhere"));
    // The renamed file still holds a good key, so the empty result below can only come from the
    // link.
    ASSERT_TRUE(QFile::rename(store.FilePath(), elsewhere));
    ASSERT_TRUE(QFile::link(elsewhere, store.FilePath()));
    EXPECT_EQ(store.Read(), QString());
}
