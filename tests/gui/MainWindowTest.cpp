#include "GuiTestSupport.h"
#include "calc/COutputDataManager.h"
#include "datastore/CEnDecryption.h"
#include "datastore/DataFolder.h"
#include "forms/TMainForm.h"
#include "platform/ProgramClosing.h"
#include "forms/WindowFit.h"
#include "forms/bidding/NyusatsuBrowser.h"
#include "forms/bidding/BiddingPane.h"
#include "forms/distances/RouteTab.h"
#include "web/WebAddress.h"
#include "forms/conditions/TConditionPanel.h"
#include "forms/estimates/TEstimatesTab.h"
#include "forms/map/MapTab.h"
#include "forms/results/TResultsTab.h"
#include "forms/widgets/TPageControl.h"
#include "web/CWebDataDef.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QLineEdit>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QGroupBox>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include "forms/results/ResultGrid.h"
#include <QWindow>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

namespace {
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// Names of decoded tables left in the data folder.
QStringList DecodedTablesLeft()
{
    QStringList left;
    for (const QString &code : CEnDecryption::EncodedCodes()) {
        const QString name = FindDataFile(QLatin1Char('D') + code.mid(1), GetDataFolder());
        if (!name.isEmpty())
            left.append(name);
    }
    return left;
}
} // namespace

TEST(MainWindow, StartUpLoadsEverythingAndLeavesNoDecodedFile)
{
    RuntimeCopy runtime;
    FakeBrowsers browsers;
    RecordingMessageService messages;
    auto window = MakeStartedWindow(browsers.Factory());
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(DecodedTablesLeft().isEmpty()) << DecodedTablesLeft().join(u',').toStdString();
    ASSERT_NE(window->OutputData(), nullptr);
    EXPECT_EQ(window->windowTitle(), Q("ラビネク"));
    EXPECT_EQ(window->PageControl()->count(), 5);
    EXPECT_EQ(window->PageControl()->tabText(1), Q("計算結果"));
    EXPECT_EQ(window->PageControl()->tabText(3), Q("地図"));
    EXPECT_EQ(window->PageControl()->tabText(4), Q("見積一覧"));
    EXPECT_GT(window->Panel().ComboBoxArea()->count(), 3);
    EXPECT_EQ(window->Panel().ComboBoxArea()->currentIndex(), 3); // no saved district: the fourth
    EXPECT_GT(window->Panel().ComboBoxSyobunHimoku()->count(), 0);
    EXPECT_EQ(window->Panel().ComboBoxSyobunHimoku()->currentIndex(), 0);
    EXPECT_EQ(window->Panel().ComboBoxSekisai()->currentText(), Q("ｱｽﾌｧﾙﾄ塊"));
    EXPECT_FALSE(window->Panel().ButtonCalc()->isEnabled());
    EXPECT_TRUE(window->Panel().LabelVerJa()->text().endsWith(Q("月版")));
    EXPECT_EQ(window->Results().Grid()->columnCount(), 15);
    EXPECT_EQ(window->Results().Grid()->horizontalHeader()->height(), 45);
    // The bidding browser opened its start page; the route page waits for the first
    // activation, the map's browser and page for the map tab's first showing.
    ASSERT_EQ(browsers.made.size(), 2u);
    ASSERT_EQ(browsers.made[0]->navigations.size(), 1u);
    // The shipped start page: a local file beside the executable.
    EXPECT_EQ(browsers.made[0]->navigations[0],
              QUrl::fromLocalFile(runtime.Path() + Q("status/start.html")).toString());
    EXPECT_TRUE(browsers.made[1]->navigations.empty());
    window->FormActivate();
    window->FormActivate(); // only the first activation loads it
    ASSERT_EQ(browsers.made[1]->navigations.size(), 1u);
    EXPECT_TRUE(browsers.made[1]->navigations[0].startsWith(Q("file://")));
    EXPECT_TRUE(window->Route().RoutePageLoaded());
    EXPECT_EQ(window->PageControl()->currentWidget(), window->TabMain());
    EXPECT_EQ(browsers.made.size(), 2u);
    // The map tab shown: its browser, with the page beside the executable; once only.
    window->show();
    window->PageControl()->setCurrentWidget(&window->Map());
    ASSERT_EQ(browsers.made.size(), 3u);
    ASSERT_EQ(browsers.made[2]->navigations.size(), 1u);
    EXPECT_EQ(browsers.made[2]->navigations[0], MapTab::PageAddress());
    EXPECT_TRUE(MapTab::PageAddress().endsWith(Q("/resultmap.html")));
    window->PageControl()->setCurrentWidget(window->TabMain());
    window->PageControl()->setCurrentWidget(&window->Map());
    EXPECT_EQ(browsers.made.size(), 3u);
    EXPECT_EQ(browsers.made[2]->navigations.size(), 1u);
}

