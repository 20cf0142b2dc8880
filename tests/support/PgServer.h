#pragma once

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A PostgreSQL 15 server of the test's own: initdb into a temporary folder, listening only on
// a Unix socket in that folder (no network address), stopped and removed at the end. As root
// (CI) the server runs as the unprivileged user "nobody", since PostgreSQL refuses to run as
// root. The cluster's superuser is "postgres"; a database "estimates" is made, and the roles
// of the office: "writer" (reads and writes), "reader" (reads only), "secret" (logs in with
// the password "right-password", everyone else without one, trusted on the socket).
class PgServer {
public:
    PgServer();
    ~PgServer();
    PgServer(const PgServer &) = delete;
    PgServer &operator=(const PgServer &) = delete;

    // Whether the server is up; else Error() says what failed.
    bool Ok() const { return ok_; }
    const QString &Error() const { return error_; }

    // The connection string for user to the database "estimates".
    QString Conninfo(const QString &user = QStringLiteral("writer")) const;
    // Runs sql as the superuser in "estimates" (psql); its output, or nothing on failure.
    bool Sql(const QString &sql, QString *output = nullptr);

    // Stops the server at once, as a crash would (no checkpoint: the next start recovers).
    bool Crash();
    bool Start();
    bool Stop();

private:
    bool Run(const QString &program, const QStringList &args, QString *output = nullptr);

    QTemporaryDir dir_;
    QString data_, socket_, log_;
    bool ok_ = false;
    bool running_ = false;
    QString error_;
};
