// The results tab on the shipped data: refill, drawn colours, editing keys, sort choice,
// selection across refills and the top-N field.
#include "GuiTestSupport.h"
#include "estimate/CalculationRun.h"
#include "calc/COutputDataManager.h"
#include "estimate/ConditionModel.h"
#include "estimate/ResultCells.h"
#include "forms/TMainForm.h"
#include "forms/bidding/BiddingPane.h"
#include "forms/distances/RouteTab.h"
#include "web/WebAddress.h"
#include "forms/conditions/TConditionPanel.h"
#include "forms/results/TResultsTab.h"
#include "geo/CCoordinatesConvert.h"
#include "platform/Conversions.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QDir>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include "forms/results/ResultGrid.h"
#include <QTest>

#include <gtest/gtest.h>

#include <map>

namespace {

QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// A job site in the middle of the shipped data's area, and its cheapest sites for cost item 0
// by the labour-productivity method in district 4.
constexpr double kJobX = -150000;
constexpr double kJobY = 30000;
const char *const kCheapest = "こまくさ再生砕石センター";            // 8.4 km, fee 2600
const char *const kThirdCheapest = "あけぼの総合リサイクルセンター"; // 22.2 km, fee 2050

// Types text into a widget key by key; '\b' is Backspace. Characters outside Latin-1 are sent
// with their text only, as a keyboard layout producing them does.
void Type(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        if (c == QLatin1Char('\b'))
            QTest::keyClick(widget, Qt::Key_Backspace);
        else if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

// A double click as the mouse gives it: press, release, double click, release.
void DoubleClick(QWidget *widget, QPoint at)
{
    QTest::mouseClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseDClick(widget, Qt::LeftButton, {}, at);
    QTest::mouseRelease(widget, Qt::LeftButton, {}, at);
}

// The colour covering most of a rectangle of the image: the cell's background, whatever its
// text.
QColor DominantColour(const QImage &image, const QRect &rect)
{
    std::map<QRgb, int> counts;
    for (int y = rect.top(); y <= rect.bottom(); ++y)
        for (int x = rect.left(); x <= rect.right(); ++x)
            ++counts[image.pixel(x, y) | 0xff000000u];
    QRgb best = 0;
    int bestCount = -1;
    for (const auto &[rgb, count] : counts)
        if (count > bestCount) {
            best = rgb;
            bestCount = count;
        }
    return QColor::fromRgb(best);
}

std::string Rgb(const QColor &c)
{
    return QStringLiteral("(%1, %2, %3)").arg(c.red()).arg(c.green()).arg(c.blue()).toStdString();
}

class ResultsTab : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = MakeStartedWindow(browsers.Factory());
        // Every change of the rows below is also checked against the model rules of Qt.
        tester = std::make_unique<QAbstractItemModelTester>(Grid()->model(),
                                                            QAbstractItemModelTester::FailureReportingMode::Fatal);
    }

    // Labour-productivity method, district 4, cost item 0, haul type 0, as the condition panel
    // gives them to the driver; then the results tab is refilled.
    void Calculate(double x, double y)
    {
        CalcConditions conditions;
        conditions.method = kBugakariMethod;
        conditions.district = 3;
        CalculationRun run(*window->OutputData());
        run.SetConditions(conditions);
        run.SetJobSite(x, y);
        window->Results().ShowResults(false);
    }

    // Shown at its designed size, past its first activation (which loads the route page and
    // goes back to the main tab).
    void ShowWindow()
    {
        window->resize(TMainForm::kClientWidth, TMainForm::kClientHeight);
        window->show();
        window->FormActivate();
        Settle();
    }

    ResultGrid *Grid() const { return window->Results().Grid(); }

    QString Cell(int row, int column) const
    {
        return Grid()->CellText(row, column);
    }

    int RowOf(const QString &name) const
    {
        for (int r = 0; r < Grid()->rowCount(); ++r)
            if (Cell(r, 1) == name)
                return r;
        return -1;
    }

    // Makes the cell current and answers its in-place editor, if one is shown.
    QLineEdit *Select(int row, int column)
    {
        Grid()->setCurrentCell(row, column);
        return qobject_cast<QLineEdit *>(Grid()->indexWidget(Grid()->model()->index(row, column)));
    }

