/*
 * Checks that the version labels and the notice follow name and ver in chk_verup/version.ini under
 * the program folder, and that missing keys or a missing file leave gaps in the fixed wording.
 */
#include "TestFiles.h"
#include "datastore/CWemrixVersionIniManager.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
} // namespace

TEST(CWemrixVersionIniManager, LabelsFromNameAndVer)
{
    TempAppFolder app;
    QDir(app.Path()).mkpath(QStringLiteral("chk_verup"));
    const QString path = app.Path() + QStringLiteral("chk_verup/version.ini");
    // From 201804 at the end of the first name come the year 2018 and the month 04. With name=2018
    // the month stays empty but its 月 remains.
    const struct {
        const char *content;
        const char *ja, *en, *notice;
    } cases[] = {
        {"[version]\nname=ラビネクPro201804\nver=1.0.0\n", "2018年04月版", "Ver.1.0.0 Pro", "本ツールは2018年04月版です。"},
        {"[version]\n", "年月版", "Ver. Pro", "本ツールは年月版です。"},
        {"[version]\nname=2018\n", "2018年月版", "Ver. Pro", "本ツールは2018年月版です。"},
    };
    for (const auto &c : cases) {
        WriteUtf8Ini(path, Q(c.content));
        const CWemrixVersionIniManager v;
        EXPECT_EQ(v.JapaneseVersionLabel(), Q(c.ja)) << c.content;
        EXPECT_EQ(v.EnglishVersionLabel(), Q(c.en)) << c.content;
        EXPECT_EQ(v.VersionNotice(), Q(c.notice)) << c.content;
    }
    QFile::remove(path);
    EXPECT_EQ(CWemrixVersionIniManager().JapaneseVersionLabel(), Q("年月版")); // no file
}
