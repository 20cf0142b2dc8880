// The main window on a small screen under a real window manager, as on a 1024 x 600 notebook:
// run by under-window-manager.sh (openbox under Xvfb), skipped elsewhere. The window manager
// adds the title bar and frame and reports them only once the window is shown.
#include "GuiTestSupport.h"
#include "estimate/CalculationRun.h"
#include "estimate/ConditionModel.h"
#include "forms/TMainForm.h"
#include "forms/map/MapTab.h"
#include "forms/results/TResultsTab.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

std::string Rect(const QRect &r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The label's text needs this rectangle (in the label's parent) to show whole.
QRect WholeText(const QLabel *label)
{
    return QRect(label->pos(), label->sizeHint());
}

} // namespace

TEST(WindowManager, TheFrameFitsASmallScreenAndEveryTabIsWhole)
{
    if (qEnvironmentVariableIsEmpty("RABINEKU_WINDOW_MANAGER"))
        GTEST_SKIP() << "needs a real window manager: run by tests/gui/under-window-manager.sh";
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    RuntimeCopy runtime;
    FakeBrowsers browsers;
    RecordingMessageService messages;
    std::unique_ptr<TMainForm> window = MakeStartedWindow(browsers.Factory());
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    Settle(1500); // the window manager frames the window and the window fits itself again
    QScreen *screen = window->screen();
    ASSERT_NE(screen, nullptr);
    const QRect available = screen->availableGeometry();
    ASSERT_EQ(screen->geometry().size(), QSize(1024, 600)) << "the script's screen";
    const QRect frame = window->frameGeometry();
    // A real frame: the title bar above the client area, by which the window is moved and
    // closed with the mouse.
    EXPECT_GT(window->geometry().top() - frame.top(), 10) << Rect(frame) << " around " << Rect(window->geometry());
    EXPECT_TRUE(available.contains(frame)) << "frame " << Rect(frame) << " outside " << Rect(available);

    // The results tab after a calculation: the blue hint whole, clear of the buttons.
    CalcConditions conditions;
    conditions.method = kBugakariMethod;
    conditions.district = 3;
    CalculationRun run(*window->OutputData());
    run.SetConditions(conditions);
    run.SetJobSite(-150000, 30000);
    window->Results().ShowResults(false);
    Settle(300);
    TResultsTab &results = window->Results();
    const QRect hint = WholeText(results.LabelHint());
    EXPECT_TRUE(results.PanelCalcResult()->rect().contains(hint)) << Rect(hint);
    for (QWidget *other : results.PanelCalcResult()->findChildren<QWidget *>()) {
        if (other == results.LabelHint() || !other->isVisible() || other->parentWidget() != results.PanelCalcResult())
            continue;
        EXPECT_FALSE(other->geometry().intersects(hint)) << "hint " << Rect(hint) << " under "
                                                         << other->metaObject()->className() << " " << Rect(other->geometry());
    }
    EXPECT_EQ(results.LabelHint()->width(), results.LabelHint()->sizeHint().width());

    // The map tab's close button where the other tabs have theirs.
    EXPECT_EQ(window->Map().ButtonCloseMapTab()->geometry(), results.ButtonCloseCalcResultTab()->geometry());

    // Pictures of the whole screen, frame included, for a look.
    const QString folder = QStringLiteral(RABINEKU_BUILD_DIR) + QStringLiteral("/window-manager-");
    const struct {
        QWidget *tab;
        const char *name;
    } tabs[] = {{window->TabMain(), "main"}, {window->TabCalcResult(), "results"}, {window->TabGoogleMap(), "route"}, {&window->Map(), "map"}};
    for (const auto &t : tabs) {
        window->PageControl()->setCurrentWidget(t.tab);
        Settle(300);
        EXPECT_TRUE(screen->grabWindow(0).save(folder + QLatin1String(t.name) + QStringLiteral(".png"))) << t.name;
    }
}
