#pragma once

#include <QStringList>

// The layout of the estimates file, as the steps that built it. Step i (0-based) brings a
// file from layout version i to i + 1 (PRAGMA user_version); a new file runs every step, an
// older one the steps it lacks. A step, once shipped, never changes: a new need is a new step.
const QList<QStringList> &EstimateSchemaSteps();
