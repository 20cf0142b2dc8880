#include "GuiTestSupport.h"
#include "calc/COutputDataManager.h"
#include "datastore/CEnDecryption.h"
#include "datastore/DataFolder.h"
#include "forms/TMainForm.h"
#include "forms/browser/NyusatsuBrowser.h"
#include "forms/browser/TBrowserPane.h"
#include "forms/conditions/TConditionPanel.h"
#include "forms/map/TMapTab.h"
#include "forms/results/TResultsTab.h"
#include "forms/widgets/TPageControl.h"
#include "web/CWebDataDef.h"

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QUrl>

#include <gtest/gtest.h>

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
    auto window = MakeStartedWindow();
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_TRUE(DecodedTablesLeft().isEmpty()) << DecodedTablesLeft().join(u',').toStdString();
    ASSERT_NE(window->OutputData(), nullptr);
    EXPECT_EQ(window->windowTitle(), Q("ラビネク"));
    EXPECT_EQ(window->PageControl()->count(), 4);
    EXPECT_EQ(window->PageControl()->tabText(1), Q("計算結果"));
    EXPECT_EQ(window->PageControl()->tabText(3), Q("地図"));
    EXPECT_GT(window->Panel().ComboBoxArea()->count(), 3);
    EXPECT_EQ(window->Panel().ComboBoxArea()->currentIndex(), 3); // no saved district: the fourth
    EXPECT_GT(window->Panel().ComboBoxSyobunHimoku()->count(), 0);
    EXPECT_EQ(window->Panel().ComboBoxSyobunHimoku()->currentIndex(), 0);
    EXPECT_EQ(window->Panel().ComboBoxSekisai()->currentText(), Q("ｱｽﾌｧﾙﾄ塊"));
    EXPECT_FALSE(window->Panel().ButtonCalc()->isEnabled());
    EXPECT_TRUE(window->Panel().LabelVerJa()->text().endsWith(Q("月版")));
    EXPECT_EQ(window->Results().StringGrid()->columnCount(), 15);
    EXPECT_EQ(window->Results().StringGrid()->horizontalHeader()->height(), 45);
    // The bidding browser opened its start page, the map its page beside the executable; the
    // route page waits for the first activation.
    ASSERT_EQ(browsers.made.size(), 3u);
    ASSERT_EQ(browsers.made[2]->navigations.size(), 1u);
    EXPECT_EQ(browsers.made[2]->navigations[0], TMapTab::PageAddress());
    EXPECT_TRUE(TMapTab::PageAddress().endsWith(Q("/resultmap.html")));
    ASSERT_EQ(browsers.made[0]->navigations.size(), 1u);
    // The shipped start page: a local file beside the executable.
    EXPECT_EQ(browsers.made[0]->navigations[0],
              QUrl::fromLocalFile(runtime.Path() + Q("status/start.html")).toString());
    EXPECT_TRUE(browsers.made[1]->navigations.empty());
    window->FormActivate();
    window->FormActivate(); // only the first activation loads it
    ASSERT_EQ(browsers.made[1]->navigations.size(), 1u);
    EXPECT_TRUE(browsers.made[1]->navigations[0].startsWith(Q("file://")));
    EXPECT_TRUE(window->Browsers().RoutePageLoaded());
    EXPECT_EQ(window->PageControl()->currentWidget(), window->TabMain());
}

TEST(MainWindow, MissingVersionKeysGiveEmptyLabels)
{
    RuntimeCopy runtime;
    FakeBrowsers browsers;
    WriteUtf8Ini(runtime.Path() + QStringLiteral("chk_verup/version.ini"), Q("[version]\r\n"));
    auto window = MakeStartedWindow();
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
    auto window = MakeStartedWindow();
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
    auto window = MakeStartedWindow();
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
    messages.answers = {MessageAnswer::Yes};
    window->Panel().ButtonCloseMainTab()->click();
    EXPECT_FALSE(window->isVisible());
}

