// The results table's ways out of the program: the conditions at its head, the proposed file
// name, the saved CSV and the clipboard text.
#include "calc/CDisplayCalcResultList.h"
#include "estimate/ResultCells.h"
#include "estimate/ResultConditions.h"
#include "estimate/ResultTable.h"

#include <gtest/gtest.h>

namespace {

// Follows a result from the calculation's conditions and rows to the text that leaves the program.
// DescribeConditions turns a CalcConditions into a ResultConditions, from which ConditionLines
// makes the labelled head and ProposedResultFileName the file name. ResultCsv writes that head
// above a ResultTable, ResultTsv writes chosen rows without it, and ShownResultTable builds the
// table from the result list. The later tests pin the marking of formula-like cells, which both
// outputs share. Dates are passed in, so the expected texts stay constant.
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

using Lines = QList<std::pair<QString, QString>>;

// Fills the text of every choice whatever the haul type, so a choice missing from the description
// was left out because of the method or haul type and not because its text was empty.
CalcConditions Package(int haulType)
{
    CalcConditions c;
    c.method = kPackageMethod;
    c.haulType = haulType;
    c.haulTypeText = Q("1=殻運搬(ｱｽﾌｧﾙﾄ殻)");
    c.debrisWorkText = Q("構造物取壊し");
    c.loadingText = Q("機械積込");
    c.refuseTypeText = Q("堆積塵芥");
    c.dumpTruckBrought = false;
    c.loadClassText = Q("4t");
    c.did = true;
    return c;
}

// Two rows as the grid shows them, one with every character a CSV or a TSV must take care of.
ResultTable SmallTable()
{
    ResultTable t;
    t.headers = ResultHeaders();
    t.rows.append({Q("1"), Q("山田, \"東\" 処理場"), Q("8.4"), Q("0"), Q("8.4"), Q("北西"),
                   Q("2600"), Q("t"), Q("公表単価(2024年4月)"), Q("0"), Q("2600"), Q("959"),
                   Q("3559"), Q("1"), Q("8.999km以下")});
    // The name holds a tab and a bare line feed: the CSV must quote the cell and keep both, the
    // clipboard text must turn each into a blank. The last three cells are empty, which shows that
    // trailing separators are still written.
    t.rows.append({Q("2"), Q("タブ\tと\n改行"), Q("12.5"), Q("12.5"), Q("12.5"), Q("南"), Q("2050"),
                   Q("m3"), Q("見積"), Q("1500"), Q("1500"), Q("1200"), Q(""), Q(""), Q("")});
    return t;
}

// Haul type 0 brings three further choices, so the head built from this has 13 lines. No job name
// is set; a test that needs one adds it to its copy.
ResultConditions SomeConditions()
{
    ResultConditions c = DescribeConditions(Package(0), Q("中央地区"), Q("ｱｽﾌｧﾙﾄ殻"), -150000,
                                            30000, Q("2024年04月版"));
    return c;
}

} // namespace

