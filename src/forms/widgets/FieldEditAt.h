#pragma once

#include "estimate/NumberEntry.h"

#include <QLineEdit>

// Where a character typed into the edit goes: over its selection, else at the cursor.
inline FieldEdit FieldEditAt(const QLineEdit &edit)
{
    if (edit.hasSelectedText())
        return {edit.text(), edit.selectionStart(), edit.selectionLength()};
    return {edit.text(), edit.cursorPosition(), 0};
}
