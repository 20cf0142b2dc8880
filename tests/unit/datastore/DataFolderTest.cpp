/*
 * Exercises the data folder in temporary directories: finding a table by its code, reading it,
 * decoding and locking. DecodeAll looks up the encoded tables by their E codes and writes each as
 * a plain file whose name starts with D, which the lookup then finds by its D code. The decoder
 * records what it wrote and deletes it on request or in its destructor, so the blocks around
 * decoder objects decide how long plain files exist. The lock tests use a child process to stand
 * for another user.
 */
#include "RecordingMessageService.h"
#include "TestFiles.h"
#include "datastore/CEnDecryption.h"
#include "datastore/DataFolder.h"
#include "datastore/DataFolderLock.h"
#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <functional>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The names of folder in the file system's own listing order.
QStringList ListingOrder(const QString &folder)
{
    // Entries come as readdir delivers them, unsorted and with "." and ".." included.
    QStringList names;
    DIR *dir = opendir(QFile::encodeName(folder).constData());
    while (dirent *e = readdir(dir))
        names.append(QFile::decodeName(e->d_name));
    closedir(dir);
    return names;
}
} // namespace

TEST(FindDataFile, CaseSensitiveCodeAnywhereInTheName)
{
    TempAppFolder app;
    WriteTable(app.DataDir() + QStringLiteral("ea01_lower.txt"), {});
    EXPECT_EQ(FindDataFile(Q("EA01"), app.DataDir()), QString());
    WriteTable(app.DataDir() + QStringLiteral("xEA01.dat"), {});
    EXPECT_EQ(FindDataFile(Q("EA01"), app.DataDir()), Q("xEA01.dat"));
    QDir(app.DataDir()).mkdir(QStringLiteral("EB01_folder"));
    EXPECT_EQ(FindDataFile(Q("EB01"), app.DataDir()), QString()); // directories are skipped
    EXPECT_EQ(FindDataFile(Q("EA01"), app.Path() + QStringLiteral("nosuch/")), QString());
    // For a code without a file the path is the folder itself, and loading that fails with
    // FileOpenError, as the LoadTableLines test shows.
    EXPECT_EQ(GetDataFilePath(Q("EZ99")), app.DataDir());
}

TEST(FindDataFile, FirstInListingOrderWins)
{
    TempAppFolder app;
    for (const char *name : {"ET19_b.txt", "ET19_a.txt", "ET19_c.txt"})
        WriteTable(app.DataDir() + QString::fromLatin1(name), {});
    // The winner depends on the file system, not on the names, so the expected order is read from
    // the folder after the three files are written.
    QStringList order = ListingOrder(app.DataDir());
    order.removeAll(QStringLiteral("."));
    order.removeAll(QStringLiteral(".."));
    ASSERT_FALSE(order.isEmpty());
    EXPECT_EQ(FindDataFile(Q("ET19"), app.DataDir()), order.first());
}

TEST(LoadTableLines, Utf16LinesAndOpenFailureNamingThePath)
{
    TempAppFolder app;
    const QString path = app.DataDir() + QStringLiteral("DA01.txt");
    // Written with a byte-order mark, which must not show up in the first line. The final line
    // break adds no empty line.
    WriteBytes(path, Utf16LeBytes(Q("地区\r\n北部地区\r\n"), true));
    EXPECT_EQ(LoadTableLines(path), (QStringList{Q("地区"), Q("北部地区")}));
    try {
        LoadTableLines(app.DataDir() + QStringLiteral("DR01_missing.txt"));
        FAIL() << "no error";
    } catch (const FileOpenError &e) {
        EXPECT_TRUE(e.Text().contains(app.DataDir() + QStringLiteral("DR01_missing.txt")));
    }
    EXPECT_THROW(LoadTableLines(GetDataFilePath(Q("DZ99"))), FileOpenError); // the folder itself
}

