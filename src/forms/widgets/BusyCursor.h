#pragma once

#include <QApplication>
#include <QCursor>

// The busy cursor over the whole application for a scope: a calculation over many sites or
// a re-sort may take a second or two, and the estimator sees that the program is at work.
// Restored on every way out of the scope, an error included; scopes may nest.
class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor &) = delete;
    BusyCursor &operator=(const BusyCursor &) = delete;
};