// Haul types 0, 1 and 3 each add their own choices in front of the DID line, which comes last in
// every case. The lists are compared whole, so order counts as much as content.
TEST(ResultConditions, FurtherChoicesFollowTheMethodAndTheHaulType)
{
    struct Case {
        CalcMethod method;
        int haulType;
        Lines further;
    };
    const Case cases[] = {
        {kPackageMethod,
         0,
         {{Q("殻発生作業"), Q("構造物取壊し")},
          {Q("積込工法区分"), Q("機械積込")},
          {Q("DID区間"), Q("有")}}},
        {kPackageMethod,
         1,
         {{Q("塵芥の種類"), Q("堆積塵芥")}, {Q("ﾀﾞﾝﾌﾟﾄﾗｯｸ"), Q("貸与")}, {Q("DID区間"), Q("有")}}},
        {kPackageMethod, 2, {{Q("DID区間"), Q("有")}}},
        {kPackageMethod, 3, {{Q("積載区分"), Q("4t")}, {Q("DID区間"), Q("有")}}},
        {kPackageMethod, 9, {{Q("DID区間"), Q("有")}}}, // outside the table: nothing further
        // The labour-productivity method has no further choices, whatever the boxes hold.
        {kBugakariMethod, 0, {{Q("DID区間"), Q("有")}}},
        {kBugakariMethod, 1, {{Q("DID区間"), Q("有")}}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.haulType);
        CalcConditions conditions = Package(c.haulType);
        // Only the method is changed here; the texts of the package choices stay filled, and the
        // kBugakariMethod rows show that they are then ignored.
        conditions.method = c.method;
        const ResultConditions d =
            DescribeConditions(conditions, Q("北部"), Q("鉄筋"), 1, 2, Q("v"));
        EXPECT_EQ(d.furtherChoices, c.further);
        EXPECT_EQ(d.method, c.method == kPackageMethod ? Q("施工パッケージ方式") : Q("歩掛方式"));
    }
    // The table above covers only the false side of dumpTruckBrought and the true side of did;
    // this covers the other side of both flags.
    CalcConditions brought = Package(1);
    brought.dumpTruckBrought = true;
    brought.did = false;
    EXPECT_EQ(DescribeConditions(brought, Q("a"), Q("b"), 1, 2, Q("v")).furtherChoices,
              (Lines{{Q("塵芥の種類"), Q("堆積塵芥")},
                     {Q("ﾀﾞﾝﾌﾟﾄﾗｯｸ"), Q("持込")},
                     {Q("DID区間"), Q("無")}}));
}

TEST(ResultConditions, HeadLinesNameTheJobSiteInBothCoordinateSystems)
{
    const Lines lines = ConditionLines(SomeConditions(), QDate(2026, 4, 1));
    // Ten fixed lines and the three further choices of haul type 0. It must stop the test on a
    // mismatch, because the loop below indexes labels by the number of lines.
    ASSERT_EQ(lines.size(), 13);
    const QStringList labels = {Q("作成日"), Q("データ"), Q("計算方式"), Q("地区"),
                                Q("X座標"), Q("Y座標"), Q("緯度"), Q("経度"),
                                Q("処分費目"), Q("運搬種別"), Q("殻発生作業"), Q("積込工法区分"),
                                Q("DID区間")};
    for (int i = 0; i < lines.size(); ++i)
        EXPECT_EQ(lines[i].first, labels[i]) << i;
    EXPECT_EQ(lines[0].second, Q("2026/04/01"));
    EXPECT_EQ(lines[1].second, Q("2024年04月版"));
    EXPECT_EQ(lines[3].second, Q("中央地区"));
    EXPECT_EQ(lines[4].second, Q("-150000"));
    EXPECT_EQ(lines[5].second, Q("30000"));
    // Zone VI's origin is 36°N 136°E; 150 km south and 30 km east of it.
    const double latitude = lines[6].second.toDouble();
    const double longitude = lines[7].second.toDouble();
    // X counts metres to the north and Y metres to the east, so -150000 lowers the latitude by
    // about 150 / 111 = 1.35 degrees, to 34.65. Swapped coordinates would miss by far more than
    // the tolerance, which only absorbs the rough kilometres per degree.
    EXPECT_NEAR(latitude, 36.0 - 150.0 / 111.0, 0.05);
    EXPECT_NEAR(longitude, 136.0 + 30.0 / 90.0, 0.05);
    EXPECT_EQ(lines[9].second, Q("1=殻運搬(ｱｽﾌｧﾙﾄ殻)"));
}

