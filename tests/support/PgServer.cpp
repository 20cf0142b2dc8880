#include "PgServer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QProcessEnvironment>

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Debian's PostgreSQL 15 (the package postgresql, installed by scripts/install-deps).
const QString kBin = QStringLiteral("/usr/lib/postgresql/15/bin/");
// The server's port names its socket file only; nothing listens on the network.
constexpr int kPort = 5432;
// How long initdb, a start or a stop may take, in milliseconds.
constexpr int kProcessMs = 120000;

} // namespace

PgServer::PgServer()
{
    if (!dir_.isValid()) {
        error_ = QStringLiteral("no temporary folder");
        return;
    }
    data_ = dir_.filePath(QStringLiteral("data"));
    socket_ = dir_.filePath(QStringLiteral("socket"));
    log_ = dir_.filePath(QStringLiteral("server.log"));
    if (!QFileInfo::exists(kBin + QStringLiteral("initdb"))) {
        error_ = QStringLiteral("PostgreSQL 15 is not installed (%1initdb; scripts/install-deps installs it)").arg(kBin);
        return;
    }
    QDir().mkpath(data_);
    QDir().mkpath(socket_);
    QFile(log_).open(QIODevice::WriteOnly);
    if (::geteuid() == 0) {
        // The server's user must reach its folders: the temporary folder is opened for
        // passing through only, its folders given to that user.
        const passwd *nobody = ::getpwnam("nobody");
        if (!nobody) {
            error_ = QStringLiteral("no user nobody to run the server as");
            return;
        }
        ::chmod(QFile::encodeName(dir_.path()).constData(), 0711);
        for (const QString &path : {data_, socket_, log_})
            if (::chown(QFile::encodeName(path).constData(), nobody->pw_uid, nobody->pw_gid) != 0) {
                error_ = QStringLiteral("cannot give %1 to nobody").arg(path);
                return;
            }
    }
    ::chmod(QFile::encodeName(data_).constData(), 0700);
    ::chmod(QFile::encodeName(socket_).constData(), 0700);
    // The password file of initdb is not needed: every role but "secret" is trusted on the
    // socket, which only the folder's owner (and root) can reach.
    if (!Run(kBin + QStringLiteral("initdb"), {QStringLiteral("-D"), data_, QStringLiteral("-U"), QStringLiteral("postgres"),
                                               QStringLiteral("--auth=trust"), QStringLiteral("-E"), QStringLiteral("UTF8"),
                                               QStringLiteral("--locale=C.UTF-8")}))
        return;
    QFile hba(data_ + QStringLiteral("/pg_hba.conf"));
    if (!hba.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        error_ = QStringLiteral("cannot write pg_hba.conf");
        return;
    }
    hba.write("local all secret scram-sha-256\nlocal all all trust\n");
    hba.close();
    if (!Start())
        return;
    if (!Sql(QStringLiteral("CREATE DATABASE estimates"), nullptr))
        return;
    // The office's roles as the README sets them up: the writer may read and write the
    // estimates and create the tables (the first connection makes them); the reader only reads.
    ok_ = Sql(QStringLiteral("CREATE ROLE writer LOGIN;"
                             "CREATE ROLE reader LOGIN;"
                             "CREATE ROLE secret LOGIN PASSWORD 'right-password';"
                             "GRANT CREATE, USAGE ON SCHEMA public TO writer;"
                             "ALTER DEFAULT PRIVILEGES FOR ROLE writer IN SCHEMA public GRANT SELECT ON TABLES TO reader;"
                             "ALTER DEFAULT PRIVILEGES FOR ROLE writer IN SCHEMA public"
                             " GRANT SELECT, INSERT, UPDATE, DELETE ON TABLES TO secret;"));
}

PgServer::~PgServer()
{
    if (running_)
        Stop();
}

QString PgServer::Conninfo(const QString &user) const
{
    return QStringLiteral("host=%1 port=%2 dbname=estimates user=%3").arg(socket_).arg(kPort).arg(user);
}

bool PgServer::Run(const QString &program, const QStringList &args, QString *output)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.remove(QStringLiteral("PGPASSFILE"));
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(QStringLiteral("/"));
    if (::geteuid() == 0)
        p.start(QStringLiteral("runuser"), QStringList{QStringLiteral("-u"), QStringLiteral("nobody"), QStringLiteral("--"), program} + args);
    else
        p.start(program, args);
    if (!p.waitForFinished(kProcessMs) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        error_ = QStringLiteral("%1 failed: %2%3").arg(program, QString::fromLocal8Bit(p.readAllStandardError()), QString::fromLocal8Bit(p.readAllStandardOutput()));
        QFile log(log_);
        if (log.open(QIODevice::ReadOnly))
            error_ += QStringLiteral("\nserver log:\n") + QString::fromLocal8Bit(log.readAll().right(4000));
        return false;
    }
    if (output)
        *output = QString::fromUtf8(p.readAllStandardOutput()).trimmed();
    return true;
}

bool PgServer::Sql(const QString &sql, QString *output)
{
    return Run(kBin + QStringLiteral("psql"),
               {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"), QStringLiteral("-t"),
                QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), socket_,
                QStringLiteral("-p"), QString::number(kPort), QStringLiteral("-U"), QStringLiteral("postgres"),
                QStringLiteral("-d"), sql.startsWith(QLatin1String("CREATE DATABASE")) ? QStringLiteral("postgres") : QStringLiteral("estimates"),
                QStringLiteral("-c"), sql},
               output);
}

bool PgServer::Start()
{
    // No network address; the socket in the test's folder. fsync off: a test's server need
    // not survive the machine's crash, only its own.
    const QString options = QStringLiteral("-c listen_addresses='' -c unix_socket_directories='%1' -p %2 -c fsync=off")
                                .arg(socket_)
                                .arg(kPort);
    running_ = Run(kBin + QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data_, QStringLiteral("-l"), log_, QStringLiteral("-w"),
                                                     QStringLiteral("-o"), options, QStringLiteral("start")});
    return running_;
}

bool PgServer::Stop()
{
    running_ = false;
    return Run(kBin + QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data_, QStringLiteral("-w"), QStringLiteral("-m"), QStringLiteral("fast"), QStringLiteral("stop")});
}

bool PgServer::Crash()
{
    running_ = false;
    return Run(kBin + QStringLiteral("pg_ctl"), {QStringLiteral("-D"), data_, QStringLiteral("-w"), QStringLiteral("-m"), QStringLiteral("immediate"), QStringLiteral("stop")});
}