TEST(MainWindow, MissingVersionKeysGiveEmptyLabels)
{
    RuntimeCopy runtime;
    FakeBrowsers browsers;
    WriteUtf8Ini(runtime.Path() + QStringLiteral("chk_verup/version.ini"), Q("[version]\r\n"));
    auto window = MakeStartedWindow(browsers.Factory());
    EXPECT_EQ(window->Panel().LabelVerJa()->text(), Q("年月版"));
    EXPECT_EQ(window->Panel().LabelVerEn()->text(), Q("Ver. Pro"));
    EXPECT_EQ(window->Panel().LabelExplain()->text(), Q("本ツールは年月版です。"));
}

TEST(MainWindow, ErrorInsideLoadingStillRemovesDecodedFilesAndOpensAsFarAsItGot)
{
    RuntimeCopy runtime;
    FakeBrowsers browsers;
    RecordingMessageService messages;
    QFile::remove(runtime.Path() + QStringLiteral("dat/") + FindDataFile(Q("EA01"), GetDataFolder()));
    auto window = MakeStartedWindow(browsers.Factory());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Error);
    EXPECT_TRUE(messages.messages[0].text.contains(GetDataFolder())) << messages.messages[0].text.toStdString();
    EXPECT_TRUE(DecodedTablesLeft().isEmpty());
    EXPECT_NE(window->OutputData(), nullptr); // the driver was built before the district list failed
    EXPECT_EQ(window->Panel().ComboBoxArea()->count(), 0);
    EXPECT_TRUE(browsers.made[0]->navigations.empty()); // later steps did not run
}

TEST(MainWindow, CloseAsksAndNoKeepsTheWindow)
{
    RuntimeCopy runtime;
    FakeBrowsers browsers;
    auto window = MakeStartedWindow(browsers.Factory());
    window->show();
    RecordingMessageService messages;
    messages.answers = {MessageAnswer::No};
    window->Results().ButtonCloseCalcResultTab()->click();
    EXPECT_TRUE(window->isVisible());
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, Q("ラビネク終了"));
    EXPECT_EQ(messages.messages[0].text, Q("ラビネクを終了しますか？"));
    EXPECT_EQ(messages.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_NE(window->OutputData(), nullptr);
    EXPECT_FALSE(IsProgramClosing());
    messages.answers = {MessageAnswer::Yes};
    bool closeConfirmed = false;
    QObject::connect(window.get(), &TMainForm::CloseConfirmed, [&] { closeConfirmed = true; });
    window->Panel().ButtonCloseMainTab()->click();
    EXPECT_FALSE(window->isVisible());
    // Yes: the program is to end, and whatever still waits on a page ends with it.
    EXPECT_TRUE(closeConfirmed);
    EXPECT_TRUE(IsProgramClosing());
    ResetProgramClosing();
}

// The fitting rule on screens of three sizes, with and without a taskbar and a frame. Each
// row: the screen, its work area, the frame, then what the window must become.
struct FitCase {
    const char *name;
    QRect screen, available;
    QMargins frame;
    QSize client;         // client area after fitting
    double columnRatio;   // 1178 / outer width, or 1
    int browserWidthLoss; // 1178 - outer width, or 0
    int topPanelHeight;   // 0: stays at 91
};

const FitCase kFitCases[] = {
    // 1024 x 600 without a window manager: the whole screen, columns / (1178 / 1024), top
    // panels 91 / (669 / 600) = 81.
    {"1024x600", QRect(0, 0, 1024, 600), QRect(0, 0, 1024, 600), QMargins(), QSize(1024, 600), 1178.0 / 1024, 154, 81},
    // The same screen with a 40 px taskbar and the designed frame: 600 - 40 / 2 = 580 by the
    // rule, bounded by the 560 px work area; the client is 1024 - 16 by 560 - 38.
    {"1024x600 taskbar", QRect(0, 0, 1024, 600), QRect(0, 0, 1024, 560), QMargins(8, 30, 8, 8), QSize(1008, 522), 1178.0 / 1024, 154, 78},
    // 1280 x 720 and 1920 x 1080: the designed size, centred; nothing shrinks.
    {"1280x720", QRect(0, 0, 1280, 720), QRect(0, 0, 1280, 720), QMargins(), QSize(1162, 631), 1.0, 0, 0},
    {"1280x720 frame", QRect(0, 0, 1280, 720), QRect(0, 0, 1280, 680), QMargins(8, 30, 8, 8), QSize(1162, 631), 1.0, 0, 0},
    {"1920x1080", QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1040), QMargins(1, 24, 1, 1), QSize(1162, 631), 1.0, 0, 0},
    // A second screen right of the first, with a side panel: the window stays on it.
    {"1024x600 right", QRect(1920, 0, 1024, 600), QRect(1970, 0, 974, 600), QMargins(), QSize(974, 600), 1178.0 / 974, 204, 81},
};

