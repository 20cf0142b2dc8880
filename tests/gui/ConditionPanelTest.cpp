// The condition panel driven with real key and mouse events: method switch and restore, the
// lists that follow each choice, the coordinate fields, the initial district and what the
// calculation button hands to the driver.
#include "GuiTestSupport.h"
#include "calc/CDisplayCalcResultList.h"
#include "forms/results/ResultGrid.h"
#include "calc/COutputDataManager.h"
#include "estimate/RowSources.h"
#include "datastore/CDistrictUnitPrice.h"
#include "datastore/CSekouPackageData.h"
#include "datastore/CSyobunjoList.h"
#include "datastore/IniReader.h"
#include "forms/TMainForm.h"
#include "forms/bidding/BiddingPane.h"
#include "forms/distances/RouteTab.h"
#include "web/WebAddress.h"
#include "forms/conditions/TConditionPanel.h"
#include "forms/results/TResultsTab.h"
#include "geo/CCoordinatesConvert.h"
#include "calc/CJobSiteCoordinatesData.h"
#include "platform/Conversions.h"

#include <QAbstractItemView>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QHelpEvent>
#include <QApplication>
#include <QInputMethodEvent>
#include <QRadioButton>
#include <QStatusBar>
#include <QTest>
#include <QToolTip>

#include "estimate/ResultConditions.h"

#include <gtest/gtest.h>

#include <unistd.h>

namespace {

// Turns a source literal into a QString. The expected texts hold Japanese characters, so they are
// decoded as UTF-8 explicitly, whatever the locale of the machine running the tests.
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}

// The other direction: a std::string can be streamed into a GoogleTest failure message or passed
// to SCOPED_TRACE.
std::string S(const QString &text)
{
    return text.toStdString();
}

// Copies the entries in their order, so that one comparison with a row source checks count, order
// and text of a box together.
QStringList ItemsOf(const QComboBox *box)
{
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items.append(box->itemText(i));
    return items;
}

// Raw bytes, so that a before-and-after comparison also notices a changed line end or encoding. A
// file that cannot be opened reads as empty.
QByteArray ReadAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Chooses item index of box as a user does: F4 drops the list down, the cursor keys move
// to the item, Enter takes it (also when it is the item already shown).
void Choose(QComboBox *box, int index)
{
    // The ASSERT checks below return from this helper alone. When one fails the test is marked as
    // failed, but the calling test runs on with the box as it stands.
    QTest::keyClick(box, Qt::Key_F4);
    QAbstractItemView *view = box->view();
    ASSERT_TRUE(view->window()->isVisible()) << "the list did not drop down";
    // Home puts the cursor on row 0 whatever item was current, so index counts from the top: for
    // index 2 the keys are Home, Down, Down, Return.
    QTest::keyClick(view, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(view, Qt::Key_Down);
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_FALSE(view->window()->isVisible());
    // Confirms that the keys landed where intended. An index beyond the end of the list stops at
    // the last item and fails here.
    ASSERT_EQ(box->currentIndex(), index);
}

// A click on the round indicator at the left of a radio button.
void Click(QRadioButton *button)
{
    // The default click point is the centre of the widget, which can lie to the right of a short
    // label, where a radio button does not react. Six pixels from the left edge hits the
    // indicator.
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(6, button->height() / 2));
}

void Click(QPushButton *button)
{
    // A disabled button ignores the click, so a test that wants a calculation has to fill both
    // coordinate fields first.
    QTest::mouseClick(button, Qt::LeftButton);
}

// What the driver took over from the last package search.
struct PackageState {
    qint32 truckClass = 0;
    QStringList bounds, values;
    double truckRatio = 0, baseRatio = 0, areaRatio = 0;
    // Member-by-member comparison, with the ratios compared exactly. That works because both sides
    // are read from the driver's package table after a search and not computed here.
    bool operator==(const PackageState &) const = default;
};

PackageState StateOf(const CSekouPackageData &p)
{
    // The values are matched to the members of PackageState by position. Two swapped ratios would
    // still compile, so a new member has to be added at the same place in both.
    return {p.GetTruckClass(), p.GetBandUpperBounds(), p.GetBandValues(), p.GetTruckRatio(),
            p.GetBaseRatio(), p.GetAreaRatio()};
}

// The package that a direct search with these words finds.
PackageState Searched(COutputDataManager &driver, const QStringList &words)
{
    // The number of words picks the overload: two, three or four. Other counts fall into the last
    // branch, which reads words[3], so callers must not pass fewer than two words or more than
    // four.
    if (words.size() == 2)
        driver.SetPackageConditions(words[0], words[1]);
    else if (words.size() == 3)
        driver.SetPackageConditions(words[0], words[1], words[2]);
    else
        driver.SetPackageConditions(words[0], words[1], words[2], words[3]);
    // The search leaves its result in the driver. A caller that wants to compare with an earlier
    // package has to take its own StateOf copy before calling Searched.
    return StateOf(driver.PackageTable());
}

// A job site among the sample disposal sites (metres, zone VI).
const QString kJobX = QStringLiteral("-100000.5");
// Kept as text and not as numbers, since the tests type it key by key and later compare the same
// characters with what the job site holds.
const QString kJobY = QStringLiteral("30000");

class ConditionPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Starting is a method of its own so that a test can restart the window, and so that a
        // derived fixture can prepare files before the first start.
        Start();
    }

    void Start()
    {
        // The old window goes before the new one is built. Without this line the assignment would
        // create the second window while the first still exists, which is not how closing and
        // reopening the program behaves.
        window.reset();
        window = MakeStartedWindow(browsers.Factory());
        window->show();
        // Drop-down lists, focus and mouse events need a window that is really on the screen, so
        // the tests wait for that before sending input.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        // A start has to be silent. The recorded messages are not cleared between starts, so a
        // test that restarts after a message was shown would fail here.
        ASSERT_TRUE(messages.messages.empty()) << S(messages.messages[0].text);
    }

    void TypeCoordinates(const QString &x = kJobX, const QString &y = kJobY)
    {
        // Both fields are emptied first and then typed into, so the key rules of the fields and
        // the state of the calculation button are exercised as for a user. An empty argument types
        // nothing and leaves its field empty.
        window->Panel().EditX()->clear();
        window->Panel().EditY()->clear();
        QTest::keyClicks(window->Panel().EditX(), x);
        QTest::keyClicks(window->Panel().EditY(), y);
    }

    // The further-choice panels shown, by name, and the top of the common block.
    QString Shown() const
    {
        // isHidden() looks at the panel's own flag. isVisible() would also be false when the main
        // tab is behind the results tab, as it is after a calculation, and the panels would all
        // seem to be gone.
        QStringList shown;
        if (!window->Panel().PanelGaraUnpan()->isHidden())
            shown << QStringLiteral("GaraUnpan");
        if (!window->Panel().PanelJinkai()->isHidden())
            shown << QStringLiteral("Jinkai");
        if (!window->Panel().PanelDensen()->isHidden())
            shown << QStringLiteral("Densen");
        return shown.join(u',');
    }
    // Measured within the parent widget, so the value does not depend on where the window stands
    // on the screen.
    int CommonTop() const { return window->Panel().PanelCommon()->y(); }

    // The order of these members matters: they are destroyed from the bottom up, so the window
    // closes while the messages, the browsers and the runtime folder it works with still exist.
    RuntimeCopy runtime;
    FakeBrowsers browsers;
    RecordingMessageService messages;
    std::unique_ptr<TMainForm> window;
    // The shipped lists, read the way the window reads them.
    PlainChoiceList plain;
    // These four are built from plain and so have to stay below it. List(n) gives the entries
    // expected in a box, which spares the tests a second copy of the shipped texts.
    CSPSyubetsuComboBox spHaulTypes{plain};
    CSPGaraHasseiComboBox spDebris{plain};
    CSPTsumikomiComboBox spLoading{plain};
    CSyubetsuComboBox bugakariHaulTypes{plain};
};

