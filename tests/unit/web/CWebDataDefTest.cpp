/*
 * Checks the reading of a sectioned definition file and the choice of which file to read. The
 * fixture writes a small file for each test; the first tests load it directly and compare single
 * values and whole section lines. The next ones go through the process-wide instance, which
 * outlives a single test, so they release it before they start. The last two only work out a path
 * from a set of folders and load nothing.
 */
#include "TestFiles.h"
#include "web/CWebDataDef.h"

#include <QDir>
#include <QFileInfo>

#include <boost/filesystem/exception.hpp>

#include <gtest/gtest.h>

#include <utility>

namespace {

QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

class WebDataDefFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = folder.Path() + QStringLiteral("WebDataDef.ini");
        // Each section serves one rule: blanks around "=", a key with an empty value, list lines
        // without keys, a section with no lines, and a fragment outside ASCII.
        WriteUtf8Ini(path, Q("[url]\r\n"
                             "Home = https://example.jp/top\r\n"
                             "[URL_click]\r\n"
                             "clear=/clear/\r\n"
                             "blank=\r\n"
                             "[not_show_HP]\r\n"
                             "https://example.jp/a?x = 1\r\n"
                             "https://example.jp/b\r\n"
                             "[Empty]\r\n"
                             "[GIS_tiliin]\r\n"
                             "maps.gsi\r\n"
                             "/地図/\r\n"));
    }

    TempAppFolder folder;
    QString path;
};

} // namespace

TEST_F(WebDataDefFile, ValuesMatchNamesWithoutCaseAndTextsExactly)
{
    const CWebDataDef defs(path);
    // Section and key are both written in another case in the file, and the blanks around its "="
    // are not part of the value.
    EXPECT_EQ(defs.ReadValue(Q("URL"), Q("HOME")), Q("https://example.jp/top"));
    EXPECT_EQ(defs.ReadValue(Q("URL"), Q("missing")), QString());
    EXPECT_EQ(defs.ReadValue(Q("nosuch"), Q("home")), QString());

    EXPECT_TRUE(defs.ValueEquals(Q("Url"), Q("home"), Q("https://example.jp/top")));
    EXPECT_FALSE(defs.ValueEquals(Q("URL"), Q("home"), Q("https://Example.jp/top")));
    EXPECT_TRUE(defs.ValueEquals(Q("URL"), Q("missing"), QString())); // missing key reads empty
    // A missing section equals nothing, not even the empty text, although ReadValue returns an
    // empty string for it just as for a missing key.
    EXPECT_FALSE(defs.ValueEquals(Q("nosuch"), Q("home"), QString()));

    // The stored value is searched for inside the given text, not the other way round: "/clear/"
    // occurs in the address.
    EXPECT_TRUE(defs.ContainsValue(Q("url_click"), Q("Clear"), Q("https://x/clear/y")));
    EXPECT_FALSE(defs.ContainsValue(Q("URL_click"), Q("clear"), Q("https://x/CLEAR/y")));
    // An empty value counts as not contained. A plain substring search would find it in every
    // text, so a blank key would match any address.
    EXPECT_FALSE(defs.ContainsValue(Q("URL_click"), Q("blank"), QString()));
    EXPECT_FALSE(defs.ContainsValue(Q("URL_click"), Q("blank"), Q("anything")));
    EXPECT_FALSE(defs.ContainsValue(Q("URL_click"), Q("missing"), Q("anything")));
}

TEST_F(WebDataDefFile, SectionLines)
{
    const CWebDataDef defs(path);
    // Filled beforehand to show whether the call replaces the list, adds to it or leaves it alone.
    QStringList lines{Q("old")};
    defs.ReadSectionLines(Q("NOT_SHOW_HP"), &lines);
    // A list line holding "=" keeps its text, without the blanks around the first "=".
    EXPECT_EQ(lines, (QStringList{Q("https://example.jp/a?x=1"), Q("https://example.jp/b")}));
    EXPECT_TRUE(defs.HasLine(Q("not_show_HP"), Q("https://example.jp/a?x=1")));
    // The line is kept without the blanks, so the spelling used in the file itself does not match.
    EXPECT_FALSE(defs.HasLine(Q("not_show_HP"), Q("https://example.jp/a?x = 1")));
    EXPECT_FALSE(defs.HasLine(Q("not_show_HP"), Q("https://example.jp/b/")));

    lines = QStringList{Q("old")};
    defs.ReadSectionLines(Q("Empty"), &lines);
    // A section that exists but has no lines empties the list, whereas an unknown section, further
    // down, leaves the old content in place.
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_FALSE(defs.HasLine(Q("Empty"), QString()));
    EXPECT_FALSE(defs.ContainsLine(Q("Empty"), Q("anything")));

    lines = QStringList{Q("old")};
    defs.ReadSectionLines(Q("nosuch"), &lines);
    EXPECT_EQ(lines, QStringList{Q("old")});
    // A null list is accepted even for a section that has lines; the check is simply that the call
    // returns.
    defs.ReadSectionLines(Q("GIS_tiliin"), nullptr);

    // One line of the section has to occur in the text, with case respected. The next check
    // matches only the second line, so the search must go past the first.
    EXPECT_TRUE(defs.ContainsLine(Q("GIS_tiliin"), Q("https://maps.gsi.go.jp/#16")));
    EXPECT_TRUE(defs.ContainsLine(Q("GIS_tiliin"), Q("https://example.jp/地図/?p=1")));
    EXPECT_FALSE(defs.ContainsLine(Q("GIS_tiliin"), Q("https://MAPS.GSI.go.jp/")));
    EXPECT_FALSE(defs.ContainsLine(Q("nosuch"), Q("maps.gsi")));
}

