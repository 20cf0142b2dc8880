#pragma once

#include "records/EstimateStore.h"

#include <QString>
#include <QtGlobal>

#include <optional>

// The saved estimates of this user: one SQLite file (through Qt SQL), written in
// write-ahead-log mode so that the command-line tool may read while the window writes.
// Every save is one transaction: after a crash or a kill the file holds an estimate whole
// or not at all. The file is marked as this program's own (SQLite's application id). A file
// that fails its integrity check, another program's database, or a file whose log belongs
// to another database is moved aside with its log files (kept byte for byte, with the date
// and time in its name), the user is told, and a new one is started. A file that merely
// cannot be opened (no permission, a read-only folder, a link for a log file) is left as it
// is and the user is told why; the next save or listing tries again. Before each save and
// listing the store checks that the open file is still the one at its path.
class SqliteEstimateStore : public EstimateStore {
public:
    // Where the estimates are kept: estimates.sqlite in the user's data folder.
    static QString DefaultPath();

    // Opens path, creating it (mode 0600, its folder 0700) when missing and bringing an
    // older file up to the current layout. When it cannot be had, IsOpen() is false and the
    // user has been told why through the message service.
    explicit SqliteEstimateStore(const QString &path = DefaultPath());
    ~SqliteEstimateStore() override;
    SqliteEstimateStore(const SqliteEstimateStore &) = delete;
    SqliteEstimateStore &operator=(const SqliteEstimateStore &) = delete;

    bool IsOpen() const override { return open_; }
    QString Where() const override { return path_; }
    const QString &Path() const { return path_; }
    // Where a broken file was moved this time (empty when none was).
    const QString &MovedAsidePath() const { return movedAside_; }

    // Saves record as a new estimate (the next version of its job name) and gives it its id,
    // version and, when it has none, the saving time. False, with the message shown and
    // nothing written, when the save failed.
    bool Save(EstimateRecord &record) override;
    CopyOutcome Copy(EstimateRecord &record) override;
    // The estimate with that id, as saved; nothing when there is none.
    std::optional<EstimateRecord> Load(qint64 id) override;
    // Every saved estimate, newest first.
    QList<EstimateSummary> List() override;
    // Removes the estimate with that id; false when there was none or removing failed.
    bool Remove(qint64 id) override;

    // The layout version this program writes (PRAGMA user_version).
    static int SchemaVersion();

private:
    enum class Trouble { None,
                         Busy,
                         Broken,
                         Foreign };
    bool Open(bool quiet = false);
    bool EnsureCurrent(bool quiet);
    bool CheckAccess(QString &failure) const;
    bool OpenConnection(QString &failure, Trouble &trouble);
    void RememberIdentity();
    bool MoveAside(const QString &tag);
    void Close();
    void Report(const QString &text) const;
    CopyOutcome Write(EstimateRecord &record, bool copy);

    QString path_;
    QString connection_;
    QString movedAside_;
    bool open_ = false;
    // The file that is open and its log, as device and inode: a file deleted or replaced at
    // path_ while open is noticed before the next save or listing.
    quint64 device_ = 0, inode_ = 0;
    quint64 logDevice_ = 0, logInode_ = 0;
};