// The name adds one line in front, giving 14 and moving the others down by one. In the file name
// it takes the place of the general title, while the title on the page keeps both.
TEST(ResultConditions, AJobNameComesFirstInTheHeadTheTitleAndTheFileName)
{
    ResultConditions named = SomeConditions();
    named.jobName = Q("県道1号 改良\"第2工区\"");
    const Lines lines = ConditionLines(named, QDate(2026, 4, 1));
    ASSERT_EQ(lines.size(), 14);
    EXPECT_EQ(lines[0], (std::pair{Q("工事名"), named.jobName}));
    EXPECT_EQ(lines[1].first, Q("作成日"));
    EXPECT_EQ(ResultTitle(named), Q("計算結果　県道1号 改良\"第2工区\""));
    EXPECT_EQ(ResultTitle(SomeConditions()), Q("計算結果"));
    // Each quotation mark becomes an underscore and the inner blank stays. The double underscore
    // before the date is the replaced closing mark followed by the separator.
    EXPECT_EQ(ProposedResultFileName(named, QDate(2026, 4, 1), Q("pdf")),
              Q("県道1号 改良_第2工区__20260401_中央地区_") + named.costItem + Q(".pdf"));
    named.jobName = QString(60, QChar(0x5de5)); // long names give 40 characters, as a district
    EXPECT_TRUE(ProposedResultFileName(named, QDate(2026, 4, 1), Q("csv")).startsWith(QString(40, QChar(0x5de5)) + Q("_2026")));
}

// Each character a file name may not hold gives one underscore, so the five at the end of the
// second cost item give five and a CR LF pair gives two. Blanks at the ends are trimmed, and an
// empty part disappears together with its separator.
TEST(ResultConditions, ProposedFileNameIsMadeSafe)
{
    struct Case {
        const char *district, *costItem, *suffix, *name;
    };
    const Case cases[] = {
        {"中央地区", "ｱｽﾌｧﾙﾄ殻", "csv", "計算結果_20260401_中央地区_ｱｽﾌｧﾙﾄ殻.csv"},
        {"A/B\\C", "x:y*z?\"<>|", "pdf", "計算結果_20260401_A_B_C_x_y_z_____.pdf"},
        {"", "", "csv", "計算結果_20260401.csv"},
        {"改行\r\n入り", " 空白 ", "csv", "計算結果_20260401_改行__入り_空白.csv"},
    };
    for (const Case &c : cases) {
        ResultConditions conditions;
        conditions.district = Q(c.district);
        conditions.costItem = Q(c.costItem);
        EXPECT_EQ(ProposedResultFileName(conditions, QDate(2026, 4, 1), Q(c.suffix)).toStdString(),
                  c.name);
    }
    ResultConditions longName;
    longName.district = QString(100, QChar(0x5730));
    // 14 is the title's 4 characters, an underscore, 8 digits of the date and another underscore;
    // 40 is the shortened district and 4 is ".csv". The cost item is empty and adds nothing.
    EXPECT_EQ(ProposedResultFileName(longName, QDate(2026, 4, 1), Q("csv")).size(), 14 + 40 + 4);
}

TEST(ResultTable, SavedCsvHasBomCrlfTheConditionsAndQuotedCells)
{
    const QByteArray csv = ResultCsv(SomeConditions(), QDate(2026, 4, 1), SmallTable());
    ASSERT_TRUE(csv.startsWith("\xEF\xBB\xBF"));
    const QString text = QString::fromUtf8(csv.mid(3));
    // Every line ends in CRLF; a line break inside a cell stays as it is, in its quoted cell.
    EXPECT_EQ(text.count(Q("\n")), text.count(Q("\r\n")) + 1);
    // Splitting at CRLF keeps row 2 in one piece, because the line feed inside its name has no CR
    // before it.
    const QStringList lines = text.split(Q("\r\n"));
    // 13 condition lines, a blank one, the header, two rows and the empty piece after the final
    // CRLF.
    ASSERT_EQ(lines.size(), 18);
    EXPECT_EQ(lines[0], Q("作成日,2026/04/01"));
    EXPECT_EQ(lines[4], Q("X座標,-150000"));
    EXPECT_EQ(lines[9], Q("運搬種別,1=殻運搬(ｱｽﾌｧﾙﾄ殻)"));
    EXPECT_EQ(lines[12], Q("DID区間,有"));
    EXPECT_EQ(lines[13], QString());
    // The first column has no heading, so the line starts with a comma.
    EXPECT_EQ(lines[14], Q(",名称,直接参考距離,運搬距離,確定距離,方向,処分費,単位,出典,"
                           "処分費手入力,確定処分費,運搬費,"
                           "合計,順位,運搬費が変更となる距離"));
    // The comma and the quotation marks force quoting, and each inner mark is doubled. The other
    // cells stay bare.
    EXPECT_EQ(lines[15], Q("1,\"山田, \"\"東\"\" "
                           "処理場\",8.4,0,8.4,北西,2600,t,公表単価(2024年4月),0,2600,959,3559,1,"
                           "8.999km以下"));
    EXPECT_EQ(lines[16],
              Q("2,\"タブ\tと\n改行\",12.5,12.5,12.5,南,2050,m3,見積,1500,1500,1200,,,"));
    EXPECT_EQ(lines.last(), QString()); // the last line ends with CRLF too
}