TEST(CEnDecryption, RoundTripAndDecodedName)
{
    TempAppFolder app;
    const QStringList lines{Q("地区"), Q("北部地区"), Q("中部地区")};
    WriteEncodedTable(app.DataDir() + QStringLiteral("EA01_district.txt"), lines);
    const QByteArray plain = Utf16LeBytes(lines.join(QStringLiteral("\r\n")));
    EXPECT_NE(CEnDecryption::ApplyKeystream(plain), plain);
    // Applying the keystream a second time restores the text, so one function both encodes and
    // decodes, and every call must start the stream afresh.
    EXPECT_EQ(CEnDecryption::ApplyKeystream(CEnDecryption::ApplyKeystream(plain)), plain);
    EXPECT_EQ(CEnDecryption::ApplyKeystream(QByteArray("abc", 3)).size(), 2); // lone byte dropped
    {
        CEnDecryption dec;
        dec.DecodeAll();
        // Codes without an encoded file are passed over; only files really written are recorded.
        ASSERT_EQ(dec.DecodedFiles().size(), 1);
        EXPECT_EQ(LoadTableLines(GetDataFilePath(Q("DA01"))), lines);
        EXPECT_EQ(FindDataFile(Q("DA01"), app.DataDir()), Q("DA01_district.txt"));
    }
    EXPECT_EQ(FindDataFile(Q("DA01"), app.DataDir()), QString()); // destructor deleted it
    EXPECT_TRUE(QFile::exists(app.DataDir() + QStringLiteral("EA01_district.txt")));
}

TEST(CEnDecryption, PrefixedNameDecodesToAnotherCode)
{
    TempAppFolder app;
    // The code may stand anywhere in the name, but decoding replaces the first character:
    // xEA01.dat becomes DEA01.dat. That name does not contain DA01, so the table is not found
    // under its plain code.
    WriteEncodedTable(app.DataDir() + QStringLiteral("xEA01.dat"), {Q("h"), Q("a")});
    CEnDecryption dec;
    dec.DecodeAll();
    EXPECT_TRUE(QFile::exists(app.DataDir() + QStringLiteral("DEA01.dat")));
    EXPECT_EQ(FindDataFile(Q("DA01"), app.DataDir()), QString());
}

TEST(CEnDecryption, NewDecodingReplacesOldPlainFileAndDeletingTwiceIsHarmless)
{
    TempAppFolder app;
    const QString plainPath = app.DataDir() + QStringLiteral("DR01_base.txt");
    // Longer than the new content, so that a file overwritten without being emptied would show a
    // leftover tail.
    WriteTable(plainPath, {Q("old header"), Q("1"), Q("a long tail from an earlier run")});
    WriteEncodedTable(app.DataDir() + QStringLiteral("ER01_base.txt"), {Q("h"), Q("2")});
    CEnDecryption dec;
    dec.DecodeFile(app.DataDir() + QStringLiteral("ER01_base.txt"));
    EXPECT_EQ(LoadTableLines(plainPath), (QStringList{Q("h"), Q("2")}));
    dec.DeleteDecodedFiles();
    EXPECT_FALSE(QFile::exists(plainPath));
    dec.DeleteDecodedFiles(); // passes silently
    // Deleting removes the files but keeps their record, which is why the second deletion meets
    // names that are already gone.
    EXPECT_EQ(dec.DecodedFiles().size(), 1);
    dec.DecodeFile(app.DataDir()); // a folder is no file: nothing recorded
    dec.DecodeFile(app.DataDir() + QStringLiteral("EX00_missing"));
    EXPECT_EQ(dec.DecodedFiles().size(), 1);
}

TEST(CEnDecryption, PlainTableWithoutEncodedCounterpartIsReadAndKept)
{
    TempAppFolder app;
    // The decoder did not write this file and so has no record of it; its destructor must leave it
    // alone.
    WriteTable(app.DataDir() + QStringLiteral("DT02_area.txt"), {Q("h"), Q("100")});
    {
        CEnDecryption dec;
        dec.DecodeAll();
        EXPECT_TRUE(dec.DecodedFiles().isEmpty());
        EXPECT_EQ(LoadTableLines(GetDataFilePath(Q("DT02"))).size(), 2);
    }
    EXPECT_TRUE(QFile::exists(app.DataDir() + QStringLiteral("DT02_area.txt")));
}

