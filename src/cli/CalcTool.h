#pragma once

#include <QStringList>

// rabineku-calc: the calculation of the main window, from the command line. Returns the
// process exit status: 0 success, 2 bad arguments, 1 data that cannot be used.
int RunCalcTool(const QStringList &args);