TEST_F(ConditionPanel, StartsWithThePackageMethodAndItsFirstChoices)
{
    // Calculation mode 1 is the package method and 0 the labour productivity method, here and in
    // the driver's Method().
    EXPECT_EQ(window->Panel().CalcMode(), 1);
    EXPECT_TRUE(window->Panel().RadioButtonSP()->isChecked());
    EXPECT_EQ(Shown(), Q("GaraUnpan"));
    // The common block sits below the further-choice panel and moves with it: 376 under the debris
    // panel, 336 under the refuse panel, 312 under the cable-duct panel and 280 when none is
    // shown.
    EXPECT_EQ(CommonTop(), 376);
    EXPECT_EQ(ItemsOf(window->Panel().ComboBoxSyobunHimoku()), CSPHimokuRowSource().Items());
    EXPECT_EQ(window->Panel().ComboBoxSyobunHimoku()->currentIndex(), 0);
    EXPECT_EQ(ItemsOf(window->Panel().ComboBoxUnpanSyubetsu()), spHaulTypes.List(0));
    EXPECT_EQ(window->Panel().ComboBoxUnpanSyubetsu()->currentIndex(), 0);
    EXPECT_EQ(ItemsOf(window->Panel().ComboBoxGaraHassei()), spDebris.List(0));
    EXPECT_EQ(ItemsOf(window->Panel().ComboBoxTsumikomi()), spLoading.List(0));
    EXPECT_EQ(window->Panel().ComboBoxTsumikomi()->currentIndex(), 0);
    EXPECT_TRUE(window->Panel().RadioButtonDIDFalse()->isChecked());
    EXPECT_TRUE(window->Panel().RadioButtonDTCarry()->isChecked());
    // Both coordinate fields are still empty, and the button waits for two usable numbers.
    EXPECT_FALSE(window->Panel().ButtonCalc()->isEnabled());
}

TEST_F(ConditionPanel, EachPackageHaulTypeShowsItsPanelAndMovesTheCommonBlock)
{
    Choose(window->Panel().ComboBoxSyobunHimoku(), 2); // ｱｽﾌｧﾙﾄ殻: four haul types
    ASSERT_EQ(ItemsOf(window->Panel().ComboBoxUnpanSyubetsu()), spHaulTypes.List(2));
    EXPECT_EQ(ItemsOf(window->Panel().ComboBoxGaraHassei()), spDebris.List(2));
    const struct {
        // Haul type 2 comes twice, after 1 and after 0, so that hiding is checked from two
        // different panels. Each row names the panel expected and the top that belongs to it.
        int haulType;
        const char *shown;
        int top;
    } cases[] = {{3, "Densen", 312}, {1, "Jinkai", 336}, {2, "", 280}, {0, "GaraUnpan", 376}, {2, "", 280}};
    for (const auto &c : cases) {
        Choose(window->Panel().ComboBoxUnpanSyubetsu(), c.haulType);
        EXPECT_EQ(Shown(), Q(c.shown)) << c.haulType;
        EXPECT_EQ(CommonTop(), c.top) << c.haulType;
    }
    // The last choice was haul type 2, which shows no further panel, yet the load class box is
    // already filled and stands at its entry for this cost item.
    EXPECT_EQ(window->Panel().ComboBoxSekisai()->currentText(), Q("ｱｽﾌｧﾙﾄ塊"));

    // Debris work 1 of cost item 2 takes the loading list of the cable-duct paving work.
    Choose(window->Panel().ComboBoxUnpanSyubetsu(), 0);
    Choose(window->Panel().ComboBoxGaraHassei(), 1);
    // The number of a loading list is not the number of the cost item: cost item 2 uses list 2
    // with debris work 0 and list 3 with debris work 1.
    EXPECT_EQ(ItemsOf(window->Panel().ComboBoxTsumikomi()), spLoading.List(3));
    EXPECT_EQ(window->Panel().ComboBoxTsumikomi()->itemText(0), Q("小型ﾊﾞｯｸﾎｳ積込"));
    // Moves the loading choice away from its first entry, so that the restart below has something
    // to undo.
    Choose(window->Panel().ComboBoxTsumikomi(), 1);
    // Choosing haul type 0 again starts its lists over.
    Choose(window->Panel().ComboBoxUnpanSyubetsu(), 0);
    // Choosing the haul type already shown still counts as a choice. Debris work goes from 1 back
    // to 0, and with it the loading list from 3 back to 2.
    EXPECT_EQ(window->Panel().ComboBoxGaraHassei()->currentIndex(), 0);
    EXPECT_EQ(ItemsOf(window->Panel().ComboBoxTsumikomi()), spLoading.List(2));
}

TEST_F(ConditionPanel, HaulTypeChoiceChangesNoPanelUnderTheLabourProductivityMethod)
{
    // The same boxes serve both methods. After the switch they hold the lists of the labour
    // productivity method, and the further-choice panels stay away.
    Click(window->Panel().RadioButtonBugakari());
    ASSERT_EQ(window->Panel().CalcMode(), 0);
    EXPECT_EQ(Shown(), QString());
    EXPECT_EQ(CommonTop(), 280);
    EXPECT_EQ(ItemsOf(window->Panel().ComboBoxSyobunHimoku()), CHimokuRowSource().Items());
    EXPECT_EQ(ItemsOf(window->Panel().ComboBoxUnpanSyubetsu()), bugakariHaulTypes.List(0));
    Choose(window->Panel().ComboBoxUnpanSyubetsu(), 0);
    // Under the package method, with cost item 2, haul types 0 and 3 bring up the debris and the
    // cable-duct panel. Here the same two places must leave the layout at 280.
    Choose(window->Panel().ComboBoxUnpanSyubetsu(), 3);
    EXPECT_EQ(Shown(), QString());
    EXPECT_EQ(CommonTop(), 280);
}