    RuntimeCopy runtime;
    FakeBrowsers browsers;
    RecordingMessageService messages;
    std::unique_ptr<TMainForm> window;
    std::unique_ptr<QAbstractItemModelTester> tester;
};

TEST_F(ResultsTab, ModelMapsEachTableRowToItsResultAndBack)
{
    ResultTableModel *model = Grid()->Model();
    EXPECT_EQ(model->rowCount(), 0); // before any calculation: no rows, not an empty one
    EXPECT_EQ(model->Result(0), nullptr);
    Calculate(kJobX, kJobY);
    const CDisplayCalcResultList *list = window->Results().ResultList();
    ASSERT_EQ(model->rowCount(), list->Count());
    for (int r = 0; r < model->rowCount(); ++r) {
        EXPECT_EQ(model->Result(model->index(r, 3)), list->Row(r));
        EXPECT_EQ(model->RowOf(list->Row(r)), r);
        EXPECT_EQ(model->RowOf(model->KeyOf(r)), r);
    }
    EXPECT_EQ(model->Result(model->rowCount()), nullptr);
    EXPECT_EQ(model->RowOf(ResultRowKey{Q(kCheapest), 0.0, 0.0}), -1); // the name alone is no key
    // Out of reach of every site: no rows at all.
    Calculate(-400000, 200000);
    EXPECT_EQ(model->rowCount(), 0);
    EXPECT_EQ(Grid()->CellText(0, 1), QString());
}

TEST_F(ResultsTab, CalculationFillsOneRowPerResultWithTheColumnTexts)
{
    window->PageControl()->setCurrentWidget(window->TabMain());
    Calculate(kJobX, kJobY);
    EXPECT_TRUE(messages.messages.empty());
    ASSERT_NE(window->Results().ResultList(), nullptr);
    const int count = window->Results().ResultList()->Count();
    ASSERT_GT(count, 10);
    ASSERT_EQ(Grid()->rowCount(), count);
    for (int r = 0; r < count; ++r) {
        const QStringList expected = ResultCells(*window->Results().ResultList()->At(r + 1), r + 1);
        for (int c = 0; c < 15; ++c)
            EXPECT_EQ(Cell(r, c), expected[c]) << "row " << r << " column " << c;
    }
    // The cheapest site in full, column by column.
    const QStringList first = {Q("1"), Q(kCheapest), Q("8.4"), Q("0"), Q("8.4"), Q("北西"), Q("2600"),
                               Q("t"), Q("公表単価(2024年4月)"), Q("0"), Q("2600"), Q("959"), Q("3559"),
                               Q("1"), Q("8.999km以下")};
    for (int c = 0; c < 15; ++c)
        EXPECT_EQ(Cell(0, c), first[c]) << "column " << c;
    EXPECT_EQ(window->PageControl()->currentWidget(), window->TabCalcResult());
    EXPECT_EQ(window->Results().SelectedRow(), 1);
    EXPECT_EQ(Grid()->currentRow(), 0);
    // Header texts on several lines, 45 px header, 16 px rows.
    EXPECT_EQ(Grid()->model()->headerData(2, Qt::Horizontal).toString(), Q("直接\n参考\n距離"));
    EXPECT_EQ(Grid()->model()->headerData(14, Qt::Horizontal).toString(), Q("運搬費が\n変更となる\n距離"));
    EXPECT_EQ(Grid()->horizontalHeader()->height(), 45);
    EXPECT_EQ(Grid()->rowHeight(0), 16);
    EXPECT_EQ(Grid()->rowHeight(count - 1), 16);

    window->Results().ButtonToMain()->click();
    EXPECT_EQ(window->PageControl()->currentWidget(), window->TabMain());
}

