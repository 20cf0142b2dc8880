#include "estimate/StartupLoader.h"

#include "calc/COutputDataManager.h"
#include "estimate/InitialDistrict.h"
#include "datastore/CEnDecryption.h"
#include "datastore/DataFolder.h"
#include "datastore/DataFolderLock.h"

ReferenceData::ReferenceData() = default;
ReferenceData::~ReferenceData() = default;
ReferenceData::ReferenceData(ReferenceData &&) noexcept = default;
ReferenceData &ReferenceData::operator=(ReferenceData &&) noexcept = default;

void LoadReferenceData(ReferenceData &data)
{
    const DataFolderLock lock(GetDataFolder());
    // The decoder's destructor deletes the decoded files whichever way this ends.
    CEnDecryption decoder;
    decoder.DecodeAll();
    data.driver.reset();
    data.driver = std::make_unique<COutputDataManager>();
    QStringList districts = LoadTableLines(GetDataFilePath(QStringLiteral("DA01")));
    if (!districts.isEmpty())
        districts.removeFirst(); // header line
    data.districts = districts;
    data.initialDistrict = InitialDistrictIndex(data.districts);
    decoder.DeleteDecodedFiles();
}
