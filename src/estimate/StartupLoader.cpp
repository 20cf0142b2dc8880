#include "estimate/StartupLoader.h"

#include "calc/COutputDataManager.h"
#include "estimate/ReferenceDataCheck.h"
#include "estimate/InitialDistrict.h"
#include "datastore/CEnDecryption.h"
#include "datastore/DataFolder.h"
#include "datastore/DataFolderLock.h"
#include "datastore/LoadReport.h"
#include "datastore/SignalCleanup.h"
#include "platform/AppFolder.h"
#include "platform/MessageService.h"

#include <exception>

ReferenceData::ReferenceData() = default;
ReferenceData::~ReferenceData() = default;
ReferenceData::ReferenceData(ReferenceData &&) noexcept = default;
ReferenceData &ReferenceData::operator=(ReferenceData &&) noexcept = default;

namespace {

// The part under the lock: whichever way it ends, the decoded files are gone and the lock
// is released when it returns.
void LoadLocked(ReferenceData &data)
{
    const DataFolderLock lock(GetDataFolder());
    // A signal while the decoded files exist deletes them before the process ends.
    const SignalCleanup onSignal;
    // The decoder's destructor deletes the decoded files whichever way this ends.
    CEnDecryption decoder;
    decoder.DecodeAll();
    data.driver.reset();
    data.driver = std::make_unique<COutputDataManager>();
    QStringList districts = ReadTableOrThrow(QStringLiteral("DA01"));
    if (!districts.isEmpty())
        districts.removeFirst(); // header line
    data.districts = districts;
    data.initialDistrict = InitialDistrictIndex(data.districts);
    ReportReferenceDataProblems(*data.driver, data.districts);
    decoder.DeleteDecodedFiles();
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
