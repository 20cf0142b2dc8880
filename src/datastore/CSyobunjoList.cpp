#include "datastore/CSyobunjoList.h"

#include "datastore/CSyobunjoSource.h"
#include "datastore/DataFolder.h"
#include "datastore/IniReader.h"
#include "datastore/MixBits.h"
#include "datastore/UnicodeStrFunc.h"

#include <cstring>

namespace {
// Equal doubles must hash alike: +0.0 and -0.0 are equal, so both are hashed as +0.0.
quint64 Bits(double v)
{
    const double normalised = v == 0.0 ? 0.0 : v;
    quint64 bits = 0;
    std::memcpy(&bits, &normalised, sizeof bits);
    return bits;
}

// A well-mixed hash of a place: coordinates in whole metres have all-zero low mantissa bits,
// so every bit of both is spread over the low bits that choose the slot.
size_t PlaceHash(double x, double y)
{
    return static_cast<size_t>(MixBits(Bits(x) ^ (Bits(y) * 0x9E3779B97F4A7C15ull)));
}
} // namespace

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
        const QStringList halfWidthEntry{ToHalfWidth(entry_)};
        for (const CSyobunjoSource::SiteLine &line : source.SiteLines()) {
            if (!ContainsHalfWidthForms(line.halfWidthCostItem, halfWidthEntry))
                continue;
            qint32 fee = 0;
            if (!source.Fee(line, fee))
                continue; // reported by the source; the other sites still load
            auto site = std::make_unique<CSyobunjoData>(line.siteCode, line.costItemText,
                                                        line.name, fee, line.unit, line.source);
            if (!source.Coordinates(site->SiteCode, site->X, site->Y))
                withoutCoordinates_.append(site->SiteCode);
            sites_.push_back(std::move(site));
        }
    }
    // Without a cost-item line the list stays empty, without a message.
    BuildIndex();
    First();
}

size_t CSyobunjoList::SlotOf(double x, double y) const
{
    // The slot where (x, y) is or would be; coordinates are never NaN (the reader refuses it).
    const size_t mask = slots_.size() - 1;
    size_t slot = PlaceHash(x, y) & mask;
    while (slots_[slot].site != kEmpty && !(slots_[slot].x == x && slots_[slot].y == y))
        slot = (slot + 1) & mask;
    return slot;
}

void CSyobunjoList::BuildIndex()
{
    size_t size = 16;
    while (size < 2 * sites_.size())
        size *= 2;
    slots_.assign(size, Slot());
    for (size_t i = 0; i < sites_.size(); ++i) {
        Slot &slot = slots_[SlotOf(sites_[i]->X, sites_[i]->Y)];
        if (slot.site == kEmpty) // the first site at a place keeps it
            slot = Slot{sites_[i]->X, sites_[i]->Y, i};
    }
}

void CSyobunjoList::PrefetchCoordinates(double x, double y) const
{
    __builtin_prefetch(&slots_[PlaceHash(x, y) & (slots_.size() - 1)]);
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
    const Slot &slot = slots_[SlotOf(x, y)];
    if (slot.site == kEmpty) {
        cursor_ = sites_.size();
        return nullptr;
    }
    cursor_ = slot.site;
    return sites_[cursor_].get();
}
