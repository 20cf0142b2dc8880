// How the window looks to an estimator: the results grid's header lines, the tabs, the
// program's messages in Japanese.
#include "GuiTestSupport.h"
#include "estimate/ResultCells.h"
#include "forms/TMainForm.h"
#include "forms/WindowFit.h"
#include "forms/conditions/TConditionPanel.h"
#include "forms/results/ResultGridDelegate.h"
#include "forms/distances/RouteTab.h"
#include "forms/results/TResultsTab.h"
#include "forms/widgets/QtMessageService.h"
#include "forms/widgets/TPageControl.h"
#include "platform/AppError.h"
#include "platform/SystemReason.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRect>
#include <QScreen>
#include "forms/results/ResultGrid.h"
#include <QTimer>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// Every header line drawn whole inside its section, lines apart from one another, centred:
// at the designed column widths and at those narrowed for a 1024 px wide screen, in the
// application's font and in a large one.
TEST(ResultGridHeaderText, EveryLineWholeInsideItsSection)
{
    QFont large = QApplication::font();
    large.setPixelSize(20);
    const double narrowed = static_cast<double>(kDesignedOuterWidth) / 1024;
    for (const QFont &font : {QApplication::font(), large}) {
        for (const double ratio : {1.0, narrowed}) {
            const QStringList headers = ResultHeaders();
            for (int column = 0; column < headers.size(); ++column) {
                SCOPED_TRACE(testing::Message() << "column " << column << " ratio " << ratio
                                                << " font " << font.pixelSize());
                const QRect section(
                    100, 0, static_cast<int>(TResultsTab::kColumnWidths[column] / ratio), 45);
                QString text = headers[column];
                text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
                const QStringList lines = text.split(QLatin1Char('\n'));
                const HeaderTextLayout layout = LayOutHeaderText(font, section, lines);
                ASSERT_EQ(layout.lines.size(), lines.size());
                const QFontMetrics metrics(layout.font);
                int previousBottom = section.top();
                for (const HeaderTextLayout::Line &line : layout.lines) {
                    if (line.text.isEmpty())
                        continue;
                    const QRect ink =
                        metrics.tightBoundingRect(line.text).translated(line.baseline);
                    EXPECT_TRUE(section.contains(ink))
                        << line.text.toStdString() << " ink " << ink.left() << "," << ink.top()
                        << " to " << ink.right() << "," << ink.bottom();
                    EXPECT_GT(ink.top(), previousBottom) << line.text.toStdString();
                    previousBottom = ink.bottom();
                    const int advance = metrics.horizontalAdvance(line.text);
                    EXPECT_LE(std::abs((line.baseline.x() - section.left()) -
                                       (section.right() + 1 - line.baseline.x() - advance)),
                              1);
                }
            }
        }
    }
}

} // namespace

namespace {

// A failed save of the initial district says so in Japanese, naming the file and the reason.
TEST(JapaneseMessages, AFailedSaveOfTheInitialDistrictNamesTheFileAndTheReason)
{
    const struct {
        const char *name;
        bool folderInPlace; // else a read-only file
        const char *reason;
    } cases[] = {
        {"folder in the file's place", true, "同じ名前のフォルダがあります"},
        {"read-only file", false, "アクセスが拒否されました"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        RuntimeCopy runtime;
        FakeBrowsers browsers;
        const QString path = runtime.Path() + QStringLiteral("F_chiku.ini");
        if (c.folderInPlace) {
            ASSERT_TRUE(QDir().mkpath(path));
        } else {
            WriteUtf8Ini(path, QString::fromUtf8("[ラビネク]\r\n地区=北東部地区\r\n"));
            QFile::setPermissions(path, QFileDevice::ReadOwner);
        }
        auto window = MakeStartedWindow(browsers.Factory());
        RecordingMessageService messages;
        window->Panel().ButtonAreaSave()->click();
        QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        ASSERT_EQ(messages.messages.size(), 1u);
        const QString text = messages.messages[0].text;
        EXPECT_EQ(messages.messages[0].icon, MessageIcon::Error);
        EXPECT_TRUE(text.startsWith(QString::fromUtf8("初期表示する地区を保存できませんでした。")))
            << text.toStdString();
        EXPECT_TRUE(text.contains(path)) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.reason))) << text.toStdString();
        EXPECT_FALSE(text.contains(QLatin1String("Cannot"))) << text.toStdString();
    }
}

