#include "estimate/StartupLoader.h"

#include "calc/COutputDataManager.h"
#include "estimate/ReferenceDataCheck.h"
#include "estimate/InitialDistrict.h"
#include "datastore/CEnDecryption.h"
#include "datastore/DataFolder.h"
#include "datastore/DataFolderLock.h"
#include "datastore/LoadReport.h"
#include "datastore/SignalCleanup.h"
#include "datastore/UserFolders.h"
#include "platform/AppError.h"
#include "platform/AppFolder.h"
#include "platform/MessageService.h"
#include "platform/StartupTrace.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <dirent.h>
#include <functional>
#include <fcntl.h>
#include <exception>
#include <unistd.h>

ReferenceData::ReferenceData() = default;
ReferenceData::~ReferenceData() = default;
ReferenceData::ReferenceData(ReferenceData &&) noexcept = default;
ReferenceData &ReferenceData::operator=(ReferenceData &&) noexcept = default;

namespace {

// Decoding, loading and deleting: whichever way it ends, the decoded files are gone when it
// returns. The caller holds the lock of the folder the tables are decoded into.
void LoadDecoded(ReferenceData &data)
{
    // A signal while the decoded files exist deletes them before the process ends.
    const SignalCleanup onSignal;
    // The decoder's destructor deletes the decoded files whichever way this ends.
    CEnDecryption decoder;
    StartupTrace::Step("data folder locked");
    decoder.DecodeAll();
    StartupTrace::Step("tables decoded to files");
    data.driver.reset();
    data.driver = std::make_unique<COutputDataManager>();
    StartupTrace::Step("driver made (every table read)");
    QStringList districts = ReadTableOrThrow(QStringLiteral("DA01"));
    if (!districts.isEmpty())
        districts.removeFirst(); // header line
    data.districts = districts;
    data.initialDistrict = InitialDistrictIndex(data.districts);
    ReportReferenceDataProblems(*data.driver, data.districts);
    StartupTrace::Step("districts read, initial district chosen, tables checked");
    decoder.DeleteDecodedFiles();
    StartupTrace::Step("decoded files deleted");
}

// Removes every entry but folders from folder, without following links, then the folder.
// Only for the user's private decoding folder under its lock: nothing there can belong to a
// run in progress, so what a killed run left goes too. The folder is opened without following
// a link in its place.
void RemovePrivateFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(folder);
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        ::unlink(path.constData()); // a link or file in the folder's place
        return;
    }
    if (DIR *dir = ::fdopendir(fd)) {
        while (dirent *entry = ::readdir(dir)) {
            const QByteArray name(entry->d_name);
            if (name == "." || name == "..")
                continue;
            ::unlinkat(::dirfd(dir), entry->d_name, 0); // a folder inside is refused and stays
        }
        ::closedir(dir);
    } else {
        ::close(fd);
    }
    ::rmdir(path.constData());
}

// The decoded-table folder, set for one load and cleared again.
class DecodedTableFolderScope {
public:
    explicit DecodedTableFolderScope(const QString &folder) { SetDecodedTableFolder(folder); }
    ~DecodedTableFolderScope()
    {
        const QString folder = DecodedTableFolder();
        SetDecodedTableFolder(QString());
        RemovePrivateFolder(folder);
    }
    DecodedTableFolderScope(const DecodedTableFolderScope &) = delete;
    DecodedTableFolderScope &operator=(const DecodedTableFolderScope &) = delete;
};

AppError NoPlaceToDecode(const QString &dataFolder, const QString &reason)
{
    return AppError(QStringLiteral("データフォルダ \"%1\" に書き込めないため、表を復号する場所が要ります。\n%2")
                        .arg(dataFolder, reason));
}

// Decoding into a folder only this user can enter, locked by a lock file beside it.
void LoadPrivately(ReferenceData &data, const std::function<AppError(const QString &)> &noPlace)
{
    const QString base = UserRuntimeFolder();
    QString error;
    if (!MakePrivateFolder(base, error))
        throw noPlace(error);
    const DataFolderLock lock(base);
    const QString tables = base + QStringLiteral("tables/");
    // What a killed run left there would be found in place of the tables decoded now.
    RemovePrivateFolder(tables);
    if (!MakePrivateFolder(tables, error))
        throw noPlace(error);
    const DecodedTableFolderScope scope(tables);
    LoadDecoded(data);
}

// The part under the lock. A writable data folder holds its lock and the decoded tables, as
// it always has. A data folder this user cannot write (an installed program) decodes into a
// folder only this user can enter, locked by a lock file beside it: a lock file in the
// shared data folder could not be created there, and any other user holding it could stop
// this user's start-up. Two runs of the same user still exclude each other, so neither
// deletes the other's tables; runs of different users share nothing.
// A writable data folder whose lock file this user cannot open (another user's, mode 0600,
// or something else in its place) would stop every user but its owner: the private folder
// serves then too, said once on standard error, and only when that fails as well does the
// loading stop, naming both.
void LoadLocked(ReferenceData &data)
{
    const QString dataFolder = GetDataFolder();
    if (!IsWritableFolder(dataFolder)) {
        LoadPrivately(data, [&](const QString &reason) { return NoPlaceToDecode(dataFolder, reason); });
        return;
    }
    QString lockError;
    if (const auto lock = DataFolderLock::TryToLock(dataFolder, lockError)) {
        LoadDecoded(data);
        return;
    }
    const auto noPlace = [&](const QString &reason) {
        return AppError(lockError + QStringLiteral("\n利用者のフォルダにも復号できないため、データの読み込みを中止します。\n") +
                        reason);
    };
    std::fprintf(stderr, "%s\n",
                 qUtf8Printable(ExecutableFileName() + QStringLiteral(": ") + lockError +
                                QStringLiteral("\n表は利用者のフォルダ \"%1\" に復号します。")
                                    .arg(UserRuntimeFolder() + QStringLiteral("tables/"))));
    std::fflush(stderr);
    LoadPrivately(data, noPlace);
}
} // namespace

void LoadReferenceData(ReferenceData &data)
{
    std::exception_ptr failure;
    {
        const LoadReportCollector collector;
        try {
            LoadLocked(data);
        } catch (...) {
            failure = std::current_exception();
        }
        data.reports = collector.Messages();
    }
    // Only now, with the lock released and the decoded files deleted, may a message wait
    // for the user.
    for (const QString &report : std::as_const(data.reports))
        ShowWarning(ExecutableFileName(), report);
    if (failure)
        std::rethrow_exception(failure);
}
