/*
 * Checks the condition panel's search words and refuse item, and the loading of the reference
 * tables at startup. The loader tests write encoded E tables into a temporary program folder, call
 * LoadReferenceData and then look at three things: the data, the messages shown, and whether any
 * decoded D copy is left in the data folder. A message service created before the load collects
 * the messages, and one variant also samples the state of the folder each time a message arrives.
 * Decoded copies must be gone after a load that succeeds and after one that throws.
 */
#include "RecordingMessageService.h"
#include "TestFiles.h"
#include "calc/COutputDataManager.h"
#include "estimate/ConditionModel.h"
#include "estimate/StartupLoader.h"
#include "platform/AppError.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Lists the decoded copies: a table stored as EC01_xy.txt is decoded to DC01_xy.txt, which the
// pattern matches, while the encoded original starts with E and is not counted.
QStringList DecodedFiles(const QString &dataDir)
{
    return QDir(dataDir).entryList({QStringLiteral("D???_*")}, QDir::Files);
}
} // namespace

TEST(ConditionModel, PackageSearchWordsFollowTheHaulType)
{
    // One set of conditions serves all cases, with the texts for every haul type filled in, so the
    // expected lists also show which texts a type leaves out.
    CalcConditions c;
    c.haulTypeText = Q("殻運搬");
    c.debrisWorkText = Q("舗装版破砕");
    c.loadingText = Q("機械積込");
    c.refuseTypeText = Q("ｺﾝｸﾘｰﾄ塊等の重量物");
    c.loadClassText = LoadClassItem();
    // The last word follows did: 有り when true, 無し when false. In these rows only type 1 turns
    // brought into a word, 持込 for true and 貸与 for false; type 0 has the same flag set and shows
    // neither.
    const struct {
        int haulType;
        bool did, brought;
        QStringList words;
    } cases[] = {
        {0, false, true, {Q("殻運搬"), Q("舗装版破砕"), Q("機械積込"), Q("無し")}},
        {0, true, true, {Q("殻運搬"), Q("舗装版破砕"), Q("機械積込"), Q("有り")}},
        {1, false, true, {Q("殻運搬"), Q("ｺﾝｸﾘｰﾄ塊等の重量物"), Q("持込"), Q("無し")}},
        {1, true, false, {Q("殻運搬"), Q("ｺﾝｸﾘｰﾄ塊等の重量物"), Q("貸与"), Q("有り")}},
        {2, false, true, {Q("殻運搬"), Q("無し")}},
        {3, true, true, {Q("殻運搬"), Q("ｱｽﾌｧﾙﾄ塊"), Q("有り")}},
        {4, false, true, {}}, // no search for a haul type the panel does not know
    };
    for (const auto &k : cases) {
        c.haulType = k.haulType;
        c.did = k.did;
        c.dumpTruckBrought = k.brought;
        EXPECT_EQ(PackageSearchWords(c), k.words) << k.haulType;
    }
}

TEST(ConditionModel, RefuseTypeItemFromItsFileElseTheDefault)
{
    TempAppFolder app;
    EXPECT_EQ(ReadRefuseTypeItem(app.Path()), Q("ｺﾝｸﾘｰﾄ塊等の重量物"));
    QDir(app.Path()).mkpath(QStringLiteral("EncodeResult"));
    WriteUtf8Ini(RefuseTypeFilePath(app.Path()), Q("[堆積塵芥]\r\n1=木くず\r\n2=紙くず\r\n"));
    EXPECT_EQ(ReadRefuseTypeItem(app.Path()), Q("木くず"));
    // Key 1 is the one that counts: with only key 2 present the default is used, not the next item
    // in the section.
    WriteUtf8Ini(RefuseTypeFilePath(app.Path()), Q("[堆積塵芥]\r\n2=紙くず\r\n"));
    EXPECT_EQ(ReadRefuseTypeItem(app.Path()), Q("ｺﾝｸﾘｰﾄ塊等の重量物"));
}

// The refuse kind is read from the current folder when that holds the file, else from the
// program's data folder: a program started anywhere (from the menu, in the user's home) reads
// the shipped item.
TEST(ConditionModel, RefuseTypeFolderIsTheCurrentFolderWithTheFileElseTheDataFolder)
{
    const struct {
        const char *why;
        bool inCurrent, inData;
        const char *expected;
    } cases[] = {
        {"both: the current folder's", true, true, "木くず"},
        {"only the data folder's", false, true, "紙くず"},
        {"only the current folder's", true, false, "木くず"},
        {"none: the default", false, false, "ｺﾝｸﾘｰﾄ塊等の重量物"},
    };
    // The current folder belongs to the whole process, so each case sets it back before its
    // temporary folder is removed.
    const QString previousCurrent = QDir::currentPath();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.why);
        TempAppFolder app;
        QTemporaryDir currentDir;
        const QString current = currentDir.path() + QLatin1Char('/');
        // The two folders get different items, so the result tells which file was read. An ASSERT
        // in here leaves only the lambda, not the test.
        const auto write = [](const QString &folder, const char *item) {
            ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("EncodeResult")));
            WriteUtf8Ini(RefuseTypeFilePath(folder), Q("[堆積塵芥]\r\n1=") + Q(item) + Q("\r\n"));
        };
        if (c.inCurrent)
            write(current, "木くず");
        if (c.inData)
            write(app.Path(), "紙くず");
        ASSERT_TRUE(QDir::setCurrent(current));
        EXPECT_EQ(ReadRefuseTypeItem(RefuseTypeFolder()), Q(c.expected));
        ASSERT_TRUE(QDir::setCurrent(previousCurrent));
    }
}

