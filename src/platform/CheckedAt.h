#pragma once

#include "platform/AppError.h"

#include <QList>

// Checked access to a list entry: an index outside the list is an IndexError, never a read
// out of range.
template <typename T>
const T &CheckedAt(const QList<T> &list, qsizetype index)
{
    if (index < 0 || index >= list.size())
        throw IndexError::OutOfRange(index, list.size());
    return list.at(index);
}