// The clipboard text has no condition lines, ends its lines with a bare LF and quotes nothing, so
// cells stay apart only because tabs and line breaks inside them become blanks.
TEST(ResultTable, ClipboardTextHasTheHeaderAndTheChosenRowsAsCells)
{
    const ResultTable t = SmallTable();
    const QString header = Q("\t名称\t直接参考距離\t運搬距離\t確定距離\t方向\t処分費\t単位\t出典\t"
                             "処分費手入力\t確定処分費\t運搬費\t合計\t"
                             "順位\t運搬費が変更となる距離\n");
    const QString row1 = Q("1\t山田, \"東\" "
                           "処理場\t8.4\t0\t8.4\t北西\t2600\tt\t公表単価(2024年4月)"
                           "\t0\t2600\t959\t3559\t1\t8.999km以下\n");
    const QString row2 =
        Q("2\tタブ と 改行\t12.5\t12.5\t12.5\t南\t2050\tm3\t見積\t1500\t1500\t1200\t\t\t\n");
    struct Case {
        QList<int> rows;
        QString text;
    };
    // The header is written even when no row is chosen.
    const Case cases[] = {
        {{0, 1}, header + row1 + row2},
        {{1}, header + row2},
        {{}, header},
        {{5, -1}, header}, // rows outside the table are left out
    };
    for (const Case &c : cases)
        EXPECT_EQ(ResultTsv(t, c.rows), c.text);
    // 15 cells need 14 tabs; one more would mean that a tab inside a cell got through and shifted
    // the columns after it.
    for (const QString &line : ResultTsv(t, {0, 1}).split(QLatin1Char('\n'), Qt::SkipEmptyParts))
        EXPECT_EQ(line.count(QLatin1Char('\t')), 14) << line.toStdString();
}