TEST_F(ConditionPanel, SwitchingBackRestoresTheChoicesOfTheLastPackageCalculation)
{
    // Never calculated: everything comes back as zero.
    Click(window->Panel().RadioButtonBugakari());
    // No calculation has stored anything yet, so the switch back finds cost item 0, haul type 0
    // and no DID, which is also how the panel starts.
    Click(window->Panel().RadioButtonSP());
    EXPECT_EQ(window->Panel().ComboBoxSyobunHimoku()->currentIndex(), 0);
    EXPECT_EQ(Shown(), Q("GaraUnpan"));
    EXPECT_TRUE(window->Panel().RadioButtonDIDFalse()->isChecked());

    TypeCoordinates();
    Choose(window->Panel().ComboBoxSyobunHimoku(), 2);
    Choose(window->Panel().ComboBoxUnpanSyubetsu(), 0);
    Choose(window->Panel().ComboBoxGaraHassei(), 1);
    Choose(window->Panel().ComboBoxTsumikomi(), 1);
    // DID is set to yes here, while the labour productivity method still has no. The two methods
    // keep separate DID choices, and the checks below can tell them apart.
    Click(window->Panel().RadioButtonDIDTrue());
    // The press is what stores the choices. From here the remembered state is cost item 2, haul
    // type 0, debris work 1, loading 1 and DID yes.
    Click(window->Panel().ButtonCalc());
    // Changed afterwards without a calculation: not remembered.
    Choose(window->Panel().ComboBoxUnpanSyubetsu(), 3);

    Click(window->Panel().RadioButtonBugakari());
    EXPECT_EQ(Shown(), QString());
    EXPECT_EQ(CommonTop(), 280);
    EXPECT_TRUE(window->Panel().RadioButtonDIDFalse()->isChecked()); // the labour-productivity DID choice
    Click(window->Panel().RadioButtonSP());
    // Haul type 3 was chosen after the calculation and is not remembered, so the box returns to 0
    // and the debris panel to the top of 376.
    EXPECT_EQ(window->Panel().ComboBoxSyobunHimoku()->currentIndex(), 2);
    EXPECT_EQ(ItemsOf(window->Panel().ComboBoxUnpanSyubetsu()), spHaulTypes.List(2));
    EXPECT_EQ(window->Panel().ComboBoxUnpanSyubetsu()->currentIndex(), 0);
    EXPECT_EQ(ItemsOf(window->Panel().ComboBoxGaraHassei()), spDebris.List(2));
    EXPECT_EQ(window->Panel().ComboBoxGaraHassei()->currentIndex(), 1);
    // The restore has to go from the outside in: cost item, haul type, debris work, then loading.
    // Debris work 1 is what brings in list 3, and a loading index set before that would belong to
    // list 2.
    EXPECT_EQ(ItemsOf(window->Panel().ComboBoxTsumikomi()), spLoading.List(3));
    EXPECT_EQ(window->Panel().ComboBoxTsumikomi()->currentIndex(), 1);
    EXPECT_TRUE(window->Panel().RadioButtonDIDTrue()->isChecked());
    EXPECT_EQ(Shown(), Q("GaraUnpan"));
    EXPECT_EQ(CommonTop(), 376);

    // Haul type 1 with a lent truck; the debris choices hidden by it are saved all the same.
    Choose(window->Panel().ComboBoxUnpanSyubetsu(), 1);
    Click(window->Panel().RadioButtonDTLend());
    Click(window->Panel().ButtonCalc());
    EXPECT_EQ(window->Panel().Conditions().GetPackageDebrisWork(), 1);
    EXPECT_EQ(window->Panel().Conditions().GetPackageLoading(), 1);
    EXPECT_EQ(window->Panel().Conditions().GetPackageHaulType(), 1);
    EXPECT_FALSE(window->Panel().Conditions().GetPackageDumpTruckBrought());
    // The panel is moved to a brought truck before the switch. The lent truck expected at the end
    // can then come only from the stored conditions and not from a button left as it was.
    Click(window->Panel().RadioButtonDTCarry());
    Click(window->Panel().RadioButtonBugakari());
    Click(window->Panel().RadioButtonSP());
    EXPECT_EQ(Shown(), Q("Jinkai"));
    EXPECT_EQ(CommonTop(), 336);
    EXPECT_TRUE(window->Panel().RadioButtonDTLend()->isChecked());

    // Haul type 3.
    Choose(window->Panel().ComboBoxUnpanSyubetsu(), 3);
    Click(window->Panel().ButtonCalc());
    Click(window->Panel().RadioButtonBugakari());
    Click(window->Panel().RadioButtonSP());
    EXPECT_EQ(Shown(), Q("Densen"));
    EXPECT_EQ(CommonTop(), 312);
    // The load class was not touched, so its first entry is what the calculation stored and what
    // the switch back shows.
    EXPECT_EQ(window->Panel().ComboBoxSekisai()->currentIndex(), 0);
}

TEST_F(ConditionPanel, LabourProductivityAlwaysStartsAtTheFirstCostItemAndRestoresOnlyDid)
{
    TypeCoordinates();
    Click(window->Panel().RadioButtonBugakari());
    // All three choices are moved off their start values, 2, 4 and DID yes, so that a restored
    // choice can be told from a reset one.
    Choose(window->Panel().ComboBoxSyobunHimoku(), 2);
    EXPECT_EQ(ItemsOf(window->Panel().ComboBoxUnpanSyubetsu()), bugakariHaulTypes.List(2));
    Choose(window->Panel().ComboBoxUnpanSyubetsu(), 4);
    Click(window->Panel().RadioButtonDIDTrue());
    Click(window->Panel().ButtonCalc());
    // The calculation does store cost item and haul type. The checks after the two switches show
    // that they are nevertheless not brought back to the boxes.
    EXPECT_EQ(window->Panel().Conditions().GetBugakariCostItem(), 2);
    EXPECT_EQ(window->Panel().Conditions().GetBugakariHaulType(), 4);
    EXPECT_TRUE(window->Panel().Conditions().GetBugakariDid());

    Click(window->Panel().RadioButtonSP());
    EXPECT_TRUE(window->Panel().RadioButtonDIDFalse()->isChecked()); // the package DID choice
    Click(window->Panel().RadioButtonBugakari());
    // Cost item 2 and haul type 4 were stored, but the method opens with 0 and 0. DID yes is the
    // one choice that returns.
    EXPECT_EQ(window->Panel().ComboBoxSyobunHimoku()->currentIndex(), 0);
    EXPECT_EQ(ItemsOf(window->Panel().ComboBoxUnpanSyubetsu()), bugakariHaulTypes.List(0));
    EXPECT_EQ(window->Panel().ComboBoxUnpanSyubetsu()->currentIndex(), 0);
    EXPECT_TRUE(window->Panel().RadioButtonDIDTrue()->isChecked());
}

TEST_F(ConditionPanel, ClickingTheActiveMethodChangesNothing)
{
    Choose(window->Panel().ComboBoxSyobunHimoku(), 1);
    Choose(window->Panel().ComboBoxUnpanSyubetsu(), 2);
    // Nothing has been calculated, so a real switch to the package method would put both boxes
    // back to 0. Places 1 and 2 surviving shows that the click did not start one.
    Click(window->Panel().RadioButtonSP());
    EXPECT_EQ(window->Panel().ComboBoxSyobunHimoku()->currentIndex(), 1);
    EXPECT_EQ(window->Panel().ComboBoxUnpanSyubetsu()->currentIndex(), 2);
    EXPECT_EQ(CommonTop(), 280);
}

TEST_F(ConditionPanel, ChoosingTheSameCostItemAgainKeepsTheHaulType)
{
    Choose(window->Panel().ComboBoxSyobunHimoku(), 1);
    Choose(window->Panel().ComboBoxUnpanSyubetsu(), 2);
    // Enter on the entry already shown is still a choice for the box. The haul types must not be
    // filled again, or haul type 2 would fall back to the first one.
    Choose(window->Panel().ComboBoxSyobunHimoku(), 1);
    EXPECT_EQ(window->Panel().ComboBoxUnpanSyubetsu()->currentIndex(), 2);
    EXPECT_EQ(CommonTop(), 280);
    // Another cost item starts over at its first haul type.
    Choose(window->Panel().ComboBoxSyobunHimoku(), 0);
    EXPECT_EQ(ItemsOf(window->Panel().ComboBoxUnpanSyubetsu()), spHaulTypes.List(0));
    EXPECT_EQ(window->Panel().ComboBoxUnpanSyubetsu()->currentIndex(), 0);
    EXPECT_EQ(Shown(), Q("GaraUnpan"));
    EXPECT_EQ(CommonTop(), 376);

    Click(window->Panel().RadioButtonBugakari());
    Choose(window->Panel().ComboBoxSyobunHimoku(), 2);
    Choose(window->Panel().ComboBoxUnpanSyubetsu(), 3);
    Choose(window->Panel().ComboBoxSyobunHimoku(), 2);
    // The same rule under the other method, whose haul types come from a different list.
    EXPECT_EQ(window->Panel().ComboBoxUnpanSyubetsu()->currentIndex(), 3);
}

TEST_F(ConditionPanel, ACostItemChosenBeforeAMethodSwitchGetsItsOwnHaulTypesAgain)
{
    // The switch back shows cost item 0 with its haul types; choosing the cost item of
    // before must not leave cost item 0's haul types beside it.
    Choose(window->Panel().ComboBoxSyobunHimoku(), 2);
    Click(window->Panel().RadioButtonBugakari());
    Click(window->Panel().RadioButtonSP());
    ASSERT_EQ(ItemsOf(window->Panel().ComboBoxUnpanSyubetsu()), spHaulTypes.List(0));
    // The panel showed cost item 2 before the switches and cost item 0 after them. A comparison
    // with the item last chosen by hand would take this for a repeated choice and keep list 0, so
    // the comparison has to follow what the boxes show.
    Choose(window->Panel().ComboBoxSyobunHimoku(), 2);
    EXPECT_EQ(ItemsOf(window->Panel().ComboBoxUnpanSyubetsu()), spHaulTypes.List(2));
    EXPECT_EQ(ItemsOf(window->Panel().ComboBoxGaraHassei()), spDebris.List(2));

    Click(window->Panel().RadioButtonBugakari());
    // The same round trip from the other side: labour productivity also reopens at cost item 0,
    // and choosing 2 again has to fill its haul types.
    Choose(window->Panel().ComboBoxSyobunHimoku(), 2);
    Click(window->Panel().RadioButtonSP());
    Click(window->Panel().RadioButtonBugakari());
    Choose(window->Panel().ComboBoxSyobunHimoku(), 2);
    EXPECT_EQ(ItemsOf(window->Panel().ComboBoxUnpanSyubetsu()), bugakariHaulTypes.List(2));
}