TEST_F(ResultsTab, DrawnColoursFollowColumnsRanksAndTheCurrentRow)
{
    ShowWindow();
    Calculate(kJobX, kJobY);
    const QColor red(255, 0, 0), orange(255, 200, 40), yellow(255, 255, 0);
    const QColor cyan(217, 255, 255), green(0, 255, 0), pink(255, 197, 255);
    const QColor highlight = Grid()->palette().color(QPalette::Active, QPalette::Highlight);
    ASSERT_EQ(Cell(0, 13), Q("1"));
    ASSERT_EQ(Cell(1, 13), Q("2"));
    ASSERT_EQ(Cell(2, 13), Q("3"));
    struct Case {
        int row, column;
        QColor colour;
    };
    // Right after the calculation row 1 is current: its rank colour shows all the same.
    ASSERT_EQ(Grid()->currentRow(), 0);
    QImage image = Grid()->viewport()->grab().toImage();
    for (const Case &c : {Case{0, 0, red}, Case{0, 1, red}, Case{0, 12, red}, Case{0, 3, green}, Case{0, 13, pink}}) {
        const QRect cell = Grid()->visualRect(Grid()->model()->index(c.row, c.column));
        EXPECT_EQ(Rgb(DominantColour(image, cell)), Rgb(c.colour)) << "current row 1, column " << c.column;
    }
    Grid()->setCurrentCell(5, 0);
    Settle();
    image = Grid()->viewport()->grab().toImage();
    const Case cases[] = {
        // Ranks 1 to 3: the rank's colour outside the two editable columns and the rank column.
        {0, 0, red},
        {0, 1, red},
        {0, 8, red},
        {0, 14, red},
        {0, 3, green},
        {0, 9, green},
        {0, 13, pink},
        {1, 2, orange},
        {1, 12, orange},
        {1, 3, green},
        {1, 13, pink},
        {2, 4, yellow},
        {2, 10, yellow},
        {2, 9, green},
        {2, 13, pink},
        // Rank 5: the columns' own colours.
        {4, 0, cyan},
        {4, 1, cyan},
        {4, 6, cyan},
        {4, 14, cyan},
        {4, 3, green},
        {4, 9, green},
        {4, 13, pink},
        // The current row keeps its colours inside its frame.
        {5, 0, cyan},
        {5, 3, green},
        {5, 13, pink},
    };
    for (const Case &c : cases) {
        const QRect cell = Grid()->visualRect(Grid()->model()->index(c.row, c.column));
        ASSERT_TRUE(image.rect().contains(cell)) << c.row << "," << c.column;
        EXPECT_EQ(Rgb(DominantColour(image, cell)), Rgb(c.colour)) << "row " << c.row << " column " << c.column;
    }
    // The frame: the highlight along the current row's top and bottom edges, in every column.
    for (int column : {0, 3, 9, 13, 14}) {
        const QRect cell = Grid()->visualRect(Grid()->model()->index(5, column));
        EXPECT_EQ(Rgb(DominantColour(image, QRect(cell.left() + 2, cell.top(), cell.width() - 4, 1))), Rgb(highlight))
            << "top, column " << column;
        EXPECT_EQ(Rgb(DominantColour(image, QRect(cell.left() + 2, cell.bottom(), cell.width() - 4, 1))), Rgb(highlight))
            << "bottom, column " << column;
        const QRect above = Grid()->visualRect(Grid()->model()->index(4, column));
        EXPECT_NE(Rgb(DominantColour(image, QRect(above.left() + 2, above.top(), above.width() - 4, 1))), Rgb(highlight));
    }
    // The header texts are drawn: dark pixels in each line's band of the three-line header.
    QHeaderView *header = Grid()->horizontalHeader();
    const QImage headerImage = header->grab().toImage();
    const int section = header->sectionViewportPosition(2);
    const int lineHeight = header->fontMetrics().height();
    for (int line = 0; line < 3; ++line) {
        int dark = 0;
        for (int y = line * lineHeight; y < (line + 1) * lineHeight && y < headerImage.height(); ++y)
            for (int x = section + 2; x < section + header->sectionSize(2) - 2; ++x)
                dark += qGray(headerImage.pixel(x, y)) < 96 ? 1 : 0;
        EXPECT_GT(dark, 5) << "header line " << line;
    }
}