// The errors that reach the standard error handler read in Japanese and name the value or
// file; system reasons in English (C library or Qt) become Japanese, others stay as they came.
TEST(JapaneseMessages, ErrorTextsAndSystemReasons)
{
    EXPECT_EQ(ConversionError::NotANumber(QStringLiteral("12a"), "floating point value").Text(),
              QString::fromUtf8("\"12a\" は正しい数値ではありません。"));
    EXPECT_EQ(ConversionError::NotANumber(QStringLiteral("1.5"), "integer value").Text(),
              QString::fromUtf8("\"1.5\" は正しい整数ではありません。"));
    EXPECT_TRUE(IndexError::OutOfRange(7, 3).Text().contains(QStringLiteral("7"))); // and the count
    EXPECT_TRUE(IndexError::OutOfRange(7, 3).Text().contains(QString::fromUtf8("3 個")));
    const FileOpenError open(QStringLiteral("/x/dat/DA01.txt"),
                             QString::fromLocal8Bit(std::strerror(EISDIR)));
    EXPECT_EQ(open.Text(),
              QString::fromUtf8(
                  "ファイル \"/x/dat/DA01.txt\" を開けません: 同じ名前のフォルダがあります"));
    const struct {
        QString reason;
        const char *japanese;
    } reasons[] = {
        {QString::fromLocal8Bit(std::strerror(ENOSPC)), "ディスクの空き容量が足りません"},
        {QString::fromLocal8Bit(std::strerror(EACCES)), "アクセスが拒否されました"},
        {QStringLiteral("file to open is a directory"), "同じ名前のフォルダがあります"},
        {QStringLiteral("Access is denied."), "アクセスが拒否されました"},
        {QStringLiteral("something else entirely"), "something else entirely"},
    };
    for (const auto &r : reasons)
        EXPECT_TRUE(SystemReasonInJapanese(r.reason).startsWith(QString::fromUtf8(r.japanese)))
            << r.reason.toStdString();
}

} // namespace

namespace {

// Qt's own texts in Japanese: the buttons of the program's message boxes.
TEST(JapaneseMessages, MessageBoxButtonsAreJapaneseOnceQtsTranslationIsLoaded)
{
    QTranslator *translator = InstallQtJapaneseTranslations(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr)
        << "qtbase_ja.qm not found under "
        << QLibraryInfo::path(QLibraryInfo::TranslationsPath).toStdString();
    // The other tests of this process keep Qt's English texts.
    const std::unique_ptr<QTranslator, void (*)(QTranslator *)> removed(
        translator, [](QTranslator *t) {
            QCoreApplication::removeTranslator(t);
            delete t;
        });
    QMessageBox box;
    box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Ok);
    const struct {
        QMessageBox::StandardButton button;
        const char *text;
    } cases[] = {{QMessageBox::Yes, "はい"}, {QMessageBox::No, "いいえ"}, {QMessageBox::Ok, "OK"}};
    for (const auto &c : cases)
        EXPECT_TRUE(box.button(c.button)->text().contains(QString::fromUtf8(c.text)))
            << box.button(c.button)->text().toStdString();
}

} // namespace

