#include "TestFiles.h"
#include "web/CWebDataDef.h"

#include <boost/filesystem/exception.hpp>

#include <gtest/gtest.h>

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
    EXPECT_EQ(defs.ReadValue(Q("URL"), Q("HOME")), Q("https://example.jp/top"));
    EXPECT_EQ(defs.ReadValue(Q("URL"), Q("missing")), QString());
    EXPECT_EQ(defs.ReadValue(Q("nosuch"), Q("home")), QString());

    EXPECT_TRUE(defs.ValueEquals(Q("Url"), Q("home"), Q("https://example.jp/top")));
    EXPECT_FALSE(defs.ValueEquals(Q("URL"), Q("home"), Q("https://Example.jp/top")));
    EXPECT_TRUE(defs.ValueEquals(Q("URL"), Q("missing"), QString())); // missing key reads empty
    EXPECT_FALSE(defs.ValueEquals(Q("nosuch"), Q("home"), QString()));

    EXPECT_TRUE(defs.ContainsValue(Q("url_click"), Q("Clear"), Q("https://x/clear/y")));
    EXPECT_FALSE(defs.ContainsValue(Q("URL_click"), Q("clear"), Q("https://x/CLEAR/y")));
    EXPECT_FALSE(defs.ContainsValue(Q("URL_click"), Q("blank"), QString()));
    EXPECT_FALSE(defs.ContainsValue(Q("URL_click"), Q("blank"), Q("anything")));
    EXPECT_FALSE(defs.ContainsValue(Q("URL_click"), Q("missing"), Q("anything")));
}

TEST_F(WebDataDefFile, SectionLines)
{
    const CWebDataDef defs(path);
    QStringList lines{Q("old")};
    defs.ReadSectionLines(Q("NOT_SHOW_HP"), &lines);
    // A list line holding "=" keeps its text, without the blanks around the first "=".
    EXPECT_EQ(lines, (QStringList{Q("https://example.jp/a?x=1"), Q("https://example.jp/b")}));
    EXPECT_TRUE(defs.HasLine(Q("not_show_HP"), Q("https://example.jp/a?x=1")));
    EXPECT_FALSE(defs.HasLine(Q("not_show_HP"), Q("https://example.jp/a?x = 1")));
    EXPECT_FALSE(defs.HasLine(Q("not_show_HP"), Q("https://example.jp/b/")));

    lines = QStringList{Q("old")};
    defs.ReadSectionLines(Q("Empty"), &lines);
    EXPECT_TRUE(lines.isEmpty());
    EXPECT_FALSE(defs.HasLine(Q("Empty"), QString()));
    EXPECT_FALSE(defs.ContainsLine(Q("Empty"), Q("anything")));

    lines = QStringList{Q("old")};
    defs.ReadSectionLines(Q("nosuch"), &lines);
    EXPECT_EQ(lines, QStringList{Q("old")});
    defs.ReadSectionLines(Q("GIS_tiliin"), nullptr);

    EXPECT_TRUE(defs.ContainsLine(Q("GIS_tiliin"), Q("https://maps.gsi.go.jp/#16")));
    EXPECT_TRUE(defs.ContainsLine(Q("GIS_tiliin"), Q("https://example.jp/地図/?p=1")));
    EXPECT_FALSE(defs.ContainsLine(Q("GIS_tiliin"), Q("https://MAPS.GSI.go.jp/")));
    EXPECT_FALSE(defs.ContainsLine(Q("nosuch"), Q("maps.gsi")));
}

TEST_F(WebDataDefFile, ProcessWideInstanceComesFromTheFirstPath)
{
    ReleaseWebDataDef();
    EXPECT_FALSE(GetWebDataDef());
    const QString other = folder.Path() + QStringLiteral("other.ini");
    WriteUtf8Ini(other, Q("[URL]\r\nhome=https://other.example/\r\n"));

    const boost::shared_ptr<CWebDataDef> first = GetWebDataDef(path);
    const boost::shared_ptr<CWebDataDef> second = GetWebDataDef(other);
    EXPECT_EQ(first.get(), second.get());
    EXPECT_EQ(GetWebDataDef().get(), first.get());
    EXPECT_EQ(second->ReadValue(Q("URL"), Q("home")), Q("https://example.jp/top"));

    ReleaseWebDataDef();
    EXPECT_FALSE(GetWebDataDef());
    EXPECT_TRUE(first); // holders keep their copies
}

TEST_F(WebDataDefFile, MissingFileEndsTheProcessWithTheStartUpError)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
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
    EXPECT_FALSE(GetWebDataDef());
}