TEST_F(ResultsTab, ARefusedEditPutsBackTheValueTheRowIsPricedWithAndSaysWhy)
{
    Calculate(kJobX, kJobY);
    const QString site = Q(kThirdCheapest);
    // Steps on one site's row; each starts from what the one before left.
    const struct {
        int column;
        const char *typed;
        const char *distance, *fee; // cells 3 and 9 afterwards: what the row is priced with
        const char *said;           // piece of the refusal message; empty: none
    } steps[] = {
        {3, "12.5", "12.5", "0", ""},
        {3, "75", "12.5", "0", "運搬距離は0km以上60km以下を入力してください。\r\n「75」は範囲外の値のため、運搬距離を元の「12.5」に戻しました。"},
        {9, "1500.5", "12.5", "0", "処分費手入力は1円単位の0以上の整数で入力してください。\r\n「1500.5」は小数を含む値のため、処分費手入力を元の「0」に戻しました。"},
        {9, "1500", "12.5", "1500", ""},
        {9, "1600.5", "12.5", "1500", "「1600.5」は小数を含む値"},
        {3, ".", "12.5", "1500", "「.」は数値ではない値"},
        {3, "60", "60", "1500", ""},
    };
    for (const auto &s : steps) {
        SCOPED_TRACE(s.typed);
        messages.messages.clear();
        int row = RowOf(site);
        const QString totalBefore = Cell(row, 12);
        QLineEdit *editor = Select(row, s.column);
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier); // the old value, to type over
        Type(editor, QString::fromLatin1(s.typed));
        QTest::keyClick(editor, Qt::Key_Return);
        row = RowOf(site);
        const CDisplayCalcResultData *result = window->Results().ResultList()->FindByName(site);
        EXPECT_EQ(Cell(row, 3), Q(s.distance));
        EXPECT_EQ(Cell(row, 9), Q(s.fee));
        EXPECT_EQ(FloatToText(result->GetHaulDistance()), Q(s.distance));
        EXPECT_EQ(QString::number(result->GetManualDisposalFee()), Q(s.fee));
        EXPECT_EQ(Cell(row, 4), FloatToText(result->GetConfirmedDistance()));
        EXPECT_EQ(Cell(row, 10), QString::number(result->GetConfirmedDisposalFee()));
        EXPECT_EQ(Cell(row, 12), QString::number(result->GetTotal()));
        if (*s.said == '\0') {
            EXPECT_TRUE(messages.messages.empty()) << messages.messages[0].text.toStdString();
            continue;
        }
        ASSERT_EQ(messages.messages.size(), 1u);
        EXPECT_EQ(messages.messages[0].caption, Q("無効な値"));
        EXPECT_EQ(messages.messages[0].icon, MessageIcon::Warning);
        EXPECT_TRUE(messages.messages[0].text.contains(Q(s.said))) << messages.messages[0].text.toStdString();
        EXPECT_EQ(Cell(row, 12), totalBefore) << "a refused value changed the price";
    }
}

TEST_F(ResultsTab, WithNoSiteInReachTheGridHasNoCellToTypeInto)
{
    // A calculation that found no site leaves no row: no editor opens and keys apply nothing.
    Calculate(kJobX, kJobY);
    Calculate(kJobX + 400000, kJobY + 400000);
    messages.messages.clear();
    window->Results().SetSelectedRowNumber(1);
    EXPECT_EQ(Select(0, 3), nullptr);
    Type(Grid(), QStringLiteral("75"));
    QTest::keyClick(Grid(), Qt::Key_Return);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(Grid()->rowCount(), 0);
    EXPECT_EQ(window->Results().ResultList()->Count(), 0);
}