TEST(WindowFit, TheWholeWindowOnTheWorkAreaAndTheContentsInProportion)
{
    for (const FitCase &c : kFitCases) {
        SCOPED_TRACE(c.name);
        const WindowFit fit = FitWindow(c.screen, c.available, c.frame, 91);
        EXPECT_EQ(fit.client, c.client);
        EXPECT_DOUBLE_EQ(fit.columnRatio, c.columnRatio);
        EXPECT_EQ(fit.browserWidthLoss, c.browserWidthLoss);
        EXPECT_EQ(fit.topPanelHeight, c.topPanelHeight);
        EXPECT_EQ(fit.outer.size(), c.client.grownBy(c.frame));
        EXPECT_TRUE(c.available.contains(fit.outer)) << fit.outer.x() << "," << fit.outer.y();
        // Centred in the work area, to the pixel.
        EXPECT_LE(std::abs((fit.outer.left() - c.available.left()) - (c.available.right() - fit.outer.right())), 1);
        EXPECT_LE(std::abs((fit.outer.top() - c.available.top()) - (c.available.bottom() - fit.outer.bottom())), 1);
    }
}

TEST(MainWindow, FitToScreenKeepsTheWholeWindowAndItsRightEdgeControlsInView)
{
    for (const FitCase &c : kFitCases) {
        SCOPED_TRACE(c.name);
        RuntimeCopy runtime;
        FakeBrowsers browsers;
        // Loaded but not yet fitted (the start-up sequence fits to the test's own screen).
        auto window = std::make_unique<TMainForm>(browsers.Factory());
        window->LoadData();
        window->FitToScreen(c.screen, c.available, c.frame);
        window->show();
        window->PageControl()->setCurrentWidget(window->TabCalcResult());
        Settle();
        // Shown, the window has the frame the platform reports, and is fitted again to it.
        const QMargins frame = window->windowHandle()->frameMargins();
        EXPECT_EQ(window->size(), FitWindow(c.screen, c.available, frame, 91).client);
        EXPECT_TRUE(c.available.contains(window->frameGeometry()));
        ResultGrid *grid = window->Results().Grid();
        int columns = 0;
        for (int col = 0; col < 15; ++col) {
            EXPECT_EQ(grid->columnWidth(col), static_cast<int>(TResultsTab::kColumnWidths[col] / c.columnRatio)) << col;
            columns += grid->columnWidth(col);
        }
        // Every column, the rank and the changing distance included, within the grid's view.
        EXPECT_LE(columns, grid->viewport()->width());
        EXPECT_EQ(window->BrowserWidthLoss(), c.browserWidthLoss);
        const int panel = c.topPanelHeight ? c.topPanelHeight : 91;
        EXPECT_EQ(window->Results().PanelCalcResult()->height(), panel);
        EXPECT_EQ(window->Route().PanelGoogleMap()->height(), panel);
        // The sort group and the status bar lie inside the window.
        const QRect sort(window->Results().RadioGroupSortMode()->mapTo(window.get(), QPoint(0, 0)),
                         window->Results().RadioGroupSortMode()->size());
        EXPECT_TRUE(window->rect().contains(sort)) << sort.x() << " " << sort.right();
        EXPECT_TRUE(window->rect().contains(window->statusBar()->geometry()));
        // A second fitting (the real frame reported) sizes the window again but shrinks nothing twice.
        window->FitToScreen(c.screen, c.available, c.frame);
        EXPECT_EQ(grid->columnWidth(1), static_cast<int>(350 / c.columnRatio));
        window->hide();
    }
}