// A value of 0 counts as not given, whatever source was stored with it: 0.0 km from Road with a
// fee of 1500 names only the typed fee. When distance and fee are both typed, the word appears
// once, not twice.
TEST(ResultTable, ShownTableEndsWithWhereEachRowsValuesCameFrom)
{
    CDisplayCalcResultList list;
    const struct {
        double km;
        ValueSource kmSource;
        qint32 fee;
        const char *sourceColumn;
        ValueSource distanceCells, feeCells; // columns 3, 4 and 9, 10
    } cases[] = {
        {0.0, ValueSource::Typed, 0, "", ValueSource::Computed, ValueSource::Computed},
        {12.5, ValueSource::Typed, 0, "手入力", ValueSource::Typed, ValueSource::Computed},
        {8.25, ValueSource::Road, 0, "道のり", ValueSource::Road, ValueSource::Computed},
        {8.25, ValueSource::Road, 1500, "道のり・手入力", ValueSource::Road, ValueSource::Typed},
        {0.0, ValueSource::Road, 1500, "手入力", ValueSource::Computed, ValueSource::Typed},
        {12.5, ValueSource::Typed, 1500, "手入力", ValueSource::Typed, ValueSource::Typed},
    };
    // Rows are added in the order of the cases, and the checks below rely on that when they pair
    // row i with case i.
    for (const auto &c : cases) {
        CDisplayCalcResultData &row = list.AddNew();
        row.SetHaulDistance(c.km, c.kmSource);
        row.SetManualDisposalFee(c.fee);
    }
    const ResultTable table = ShownResultTable(list);
    ASSERT_EQ(table.headers.size(), 16);
    EXPECT_EQ(table.headers.last(), Q("値の\r\n出所"));
    // The grid's heading is broken over two lines; OneLineHeader joins them without putting a
    // blank in between.
    EXPECT_EQ(OneLineHeader(table.headers.last()), Q("値の出所"));
    ASSERT_EQ(table.rows.size(), static_cast<qsizetype>(std::size(cases)));
    for (size_t i = 0; i < std::size(cases); ++i) {
        const auto &c = cases[i];
        const CDisplayCalcResultData &row = *list.Row(static_cast<int>(i));
        EXPECT_EQ(table.rows[static_cast<qsizetype>(i)].size(), 16);
        EXPECT_EQ(table.rows[static_cast<qsizetype>(i)].last(), Q(c.sourceColumn)) << i;
        EXPECT_EQ(ResultCellSource(row, 3), c.distanceCells) << i;
        EXPECT_EQ(ResultCellSource(row, 4), c.distanceCells) << i;
        EXPECT_EQ(ResultCellSource(row, 9), c.feeCells) << i;
        EXPECT_EQ(ResultCellSource(row, 10), c.feeCells) << i;
        // Column 2, the direct reference distance, stays Computed even when the haul distance
        // beside it was typed or comes from Road.
        EXPECT_EQ(ResultCellSource(row, 2), ValueSource::Computed) << i;
        // The command-line tool's cells stay the grid's 15.
        EXPECT_EQ(ResultCells(row, 1).size(), 15);
    }
}
// CsvField on a QString serves as the yardstick, and AppendCsvField must give the same bytes
// straight from UTF-8. A change to the quoting or marking rules has to be made in both.
TEST(ResultTable, CsvFieldOverBytesIsCsvFieldInUtf8)
{
    // Cells of every kind a batch writes: plain job ids and numbers, and every character
    // that makes CsvField quote, double or mark a cell, at the start, inside and at the end.
    const char *cells[] = {"", "J0000001", "a", "0", "12.5", "-3", "-150000.5", "+81", "1e+21", "job 7", "Job_7/a:b#(c)",
                           "id", "a,b", ",", "\"", "say \"hi\"", "a\nb", "a\r\nb", "\r", "\t", "tab\tinside",
                           "=SUM(A1)", "=1+2", "+cmd", "-cmd", "@home", "\tlead", "\rlead", " lead", "trail ",
                           "'quoted", "現場一", "現場,二", "=現場", "\xEF\xBB\xBF"
                                                                    "bom",
                           "a\x7F", "\x01"};
    for (const char *cell : cells) {
        // Starts with text already in place, so the test also shows that the function appends and
        // leaves the earlier bytes alone.
        std::string out = "x,";
        AppendCsvField(out, cell);
        EXPECT_EQ(QByteArray::fromStdString(out), "x," + CsvField(QString::fromUtf8(cell)).toUtf8()) << cell;
    }
}