TEST_F(ResultsTab, HaulDistanceWithinRangeRepricesReordersAndKeepsTheSiteSelected)
{
    Calculate(kJobX, kJobY);
    ASSERT_EQ(Cell(2, 1), Q(kThirdCheapest));
    QLineEdit *editor = Select(2, 3);
    ASSERT_NE(editor, nullptr);
    Type(editor, QStringLiteral("12.5"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_TRUE(messages.messages.empty());
    // Its low fee (2050) and the shorter haul now make it the cheapest.
    const int row = RowOf(Q(kThirdCheapest));
    ASSERT_EQ(row, 0);
    EXPECT_EQ(Cell(row, 3), Q("12.5"));
    EXPECT_EQ(Cell(row, 4), Q("12.5"));
    EXPECT_EQ(Cell(row, 13), Q("1"));
    EXPECT_EQ(Cell(1, 1), Q(kCheapest));
    EXPECT_EQ(Cell(1, 13), Q("2"));
    const CDisplayCalcResultData *result = window->Results().ResultList()->FindByName(Q(kThirdCheapest));
    EXPECT_EQ(result->GetConfirmedDistance(), 12.5);
    EXPECT_LT(result->GetTotal(), window->Results().ResultList()->FindByName(Q(kCheapest))->GetTotal());
    for (int r = 0; r < Grid()->rowCount(); ++r) {
        EXPECT_EQ(Cell(r, 0), QString::number(r + 1));
        EXPECT_EQ(Cell(r, 13), QString::number(r + 1));
    }
    // The edited site stays selected in its new row, in the same column, editor shown.
    EXPECT_EQ(window->Results().SelectedRow(), row + 1);
    EXPECT_EQ(Grid()->currentRow(), row);
    EXPECT_EQ(Grid()->currentColumn(), 3);
    EXPECT_NE(Grid()->indexWidget(Grid()->model()->index(row, 3)), nullptr);
}

TEST_F(ResultsTab, TypedValuesAndRoadDistancesAreMarkedInTheGrid)
{
    Calculate(kJobX, kJobY);
    const QString typed = Q(kThirdCheapest);
    const QString road = Q(kCheapest);
    QLineEdit *editor = Select(RowOf(typed), 9);
    ASSERT_NE(editor, nullptr);
    Type(editor, QStringLiteral("1500"));
    QTest::keyClick(editor, Qt::Key_Return);
    // A road distance as the route page gives it.
    window->Results().ApplyRoadDistance(RowOf(road) + 1, 9.5);
    const auto font = [this](const QString &name, int column) {
        return Grid()->model()->index(RowOf(name), column).data(Qt::FontRole).value<QFont>();
    };
    const struct {
        QString name;
        int column;
        bool bold, italic;
    } cases[] = {
        {typed, 9, true, false},
        {typed, 10, true, false},
        {typed, 3, false, false},
        {typed, 6, false, false},
        {road, 3, false, true},
        {road, 4, false, true},
        {road, 9, false, false},
        {road, 2, false, false},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(font(c.name, c.column).bold(), c.bold) << c.name.toStdString() << " column " << c.column;
        EXPECT_EQ(font(c.name, c.column).italic(), c.italic) << c.name.toStdString() << " column " << c.column;
    }
    // Typed back to none: the mark goes with it.
    editor = Select(RowOf(typed), 9);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    Type(editor, QStringLiteral("0"));
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_FALSE(font(typed, 9).bold());
    EXPECT_TRUE(messages.messages.empty());
    // The legend under the grid, on one line.
    const QLabel *legend = window->Results().LabelLegend();
    EXPECT_TRUE(legend->text().contains(Q("手入力")));
    EXPECT_TRUE(legend->text().contains(Q("道のり")));
    EXPECT_FALSE(legend->wordWrap());
    EXPECT_GT(legend->y(), Grid()->geometry().bottom());
}

TEST_F(ResultsTab, KeyRulesOfTheEditableCells)
{
    struct Case {
        int column;
        const char *typed; // '\b' is Backspace
        const char *cell;
    };
    const Case cases[] = {
        {3, "7\b", "0"}, // the last digit gives way to "0"
        {3, "\b", "0"},
        {9, "12\b", "1"},
        {3, "1.5.", "1.5"},     // one decimal point
        {9, "4a-x", "4"},       // letters and signs refused
        {3, "3５．５", "35.5"}, // full-width digits and point count as ASCII
        {9, "１ａ２", "12"},
        {9, "08", "08"},
    };
    Calculate(kJobX, kJobY);
    int row = 0;
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        QLineEdit *editor = Select(++row, c.column); // a fresh editor, its text selected
        ASSERT_NE(editor, nullptr);
        Type(editor, QString::fromUtf8(c.typed));
        EXPECT_EQ(Cell(row, c.column), Q(c.cell));
        EXPECT_EQ(editor->text(), Q(c.cell));
    }
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ResultsTab, OnlyTheHaulDistanceAndFeeColumnsShowAnEditor)
{
    Calculate(kJobX, kJobY);
    for (int c = 0; c < 15; ++c) {
        QLineEdit *editor = Select(1, c);
        const bool editable = c == 3 || c == 9;
        EXPECT_EQ(editor != nullptr, editable) << "column " << c;
        if (editor) {
            EXPECT_EQ(editor->text(), Cell(1, c)) << "column " << c;
        }
        EXPECT_EQ(window->Results().SelectedRow(), 2);
    }
    // Typing in a column that is not editable changes nothing.
    Select(1, 6);
    Type(Grid(), QStringLiteral("9"));
    EXPECT_EQ(Cell(1, 6), Q("2600"));
}

TEST_F(ResultsTab, DistanceOrderKeepsTheRanksByAmount)
{
    Calculate(kJobX, kJobY);
    QMap<QString, QString> ranks;
    for (int r = 0; r < Grid()->rowCount(); ++r)
        ranks[Cell(r, 1)] = Cell(r, 13);
    window->Results().RadioSortDistance()->click();
    EXPECT_EQ(static_cast<int>(window->Results().Order()), 1);
    ASSERT_EQ(Grid()->rowCount(), ranks.size());
    double previous = -1;
    for (int r = 0; r < Grid()->rowCount(); ++r) {
        const double km = Cell(r, 4).toDouble();
        EXPECT_GE(km, previous) << "row " << r;
        previous = km;
        EXPECT_EQ(Cell(r, 13), ranks.value(Cell(r, 1))) << Cell(r, 1).toStdString();
        EXPECT_EQ(Cell(r, 0), QString::number(r + 1));
    }
    EXPECT_EQ(Cell(2, 13), Q("5")); // the third nearest is the fifth cheapest

    window->Results().RadioSortAmount()->click();
    EXPECT_EQ(static_cast<int>(window->Results().Order()), 0);
    for (int r = 0; r < Grid()->rowCount(); ++r)
        EXPECT_EQ(Cell(r, 13), QString::number(r + 1));
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ResultsTab, SelectedSiteStaysSelectedAfterARefillOrRowOneWhenGone)
{
    Calculate(kJobX, kJobY);
    Select(5, 0);
    const QString name = Cell(5, 1);
    EXPECT_EQ(window->Results().SelectedRow(), 6);
    window->Results().RadioSortDistance()->click();
    const int row = RowOf(name);
    ASSERT_GE(row, 0);
    EXPECT_NE(row, 5);
    EXPECT_EQ(window->Results().SelectedRow(), row + 1);
    EXPECT_EQ(Grid()->currentRow(), row);
    EXPECT_EQ(Grid()->currentColumn(), 0);

    // A job site far to the south: the site is no longer listed.
    Calculate(-235000, 20000);
    ASSERT_GT(Grid()->rowCount(), 1);
    ASSERT_EQ(RowOf(name), -1);
    EXPECT_EQ(window->Results().SelectedRow(), 1);
    EXPECT_EQ(Grid()->currentRow(), 0);
}

TEST_F(ResultsTab, NoSiteWithin60KmShowsTheMessageAndLeavesNoRow)
{
    Calculate(kJobX, kJobY);
    window->PageControl()->setCurrentWidget(window->TabMain());
    Calculate(kJobX + 400000, kJobY + 400000);
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, Q("計算結果"));
    EXPECT_EQ(messages.messages[0].text,
              Q("60km以内に登録された処分場が見つかりませんでした。\r\n入力された座標を確認してください。"));
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(messages.messages[0].buttons, MessageButtons::Ok);
    EXPECT_EQ(window->PageControl()->currentWidget(), window->TabMain());
    EXPECT_EQ(Grid()->rowCount(), 0);
    for (int c = 0; c < 15; ++c)
        EXPECT_EQ(Cell(0, c), QString()) << "column " << c;
}