TEST_F(WebDataDefFile, ProcessWideInstanceComesFromTheFirstPath)
{
    // Drops any instance an earlier test left behind; without this the first path below would be
    // ignored.
    ReleaseWebDataDef();
    EXPECT_FALSE(GetWebDataDef());
    const QString other = folder.Path() + QStringLiteral("other.ini");
    WriteUtf8Ini(other, Q("[URL]\r\nhome=https://other.example/\r\n"));

    const boost::shared_ptr<CWebDataDef> first = GetWebDataDef(path);
    const boost::shared_ptr<CWebDataDef> second = GetWebDataDef(other);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(GetWebDataDef().get(), first.get());
    // The value comes from the fixture's file and not from other.ini, so the second path was not
    // used.
    EXPECT_EQ(second->ReadValue(Q("URL"), Q("home")), Q("https://example.jp/top"));

    ReleaseWebDataDef();
    EXPECT_FALSE(GetWebDataDef());
    EXPECT_TRUE(first); // holders keep their copies
}

TEST_F(WebDataDefFile, MissingFileEndsTheProcessWithTheStartUpError)
{
    // In this style the child process runs the test program anew for this one test, fixture
    // included, instead of going on from a fork of the running process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // The status folder is not created, so the file cannot exist. The expected message holds only
    // the file name, without its folder.
    const QString missing = folder.Path() + QStringLiteral("status/WebDataDef.ini");
    // The default message service writes "caption: text" to standard error.
    EXPECT_EXIT(
        {
            ReleaseWebDataDef();
            GetWebDataDef(missing);
        },
        ::testing::ExitedWithCode(1),
        "起動エラー: ファイルを開く事ができませんでした。\nファイル名：WebDataDef.ini");
}

TEST_F(WebDataDefFile, FileSystemFailureOtherThanNotFoundIsRaised)
{
    ReleaseWebDataDef();
    // A name longer than any file name the file system allows.
    const QString tooLong = folder.Path() + QString(300, QLatin1Char('a'));
    EXPECT_THROW(GetWebDataDef(tooLong), boost::filesystem::filesystem_error);
    // A failed load leaves no instance behind.
    EXPECT_FALSE(GetWebDataDef());
}

// Which definition file is read: a writable data folder keeps its own; an installed
// (read-only) one prefers the user's file, then the administrator's, then the shipped one.
TEST(WebDataDefPlace, FirstExistingFileInTheOrderOfTheDataFolderKind)
{
    struct Case {
        const char *why;
        bool dataWritable;
        bool user, system, shipped; // which files exist
        const char *expected;       // "user", "system" or "shipped"
    };
    const Case cases[] = {
        {"a build or a user's own copy reads only its own file", true, true, true, true, "shipped"},
        {"a writable folder without its file names its own file", true, true, true, false, "shipped"},
        {"installed: the user's file wins", false, true, true, true, "user"},
        {"installed: the administrator's file for every user", false, false, true, true, "system"},
        {"installed: the shipped file when nobody set one", false, false, false, true, "shipped"},
        {"installed: none, the error names the shipped file", false, false, false, false, "shipped"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.why);
        // A new folder for each case, so files written for one case cannot decide the next.
        TempAppFolder folder;
        WebDataDefPlaces places;
        // The folder names end in a slash because the file name is appended directly. Only the
        // data folder keeps its file one level down, in status/.
        places.dataFolder = folder.Path() + QStringLiteral("data/");
        places.dataFolderWritable = c.dataWritable;
        places.userConfigFolder = folder.Path() + QStringLiteral("user/");
        places.systemConfigFolder = folder.Path() + QStringLiteral("etc/");
        const QString user = places.userConfigFolder + QStringLiteral("WebDataDef.ini");
        const QString system = places.systemConfigFolder + QStringLiteral("WebDataDef.ini");
        const QString shipped = places.dataFolder + QStringLiteral("status/WebDataDef.ini");
        for (const auto &[exists, path] : {std::pair{c.user, user}, {c.system, system}, {c.shipped, shipped}})
            if (exists) {
                ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
                WriteUtf8Ini(path, Q("[url]\r\nhome=x\r\n"));
            }
        const QString expected = QString::fromLatin1(c.expected) == QLatin1String("user")     ? user
                                 : QString::fromLatin1(c.expected) == QLatin1String("system") ? system
                                                                                              : shipped;
        // The result is a path, not a promise that the file exists: with a writable data folder,
        // or when no file is found, it names the shipped place even if nothing is there.
        EXPECT_EQ(WebDataDefPathAmong(places), expected);
    }
}

TEST(WebDataDefPlace, AFolderOfThatNameIsNotTheFile)
{
    TempAppFolder folder;
    WebDataDefPlaces places;
    // The writable flag keeps its default here. The expected result needs the data folder to count
    // as read-only, since a writable one would give its own file.
    places.dataFolder = folder.Path();
    places.userConfigFolder = folder.Path() + QStringLiteral("user/");
    places.systemConfigFolder = folder.Path() + QStringLiteral("etc/");
    // Makes a folder where the user's file would be. A test for mere existence would stop here;
    // the search has to go on to the administrator's file.
    ASSERT_TRUE(QDir().mkpath(places.userConfigFolder + QStringLiteral("WebDataDef.ini")));
    ASSERT_TRUE(QDir().mkpath(places.systemConfigFolder));
    WriteUtf8Ini(places.systemConfigFolder + QStringLiteral("WebDataDef.ini"), Q("[url]\r\n"));
    EXPECT_EQ(WebDataDefPathAmong(places), places.systemConfigFolder + QStringLiteral("WebDataDef.ini"));
}