// A text cell that a spreadsheet would run as a formula gets an apostrophe in front, in the
// CSV and on the clipboard; a number, negative ones included, stays a number.
TEST(ResultTable, TextsThatLookLikeFormulasAreKeptAsText)
{
    struct Case {
        const char *cell, *safe;
    };
    // A leading minus passes only when digits follow, with digits on both sides of a point and
    // after an exponent. "-1.", "-.5" and "-1e" are therefore marked, and so is "+81", as a plus
    // is not accepted as a number's sign. Only the first character raises the question: " =1" and
    // "処理場=1" stay as they are.
    const Case cases[] = {
        // Numbers as the program writes them stay as they are.
        {"-150000", "-150000"}, // a negative X
        {"-2600", "-2600"},     // a negative amount
        {"-12.5", "-12.5"},
        {"-0", "-0"},
        {"-1.5e-07", "-1.5e-07"},
        {"8.4", "8.4"},
        // Texts that begin like a formula.
        {"-", "'-"},
        {"-東処理場", "'-東処理場"},
        {"-1+2", "'-1+2"},
        {"-1.", "'-1."},
        {"-.5", "'-.5"},
        {"-1e", "'-1e"},
        {"--1", "'--1"},
        {"=HYPERLINK(\"http://x\")", "'=HYPERLINK(\"http://x\")"},
        {"+81", "'+81"},
        {"@SUM(A1)", "'@SUM(A1)"},
        {"\t=1", "'\t=1"},
        {"\r=1", "'\r=1"},
        // Anything else is left alone.
        {"", ""},
        {"処理場=1", "処理場=1"},
        {" =1", " =1"},
        {"'=1", "'=1"},
        {"＝1", "＝1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.cell);
        EXPECT_EQ(SpreadsheetCell(Q(c.cell)), Q(c.safe));
    }
    // The apostrophe comes first, then the CSV quoting and the clipboard's blanks.
    EXPECT_EQ(CsvField(Q("=1,2")), Q("\"'=1,2\""));
    // A CR makes CsvField quote the cell, a tab does not, so the next case gets the apostrophe
    // alone.
    EXPECT_EQ(CsvField(Q("\r=1")), Q("\"'\r=1\""));
    EXPECT_EQ(CsvField(Q("\t=1")), Q("'\t=1"));
    EXPECT_EQ(CsvField(Q("-150000")), Q("-150000"));
}

// Takes the marking through the whole output: names, units' sources and the district are marked,
// while the negative amounts -2600 and -1641 stay numbers. The lone "-" in the last column is a
// text and gets its apostrophe.
TEST(ResultTable, FormulaLikeNamesLeaveAsTextInTheCsvAndOnTheClipboard)
{
    ResultTable t;
    t.headers = ResultHeaders();
    t.rows.append({Q("1"), Q("=1+1"), Q("8.4"), Q("0"), Q("8.4"), Q("北西"), Q("-2600"), Q("t"),
                   Q("@見積"), Q("0"), Q("-2600"), Q("959"), Q("-1641"), Q("1"), Q("-")});
    t.rows.append({Q("2"), Q("\tタブ"), Q("12.5"), Q("12.5"), Q("12.5"), Q("南"), Q("2050"),
                   Q("m3"), Q("+見積"), Q("0"), Q("2050"), Q("1200"), Q("3250"), Q("2"), Q("")});
    ResultConditions conditions = SomeConditions();
    conditions.district = Q("-北部");

    const QStringList lines =
        QString::fromUtf8(ResultCsv(conditions, QDate(2026, 4, 1), t).mid(3)).split(Q("\r\n"));
    ASSERT_EQ(lines.size(), 18);
    // Values in the head are marked like cells of the table, yet the negative X on the next line
    // stays a number.
    EXPECT_EQ(lines[3], Q("地区,'-北部"));
    EXPECT_EQ(lines[4], Q("X座標,-150000"));
    EXPECT_EQ(lines[15], Q("1,'=1+1,8.4,0,8.4,北西,-2600,t,'@見積,0,-2600,959,-1641,1,'-"));
    EXPECT_EQ(lines[16], Q("2,'\tタブ,12.5,12.5,12.5,南,2050,m3,'+見積,0,2050,1200,3250,2,"));

    const QStringList tsv = ResultTsv(t, {0, 1}).split(QLatin1Char('\n'));
    // The header, two rows and the empty piece after the last LF.
    ASSERT_EQ(tsv.size(), 4);
    EXPECT_EQ(tsv[1], Q("1\t'=1+1\t8.4\t0\t8.4\t北西\t-2600\tt\t'@見積\t0\t-2600\t959\t-1641\t1\t'-"));
    // The leading tab must be marked before it is turned into a blank. The other way round the
    // cell would begin with a blank, which needs no mark, and the clipboard would differ from the
    // CSV.
    EXPECT_EQ(tsv[2], Q("2\t' タブ\t12.5\t12.5\t12.5\t南\t2050\tm3\t'+見積\t0\t2050\t1200\t3250\t2\t"));
}
