#pragma once

#include "records/EstimateStore.h"

#include <QString>

#include <memory>

// Where the saved estimates are kept (見積の保存先): この端末 (the user's own SQLite file) or
// 事務所のデータベース (the office's PostgreSQL database, by a libpq connection string).
struct EstimateLocation {
    enum class Kind { Local,
                      Office };
    Kind kind = Kind::Local;
    QString path;     // Local: the SQLite file (empty: the default file)
    QString conninfo; // Office: the connection string, without a password

    // "sqlite:PATH" or the connection string.
    QString Text() const;
};

// Reads "sqlite:PATH" or a libpq connection string (see ParseConninfo: a password is
// refused); false with error naming what is wrong.
bool ParseEstimateLocation(const QString &text, EstimateLocation &location, QString &error);

// The user's setting, in estimates.ini in the user's configuration folder; the local file
// when there is none. A setting that cannot be read (edited by hand into something else)
// gives the local file, with the reason in problem.
EstimateLocation ConfiguredEstimateLocation(QString *problem = nullptr);
QString EstimateSettingsPath();
// Keeps location as the user's setting; empty on success, else the reason naming the file.
QString SaveEstimateLocation(const EstimateLocation &location);

// The store at location (the default file for a local one without a path).
std::unique_ptr<EstimateStore> OpenEstimateStore(const EstimateLocation &location);

// What copying every estimate of one store into another came to.
struct CopyCount {
    int copied = 0, already = 0, failed = 0;
};
// Copies every estimate of from into to, each once: one already there (by its unique id) is
// left. from is only read.
CopyCount CopyEstimates(EstimateStore &from, EstimateStore &to);
