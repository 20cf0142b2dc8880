/*
 * Checks how the initial district is read from its INI file and saved back to it. The reading
 * tests turn a saved name into an index in the district list; the saving tests compare the file's
 * raw bytes, so that encoding, mark and line ends count as well. The rule behind the failure tests
 * is that a save either succeeds whole or returns an error text and leaves the old file as it was.
 * They bring this about with a read-only file, an unwritable folder, a size limit and a full file
 * system, and each puts back the shared state it changed.
 */
#include "TestFiles.h"
#include "estimate/InitialDistrict.h"
#include "datastore/IniReader.h"
#include "platform/AppFolder.h"

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
// The order matters: index 3 is the fallback when no saved name fits. The one Latin name is there
// for the letter case check.
const QStringList kDistricts{Q("北部地区"), Q("中部地区"), Q("南部地区"), Q("山間地区"), Q("Harbour")};

// Returns the bytes undecoded, so a changed encoding or byte-order mark shows up in a comparison.
QByteArray ReadFile(const QString &path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}
} // namespace

TEST(InitialDistrict, SavedNameElseTheFourthDistrict)
{
    TempAppFolder app;
    EXPECT_EQ(InitialDistrictIndex(kDistricts), 3); // no file
    const QString path = InitialDistrictFilePath();
    // The names that are found give 1 and 4, never the fallback 3, so a hit cannot be mistaken for
    // a miss. An unknown name, a missing key and the key in another section all end at 3.
    const struct {
        const char *content;
        int index;
    } cases[] = {
        {"[ラビネク]\r\n地区=中部地区\r\n", 1},
        {"[ラビネク]\r\n地区=harbour\r\n", 4}, // letter case ignored
        {"[ラビネク]\r\n地区=どこにもない地区\r\n", 3},
        {"[ラビネク]\r\n", 3},
        {"[other]\r\n地区=中部地区\r\n", 3},
    };
    for (const auto &c : cases) {
        WriteBytes(path, EncodeCp932(Q(c.content)));
        EXPECT_EQ(InitialDistrictIndex(kDistricts), c.index) << c.content;
    }
}

TEST(InitialDistrict, NewFileIsCp932WithoutMarkAndReadsBack)
{
    TempAppFolder app;
    // An empty text means the save succeeded; otherwise it holds the error message.
    EXPECT_EQ(SaveInitialDistrict(Q("南部地区")), QString());
    const QByteArray bytes = ReadFile(InitialDistrictFilePath());
    EXPECT_EQ(bytes, EncodeCp932(Q("[ラビネク]\r\n地区=南部地区\r\n")));
    EXPECT_EQ(InitialDistrictIndex(kDistricts), 2);
}

TEST(InitialDistrict, ExistingFileKeepsEncodingSectionsAndKeys)
{
    TempAppFolder app;
    const QString path = InitialDistrictFilePath();
    WriteUtf8Ini(path, Q("; comment\r\n[other]\r\nk=v\r\n\r\n[ラビネク]\r\n地区=北部地区\r\nx=1\r\n"));
    EXPECT_EQ(SaveInitialDistrict(Q("山間地区")), QString());
    // The byte-order mark, the other section and the key x survive. The leading comment line does
    // not, and a blank line now follows the last section as well.
    EXPECT_EQ(ReadFile(path), QByteArray("\xEF\xBB\xBF") + Q("[other]\r\nk=v\r\n\r\n[ラビネク]\r\n地区=山間地区\r\nx=1\r\n\r\n")
                                                               .toUtf8());
}

TEST(InitialDistrict, ReadOnlyFileRefusesAndStaysUnchanged)
{
    TempAppFolder app;
    const QString path = InitialDistrictFilePath();
    const QByteArray before = EncodeCp932(Q("[ラビネク]\r\n地区=北部地区\r\n"));
    WriteBytes(path, before);
    // Replacing a file needs write access to its folder, not to the file, so the file's own
    // permission has to be respected separately.
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    const QString error = SaveInitialDistrict(Q("南部地区"));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_EQ(ReadFile(path), before);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
}

TEST(InitialDistrict, UnwritableFolderReportsAndKeepsTheOldFile)
{
    TempAppFolder app;
    const QString path = InitialDistrictFilePath();
    const QByteArray before = EncodeCp932(Q("[ラビネク]\r\n地区=北部地区\r\n"));
    WriteBytes(path, before);
    // A program folder that cannot be written sends the save to the user's configuration
    // folder; when that cannot be made either (a file in its way), the save fails.
    const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    // An empty file named config stands where a folder is needed, so config/rabineku cannot be
    // created below it.
    WriteBytes(app.Path() + QStringLiteral("config"), QByteArray());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(app.Path() + QStringLiteral("config")));
    SetAppFolder(app.Path() + QStringLiteral("nosuch"));
    const QString error = SaveInitialDistrict(Q("南部地区"));
    SetAppFolder(app.Path());
    if (previousConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", previousConfig);
    // The message names the fallback folder, which shows that the save went on to it after the
    // program folder failed.
    EXPECT_TRUE(error.contains(QStringLiteral("config/rabineku"))) << error.toStdString();
    EXPECT_EQ(ReadFile(path), before);
}

