// Key rules of the numeric fields, judged on the text that results from each key.
#include "estimate/NumberEntry.h"

#include <gtest/gtest.h>

namespace {
// Runs tables of cases against the input rules of the numeric fields. The first two tests build a
// FieldEdit from a text and a selection and ask whether one typed key may go in; the last two pass
// whole texts to the functions that block a calculation or read a distance and a fee. Q turns the
// UTF-8 literals into QString, for the inputs as well as for the expected Japanese reasons.
QString Q(const char *utf8)
{
    return QString::fromUtf8(utf8);
}
} // namespace

// A minus is judged by what the edit leaves in front of and behind it: over the selected "-150000"
// it stands alone and passes, with the cursor at 0 it would give "--150000" and is refused. A
// point needs a digit or a minus before it, and no other point left in the text.
TEST(NumberEntry, CoordinateFieldJudgesTheTextThatResults)
{
    const struct {
        const char *text;
        qsizetype start, length; // what the key replaces; length 0: the cursor
        char typed;
        bool accepted;
        const char *why;
    } cases[] = {
        {"", 0, 0, '-', true, "empty field"},
        {"-150000", 0, 7, '-', true, "old value selected, typed over"},
        {"150000", 0, 6, '-', true, "old positive value selected"},
        {"150000", 0, 0, '-', true, "cursor at the start: the value gets its sign"},
        {"-150000", 0, 0, '-', false, "a second minus"},
        {"-150000", 1, 2, '-', false, "not at the start"},
        {"150000", 3, 0, '-', false, "inside the number"},
        {"-150000", 0, 1, '-', true, "the old minus selected"},
        {"", 0, 0, '.', false, "nothing before the point"},
        {"12", 2, 0, '.', true, "after digits"},
        {"12.5", 4, 0, '.', false, "a second point"},
        {"12.5", 0, 4, '.', false, "the whole text selected: nothing before the point"},
        {"12.5", 2, 2, '.', true, "the old point selected"},
        {"-", 1, 0, '.', true, "after a minus"},
        {"12", 0, 2, '7', true, "digits always"},
        {"12", 2, 0, '\b', true, "backspace"},
        {"12", 2, 0, 'a', false, "letter"},
        {"12", 2, 0, ',', false, "comma"},
        {"12", 0, 2, '\x01', false, "control character"},
    };
    for (const auto &c : cases) {
        const FieldEdit edit{Q(c.text), c.start, c.length};
        EXPECT_EQ(AcceptsCoordinateCharacter(edit, QChar(c.typed)), c.accepted) << c.why;
    }
}

// Unlike a coordinate, a cell takes a point with nothing before it, so "." may replace a fully
// selected "12.5". A minus is refused wherever it is typed.
TEST(NumberEntry, ResultCellTakesDigitsAndOnePoint)
{
    const struct {
        const char *text;
        qsizetype start, length;
        char typed;
        bool accepted;
    } cases[] = {
        {"12", 2, 0, '5', true},
        {"", 0, 0, '.', true},
        {"12", 2, 0, '.', true},
        {"12.5", 4, 0, '.', false},
        {"12.5", 0, 4, '.', true}, // the editor opens with all selected
        {"12", 2, 0, '-', false},
        {"12", 2, 0, 'e', false},
    };
    for (const auto &c : cases)
        EXPECT_EQ(AcceptsResultCellCharacter(FieldEdit{Q(c.text), c.start, c.length}, QChar(c.typed)), c.accepted)
            << c.text << " + " << c.typed;
}

// An empty reason means the calculation may run. Zero is judged by value, so "0.0" and "0." are
// both refused; with both fields wrong, X's line comes before Y's.
TEST(NumberEntry, CalcBlockedReasonNamesEachFieldThatIsNotANumberOtherThanZero)
{
    const struct {
        const char *x, *y, *reason;
    } cases[] = {
        {"-150000", "30000", ""},
        {"", "30000", "X座標が入力されていません。"},
        {"-150000", "", "Y座標が入力されていません。"},
        {"", "", "X座標が入力されていません。\nY座標が入力されていません。"},
        {"-", "30000", "X座標「-」は数値ではありません。"},
        {"1", "12abc", "Y座標「12abc」は数値ではありません。"},
        {"0.0", "30000", "X座標が0です。0以外の数値を入力してください。"},
        {"1", "0.", "Y座標が0です。0以外の数値を入力してください。"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CalcBlockedReason(Q(c.x), Q(c.y)), Q(c.reason)) << c.x << " / " << c.y;
}

TEST(NumberEntry, TypedHaulDistanceAndFeeTakeWhatTheCellCouldHold)
{
    // One table for both rules: the results grid and rabineku-calc's --haul and --fee read
    // their values through these two functions. A refusal's reason; "" when taken.
    const struct {
        const char *text;
        // Compared only when kmWhy is empty; the 0.0 beside a reason is filler. The same holds for
        // yen and feeWhy.
        double km;
        const char *kmWhy;
        qint32 yen;
        const char *feeWhy;
    } cases[] = {
        {"", 0.0, "", 0, ""}, // empty: none
        {"12.5", 12.5, "", 0, "小数を含む"},
        {"60", 60.0, "", 60, ""},
        {"60.0001", 0.0, "範囲外の", 0, "小数を含む"},
        {"1500.0", 0.0, "範囲外の", 1500, ""},
        {"1500.", 0.0, "範囲外の", 1500, ""},
        {"1500.5", 0.0, "範囲外の", 0, "小数を含む"},
        {".5", 0.5, "", 0, "小数を含む"},
        {".", 0.0, "数値ではない", 0, "数値ではない"},
        // Texts the cell cannot hold, though they read as numbers elsewhere.
        {"-1", 0.0, "数値ではない", 0, "数値ではない"},
        {"+5", 0.0, "数値ではない", 0, "数値ではない"},
        {"1e1", 0.0, "数値ではない", 0, "数値ではない"},
        {"nan", 0.0, "数値ではない", 0, "数値ではない"},
        {" 5", 0.0, "数値ではない", 0, "数値ではない"},
        {"1.2.3", 0.0, "数値ではない", 0, "数値ではない"},
        {"2147483647", 0.0, "範囲外の", 2147483647, ""},
        {"2147483648", 0.0, "範囲外の", 0, "範囲外の"},
    };
    for (const auto &c : cases) {
        // Start values that no row expects, so a function that reports success without setting its
        // result fails the comparison.
        double km = -1.0;
        qint32 yen = -1;
        QString kmWhy, feeWhy;
        // The return value and the reason must agree: true exactly when the reason is empty.
        EXPECT_EQ(ReadTypedHaulDistance(Q(c.text), km, kmWhy), *c.kmWhy == '\0') << c.text;
        EXPECT_EQ(kmWhy, Q(c.kmWhy)) << c.text;
        if (kmWhy.isEmpty()) {
            EXPECT_EQ(km, c.km) << c.text;
        }
        // The fee has its own verdict on the same text: "1500.0" is too far for a distance but a
        // whole amount of 1500, while "12.5" is a distance but no fee.
        EXPECT_EQ(ReadTypedFee(Q(c.text), yen, feeWhy), *c.feeWhy == '\0') << c.text;
        EXPECT_EQ(feeWhy, Q(c.feeWhy)) << c.text;
        if (feeWhy.isEmpty()) {
            EXPECT_EQ(yen, c.yen) << c.text;
        }
    }
}