TEST(CEnDecryption, DecodedFilesAreCreatedFreshNeverThroughALink)
{
    TempAppFolder app;
    QTemporaryDir outside;
    const QString victim = outside.filePath(QStringLiteral("victim"));
    WriteBytes(victim, QByteArray("keep me"));
    WriteEncodedTable(app.DataDir() + QStringLiteral("ER01_base.txt"), {Q("h"), Q("2")});
    // A link to a file outside, and a dangling link, under the decoded names.
    const QString linkPath = app.DataDir() + QStringLiteral("DR01_base.txt");
    ASSERT_TRUE(QFile::link(victim, linkPath));
    WriteEncodedTable(app.DataDir() + QStringLiteral("ET02_area.txt"), {Q("h"), Q("100")});
    // Writing through this dangling link would create the file outside the folder, just as writing
    // through the first one would overwrite the victim.
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("created")),
                            app.DataDir() + QStringLiteral("DT02_area.txt")));
    {
        CEnDecryption dec;
        dec.DecodeAll();
        // The link itself has been replaced by a regular file.
        EXPECT_FALSE(QFileInfo(linkPath).isSymLink());
        EXPECT_EQ(LoadTableLines(linkPath), (QStringList{Q("h"), Q("2")}));
        EXPECT_EQ(LoadTableLines(GetDataFilePath(Q("DT02"))), (QStringList{Q("h"), Q("100")}));
    }
    QFile in(victim);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), QByteArray("keep me"));
    EXPECT_FALSE(QFile::exists(outside.filePath(QStringLiteral("created"))));
    // Only the encoded tables remain; neither the plain files nor the two links are left.
    EXPECT_EQ(FolderEntries(app.DataDir()), (QStringList{Q("ER01_base.txt"), Q("ET02_area.txt")}));
}

TEST(CEnDecryption, ANameThatDecodesToItselfIsSkippedWithAMessage)
{
    TempAppFolder app;
    // This name contains EA01 and already begins with D, so replacing its first character changes
    // nothing. Decoding would write over its own source, and the later clean-up would delete it.
    const QString path = app.DataDir() + QStringLiteral("DEA01.txt");
    const QByteArray before = Utf16LeBytes(Q("地区\r\n北部地区\r\n"));
    WriteBytes(path, before);
    RecordingMessageService messages;
    CEnDecryption dec;
    dec.DecodeAll(); // "EA01" finds DEA01.txt, whose decoded name is its own
    EXPECT_TRUE(dec.DecodedFiles().isEmpty());
    // Nothing was recorded, so this must not touch the file.
    dec.DeleteDecodedFiles();
    QFile in(path);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    EXPECT_EQ(in.readAll(), before);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_TRUE(messages.messages[0].text.contains(path)) << messages.messages[0].text.toStdString();
}

TEST(CEnDecryption, ATableCutShortByAFullDiskIsNotLeftAsAFragment)
{
    TempAppFolder app;
    QStringList lines{Q("地区")};
    for (int i = 0; i < 200; ++i)
        lines << Q("地区%1").arg(i);
    // Written before the size limit takes effect. The table comes to more than 2,000 bytes, so
    // decoding it must run into the limit of 100.
    WriteEncodedTable(app.DataDir() + QStringLiteral("EA01_district.txt"), lines);
    {
        const FileSizeLimit limit(100);
        CEnDecryption dec;
        // The decoding stops, naming the write that failed and why, rather than leaving the
        // table to be found missing.
        try {
            dec.DecodeAll();
            ADD_FAILURE() << "the failed write passed unnoticed";
        } catch (const AppError &e) {
            EXPECT_TRUE(e.Text().contains(QFileInfo(app.DataDir() + Q("DA01_district.txt")).absoluteFilePath()))
                << e.Text().toStdString();
            EXPECT_TRUE(e.Text().contains(Q("ファイルが大きすぎます"))) << e.Text().toStdString();
        }
        // Checked while the decoder still exists: the fragment is removed when the write fails,
        // not only by the destructor.
        EXPECT_EQ(FindDataFile(Q("DA01"), app.DataDir()), QString());
    }
    EXPECT_EQ(FolderEntries(app.DataDir()), QStringList{Q("EA01_district.txt")});
}

