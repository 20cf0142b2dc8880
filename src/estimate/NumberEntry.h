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

// Labels of the job-site fields, as the condition panel shows them.
QString CoordinateFieldLabelX();
QString CoordinateFieldLabelY();

// Why the calculation cannot start with these coordinate texts: one line per field that is
// empty, not a number or 0, naming the field; empty when both are numbers other than 0.
QString CalcBlockedReason(const QString &xText, const QString &yText);