TEST_F(ConditionPanel, CoordinateFieldsTakeDigitsOneDotAndALeadingMinus)
{
    const struct {
        // A row gives the text in the field, one key with its modifiers, and the text expected
        // afterwards. Equal texts before and after mean that the key is refused.
        const char *before;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char *after;
    } cases[] = {
        {"", Qt::Key_Period, Qt::NoModifier, ""},
        {"12", Qt::Key_Period, Qt::NoModifier, "12."},
        {"12.5", Qt::Key_Period, Qt::NoModifier, "12.5"},
        {"", Qt::Key_Minus, Qt::NoModifier, "-"},
        {"-", Qt::Key_Minus, Qt::NoModifier, "-"},
        {"12", Qt::Key_Minus, Qt::NoModifier, "12"},
        {"-", Qt::Key_Period, Qt::NoModifier, "-."},
        {"12", Qt::Key_7, Qt::NoModifier, "127"},
        {"12", Qt::Key_A, Qt::NoModifier, "12"},
        {"12", Qt::Key_E, Qt::ShiftModifier, "12"},
        {"", Qt::Key_Space, Qt::NoModifier, ""},
        {"12", Qt::Key_Comma, Qt::NoModifier, "12"},
        {"12", Qt::Key_Backspace, Qt::NoModifier, "1"},
    };
    // Both fields follow the same rules, so the whole table is run on each of them.
    for (QLineEdit *edit : {window->Panel().EditX(), window->Panel().EditY()}) {
        for (const auto &c : cases) {
            // setText bypasses the key rules and leaves the cursor at the end, so a minus typed
            // after "12" arrives in the middle of a value and is refused.
            edit->setText(Q(c.before));
            QTest::keyClick(edit, c.key, c.modifiers);
            EXPECT_EQ(edit->text(), Q(c.after)) << c.before << " + key " << c.key;
        }
    }
    // Control with a letter types a control character, refused: no undo. Control+C copies
    // the selected text, as in every text field.
    window->Panel().EditX()->setText(Q("12"));
    // The 3 is typed and not set because setText clears the undo history. With a typed key there
    // is something that Control+Z could take back, and "123" staying proves that it does not.
    QTest::keyClick(window->Panel().EditX(), Qt::Key_3);
    QTest::keyClick(window->Panel().EditX(), Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(window->Panel().EditX()->text(), Q("123"));
    // Puts a known other text on the clipboard, so that "123" found there afterwards must come
    // from the copy.
    QGuiApplication::clipboard()->setText(Q("kept"));
    window->Panel().EditX()->selectAll();
    QTest::keyClick(window->Panel().EditX(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Q("123"));
    EXPECT_EQ(window->Panel().EditX()->text(), Q("123"));
    // "." into an empty Y is refused whatever X holds.
    window->Panel().EditX()->setText(Q("123"));
    // X holds no dot and Y is empty, which shows that the check for a leading dot looks at the
    // field being typed into.
    window->Panel().EditY()->clear();
    QTest::keyClick(window->Panel().EditY(), Qt::Key_Period);
    EXPECT_EQ(window->Panel().EditY()->text(), QString());
    // Keys that type nothing still move and delete.
    window->Panel().EditX()->setText(Q("12"));
    // Left puts the cursor between 1 and 2, so the typed 3 gives "132". Home and Delete then
    // remove the 1 and leave "32".
    QTest::keyClick(window->Panel().EditX(), Qt::Key_Left);
    QTest::keyClick(window->Panel().EditX(), Qt::Key_3);
    EXPECT_EQ(window->Panel().EditX()->text(), Q("132"));
    QTest::keyClick(window->Panel().EditX(), Qt::Key_Home);
    QTest::keyClick(window->Panel().EditX(), Qt::Key_Delete);
    EXPECT_EQ(window->Panel().EditX()->text(), Q("32"));
}

// Types text key by key as a keyboard does: ASCII by its key, other characters (what an input
// method left on types) with their text only. "^A" is Control+A, "^H" Home.
void TypeKeys(QWidget *widget, const QString &text)
{
    // Walks the text one UTF-16 unit at a time. That is enough for the full-width digits, signs
    // and letters used here, which take one unit each.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        // A caret and the character after it form one command, and the second one is consumed
        // here. For "^H-" the widget gets Home and then a minus. A caret at the very end is typed
        // as itself.
        if (c == u'^' && i + 1 < text.size()) {
            const QChar k = text[++i];
            if (k == u'A')
                QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
            else if (k == u'H')
                QTest::keyClick(widget, Qt::Key_Home);
            // A caret followed by another letter than A or H sends nothing, so a mistyped command
            // in a table shows up as a wrong result.
            continue;
        }
        // Characters below 0x80 have a key that QTest can look up. The others have none and travel
        // as the text of an unknown key.
        if (c.unicode() < 0x80)
            QTest::keyClick(widget, c.toLatin1());
        else
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
}

TEST_F(ConditionPanel, TypingOverTheOldValueKeepsTheMinusAndFullWidthInputCounts)
{
    const struct {
        // In keys, "^A" and "^H" are the commands of TypeKeys. The row "-150000" with
        // "^A-149000.5" works because the minus replaces the selected old value, its sign
        // included, and is not a second minus.
        const char *before;
        const char *keys;
        const char *after;
    } cases[] = {
        // Select all, type the new value: its minus stays.
        {"-150000", "^A-150000", "-150000"},
        {"-150000", "^A-149000.5", "-149000.5"},
        {"150000", "^A-30000", "-30000"},
        // At the start of a value, the minus gives it its sign; elsewhere, or twice, it is refused.
        {"150000", "^H-", "-150000"},
        {"-150000", "^H-", "-150000"},
        {"150", "-", "150"},
        // Full-width digits, minus signs and point, as typed with the input method on.
        {"", "－１５００００．５", "-150000.5"},
        {"", "ー３００００", "-30000"},
        {"", "−１２。５", "-12.5"},
        {"-1", "^A－２", "-2"},
        {"", "１２ａＢ３", "123"}, // letters stay refused, full-width or not
        {"12", "．．５", "12.5"},  // one point
    };
    for (QLineEdit *edit : {window->Panel().EditX(), window->Panel().EditY()}) {
        for (const auto &c : cases) {
            // The cursor is at the end after setText, which is why "150" refuses a minus and
            // "150000" accepts it only after "^H" has gone to the start.
            edit->setText(Q(c.before));
            TypeKeys(edit, Q(c.keys));
            // For "12" with two full-width points and a five: the first point gives "12.", the
            // second is refused, and the five makes "12.5".
            EXPECT_EQ(edit->text(), Q(c.after)) << c.before << " + " << c.keys;
        }
    }
    // Control+A selects all without changing the text.
    QLineEdit *x = window->Panel().EditX();
    x->setText(Q("-150000"));
    // Places the cursor inside the text with nothing selected, so the full selection checked below
    // comes from Control+A.
    x->setCursorPosition(3);
    QTest::keyClick(x, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(x->selectedText(), Q("-150000"));
    EXPECT_EQ(x->text(), Q("-150000"));

    // What an input method commits goes through the same rules.
    x->setText(Q("5"));
    // With the old "5" selected, the committed text replaces it, just as typing over a selection
    // does.
    x->selectAll();
    QInputMethodEvent commit;
    // Traced through the rules: minus, 1 and 2 are taken, the letter is dropped, the first point
    // and the 5 are taken, and the second point is dropped. The field holds "-12.5".
    commit.setCommitString(Q("－１２ａ．５．"));
    QCoreApplication::sendEvent(x, &commit);
    EXPECT_EQ(x->text(), Q("-12.5"));
    // A paste converts full-width digits and signs too (and is otherwise unfiltered).
    QGuiApplication::clipboard()->setText(Q("－１５００００ｍ"));
    QTest::keyClick(x, Qt::Key_V, Qt::ControlModifier);
    // The trailing full-width letter stays, which shows that a paste converts digits and signs but
    // does not drop characters as typing does.
    EXPECT_EQ(x->text(), Q("-150000ｍ"));
    // An input method committing through one key press: as when typed key by key.
    x->setText(Q("5"));
    x->selectAll();
    // One event carries four characters. They have to be handled one after the other, since a
    // check of the first character alone would let the rest through unconverted.
    QTest::sendKeyEvent(QTest::Click, x, Qt::Key_unknown, Q("１２．５"), Qt::NoModifier);
    EXPECT_EQ(x->text(), Q("12.5"));
    // Control+C copies the selected text and leaves the field as it is.
    x->selectAll();
    QTest::keyClick(x, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), Q("12.5"));
    EXPECT_EQ(x->text(), Q("12.5"));
}

TEST_F(ConditionPanel, TheDisabledCalculationButtonSaysWhichFieldStopsIt)
{
    const struct {
        // When both fields are unusable the button gives both reasons, X first, separated by a
        // line break. The rows with one bad field expect that field's reason alone.
        const char *x, *y;
        const char *reason; // hint of the button; empty: enabled
    } cases[] = {
        {"", "", "X座標が入力されていません。\nY座標が入力されていません。"},
        {"-150000", "", "Y座標が入力されていません。"},
        {"-", "30000", "X座標「-」は数値ではありません。"},
        {"-150000", "0.0", "Y座標が0です。0以外の数値を入力してください。"},
        {"-150000", "30000", ""},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.x) + " / " + c.y);
        TypeCoordinates(Q(c.x), Q(c.y));
        // An empty reason stands for an enabled button, so the table needs no separate flag.
        EXPECT_EQ(window->Panel().ButtonCalc()->isEnabled(), *c.reason == '\0');
        EXPECT_EQ(window->Panel().ButtonCalc()->toolTip(), Q(c.reason));
        // The status bar has a single line. The line break between two reasons becomes a
        // full-width space there, while the hint of the button keeps it.
        EXPECT_EQ(window->StatusLine()->currentMessage(), Q(c.reason).replace(u'\n', u'　'));
    }
    // The hint shows over the disabled button.
    TypeCoordinates(Q("-150000"), QString());
    QPushButton *button = window->Panel().ButtonCalc();
    const QPoint centre = button->rect().center();
    // The event is built by hand, so the test need not wait for the hover delay. It carries the
    // position twice, within the button and on the screen.
    QHelpEvent help(QEvent::ToolTip, centre, button->mapToGlobal(centre));
    QCoreApplication::sendEvent(button, &help);
    EXPECT_EQ(QToolTip::text(), Q("Y座標が入力されていません。"));
    // The hint is a window of its own and would otherwise stay up after the check.
    QToolTip::hideText();
}