TEST(MainWindow, FitToScreenShrinksGridColumnsOnANarrowScreen)
{
    RuntimeCopy runtime;
    FakeBrowsers browsers;
    auto window = MakeStartedWindow();
    for (int c = 0; c < 15; ++c)
        window->Results().StringGrid()->setColumnWidth(c, TResultsTab::kColumnWidths[c]);
    // A screen 1024 wide on which the window could only be 1024 wide: r = 1178 / 1024.
    window->FitToScreen(QSize(1024, 1024), 40, 1024, TMainForm::kOuterHeight);
    const double r = 1178.0 / 1024.0;
    for (int c = 0; c < 15; ++c)
        EXPECT_EQ(window->Results().StringGrid()->columnWidth(c), static_cast<int>(TResultsTab::kColumnWidths[c] / r)) << c;
    EXPECT_EQ(window->Results().StringGrid()->columnWidth(1), 304); // 350 / 1.150390625, truncated
    EXPECT_EQ(window->BrowserWidthLoss(), 1178 - 1024);
    EXPECT_EQ(window->Results().PanelCalcResult()->height(), 91);
}

TEST(MainWindow, FitToScreenKeepsEverythingOnALargeScreenOrAFullWidthWindow)
{
    RuntimeCopy runtime;
    FakeBrowsers browsers;
    auto window = MakeStartedWindow();
    for (int c = 0; c < 15; ++c)
        window->Results().StringGrid()->setColumnWidth(c, TResultsTab::kColumnWidths[c]);
    window->Results().PanelCalcResult()->setFixedHeight(91);
    const int lossBefore = window->BrowserWidthLoss();
    window->FitToScreen(QSize(1280, 1024), 40, TMainForm::kOuterWidth, TMainForm::kOuterHeight);
    window->FitToScreen(QSize(1024, 1024), 40, TMainForm::kOuterWidth, TMainForm::kOuterHeight);
    for (int c = 0; c < 15; ++c)
        EXPECT_EQ(window->Results().StringGrid()->columnWidth(c), TResultsTab::kColumnWidths[c]) << c;
    EXPECT_EQ(window->BrowserWidthLoss(), lossBefore);
    EXPECT_EQ(window->Results().PanelCalcResult()->height(), 91);
}

TEST(MainWindow, FitToScreenShortensTheTopPanelsOnALowScreen)
{
    RuntimeCopy runtime;
    FakeBrowsers browsers;
    auto window = MakeStartedWindow();
    window->Results().PanelCalcResult()->setFixedHeight(91);
    // 600 px high with a 40 px taskbar: the window becomes 600 - 20 = 580 px high outside.
    window->FitToScreen(QSize(1280, 600), 40, TMainForm::kOuterWidth, TMainForm::kOuterHeight);
    const int expected = static_cast<int>(91 / (669.0 / 580.0));
    EXPECT_EQ(window->Results().PanelCalcResult()->height(), expected);
    EXPECT_EQ(window->Browsers().PanelGoogleMap()->height(), expected);
}

TEST(MainWindowDeathTest, MissingWebDefinitionsEndTheProgramWithExitCodeOne)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    RuntimeCopy runtime;
    FakeBrowsers browsers;
    QFile::remove(runtime.Path() + QStringLiteral("status/WebDataDef.ini"));
    EXPECT_EXIT({ TMainForm window; }, ::testing::ExitedWithCode(1), "起動エラー");
}

TEST(MainWindow, ChangingTheTabClosesTheBiddingPopup)
{
    RuntimeCopy runtime;
    FakeBrowsers browsers;
    auto window = MakeStartedWindow();
    browsers.made[0]->OpenWindow(Q("https://nyusatsu.pref.example/koukyou/search.html?categoryCode=1"));
    ASSERT_NE(window->Browsers().Nyusatsu()->BrowserPopup(), nullptr);
    QPointer<QWidget> popup = window->Browsers().Nyusatsu()->BrowserPopup();
    window->PageControl()->setCurrentWidget(window->TabMain()); // no change: the popup stays
    EXPECT_FALSE(popup.isNull());
    emit window->PageControl()->tabBar()->tabBarClicked(1); // the user clicks "計算結果"
    EXPECT_TRUE(popup.isNull());
    EXPECT_EQ(window->Browsers().Nyusatsu()->BrowserPopup(), nullptr);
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
        EXPECT_EQ(TBrowserPane::ResolveWebAddressOrWarn(Q(c.value)), c.expected) << c.value;
        if (c.expected.isEmpty()) {
            ASSERT_EQ(messages.messages.size(), 1u) << c.value;
            EXPECT_TRUE(messages.messages[0].text.contains(Q(c.value))) << c.value;
        } else {
            EXPECT_TRUE(messages.messages.empty()) << c.value;
        }
    }
}