namespace {
// Runs check in a child process as another user (nobody, when this process is root: root
// may write any file), and returns its exit code.
int RunAsOtherUser(const std::function<int()> &check)
{
    // The child leaves through _exit and never returns into the test. Otherwise its copy of the
    // temporary folder object would be destroyed as well and delete the files the parent still
    // uses.
    const pid_t pid = ::fork();
    if (pid == 0) {
        // The group has to change first, because after giving up root the process may no longer
        // change it.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0))
            ::_exit(99);
        ::_exit(check());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // 99 means the change of user failed and 98 that the child did not end normally, for example
    // by a signal. Both lie outside the codes 0 to 4 that the checks return.
    return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
}
} // namespace

// The folders on the way are set to 0755 so that the other user can reach the lock file at all;
// mode 0444 then leaves it readable but not writable.
TEST(DataFolderLock, ALockFileOnlyReadableStillLocksAndExcludes)
{
    TempAppFolder app;
    const QString lockPath = app.DataDir() + QStringLiteral(".rabineku.lock");
    WriteBytes(lockPath, QByteArray());
    // Another user's lock file: readable for us, not writable.
    ::chmod(QFile::encodeName(QFileInfo(app.Path()).absolutePath()).constData(), 0755);
    ::chmod(QFile::encodeName(app.Path()).constData(), 0755);
    ::chmod(QFile::encodeName(app.DataDir()).constData(), 0755);
    ::chmod(QFile::encodeName(lockPath).constData(), 0444);
    const QString folder = app.DataDir();
    // Alone, the read-only lock is taken.
    EXPECT_EQ(RunAsOtherUser([&] {
                  try {
                      DataFolderLock lock(folder);
                      // Exit code 0 means locked, 1 constructed without holding the lock, and 2
                      // refused with an error.
                      return lock.Held() ? 0 : 1;
                  } catch (const AppError &) {
                      return 2;
                  }
              }),
              0);
    // While this process holds the lock, the read-only one would have to wait for it.
    DataFolderLock held(folder);
    EXPECT_EQ(RunAsOtherUser([&] {
                  // The file is opened anew because flock belongs to the open file description: a
                  // descriptor inherited through fork would share the parent's lock and meet no
                  // conflict.
                  const int fd = ::open(QFile::encodeName(folder + QStringLiteral(".rabineku.lock")).constData(),
                                        O_RDONLY);
                  if (fd < 0)
                      return 3;
                  // LOCK_NB makes the call fail with EWOULDBLOCK instead of waiting, which would
                  // hang the test, as the parent holds the lock until the child has ended. Code 4
                  // covers a lock wrongly granted and any other error.
                  return ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK ? 0 : 4;
              }),
              0);
}

// The link's target does not exist, so following it would create a file outside the data folder.
// The constructor has to throw, with the lock file's path in the text, rather than leave the
// caller running without a lock.
TEST(DataFolderLock, NoLockAtAllStopsNamingTheLockFile)
{
    TempAppFolder app;
    const QString lockPath = app.DataDir() + QStringLiteral(".rabineku.lock");
    QTemporaryDir outside;
    // A link planted in the lock file's place is never followed.
    ASSERT_TRUE(QFile::link(outside.filePath(QStringLiteral("planted")), lockPath));
    try {
        DataFolderLock lock(app.DataDir());
        ADD_FAILURE() << "went on without a lock";
    } catch (const AppError &error) {
        EXPECT_TRUE(error.Text().contains(lockPath)) << error.what();
    }
    EXPECT_FALSE(QFile::exists(outside.filePath(QStringLiteral("planted"))));
}
