#pragma once

#include <QList>
#include <QString>

#include <utility>

// A connection string in libpq's key=value form (host=db.office port=5432 dbname=estimates
// user=tanaka sslmode=verify-full), as the office's administrator gives it.
using ConninfoPairs = QList<std::pair<QString, QString>>;

// Splits text into its keys and values (a value may be quoted in single quotes, with \' and
// \\ inside). Refused, with error naming what is wrong: the URI form, a key libpq does not
// take the way we hand it on, and a password (password=): a password is never written in a
// setting or on a command line, where others could read it; libpq reads it from ~/.pgpass
// or PGPASSFILE instead, or the server trusts the user's peer or GSS identity.
bool ParseConninfo(const QString &text, ConninfoPairs &pairs, QString &error);

// The pairs as one connection string, every value quoted.
QString ConninfoText(const ConninfoPairs &pairs);
