#pragma once

#include <QStringList>

// The layout of the estimates, as the steps that built it. Step i (0-based) brings a store
// from layout version i to i + 1 (an SQLite file's PRAGMA user_version, the server's
// estimate_schema table); a new store runs every step, an older one the steps it lacks. A
// step, once shipped, never changes: a new need is a new step.
enum class SqlDialect { Sqlite,
                        Postgres };

// The steps as the given database runs them: the same tables and columns, in its words.
const QList<QStringList> &EstimateSchemaSteps(SqlDialect dialect = SqlDialect::Sqlite);