TEST_F(ConditionPanel, EnterInYRunsTheCalculationWhenTheButtonIsEnabled)
{
    // Y stays empty, so the button is disabled and Enter has nothing to start.
    TypeCoordinates(kJobX, Q(""));
    QTest::keyClick(window->Panel().EditY(), Qt::Key_Return);
    EXPECT_EQ(window->Results().ResultList(), nullptr) << "calculated without Y";
    // Enter must not leave a character in the field, neither when it is refused here nor when it
    // calculates below.
    EXPECT_EQ(window->Panel().EditY()->text(), QString());
    QTest::keyClicks(window->Panel().EditY(), kJobY);
    QTest::keyClick(window->Panel().EditY(), Qt::Key_Return);
    // Fatal on purpose: without a result list the job site checks below would say nothing about
    // this calculation.
    ASSERT_NE(window->Results().ResultList(), nullptr);
    EXPECT_EQ(window->OutputData()->JobSite().GetY(), kJobY);
    EXPECT_EQ(window->Panel().EditY()->text(), kJobY);
}

TEST_F(ConditionPanel, AfterACalculationTheResultsGridHasTheFocus)
{
    // Started with Enter in Y, and with the button: the focus goes to the results grid, never
    // to the quit button, where a Space would ask to quit.
    for (bool enter : {true, false}) {
        SCOPED_TRACE(enter ? "Enter" : "button");
        // The first round ends on the results tab, so the second has to come back to the main tab
        // before it can type and press.
        window->PageControl()->setCurrentWidget(window->TabMain());
        // QApplication::focusWidget() gives null while no window of the program is active, so the
        // window is made active explicitly.
        QApplication::setActiveWindow(window.get());
        TypeCoordinates();
        window->Panel().EditY()->setFocus();
        Settle();
        if (enter)
            QTest::keyClick(window->Panel().EditY(), Qt::Key_Return);
        else
            window->Panel().ButtonCalc()->click();
        Settle();
        ASSERT_NE(window->Results().ResultList(), nullptr);
        // The main tab was brought to the front at the start of the round. Finding the results tab
        // there shows that this round's key or click really calculated.
        EXPECT_EQ(window->PageControl()->currentWidget(), window->TabCalcResult());
        QWidget *focus = QApplication::focusWidget();
        EXPECT_NE(focus, window->Panel().ButtonCloseMainTab());
        // The grid counts as focused when one of its child widgets has the focus. The null check
        // has to come before the call that asks for the ancestor.
        EXPECT_TRUE(focus == window->Results().Grid() ||
                    (focus && window->Results().Grid()->isAncestorOf(focus)))
            << (focus ? S(focus->objectName() + u' ' + QString::fromUtf8(focus->metaObject()->className())) : "none");
    }
}