TEST(MainWindowDeathTest, MissingWebDefinitionsEndTheProgramWithExitCodeOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RuntimeCopy runtime;
    FakeBrowsers browsers;
    QFile::remove(runtime.Path() + QStringLiteral("status/WebDataDef.ini"));
    EXPECT_EXIT({ TMainForm window(browsers.Factory()); }, ::testing::ExitedWithCode(1), "起動エラー");
}

TEST(MainWindow, ChangingTheTabClosesTheBiddingPopup)
{
    RuntimeCopy runtime;
    FakeBrowsers browsers;
    auto window = MakeStartedWindow(browsers.Factory());
    browsers.made[0]->OpenWindow(Q("https://nyusatsu.pref.example/koukyou/search.html?categoryCode=1"));
    ASSERT_NE(window->Bidding().Nyusatsu()->BrowserPopup(), nullptr);
    QPointer<QWidget> popup = window->Bidding().Nyusatsu()->BrowserPopup();
    window->PageControl()->setCurrentWidget(window->TabMain()); // no change: the popup stays
    EXPECT_FALSE(popup.isNull());
    emit window->PageControl()->tabBar()->tabBarClicked(1); // the user clicks "計算結果"
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(window->Bidding().Nyusatsu()->BrowserPopup(), nullptr);
}

TEST(MainWindow, WebAddressesWithoutSchemeStayInsideTheProgramsFolder)
{
    RuntimeCopy runtime;
    RecordingMessageService messages;
    struct Case {
        const char *value;
        QString expected; // empty: refused
    };
    const Case cases[] = {
        {"route.html", QUrl::fromLocalFile(runtime.Path() + Q("route.html")).toString()},
        {"status/start.html", QUrl::fromLocalFile(runtime.Path() + Q("status/start.html")).toString()},
        {"https://nyusatsu.pref.example/koukyou/index.html",
         Q("https://nyusatsu.pref.example/koukyou/index.html")},
        {"../../../../etc/os-release", QString()},
        {"/etc/os-release", QString()},
    };
    for (const Case &c : cases) {
        messages.messages.clear();
        EXPECT_EQ(ResolveWebAddressOrWarn(Q(c.value)), c.expected) << c.value;
        if (c.expected.isEmpty()) {
            ASSERT_EQ(messages.messages.size(), 1u) << c.value;
            EXPECT_TRUE(messages.messages[0].text.contains(Q(c.value))) << c.value;
        } else {
            EXPECT_TRUE(messages.messages.empty()) << c.value;
        }
    }
}

TEST(MainWindowLifetime, TheBiddingRulesLetGoOfTheBrowserBeforeItsTabGoes)
{
    // A browser that lives as long as its widget, as the engine's does: the bidding pane's
    // rules, which unhook themselves from the browser when they go, must go before the tab
    // that holds the browser's widget.
    RuntimeCopy runtime;
    std::vector<std::unique_ptr<FakeBrowserControl>> browsers;
    bool biddingBrowserGone = false;
    const BrowserFactory factory = [&](QWidget *parent, QWidget *&widget) -> BrowserControl * {
        widget = new QWidget(parent);
        browsers.push_back(std::make_unique<FakeBrowserControl>());
        if (browsers.size() == 1)
            QObject::connect(widget, &QObject::destroyed, [&biddingBrowserGone] { biddingBrowserGone = true; });
        return browsers.back().get();
    };
    std::unique_ptr<TMainForm> window = MakeStartedWindow(factory);
    std::optional<bool> browserGoneBeforeThePane;
    QObject::connect(&window->Bidding(), &QObject::destroyed,
                     [&] { browserGoneBeforeThePane = biddingBrowserGone; });
    window.reset();
    ASSERT_TRUE(browserGoneBeforeThePane.has_value());
    EXPECT_FALSE(*browserGoneBeforeThePane);
    EXPECT_TRUE(biddingBrowserGone);
}

