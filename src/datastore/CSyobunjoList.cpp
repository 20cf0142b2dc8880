#include "datastore/CSyobunjoList.h"

#include "datastore/CSyobunjoSource.h"
#include "datastore/DataFolder.h"
#include "datastore/IniReader.h"
#include "datastore/UnicodeStrFunc.h"

#include <cstring>

size_t qHash(const CSyobunjoList::CoordinateKey &key, size_t seed) noexcept
{
    // Equal doubles must hash alike: +0.0 and -0.0 are equal, so both are hashed as +0.0.
    const double x = key.x == 0.0 ? 0.0 : key.x;
    const double y = key.y == 0.0 ? 0.0 : key.y;
    quint64 bx = 0;
    quint64 by = 0;
    std::memcpy(&bx, &x, sizeof bx);
    std::memcpy(&by, &y, sizeof by);
    return qHashMulti(seed, bx, by);
}

CSyobunjoList::CSyobunjoList(int costItem)
{
    const CSyobunjoSource source;
    Load(costItem, source);
}

CSyobunjoList::CSyobunjoList(int costItem, const CSyobunjoSource &source)
{
    Load(costItem, source);
}

CSyobunjoList::~CSyobunjoList() = default;

void CSyobunjoList::Load(int costItem, const CSyobunjoSource &source)
{
    const IniReader costItems(GetDataFolder() + QStringLiteral("SyobunjoKikakuSource.ini"));
    const QStringList entries = costItems.ReadSectionLines(QStringLiteral("処分費目"));
    if (costItem >= 0 && costItem < entries.size()) {
        entry_ = entries.at(costItem);
        // A site is taken when its cost-item text, in half-width form, contains the entry's.
        const QString halfWidthEntry = entry_.isEmpty() ? QString() : ToHalfWidth(entry_);
        for (const CSyobunjoSource::SiteLine &line : source.SiteLines()) {
            if (halfWidthEntry.isEmpty() || line.halfWidthCostItem.isEmpty()
                || !line.halfWidthCostItem.contains(halfWidthEntry, Qt::CaseSensitive))
                continue;
            qint32 fee = 0;
            if (!source.Fee(line, fee))
                continue; // reported by the source; the other sites still load
            auto site = std::make_unique<CSyobunjoData>(line.siteCode, line.costItemText,
                                                        line.name, fee, line.unit, line.source);
            source.Coordinates(site->SiteCode, site->X, site->Y);
            sites_.push_back(std::move(site));
        }
    }
    // Without a cost-item line the list stays empty, without a message.
    firstSiteAt_.reserve(static_cast<qsizetype>(sites_.size()));
    for (size_t i = 0; i < sites_.size(); ++i) {
        const CoordinateKey key{sites_[i]->X, sites_[i]->Y};
        if (!firstSiteAt_.contains(key))
            firstSiteAt_.insert(key, i);
    }
    First();
}

bool CSyobunjoList::Next()
{
    if (IsEnd())
        return false;
    ++cursor_;
    return true;
}

CSyobunjoData *CSyobunjoList::FindByCoordinates(double x, double y)
{
    const auto found = firstSiteAt_.constFind(CoordinateKey{x, y});
    if (found == firstSiteAt_.cend()) {
        cursor_ = sites_.size();
        return nullptr;
    }
    cursor_ = found.value();
    return sites_[cursor_].get();
}