TEST_F(ResultsTab, BeforeTheFirstCalculationTheSortChoiceIsOnlyRemembered)
{
    window->Results().RadioSortDistance()->click();
    EXPECT_EQ(static_cast<int>(window->Results().Order()), 1);
    EXPECT_EQ(window->Results().ResultList(), nullptr);
    QTest::keyClick(Grid(), Qt::Key_Return);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(Grid()->rowCount(), 0);
    // The first calculation comes out nearest first.
    Calculate(kJobX, kJobY);
    EXPECT_EQ(Cell(0, 4), Q("8.4"));
    EXPECT_EQ(Cell(1, 4), Q("12.9"));
    EXPECT_EQ(Cell(2, 4), Q("13.5"));
}

TEST_F(ResultsTab, DoubleClickSendsTheSiteOnlyOutsideTheEditableColumns)
{
    int sends = 0;
    QObject::connect(&window->Results(), &TResultsTab::SendRowToRoutePage, [&sends] { ++sends; });
    ShowWindow();
    Calculate(kJobX, kJobY);
    Settle();
    QWidget *viewport = Grid()->viewport();
    DoubleClick(viewport, Grid()->visualRect(Grid()->model()->index(2, 1)).center());
    ASSERT_EQ(sends, 1);
    EXPECT_EQ(window->Results().SelectedRow(), 3);
    DoubleClick(viewport, Grid()->visualRect(Grid()->model()->index(4, 3)).center());
    EXPECT_EQ(sends, 1);
    EXPECT_EQ(window->Results().SelectedRow(), 5);
}