namespace {

// Notes, at each message, whether the busy cursor is up.
class CursorAtMessage : public RecordingMessageService {
public:
    MessageAnswer Show(const QString &caption, const QString &text, MessageIcon icon,
                       MessageButtons buttons) override
    {
        busyAtMessage.push_back(QApplication::overrideCursor() != nullptr);
        return RecordingMessageService::Show(caption, text, icon, buttons);
    }
    std::vector<bool> busyAtMessage;
};

// The busy cursor is up while a calculation or a re-sort fills the grid, gone afterwards and
// never over a message.
TEST(BusyCursor, UpWhileResultsAreCalculatedOrReorderedNeverOverAMessage)
{
    RuntimeCopy runtime;
    FakeBrowsers browsers;
    auto window = MakeStartedWindow(browsers.Factory());
    CursorAtMessage messages;
    ResultGrid *grid = window->Results().Grid();
    std::vector<int> shapes; // cursor shape at each filling of the grid; -1 without a busy cursor
    QObject::connect(grid->model(), &QAbstractItemModel::modelReset, grid, [&shapes] {
        shapes.push_back(QApplication::overrideCursor() ? QApplication::overrideCursor()->shape()
                                                        : -1);
    });
    const auto calculate = [&](const char *x, const char *y) {
        window->Panel().EditX()->setText(QString::fromLatin1(x));
        window->Panel().EditY()->setText(QString::fromLatin1(y));
        window->Panel().ButtonCalc()->click();
    };
    const std::function<void()> actions[] = {
        [&] { calculate("-150000", "30000"); },
        [&] { window->Results().RadioSortDistance()->click(); },
        [&] { window->Results().RadioSortAmount()->click(); },
    };
    for (const auto &action : actions) {
        shapes.clear();
        action();
        ASSERT_FALSE(shapes.empty());
        for (int shape : shapes)
            EXPECT_EQ(shape, Qt::WaitCursor);
        EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    }
    EXPECT_TRUE(messages.messages.empty());
    calculate("250000", "430000"); // no site within 60 km: the message
    ASSERT_EQ(messages.busyAtMessage.size(), 1u);
    EXPECT_FALSE(messages.busyAtMessage[0]);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

} // namespace

namespace {

// The dark (caption) pixels of an image area: their bounding rectangle.
QRect DarkInk(const QImage &image, const QRect &area)
{
    QRect ink;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (qGray(image.pixel(x, y)) < 100)
                ink = ink.united(QRect(x, y, 1, 1));
    return ink;
}

// The current tab stands higher than the others and opens onto its page; every caption is
// centred in its tab, the Latin one at the same height as the Japanese ones.
TEST(PageControlTabs, CurrentTabRaisedAndJoinedCaptionsCentred)
{
    RuntimeCopy runtime;
    FakeBrowsers browsers;
    auto window = MakeStartedWindow(browsers.Factory());
    window->show();
    Settle();
    auto *bar = static_cast<TDrawnTabBar *>(window->PageControl()->tabBar());
    for (int current = 0; current < bar->count(); ++current) {
        SCOPED_TRACE(current);
        window->PageControl()->setCurrentIndex(current);
        Settle();
        const QImage image = bar->grab().toImage();
        const QColor page = bar->palette().color(QPalette::Window);
        std::vector<int> inkMiddles;
        for (int i = 0; i < bar->count(); ++i) {
            const QRect drawn = bar->DrawnRect(i);
            if (i != current) {
                EXPECT_GT(drawn.top(), bar->DrawnRect(current).top());
            }
            // The row under the tab: open (page colour) under the current tab, the page's
            // edge under the others.
            const QRgb under = image.pixel(drawn.center().x(), image.height() - 1);
            if (i == current) {
                EXPECT_EQ(QColor(under), page);
            } else {
                EXPECT_NE(QColor(under), page);
            }
            const QRect ink = DarkInk(image, drawn.adjusted(3, 3, -3, -2));
            ASSERT_FALSE(ink.isEmpty()) << i;
            const QRect tab = bar->tabRect(i);
            EXPECT_LE(std::abs((ink.left() - tab.left()) - (tab.right() - ink.right())), 3)
                << "tab " << i;
            inkMiddles.push_back(ink.top() + ink.bottom());
        }
        // Captions of the tabs that are not current share one height.
        std::vector<int> others;
        for (int i = 0; i < bar->count(); ++i)
            if (i != current)
                others.push_back(inkMiddles[static_cast<size_t>(i)]);
        EXPECT_LE(std::abs(others.front() - others.back()), 3); // twice the middle: within 1.5 px
    }
}

} // namespace

namespace {

// Writes a picture of the whole screen (as `import -window root` takes it).
void ShootScreen(const QString &path)
{
    Settle(400);
    EXPECT_EQ(QProcess::execute(QStringLiteral("import"),
                                {QStringLiteral("-window"), QStringLiteral("root"), path}),
              0)
        << path.toStdString();
}

// Pictures to look at, on a real display only (xcb, e.g. under Xvfb at the screen sizes to
// check) and when RABINEKU_SCREENS_DIR names a folder: the main tab, the results tab after a
// calculation and a message box, as an estimator sees them on that screen.
TEST(Screens, MainTabResultsTabAndMessageBoxOnThisScreen)
{
    const QString folder = qEnvironmentVariable("RABINEKU_SCREENS_DIR");
    if (QGuiApplication::platformName() != QLatin1String("xcb") || folder.isEmpty())
        GTEST_SKIP() << "needs a real display and RABINEKU_SCREENS_DIR";
    QTranslator *translator = InstallQtJapaneseTranslations(*QCoreApplication::instance());
    ASSERT_NE(translator, nullptr);
    const std::unique_ptr<QTranslator, void (*)(QTranslator *)> removed(
        translator, [](QTranslator *t) {
            QCoreApplication::removeTranslator(t);
            delete t;
        });
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QString size =
        QStringLiteral("%1x%2").arg(screen->size().width()).arg(screen->size().height());
    RuntimeCopy runtime;
    FakeBrowsers browsers;
    auto window = MakeStartedWindow(browsers.Factory());
    window->show();
    Settle(500);
    EXPECT_TRUE(screen->availableGeometry().contains(window->frameGeometry()));
    ShootScreen(folder + QStringLiteral("/main-%1.png").arg(size));

    window->Panel().EditX()->setText(QStringLiteral("-150000"));
    window->Panel().EditY()->setText(QStringLiteral("30000"));
    window->Panel().ButtonCalc()->click();
    ASSERT_EQ(window->PageControl()->currentWidget(), window->TabCalcResult());
    window->Results().Grid()->setCurrentCell(4, 1);
    ShootScreen(folder + QStringLiteral("/results-%1.png").arg(size));

    QRect boxGeometry;
    QTimer::singleShot(800, [&] {
        QWidget *box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        boxGeometry = box->frameGeometry();
        ShootScreen(folder + QStringLiteral("/message-%1.png").arg(size));
        box->close();
    });
    QtMessageService messages;
    messages.Show(QStringLiteral("ラビネク終了"), QStringLiteral("ラビネクを終了しますか？"),
                  MessageIcon::Question, MessageButtons::YesNo);
    EXPECT_TRUE(screen->geometry().contains(boxGeometry));
}

} // namespace

namespace {

// Every workflow is wired: its button is usable, with no hint saying otherwise.
TEST(WorkflowButtons, UsableOnceTheWindowHasStarted)
{
    RuntimeCopy runtime;
    FakeBrowsers browsers;
    TMainForm window(browsers.Factory());
    QPushButton *buttons[] = {window.Panel().ButtonGetCoord(), window.Results().ButtonSendLaLo(),
                              window.Results().BitBtnGetLowest(), window.Route().ButtonGetDistance()};
    window.FormCreate();
    for (QPushButton *button : buttons) {
        SCOPED_TRACE(button->text().toStdString());
        EXPECT_TRUE(button->isEnabled());
        EXPECT_FALSE(button->toolTip().contains(QString::fromUtf8("まだ組み込まれていない")));
    }
}

} // namespace
