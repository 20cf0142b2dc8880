// An installed program: its folder and data folder cannot be written by the user who runs
// it. The checks run in a child process as another user (nobody, when the tests run as root:
// root writes into read-only folders).
#include "RecordingMessageService.h"
#include "TestFiles.h"
#include "datastore/IniReader.h"
#include "datastore/TextRules.h"
#include "estimate/InitialDistrict.h"
#include "estimate/StartupLoader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

constexpr uid_t kNobody = 65534;

void Chmod(const QString &path, mode_t mode)
{
    ::chmod(QFile::encodeName(path).constData(), mode);
}

void Chown(const QString &path)
{
    if (::geteuid() == 0 && ::chown(QFile::encodeName(path).constData(), kNobody, kNobody) != 0)
        throw std::runtime_error("cannot give " + path.toStdString() + " to nobody");
}

QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A program folder with a district table, read-only for the user who runs the program, and
// that user's own runtime and configuration folders (set in the environment of the child).
class ReadOnlyProgramFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        Chmod(user_.path(), 0755);
        Chmod(QFileInfo(app_.Path()).absolutePath(), 0755); // the temporary folder itself
        Chmod(app_.Path(), 0755);
        WriteEncodedTable(app_.DataDir() + Q("EA01_district.txt"),
                          {Q("地区名"), Q("北"), Q("南"), Q("東"), Q("西"), Q("中央")});
        for (const QString &folder : {Runtime(), Config()}) {
            QDir().mkpath(folder);
            Chown(folder);
            Chmod(folder, 0700);
        }
    }
    void TearDown() override
    {
        Chmod(app_.DataDir(), 0755);
        Chmod(app_.Path(), 0755);
    }
    void MakeReadOnly()
    {
        Chmod(app_.DataDir(), 0555);
        Chmod(app_.Path(), 0555);
    }
    QString Runtime() const { return user_.path() + Q("/run/"); }
    QString Config() const { return user_.path() + Q("/config/"); }
    QString ProgramFile() const { return app_.Path() + Q("F_chiku.ini"); }
    QString UserFile() const { return Config() + Q("rabineku/F_chiku.ini"); }

    // Runs check as the other user with the user's folders in the environment; its exit code.
    int RunAsUser(const std::function<int()> &check)
    {
        const pid_t pid = ::fork();
        if (pid == 0) {
            if (::geteuid() == 0 && (::setgroups(0, nullptr) != 0 || ::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
                ::_exit(99);
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(Runtime()));
            qputenv("XDG_CONFIG_HOME", QFile::encodeName(Config()));
            ::_exit(check());
        }
        int status = 0;
        ::waitpid(pid, &status, 0);
        return WIFEXITED(status) ? WEXITSTATUS(status) : 98;
    }

    QTemporaryDir user_;
    TempAppFolder app_;
};

} // namespace