TEST_F(ConditionPanel, ControlVReplacesTheTextByAtMostHundredCharactersUnfiltered)
{
    // Gives Y a usable value, so that the button depends on X alone for the rest of the test.
    window->Panel().EditY()->setText(Q("30000"));
    QString long150;
    // Fifteen times ten digits make 150 characters, half as many again as the field takes from a
    // paste.
    for (int i = 0; i < 15; ++i)
        long150 += Q("1234567890");
    QGuiApplication::clipboard()->setText(long150);
    window->Panel().EditX()->setText(Q("55"));
    // The cursor stands between the two fives and nothing is selected. An ordinary paste would put
    // the digits between them; here the whole text has to give way to the first 100 pasted
    // characters.
    window->Panel().EditX()->setCursorPosition(1);
    QTest::keyClick(window->Panel().EditX(), Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(window->Panel().EditX()->text(), long150.left(100));
    // A number of 100 digits is still a number other than zero, so its length does not disable the
    // button.
    EXPECT_TRUE(window->Panel().ButtonCalc()->isEnabled());

    QGuiApplication::clipboard()->setText(Q("123abc"));
    // With Shift held as well the paste behaves the same. The letters arrive in the field, and the
    // button then refuses "123abc" as a number.
    QTest::keyClick(window->Panel().EditX(), Qt::Key_V, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(window->Panel().EditX()->text(), Q("123abc"));
    EXPECT_FALSE(window->Panel().ButtonCalc()->isEnabled());
}

TEST_F(ConditionPanel, CalculationButtonNeedsTwoNumbersOtherThanZero)
{
    const struct {
        // Zero is refused in each spelling the table tries: "0", "0.0" and "0.". A lone minus is a
        // text that may be typed but is no number yet.
        const char *x, *y;
        bool enabled;
    } cases[] = {
        {"", "", false},
        {"-100000.5", "", false},
        {"-100000.5", "0", false},
        {"0.0", "30000", false},
        {"-", "30000", false},
        {"-100000.5", "30000", true},
        {"1", "-2", true},
        {"1", "0.", false},
    };
    for (const auto &c : cases) {
        TypeCoordinates(Q(c.x), Q(c.y));
        EXPECT_EQ(window->Panel().ButtonCalc()->isEnabled(), c.enabled) << c.x << " / " << c.y;
    }
    // Emptying a field with backspace disables it again.
    TypeCoordinates(Q("5"), Q("6"));
    ASSERT_TRUE(window->Panel().ButtonCalc()->isEnabled());
    QTest::keyClick(window->Panel().EditY(), Qt::Key_Backspace);
    EXPECT_FALSE(window->Panel().ButtonCalc()->isEnabled());
}

TEST_F(ConditionPanel, DropDownListsAreAsWideAsTheirFirstLongestItem)
{
    // The first of the two longest items decides, though the second is wider.
    const QString narrow(60, u'i');
    // Both long texts have 60 characters but very different widths, which separates a rule based
    // on the number of characters from one based on pixels.
    const QString wide(60, u'W');
    window->Panel().ComboBoxArea()->clear();
    window->Panel().ComboBoxArea()->addItems({Q("北部地区"), narrow, wide});
    QTest::keyClick(window->Panel().ComboBoxArea(), Qt::Key_F4);
    QWidget *list = window->Panel().ComboBoxArea()->view()->window();
    ASSERT_TRUE(list->isVisible());
    // The expected width is the text width of the first 60-character item in the window's font
    // plus 30 pixels. Measuring with the window's font keeps the test independent of the fonts
    // installed.
    const int expected = QFontMetrics(window->font()).horizontalAdvance(narrow) + 30;
    // If the item fitted into the box, the list would simply have the width of the box and the
    // comparison below would not test the rule.
    ASSERT_GT(expected, window->Panel().ComboBoxArea()->width()) << "the test needs an item wider than the box";
    EXPECT_EQ(list->width(), expected);
    // Escape closes the list without choosing, so the box is left as it was for the steps that
    // follow.
    QTest::keyClick(window->Panel().ComboBoxArea()->view(), Qt::Key_Escape);

    // Short items: the list keeps the box's width.
    QTest::keyClick(window->Panel().ComboBoxTsumikomi(), Qt::Key_F4);
    list = window->Panel().ComboBoxTsumikomi()->view()->window();
    ASSERT_TRUE(list->isVisible());
    EXPECT_EQ(list->width(), window->Panel().ComboBoxTsumikomi()->width());
    QTest::keyClick(window->Panel().ComboBoxTsumikomi()->view(), Qt::Key_Escape);
}

TEST_F(ConditionPanel, AChoiceTooLongForItsBoxShowsInTheHint)
{
    // Forty pixels are too few for the text, which makes the outcome independent of the font. The
    // width of 1000 below does the same for the opposite case.
    window->Panel().ComboBoxGaraHassei()->setFixedWidth(40);
    Choose(window->Panel().ComboBoxGaraHassei(), 1);
    EXPECT_EQ(window->Panel().ComboBoxGaraHassei()->toolTip(), window->Panel().ComboBoxGaraHassei()->currentText());
    window->Panel().ComboBoxGaraHassei()->setFixedWidth(1000);
    Choose(window->Panel().ComboBoxGaraHassei(), 0);
    // The hint is looked at after a new choice and not after the mere change of width, as choosing
    // is the step this test ties the hint to.
    EXPECT_EQ(window->Panel().ComboBoxGaraHassei()->toolTip(), QString());
    // The loading method's hint follows its own choice.
    window->Panel().ComboBoxTsumikomi()->setFixedWidth(40);
    // The debris work chosen just before refills this box, so the loading choice is made last.
    Choose(window->Panel().ComboBoxTsumikomi(), 1);
    EXPECT_EQ(window->Panel().ComboBoxTsumikomi()->toolTip(), window->Panel().ComboBoxTsumikomi()->currentText());
}

class InitialDistrict : public ConditionPanel {
protected:
    void SetUp() override {} // each test writes its file before the window starts
    // The name is appended without a separator, so Path() has to end with one. The file is the one
    // the window reads at its start.
    QString FilePath() const { return runtime.Path() + QStringLiteral("F_chiku.ini"); }
};

TEST_F(InitialDistrict, ComesFromTheSavedFileOrIsTheFourth)
{
    const struct {
        // Four of the five rows end at place 3, the fourth district: no file, an unknown district
        // name, a missing key and the key under another section.
        const char *file; // nullptr: no file
        int expected;
    } cases[] = {
        {nullptr, 3},
        {"[ラビネク]\r\n地区=北東部地区\r\n", 1},
        {"[ラビネク]\r\n地区=どこにもない地区\r\n", 3},
        {"[ラビネク]\r\n", 3},
        {"[ほか]\r\n地区=北東部地区\r\n", 3},
    };
    for (const auto &c : cases) {
        // Removes what the runtime copy or the row before left behind. Without it the row with no
        // file would read the district of an earlier one.
        QFile::remove(FilePath());
        if (c.file)
            WriteUtf8Ini(FilePath(), Q(c.file));
        // The file is read at the start, so each row needs a window of its own.
        Start();
        EXPECT_EQ(window->Panel().ComboBoxArea()->currentIndex(), c.expected) << (c.file ? c.file : "no file");
    }
}

TEST_F(InitialDistrict, SaveWritesTheShownDistrictForTheNextStart)
{
    Start();
    // Place 5 differs from the fallback 3, so finding it after the restart proves that the file
    // was written and read.
    Choose(window->Panel().ComboBoxArea(), 5);
    const QString name = window->Panel().ComboBoxArea()->currentText();
    Click(window->Panel().ButtonAreaSave());
    EXPECT_TRUE(messages.messages.empty());
    // The file stores the name of the district and not its place in the list. The check reads it
    // back with the program's own reader, under the section and key the window uses.
    EXPECT_EQ(IniReader(FilePath()).ReadString(Q("ラビネク"), Q("地区"), QString()), name);
    Start();
    EXPECT_EQ(window->Panel().ComboBoxArea()->currentIndex(), 5);
}

TEST_F(InitialDistrict, AReadOnlyFileRefusesTheSaveAndStaysAsItWas)
{
    WriteUtf8Ini(FilePath(), Q("[ラビネク]\r\n地区=北東部地区\r\n"));
    // Taken before the window starts, so the comparison at the end covers the start as well as the
    // refused save.
    const QByteArray before = ReadAll(FilePath());
    QFile::setPermissions(FilePath(), QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    Start();
    // The file names the district at place 1. Choosing another one makes sure that a save that got
    // through would change the bytes.
    Choose(window->Panel().ComboBoxArea(), 0);
    Click(window->Panel().ButtonAreaSave());
    // Writing is allowed again before the checks, so a failing check cannot leave a read-only file
    // behind in the runtime folder.
    QFile::setPermissions(FilePath(), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    // Fatal, because the lines below take the first message out of the list.
    ASSERT_EQ(messages.messages.size(), 1u);
    EXPECT_EQ(messages.messages[0].caption, Q("ラビネクPro"));
    EXPECT_EQ(messages.messages[0].icon, MessageIcon::Error);
    EXPECT_EQ(messages.messages[0].buttons, MessageButtons::Ok);
    // The message has to name the file, so that the user can find the one that refused the save.
    EXPECT_TRUE(messages.messages[0].text.contains(FilePath())) << S(messages.messages[0].text);
    EXPECT_EQ(ReadAll(FilePath()), before);
}

TEST_F(InitialDistrict, InAReadOnlyFolderTheSaveGoesToTheUsersConfiguration)
{
    if (geteuid() == 0)
        GTEST_SKIP() << "the superuser writes into read-only folders (test_estimate and "
                        "install_read_only_folder check this as another user)";
    QTemporaryDir config;
    // qgetenv gives a null array for a variable that is not set and an empty one for a variable
    // set to nothing. The end of the test relies on that difference to put the environment back
    // exactly.
    const QByteArray previousConfig = qgetenv("XDG_CONFIG_HOME");
    // Set before the window starts, so that reading and saving both use the temporary folder. From
    // here to the restore the test uses EXPECT alone, since an ASSERT would return early and leave
    // the variable and the folder changed for the tests after it.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    WriteUtf8Ini(FilePath(), Q("[ラビネク]\r\n地区=北東部地区\r\n"));
    const QByteArray before = ReadAll(FilePath());
    const auto folderPermissions = QFile::permissions(runtime.Path());
    // Read and execute for the owner: the files in the folder can be found and opened, but none
    // can be created or replaced there.
    QFile::setPermissions(runtime.Path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    Start();
    EXPECT_EQ(window->Panel().ComboBoxArea()->currentIndex(), 1); // the program folder's file
    Choose(window->Panel().ComboBoxArea(), 0);
    Click(window->Panel().ButtonAreaSave());
    // Falling back to the user's own folder is not an error, so no message appears, unlike with
    // the read-only file.
    EXPECT_TRUE(messages.messages.empty());
    const QString saved = window->Panel().ComboBoxArea()->currentText();
    // Two files now name a district: place 1 in the program folder and place 0 in the user's
    // configuration. The restart shows which of them wins.
    Start();
    EXPECT_EQ(window->Panel().ComboBoxArea()->currentIndex(), 0); // the user's file first
    // Has to happen before the test ends, as the runtime copy could not be cleaned up from a
    // folder that refuses changes.
    QFile::setPermissions(runtime.Path(), folderPermissions);
    EXPECT_EQ(ReadAll(FilePath()), before);
    EXPECT_EQ(IniReader(config.path() + Q("/rabineku/F_chiku.ini")).ReadString(Q("ラビネク"), Q("地区"), QString()), saved);
    if (previousConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", previousConfig);
}

TEST_F(ConditionPanel, CalculationHandsEachPackageHaulTypeToTheDriver)
{
    // The reference stays valid because this test does not restart the window that owns the
    // driver.
    COutputDataManager &driver = *window->OutputData();
    const QString did = Q("有り"), noDid = Q("無し");
    const struct {
        // The words are what the panel has to pass on for the row. Their number differs with the
        // haul type: four for debris, three for refuse and for load class, two for haul type 2,
        // which has DID alone.
        int haulType;
        bool didRoute, lent;
        QStringList words;
    } cases[] = {
        {0, false, false, {Q("殻運搬(ｱｽﾌｧﾙﾄ殻)"), Q("舗装版破砕"), Q("機械積込"), noDid}},
        {1, true, true, {Q("塵芥運搬(ｱｽﾌｧﾙﾄ殻)"), Q("ｺﾝｸﾘｰﾄ塊等の重量物"), Q("貸与"), did}},
        {1, false, false, {Q("塵芥運搬(ｱｽﾌｧﾙﾄ殻)"), Q("ｺﾝｸﾘｰﾄ塊等の重量物"), Q("持込"), noDid}},
        {2, true, false, {Q("切削殻運搬(ｱｽﾌｧﾙﾄ殻)"), did}},
        {3, false, false, {Q("電線共同溝殻運搬(ｱｽﾌｧﾙﾄ殻)"), Q("ｱｽﾌｧﾙﾄ塊"), noDid}},
    };
    TypeCoordinates();
    Choose(window->Panel().ComboBoxArea(), 6);
    Choose(window->Panel().ComboBoxSyobunHimoku(), 2);
    // Starting point for the check that each row really searched. Neighbouring rows therefore need
    // conditions that find different packages, such as a lent and a brought truck for haul type 1.
    PackageState previous = StateOf(driver.PackageTable());
    for (const auto &c : cases) {
        SCOPED_TRACE(S(c.words.join(u' ')));
        Choose(window->Panel().ComboBoxUnpanSyubetsu(), c.haulType);
        Click(c.didRoute ? window->Panel().RadioButtonDIDTrue() : window->Panel().RadioButtonDIDFalse());
        // The truck choice belongs to the refuse panel, which is shown for haul type 1.
        if (c.haulType == 1)
            Click(c.lent ? window->Panel().RadioButtonDTLend() : window->Panel().RadioButtonDTCarry());
        // Clears the selection, so that row 1 found after the press was set by this calculation.
        window->Results().SetSelectedRowNumber(-1);
        Click(window->Panel().ButtonCalc());
        EXPECT_TRUE(messages.messages.empty()) << S(messages.messages[0].text); // every search found
        EXPECT_EQ(driver.Method(), 1);
        // Compares addresses: the driver has to work on the very list of cost item 2, not on a
        // copy of it.
        EXPECT_EQ(driver.CurrentSiteList(), driver.SiteList(2));
        // District 6 was chosen at the start of the test, and its price has to reach the package
        // table along with the search.
        EXPECT_EQ(driver.PackageTable().GetAreaPrice(), driver.DistrictPrices().GetAreaPrice(6));
        EXPECT_EQ(window->Results().SelectedRow(), 1);
        // Copied before Searched() runs, because that call replaces the package in the driver with
        // its own result.
        const PackageState taken = StateOf(driver.PackageTable());
        EXPECT_FALSE(taken == previous) << "the calculation searched no new package";
        EXPECT_TRUE(taken == Searched(driver, c.words)) << "another package than the words find";
        previous = taken;
    }
    EXPECT_EQ(window->LastCostItemIndex(), 2);

    // The job site: the typed X and Y with their latitude and longitude.
    double latitude = 0, longitude = 0;
    // The expected position comes from the same conversion, fed with the numbers that the typed
    // texts stand for. The job site holds texts, so latitude and longitude are compared after
    // FloatToText.
    CCoordinatesConvert().ConvertXYToLatLon(-100000.5, 30000.0, latitude, longitude);
    EXPECT_EQ(driver.JobSite().GetX(), Q("-100000.5"));
    EXPECT_EQ(driver.JobSite().GetY(), Q("30000"));
    EXPECT_EQ(driver.JobSite().GetLatitude(), FloatToText(latitude));
    EXPECT_EQ(driver.JobSite().GetLongitude(), FloatToText(longitude));
    // Asks the driver directly for the rows, which shows that the conditions handed over are
    // complete enough to calculate with.
    CDisplayCalcResultList *rows = driver.Calculate(true);
    ASSERT_NE(rows, nullptr);
    EXPECT_GT(rows->Count(), 0);
}

TEST_F(ConditionPanel, CalculationHandsTheLabourProductivityConditionsToTheDriver)
{
    COutputDataManager &driver = *window->OutputData();
    TypeCoordinates();
    // District 2, cost item 1, haul type 1 and DID yes are the values that the direct call at the
    // end of the test repeats.
    Choose(window->Panel().ComboBoxArea(), 2);
    Click(window->Panel().RadioButtonBugakari());
    Choose(window->Panel().ComboBoxSyobunHimoku(), 1);
    Choose(window->Panel().ComboBoxUnpanSyubetsu(), 1);
    Click(window->Panel().RadioButtonDIDTrue());
    Click(window->Panel().ButtonCalc());
    EXPECT_TRUE(messages.messages.empty());
    EXPECT_EQ(driver.Method(), 0);
    EXPECT_EQ(driver.CurrentSiteList(), driver.SiteList(1));
    EXPECT_EQ(window->LastCostItemIndex(), 1);
    // The rows are priced as the same conditions given directly price them.
    auto haulCosts = [&driver](bool changed) {
        QMap<QString, qint32> costs; // by site, whatever order the ranking gives
        // The flag tells the driver whether the cost item has changed. It is true for the first
        // round and false for the later ones, which stay with the same cost item.
        CDisplayCalcResultList *rows = driver.Calculate(changed);
        for (rows->First(); !rows->IsEnd(); rows->Next())
            costs.insert(rows->Current()->GetName(), rows->Current()->GetHaulCost());
        return costs;
    };
    // Rows as the panel's conditions price them, kept as a plain map so that later calculations
    // cannot alter them.
    const QMap<QString, qint32> fromPanel = haulCosts(true);
    ASSERT_FALSE(fromPanel.isEmpty());
    // Same district and cost item, but without DID and with haul type 0. This overwrites what the
    // panel had set, so the match at the end cannot be a leftover.
    driver.SetBugakariConditions(2, false, 1, 0);
    // If these conditions gave the same costs, the final comparison would hold whatever the panel
    // had passed on.
    ASSERT_NE(haulCosts(false), fromPanel) << "the test needs conditions that price differently";
    driver.SetBugakariConditions(2, true, 1, 1);
    EXPECT_EQ(haulCosts(false), fromPanel);
}

TEST_F(ConditionPanel, SameCostItemKeepsTypedFeesAnotherClearsThem)
{
    // The second press with the same cost item passes "unchanged" to the driver: the rows stay
    // with the fee typed into them. With another cost item whose list still holds every
    // listed site, the rows stay but typed fees are cleared.
    TypeCoordinates();
    Click(window->Panel().ButtonCalc());
    ASSERT_GT(window->Results().Grid()->rowCount(), 0);
    CDisplayCalcResultList *rows = window->Results().ResultList();
    ASSERT_NE(rows, nullptr);
    rows->First();
    CDisplayCalcResultData *row = rows->Current();
    // The name, and not the row pointer, is what identifies the site after the next calculation.
    const QString name = row->GetName();
    // 1234 stands for a fee typed by the user. It has to survive a press with the same cost item
    // and to become 0 with another one.
    row->SetManualDisposalFee(1234);
    Click(window->Panel().ButtonCalc());
    ASSERT_NE(window->Results().ResultList()->FindByName(name), nullptr);
    EXPECT_EQ(window->Results().ResultList()->FindByName(name)->GetManualDisposalFee(), 1234);
    EXPECT_EQ(window->LastCostItemIndex(), 0);

    // A cost-item change with the rows kept: choose the item whose list holds every listed site.
    COutputDataManager &driver = *window->OutputData();
    int keeping = -1;
    // Tries cost items 1 and 2 and stops at the first that fits. While keeping is -1 none has been
    // found.
    for (int item = 1; item <= 2 && keeping < 0; ++item) {
        // Starts as true and turns false at the first listed site that the item's list does not
        // hold at the same coordinates. The rows are walked from the beginning again for each
        // item.
        bool all = true;
        for (rows = window->Results().ResultList(), rows->First(); !rows->IsEnd(); rows->Next())
            all = all && driver.SiteList(item)->FindByCoordinates(rows->Current()->GetSiteX(), rows->Current()->GetSiteY());
        if (all)
            keeping = item;
    }
    // Without such an item the rows would change along with the cost item, and a missing fee would
    // prove nothing.
    if (keeping < 0)
        GTEST_SKIP() << "no cost item of the sample data keeps every listed site";
    Choose(window->Panel().ComboBoxSyobunHimoku(), keeping);
    Click(window->Panel().ButtonCalc());
    ASSERT_NE(window->Results().ResultList()->FindByName(name), nullptr);
    // The row is still there, as the line before checks, so the 0 means a cleared fee and not a
    // new or missing row.
    EXPECT_EQ(window->Results().ResultList()->FindByName(name)->GetManualDisposalFee(), 0);
    EXPECT_EQ(window->LastCostItemIndex(), keeping);
}

} // namespace

TEST_F(ConditionPanel, SavedConditionsComeBackOnThePanelFromAnyOtherState)
{
    // Each saved state is chosen by hand, kept as the calculation button hands it on, the
    // panel moved elsewhere, and the state shown again: the same conditions, the same panel.
    const struct {
        const char *name;
        bool package;
        // A value of -1 for debris work and loading means that the row leaves those two boxes
        // alone, because its haul type or method does not show them.
        int costItem, haulType, debrisWork, loading;
        bool did, dumpTruckLent;
    } cases[] = {
        {"package, debris work 1 and its second loading", true, 2, 0, 1, 1, true, false},
        {"package, refuse and a lent dump truck", true, 2, 1, -1, -1, false, true},
        {"package, load class", true, 2, 3, -1, -1, true, false},
        {"labour productivity", false, 1, 2, -1, -1, true, false},
    };
    TConditionPanel &panel = window->Panel();
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        // The method comes first, since switching it refills the boxes. The choices then follow
        // from the outside in: cost item, haul type, debris work, loading.
        Click(c.package ? panel.RadioButtonSP() : panel.RadioButtonBugakari());
        Choose(panel.ComboBoxArea(), 2);
        Choose(panel.ComboBoxSyobunHimoku(), c.costItem);
        Choose(panel.ComboBoxUnpanSyubetsu(), c.haulType);
        if (c.debrisWork >= 0) {
            Choose(panel.ComboBoxGaraHassei(), c.debrisWork);
            Choose(panel.ComboBoxTsumikomi(), c.loading);
        }
        if (c.dumpTruckLent)
            Click(panel.RadioButtonDTLend());
        Click(c.did ? panel.RadioButtonDIDTrue() : panel.RadioButtonDIDFalse());
        // Taken as a value before the panel moves on, together with the panels shown and the top
        // of the common block. These describe the state that has to come back.
        const CalcConditions saved = panel.ShownConditions();
        const QString shown = Shown();
        const int top = CommonTop();
        // ShowConditions takes the places of debris work and loading as arguments of their own,
        // next to the saved conditions, so they are noted here.
        const int debris = panel.ComboBoxGaraHassei()->currentIndex();
        const int loading = panel.ComboBoxTsumikomi()->currentIndex();

        // Elsewhere: the other method, another district and cost item.
        Click(c.package ? panel.RadioButtonBugakari() : panel.RadioButtonSP());
        // The rows use district 2 and cost item 1 or 2, so going to 0 for both leaves neither of
        // them right by chance.
        Choose(panel.ComboBoxArea(), 0);
        Choose(panel.ComboBoxSyobunHimoku(), 0);
        Click(panel.RadioButtonDTCarry());

        // One call has to cross the method switch, refill the dependent lists and then set the
        // places in them. It also brings the job name and both coordinates.
        panel.ShowConditions(saved, debris, loading, Q("県道改良"), QStringLiteral("-150000"), QStringLiteral("30000"));
        // What the calculation uses: the choices by place and by text, the further choices
        // of the haul type and DID (boxes the haul type hides do not count).
        const CalcConditions now = panel.ShownConditions();
        EXPECT_EQ(now.method, saved.method);
        EXPECT_EQ(now.district, saved.district);
        EXPECT_EQ(now.costItem, saved.costItem);
        EXPECT_EQ(now.haulType, saved.haulType);
        EXPECT_EQ(now.did, saved.did);
        // The other arguments are the same blanks on both sides, so a difference in the texts can
        // come only from the conditions.
        EXPECT_EQ(DescribeConditions(now, QString(), QString(), 0, 0, QString()),
                  DescribeConditions(saved, QString(), QString(), 0, 0, QString()));
        EXPECT_EQ(Shown(), shown);
        EXPECT_EQ(CommonTop(), top);
        // The two boxes are compared for the row that chose them. For the others they are hidden
        // and their places have no part in the calculation.
        if (c.debrisWork >= 0) {
            EXPECT_EQ(panel.ComboBoxGaraHassei()->currentIndex(), debris);
            EXPECT_EQ(panel.ComboBoxTsumikomi()->currentIndex(), loading);
        }
        EXPECT_EQ(panel.EditJobName()->text(), Q("県道改良"));
        // This test types no coordinates, so an enabled button shows that both fields were filled
        // by ShowConditions and that the button noticed it.
        EXPECT_TRUE(panel.ButtonCalc()->isEnabled());
    }
}