TEST(StartupLoader, DistrictListWithoutHeaderInitialDistrictAndNoDecodedFileLeft)
{
    TempAppFolder app;
    RecordingMessageService messages; // the other tables are missing: reported, not fatal
    WriteEncodedTable(app.DataDir() + QStringLiteral("EA01_district.txt"),
                      {Q("地区名"), Q("北"), Q("南"), Q("東"), Q("西"), Q("中央")});
    ReferenceData data;
    LoadReferenceData(data);
    ASSERT_TRUE(data.driver);
    EXPECT_EQ(data.districts, (QStringList{Q("北"), Q("南"), Q("東"), Q("西"), Q("中央")}));
    // The index counts from zero: with no saved name it is the fourth district, 西. Once
    // F_chiku.ini names 中央, the second load gives 4.
    EXPECT_EQ(data.initialDistrict, 3);
    EXPECT_EQ(DecodedFiles(app.DataDir()), QStringList());

    WriteUtf8Ini(app.Path() + QStringLiteral("F_chiku.ini"), Q("[ラビネク]\r\n地区=中央\r\n"));
    LoadReferenceData(data);
    EXPECT_EQ(data.initialDistrict, 4);
}

TEST(StartupLoader, ErrorReachesTheCallerAndTheDecodedFilesAreStillDeleted)
{
    TempAppFolder app;
    RecordingMessageService messages;
    // No district table: reading it fails after the other tables were decoded.
    WriteEncodedTable(app.DataDir() + QStringLiteral("EB01_haul.txt"), {Q("[10t DID無]"), Q("0,0.5")});
    WriteEncodedTable(app.DataDir() + QStringLiteral("ET02_area.txt"), {Q("header"), Q("146.0")});
    ReferenceData data;
    // A missing district table ends the load with an exception, while the other missing tables in
    // the test above were only reported. The checks below run after the exception has left the
    // loader, so the decoded copies must be deleted on that path too.
    EXPECT_THROW(LoadReferenceData(data), AppError);
    EXPECT_TRUE(data.districts.isEmpty());
    EXPECT_EQ(DecodedFiles(app.DataDir()), QStringList());
    EXPECT_TRUE(QDir(app.DataDir()).exists(QStringLiteral("EB01_haul.txt"))); // the originals stay
}

namespace {
// Records, for each message, whether the data folder was free when it was shown: no decoded
// table in it and its lock free to take.
class FolderStateAtMessages : public RecordingMessageService {
public:
    explicit FolderStateAtMessages(QString dataDir)
        : dataDir_(std::move(dataDir)) {}
    // Samples the folder before handing the message on, so the state is the one at the moment the
    // user would see the message.
    MessageAnswer Show(const QString &caption, const QString &text, MessageIcon icon,
                       MessageButtons buttons) override
    {
        bool free = DecodedFiles(dataDir_).isEmpty();
        // Opened without O_CREAT, so a missing lock file counts as not free. A flock belongs to
        // the open file and not to the process, so this second open conflicts with a lock the
        // loader still holds, and LOCK_NB makes it fail at once instead of waiting forever.
        const int fd = ::open(QFile::encodeName(dataDir_ + QStringLiteral(".rabineku.lock")).constData(), O_RDONLY);
        free = free && fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0;
        // Closing gives the lock back, so the probe does not block a later load.
        if (fd >= 0)
            ::close(fd);
        folderFree.push_back(free);
        return RecordingMessageService::Show(caption, text, icon, buttons);
    }
    // One entry for each message, in the same order as the recorded messages, so both can be read
    // with one index.
    std::vector<bool> folderFree;

private:
    QString dataDir_;
};
} // namespace

TEST(StartupLoader, ReportsComeOnePerFileAfterTheLockAndTheDecodedTablesAreGone)
{
    TempAppFolder app;
    // The district table has to be present, or the load would throw before it could show its
    // reports.
    WriteEncodedTable(app.DataDir() + QStringLiteral("EA01_district.txt"),
                      {Q("地区名"), Q("北"), Q("南"), Q("東"), Q("西")});
    // 3000 coordinate lines without a site code, one with an endless field.
    QStringList coordinates;
    for (int i = 0; i < 3000; ++i)
        coordinates << Q("x");
    // This long line makes 3001 faulty lines in total and shows that a field's length does not
    // carry over into the message, which must stay under 1000 characters.
    coordinates << QString(200000, QLatin1Char('y'));
    WriteEncodedTable(app.DataDir() + QStringLiteral("EC01_xy.txt"), coordinates);
    FolderStateAtMessages messages(app.DataDir());
    ReferenceData data;
    LoadReferenceData(data);
    ASSERT_FALSE(messages.messages.empty());
    EXPECT_EQ(messages.messages.size(), data.reports.size());
    for (size_t i = 0; i < messages.messages.size(); ++i) {
        EXPECT_TRUE(messages.folderFree[i]) << messages.messages[i].text.toStdString();
        EXPECT_LT(messages.messages[i].text.size(), 1000) << i;
    }
    int coordinateMessages = 0;
    for (const auto &m : messages.messages) {
        if (!m.text.contains(QStringLiteral("DC01_xy.txt")))
            continue;
        ++coordinateMessages;
        // The message gives the full count but lists only the first five line numbers, followed by
        // ほか for the rest.
        EXPECT_TRUE(m.text.contains(QStringLiteral("3001 行"))) << m.text.toStdString();
        EXPECT_TRUE(m.text.contains(QStringLiteral("1 行目、2 行目、3 行目、4 行目、5 行目 ほか"))) << m.text.toStdString();
    }
    EXPECT_EQ(coordinateMessages, 1);
}