TEST_F(ReadOnlyProgramFolder, TablesAreDecodedIntoAPrivateFolderThatIsRemovedAfterLoading)
{
    // A run killed while loading left a stale district table in the private folder.
    const QString tables = Runtime() + Q("rabineku/tables/");
    QDir().mkpath(tables);
    WriteTable(tables + Q("DA01_stale.txt"), {Q("地区名"), Q("古い地区")});
    for (const QString &folder : {Runtime() + Q("rabineku"), tables, tables + Q("DA01_stale.txt")})
        Chown(folder);
    MakeReadOnly();
    const QStringList before = QDir(app_.DataDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);

    EXPECT_EQ(RunAsUser([&] {
                  RecordingMessageService messages; // the other tables are missing: reported
                  ReferenceData data;
                  try {
                      LoadReferenceData(data);
                  } catch (...) {
                      return 1;
                  }
                  if (data.districts != QStringList{Q("北"), Q("南"), Q("東"), Q("西"), Q("中央")})
                      return 2;
                  if (data.initialDistrict != 3)
                      return 3;
                  return 0;
              }),
              0);
    EXPECT_EQ(QDir(app_.DataDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
    EXPECT_FALSE(QFileInfo::exists(tables)) << "the decoding folder is removed with what was in it";
    EXPECT_TRUE(QFileInfo::exists(Runtime() + Q("rabineku/.rabineku.lock")));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(Runtime() + Q("rabineku")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

TEST_F(ReadOnlyProgramFolder, APrivateFolderThatIsNotTheUsersStopsLoadingNamingIt)
{
    // Someone else's folder (here: a link to the program's data) in the private folder's place.
    ASSERT_TRUE(QFile::link(app_.DataDir(), Runtime() + Q("rabineku")));
    MakeReadOnly();
    EXPECT_EQ(RunAsUser([&] {
                  RecordingMessageService messages;
                  ReferenceData data;
                  try {
                      LoadReferenceData(data);
                  } catch (const std::exception &error) {
                      return QString::fromUtf8(error.what()).contains(Runtime() + Q("rabineku")) ? 0 : 2;
                  } catch (...) {
                  }
                  return 1;
              }),
              0);
}

TEST_F(ReadOnlyProgramFolder, InitialDistrictIsTheUsersChoiceElseTheProgramFolders)
{
    const QStringList districts{Q("北"), Q("南"), Q("東"), Q("西"), Q("中央")};
    const struct {
        const char *program; // nullptr: no file
        const char *user;
        int expected;
    } cases[] = {
        {nullptr, nullptr, 3},
        {"[ラビネク]\r\n地区=南\r\n", nullptr, 1},
        {"[ラビネク]\r\n地区=南\r\n", "[ラビネク]\r\n地区=中央\r\n", 4},
        {"[ラビネク]\r\n地区=南\r\n", "[ラビネク]\r\n地区=どこにもない\r\n", 3}, // the user's choice decides
        {"[ラビネク]\r\n地区=南\r\n", "[ほか]\r\nx=1\r\n", 1},                   // no choice in the user's file
        {nullptr, "[ラビネク]\r\n地区=東\r\n", 2},
    };
    QDir().mkpath(Config() + Q("rabineku"));
    Chown(Config() + Q("rabineku"));
    MakeReadOnly();
    for (const auto &c : cases) {
        Chmod(app_.Path(), 0755);
        QFile::remove(ProgramFile());
        if (c.program)
            WriteUtf8Ini(ProgramFile(), Q(c.program));
        Chmod(app_.Path(), 0555);
        QFile::remove(UserFile());
        if (c.user)
            WriteUtf8Ini(UserFile(), Q(c.user));
        EXPECT_EQ(RunAsUser([&] { return InitialDistrictIndex(districts); }), c.expected)
            << (c.program ? c.program : "-") << " / " << (c.user ? c.user : "-");
    }
}

TEST_F(ReadOnlyProgramFolder, SavingGoesToTheUsersConfigurationAndKeepsTheProgramFoldersFile)
{
    WriteBytes(ProgramFile(), EncodeCp932(Q("[ラビネク]\r\n地区=南\r\n[表示]\r\n幅=800\r\n")));
    const QByteArray before = ReadAll(ProgramFile());
    MakeReadOnly();
    EXPECT_EQ(RunAsUser([&] {
                  if (InitialDistrictFilePath() != UserFile())
                      return 1;
                  if (!SaveInitialDistrict(Q("中央")).isEmpty())
                      return 2;
                  return InitialDistrictIndex({Q("北"), Q("南"), Q("東"), Q("西"), Q("中央")}) == 4 ? 0 : 3;
              }),
              0);
    EXPECT_EQ(ReadAll(ProgramFile()), before);
    // The user's first file is the program folder's with the choice set: same encoding, other keys kept.
    EXPECT_EQ(ReadAll(UserFile()), EncodeCp932(Q("[ラビネク]\r\n地区=中央\r\n\r\n[表示]\r\n幅=800\r\n\r\n")));
    struct stat info {};
    ASSERT_EQ(::stat(QFile::encodeName(Config() + Q("rabineku")).constData(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0700u);
}

// A data folder every user may write, whose lock file this user cannot open: another user's
// lock file of mode 0600 (only when the tests run as root, which can give it away), or a
// folder in its place. The tables are decoded into the user's private folder instead, which
// is said once on standard error; loading stops only when the private folder fails too.
TEST_F(ReadOnlyProgramFolder, ALockFileTheUserCannotOpenSendsTheTablesToThePrivateFolder)
{
    struct Case {
        const char *label;
        bool asRootOnly;
        std::function<void(const QString &lock)> plant;
        bool privateFolderUsable;
    };
    const Case cases[] = {
        {"another user's lock file", true,
         [](const QString &lock) {
             WriteBytes(lock, QByteArray());
             Chmod(lock, 0600); // root's: the user running the check may not open it
         },
         true},
        {"a folder in its place", false, [](const QString &lock) { QDir().mkpath(lock); }, true},
        {"and the private folder is not the user's", false,
         [](const QString &lock) { QDir().mkpath(lock); }, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.label);
        if (c.asRootOnly && ::geteuid() != 0)
            continue;
        TearDown();
        SetUp();
        Chmod(app_.DataDir(), 0777); // shared: every user may write it
        const QString lock = app_.DataDir() + Q(".rabineku.lock");
        QFile::remove(lock);
        QDir(lock).removeRecursively();
        c.plant(lock);
        QDir(Runtime() + Q("rabineku")).removeRecursively();
        QFile::remove(Runtime() + Q("rabineku"));
        if (!c.privateFolderUsable) {
            ASSERT_TRUE(QFile::link(app_.DataDir(), Runtime() + Q("rabineku")));
        }
        const QStringList before = QDir(app_.DataDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
        const QString errFile = Runtime() + Q("stderr.txt"); // the user may write there
        QFile::remove(errFile);

        const int result = RunAsUser([&] {
            const int fd = ::open(QFile::encodeName(errFile).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0666);
            if (fd < 0 || ::dup2(fd, 2) < 0)
                return 10;
            RecordingMessageService messages; // the other tables are missing: reported
            ReferenceData data;
            try {
                LoadReferenceData(data);
            } catch (const std::exception &error) {
                const QString text = QString::fromUtf8(error.what());
                return text.contains(lock) && text.contains(Runtime() + Q("rabineku")) ? 20 : 21;
            }
            return data.districts == QStringList{Q("北"), Q("南"), Q("東"), Q("西"), Q("中央")} ? 0 : 2;
        });
        EXPECT_EQ(result, c.privateFolderUsable ? 0 : 20);
        const QString err = QString::fromUtf8(ReadAll(errFile));
        EXPECT_EQ(err.count(lock), 1) << err.toStdString();
        if (c.privateFolderUsable) {
            EXPECT_TRUE(err.contains(Runtime() + Q("rabineku/tables/"))) << err.toStdString();
        }
        // Nothing decoded into the shared folder, nothing left in the private one.
        EXPECT_EQ(QDir(app_.DataDir()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), before);
        EXPECT_FALSE(QFileInfo::exists(Runtime() + Q("rabineku/tables/")));
    }
}