TEST_F(ResultsTab, TopNFieldTakesUpToFiveHalfWidthDigits)
{
    struct Case {
        const char *typed; // '\b' is Backspace
        const char *text;
    };
    const Case cases[] = {
        {"５", "5"},
        {"１０", "10"},
        {"123456", "12345"},
        {"１２３４５６", "12345"},
        {"1a2ｂ", "12"},
        {"12\b3", "13"},
        {"7.", "7."},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.typed);
        window->Results().EditGetLowest()->clear();
        Type(window->Results().EditGetLowest(), QString::fromUtf8(c.typed));
        EXPECT_EQ(window->Results().EditGetLowest()->text(), Q(c.text));
    }
    // Enter goes on to the run button and types nothing. (The button takes the focus only
    // while it is enabled, that is while the lowest-price run is connected.)
    window->Results().BitBtnGetLowest()->setEnabled(true);
    ShowWindow();
    QApplication::setActiveWindow(window.get());
    window->PageControl()->setCurrentWidget(window->TabCalcResult());
    window->Results().EditGetLowest()->setFocus();
    Settle();
    QTest::keyClick(window->Results().EditGetLowest(), Qt::Key_Return);
    Settle();
    EXPECT_TRUE(window->Results().BitBtnGetLowest()->hasFocus());
    EXPECT_EQ(window->Results().EditGetLowest()->text(), Q("7."));
}

// Text put in at once: pasted with Control+V, committed by an input method, or sent by one
// through a single key press.
enum class AtOnce { Paste,
                    Commit,
                    KeyText };

void PutAtOnce(QLineEdit *edit, const QString &text, AtOnce how)
{
    switch (how) {
    case AtOnce::Paste:
        QGuiApplication::clipboard()->setText(text);
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
        break;
    case AtOnce::Commit: {
        QInputMethodEvent commit;
        commit.setCommitString(text);
        QCoreApplication::sendEvent(edit, &commit);
        break;
    }
    case AtOnce::KeyText:
        QTest::sendKeyEvent(QTest::Click, edit, Qt::Key_unknown, text, Qt::NoModifier);
        break;
    }
}

TEST_F(ResultsTab, WholeFullWidthTextGoesInAsWhenTypedKeyByKey)
{
    struct Case {
        const char *text;
        const char *cell; // a haul-distance cell over its selected old value
        const char *topN; // the emptied top-N field
    };
    const Case cases[] = {
        {"１２．５", "12.5", "12.5"},
        {"３０", "30", "30"},
        {"1２a．5．", "12.5", "12.5."}, // letters refused, one point in a cell
        {"１２３４５６７", "1234567", "12345"},
    };
    Calculate(kJobX, kJobY);
    // A committed 「１２．５」 prices the site at 12.5 km, as typed key by key: no refusal.
    ASSERT_EQ(Cell(2, 1), Q(kThirdCheapest));
    QLineEdit *committed = Select(2, 3);
    ASSERT_NE(committed, nullptr);
    PutAtOnce(committed, Q("１２．５"), AtOnce::Commit);
    QTest::keyClick(committed, Qt::Key_Return);
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(window->Results().ResultList()->FindByName(Q(kThirdCheapest))->GetConfirmedDistance(), 12.5);

    int row = 0;
    for (AtOnce how : {AtOnce::Paste, AtOnce::Commit, AtOnce::KeyText}) {
        for (const Case &c : cases) {
            SCOPED_TRACE(std::string(c.text) + " way " + std::to_string(static_cast<int>(how)));
            QLineEdit *editor = Select(++row % Grid()->rowCount(), 3);
            ASSERT_NE(editor, nullptr);
            PutAtOnce(editor, QString::fromUtf8(c.text), how);
            EXPECT_EQ(editor->text(), Q(c.cell));
            EXPECT_EQ(Cell(row % Grid()->rowCount(), 3), Q(c.cell));
            QLineEdit *topN = window->Results().EditGetLowest();
            topN->clear();
            PutAtOnce(topN, QString::fromUtf8(c.text), how);
            EXPECT_EQ(topN->text(), Q(c.topN));
        }
    }
}