namespace {

// Every visible control of a tab lies inside the tab's page, overlaps no visible sibling, and a
// button shows its whole text; what is wrong is listed, one line each.
void CollectLayoutFaults(QWidget *root, QWidget *page, QStringList &faults)
{
    const QList<QWidget *> children = root->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
    QList<QWidget *> shown;
    for (QWidget *w : children)
        if (w->isVisible() && !w->isWindow())
            shown.append(w);
    const QRect pageRect(QPoint(0, 0), page->size());
    for (int i = 0; i < shown.size(); ++i) {
        QWidget *w = shown[i];
        const QString name = QStringLiteral("%1 \"%2\" at %3,%4 %5x%6")
                                 .arg(QString::fromLatin1(w->metaObject()->className()), w->property("text").toString().left(12))
                                 .arg(w->x())
                                 .arg(w->y())
                                 .arg(w->width())
                                 .arg(w->height());
        const QRect inPage(w->mapTo(page, QPoint(0, 0)), w->size());
        // Controls, not the containers that scroll or clip their contents themselves.
        const bool control = qobject_cast<QAbstractButton *>(w) || qobject_cast<QLabel *>(w) ||
                             qobject_cast<QComboBox *>(w) || qobject_cast<QLineEdit *>(w);
        if (control && !pageRect.contains(inPage))
            faults << name + QStringLiteral(" cut at the page's edge");
        // A choice box shows its whole text beside the drop-down arrow.
        if (auto *box = qobject_cast<QComboBox *>(w))
            for (int item = 0; item < box->count(); ++item) {
                QStyleOptionComboBox option;
                option.initFrom(box);
                const QRect text = box->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, box);
                if (box->fontMetrics().horizontalAdvance(box->itemText(item)) > text.width())
                    faults << name + QStringLiteral(" cuts \"%1\"").arg(box->itemText(item));
            }
        if (auto *button = qobject_cast<QPushButton *>(w); button && !button->text().isEmpty())
            if (button->fontMetrics().boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignCenter, button->text()).width() + 6 > button->width())
                faults << name + QStringLiteral(" text cut");
        for (int j = i + 1; j < shown.size(); ++j)
            if (w->geometry().intersects(shown[j]->geometry()))
                faults << name + QStringLiteral(" overlaps ") + QString::fromLatin1(shown[j]->metaObject()->className()) +
                              QStringLiteral(" \"%1\" at %2,%3 %4x%5").arg(shown[j]->property("text").toString().left(12)).arg(shown[j]->x()).arg(shown[j]->y()).arg(shown[j]->width()).arg(shown[j]->height());
        if (auto *scroll = qobject_cast<QScrollArea *>(w); scroll && scroll->widget()) {
            // Scrolled contents: whole within the contents, every part of them reachable.
            QWidget *contents = scroll->widget();
            CollectLayoutFaults(contents, contents, faults);
            const int across = scroll->horizontalScrollBarPolicy() == Qt::ScrollBarAlwaysOff ? 0 : scroll->horizontalScrollBar()->maximum();
            if (contents->width() > scroll->viewport()->width() + across)
                faults << QStringLiteral("scroll area cuts its contents' right side");
            if (contents->height() > scroll->viewport()->height() + scroll->verticalScrollBar()->maximum())
                faults << QStringLiteral("scroll area cannot reach its contents' bottom");
        } else if (!control && !qobject_cast<QAbstractScrollArea *>(w)) {
            CollectLayoutFaults(w, page, faults);
        }
    }
}

} // namespace

// At the smallest size the window allows (asked for 1 x 1 px, it keeps its minimum) and at the
// smallest a small screen fits it to, every tab is whole: the condition panel scrolls, the
// results tab's controls keep clear of each other. Pictures of each tab at the minimum are left
// in the build folder for a look.
TEST(MainWindow, AtItsSmallestSizeNoControlIsCutOrCovered)
{
    RuntimeCopy runtime;
    FakeBrowsers browsers;
    RecordingMessageService messages;
    auto window = MakeStartedWindow(browsers.Factory());
    window->show();
    const struct {
        QWidget *tab;
        const char *name;
    } tabs[] = {{window->TabMain(), "main"}, {window->TabCalcResult(), "results"}, {window->TabGoogleMap(), "route"}, {&window->Map(), "map"}, {&window->Estimates(), "estimates"}};
    for (const QSize size : {QSize(974, 522), QSize(1, 1)}) {
        window->resize(size);
        for (const auto &t : tabs) {
            window->PageControl()->setCurrentWidget(t.tab);
            Settle(100);
            QStringList faults;
            CollectLayoutFaults(t.tab, t.tab, faults);
            EXPECT_TRUE(faults.isEmpty()) << t.name << " at " << window->width() << "x" << window->height() << ": "
                                          << faults.join(QStringLiteral("; ")).toStdString();
            if (size == QSize(1, 1))
                window->grab().save(QStringLiteral(RABINEKU_BUILD_DIR) + QStringLiteral("/smallest-") + QLatin1String(t.name) + QStringLiteral(".png"));
        }
    }
    // The smallest window still shows a useful part of the table and of the panel.
    EXPECT_LE(window->width(), 974);
}