TEST(InitialDistrict, FailedWriteOnAFullDiskKeepsTheOldFileAndReportsIt)
{
    TempAppFolder app;
    const QString path = InitialDistrictFilePath();
    const QByteArray before = EncodeCp932(Q("[ラビネク]\r\n地区=北部地区\r\n"));
    WriteBytes(path, before);
    // The listing taken before the failed saves is what shows afterwards that no extra file was
    // left behind.
    const QStringList entries = FolderEntries(app.Path());
    // Room for a few bytes: the new file (longer than that) cannot be written whole.
    for (unsigned long long room : {0ull, 10ull}) {
        QString error;
        {
            // The inner block ends the limit before the checks run. With a room of 10 bytes the
            // write stops inside the section line, which alone takes 12 bytes in CP932.
            const FileSizeLimit limit(room);
            error = SaveInitialDistrict(Q("とても長い名前の南部地区"));
        }
        EXPECT_TRUE(error.contains(path)) << room << " " << error.toStdString();
        EXPECT_EQ(ReadFile(path), before) << room;
        EXPECT_EQ(FolderEntries(app.Path()), entries) << room; // no temporary file left
    }
    EXPECT_EQ(SaveInitialDistrict(Q("南部地区")), QString()); // with room again it saves
    EXPECT_EQ(IniReader(path).ReadString(Q("ラビネク"), Q("地区"), QString()), Q("南部地区"));
}

TEST(InitialDistrict, ALinkInTheFilesPlaceIsReplacedNotWrittenThrough)
{
    TempAppFolder app;
    QTemporaryDir outside;
    const QString target = outside.filePath(QStringLiteral("victim.ini"));
    WriteBytes(target, QByteArray("[ラビネク]\r\n地区=北部地区\r\n"));
    ASSERT_TRUE(QFile::link(target, InitialDistrictFilePath()));
    EXPECT_EQ(SaveInitialDistrict(Q("南部地区")), QString());
    // The file outside keeps its old content, and the link itself has given way to an ordinary
    // file that holds the new name.
    EXPECT_EQ(ReadFile(target), QByteArray("[ラビネク]\r\n地区=北部地区\r\n"));
    EXPECT_FALSE(QFileInfo(InitialDistrictFilePath()).isSymLink());
    EXPECT_EQ(IniReader(InitialDistrictFilePath()).ReadString(Q("ラビネク"), Q("地区"), QString()),
              Q("南部地区"));
}

TEST(InitialDistrict, OnARealFullFileSystemTheOldFileStays)
{
    // Needs a small file system of its own (as root: mount -t tmpfs -o size=64k tmpfs DIR).
    const QString root = qEnvironmentVariable("RABINEKU_FULL_DISK_DIR");
    if (root.isEmpty())
        GTEST_SKIP() << "set RABINEKU_FULL_DISK_DIR to a small, empty file system to run";
    const QString folder = root + QStringLiteral("/app/");
    ASSERT_TRUE(QDir().mkpath(folder));
    // This test sets the program folder by hand, so the previous one is kept and set again at the
    // end.
    const QString previous = AppFolder();
    SetAppFolder(folder);
    const QString path = InitialDistrictFilePath();
    const QByteArray before = EncodeCp932(Q("[ラビネク]\r\n地区=北部地区\r\n"));
    WriteBytes(path, before);
    // Fill every block that is left.
    const QString filler = root + QStringLiteral("/filler");
    {
        QFile fill(filler);
        ASSERT_TRUE(fill.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'f');
        // QFile buffers its writes, so flush is needed for the full disk to be noticed. The loop
        // ends at the first block that does not fit.
        while (fill.write(block) == block.size() && fill.flush()) {
        }
    }
    const QString error = SaveInitialDistrict(Q("南部地区"));
    EXPECT_TRUE(error.contains(path)) << error.toStdString();
    EXPECT_EQ(ReadFile(path), before);
    // Removing the filler makes room again, so the same save must now succeed.
    QFile::remove(filler);
    EXPECT_EQ(SaveInitialDistrict(Q("南部地区")), QString());
    QFile::remove(path);
    SetAppFolder(previous);
}