TEST_F(ResultsTab, SelectAllCopyAndPasteActOnTheFocusedField)
{
    Calculate(kJobX, kJobY);
    // The top-N field: Control+A selects, so "10" typed over "3" gives 10.
    QLineEdit *topN = window->Results().EditGetLowest();
    topN->setText(Q("3"));
    topN->setCursorPosition(1);
    QTest::keyClick(topN, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(topN->selectedText(), Q("3"));
    Type(topN, Q("10"));
    EXPECT_EQ(topN->text(), Q("10"));
    QTest::keyClick(topN, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(topN, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Q("10"));

    // A cell editor: its text selected when it opens, Control+C copies that text, not the rows,
    // and Control+V pastes under the cell's key rules.
    QLineEdit *editor = Select(2, 9);
    ASSERT_NE(editor, nullptr);
    Type(editor, Q("1500"));
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(editor->selectedText(), Q("1500"));
    QTest::keyClick(editor, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Q("1500"));
    QGuiApplication::clipboard()->setText(Q("2,400円"));
    QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(editor->text(), Q("2400"));
    EXPECT_EQ(Cell(2, 9), Q("2400"));
    EXPECT_TRUE(messages.messages.empty());
}

TEST_F(ResultsTab, TopPanelKeepsTheSortGroupRightAndTheMiddleControlsInProportion)
{
    window->show();
    window->PageControl()->setCurrentWidget(window->TabCalcResult());
    struct Designed {
        QWidget *widget;
        double centre; // px, in a panel as wide as the designed client area
    };
    const Designed middle[] = {{window->Results().ButtonSendLaLo(), 416 + 265 / 2.0}, {window->Results().EditGetLowest(), 884 + 49 / 2.0}, {window->Results().BitBtnGetLowest(), 832 + 153 / 2.0}};
    for (int width : {1462, 1000}) {
        SCOPED_TRACE(width);
        window->resize(width, TMainForm::kClientHeight);
        Settle();
        const int panel = window->Results().PanelCalcResult()->width();
        EXPECT_EQ(window->Results().RadioGroupSortMode()->geometry().right(), panel - 1 - (TMainForm::kClientWidth - 1145));
        EXPECT_EQ(window->Results().ButtonToMain()->x(), 168);
        for (const Designed &d : middle) {
            const double centre = d.widget->x() + d.widget->width() / 2.0;
            EXPECT_NEAR(centre, d.centre * panel / TMainForm::kClientWidth, 1.0) << d.widget->x();
        }
    }
}

// A picture of the results tab after a calculation, saved in the build folder for a look.
// Under a real display (QT_QPA_PLATFORM=xcb, e.g. Xvfb) the whole screen is saved as well.
TEST_F(ResultsTab, SavesAPictureOfTheTabAfterACalculation)
{
    ShowWindow();
    Calculate(kJobX, kJobY);
    Grid()->setCurrentCell(5, 3);
    Settle(300);
    const QString folder = QStringLiteral(RABINEKU_BUILD_DIR) + QLatin1Char('/');
    const QPixmap picture = window->grab();
    ASSERT_FALSE(picture.isNull());
    EXPECT_TRUE(picture.save(folder + QStringLiteral("results_tab.png")));
    if (QGuiApplication::platformName() == QLatin1String("xcb") && window->screen()) {
        EXPECT_TRUE(window->screen()->grabWindow(0).save(folder + QStringLiteral("results_tab_screen.png")));
    }
}

} // namespace
