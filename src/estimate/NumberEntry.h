#pragma once

#include <QChar>
#include <QString>

// The key rules of the numeric fields, judged on the text that results from the key: a typed
// character replaces the field's selected text (or goes in at the cursor when nothing is
// selected). Characters reach these rules in their ASCII form (NumericInputToAscii).

// Where a typed character goes: text is the field's text, the character replaces the
// selectionLength characters from selectionStart (0 with nothing selected: the cursor).
struct FieldEdit {
    QString text;
    qsizetype selectionStart = 0;
    qsizetype selectionLength = 0;

    // The field's text without the part the character replaces.
    QString Remaining() const;
};

// Job-site X or Y: backspace and digits always; "." when the remaining text is not empty and
// holds no "."; "-" when it goes in at the start of a remaining text that holds no "-" (so
// that typing "-150000" over a selected old value keeps its sign). Everything else, control
// characters included, is refused.
bool AcceptsCoordinateCharacter(const FieldEdit &edit, QChar c);

// A haul-distance or fee cell of the results table: digits always; "." when the remaining text
// holds no "."; nothing else.
bool AcceptsResultCellCharacter(const FieldEdit &edit, QChar c);

// What a numeric field takes of a text put in at once (pasted, or committed by an input method
// or a key that types several characters): the characters in turn, each in its ASCII form
// (NumericInputToAscii) and judged by rule where the ones taken so far have gone, as if typed
// key by key from at; refused characters are left out. So 「１２．５」 goes in as "12.5".
using CharacterRule = bool (*)(const FieldEdit &edit, QChar c);
QString TakenCharacters(FieldEdit at, const QString &text, CharacterRule rule);

// The values typed into a result row, judged the same way wherever they come from: the
// results grid's cells and rabineku-calc's --haul and --fee. A value is a text the cell could
// hold (digits with at most one "."); an empty text is no value. On a refusal, why says what
// is wrong with the value ("数値ではない", "小数を含む", "範囲外の"; "...値" completes it).

// What the haul-distance rule tells the estimator on a refusal.
QString HaulDistanceRule();
// What the fee rule tells the estimator on a refusal.
QString ManualFeeRule();
// A haul distance, 0 to 60 km; empty gives 0 (none: the straight-line distance counts).
bool ReadTypedHaulDistance(const QString &text, double &km, QString &why);
// A disposal fee in whole yen, 0 or more; empty gives 0 (none: the site's own fee counts).
// A fee with a fraction is refused rather than cut: money is kept in whole yen, and a silently
// changed fee would price the site wrongly. "1500." and "1500.0" are 1,500 yen.
bool ReadTypedFee(const QString &text, qint32 &yen, QString &why);

// Labels of the job-site fields, as the condition panel shows them.
QString CoordinateFieldLabelX();
QString CoordinateFieldLabelY();

// Why the calculation cannot start with these coordinate texts: one line per field that is
// empty, not a number or 0, naming the field; empty when both are numbers other than 0.
QString CalcBlockedReason(const QString &xText, const QString &yText);
