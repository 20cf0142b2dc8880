#include "calc/BatchPricing.h"

#include "calc/CDisplayCalcResultData.h"
#include "calc/CompassDirection.h"
#include "calc/Rounding.h"
#include "calc/SiteScreening.h"
#include "datastore/CSekouPackageData.h"
#include "datastore/CSyobunjoList.h"
#include "platform/Conversions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <utility>

namespace {

// Keeps the reports shown while it lives, each for the band named last; a report outside
// any band goes on to the service before it.
class ReportRecorder : public MessageService {
public:
    explicit ReportRecorder(std::vector<std::vector<BatchPricing::Report>> &byBand)
        : byBand_(byBand), previous_(MessageService::Install(this))
    {
    }
    ~ReportRecorder() override { MessageService::Install(previous_); }
    ReportRecorder(const ReportRecorder &) = delete;
    ReportRecorder &operator=(const ReportRecorder &) = delete;

    void ReportsTo(int band) { band_ = band; }
    MessageAnswer Show(const QString &caption, const QString &text, MessageIcon icon, MessageButtons buttons) override
    {
        if (band_ < 0 || static_cast<size_t>(band_) >= byBand_.size()) {
            MessageService::Install(previous_);
            const MessageAnswer answer = MessageService::Instance().Show(caption, text, icon, buttons);
            MessageService::Install(this);
            return answer;
        }
        byBand_[static_cast<size_t>(band_)].push_back(BatchPricing::Report{caption, text, icon, buttons});
        return buttons == MessageButtons::Ok ? MessageAnswer::Ok : MessageAnswer::No;
    }

private:
    std::vector<std::vector<BatchPricing::Report>> &byBand_;
    MessageService *previous_;
    int band_ = -1;
};

// Prices each package band once, through the largest distance it takes within the reach:
// past every earlier band's upper limit, up to its own (any, when its limit is not a
// number). A band that no distance reaches is never priced, by the driver either.
void PriceEveryBand(COutputDataManager &driver, ReportRecorder &recorder)
{
    const CSekouPackageData &package = driver.PackageTable();
    const QStringList &uppers = package.GetBandUpperBounds();
    double reached = -1.0; // km: every distance up to here falls in an earlier band
    for (int band = 0; band < static_cast<int>(uppers.size()); ++band) {
        double upper = 0.0;
        const bool numeric = TryTextToDouble(uppers[band], upper);
        const double d = numeric ? std::min(upper, kHaulReachKm) : kHaulReachKm;
        if (d >= 0 && d > reached && package.FindBand(d) == band) {
            recorder.ReportsTo(band);
            CDisplayCalcResultData row;
            row.SetStraightDistance(d);
            row.UpdateConfirmedDistance();
            try {
                driver.PriceRow(row); // reports the band, once
            } catch (...) {
                // thrown again by the distances that list it
            }
        }
        if (!numeric)
            break; // no later band is reached
        reached = std::max(reached, upper);
    }
}

} // namespace

BatchPricing::BatchPricing(COutputDataManager &driver)
    : driver_(driver)
{
    if (CSyobunjoList *list = driver.CurrentSiteList()) {
        for (list->First(); !list->IsEnd(); list->Next()) {
            const CSyobunjoData *site = list->Current();
            sites_.push_back(Site{site->GetX(), site->GetY(), site->GetDisposalFee(), site->GetDisposalFee(), site});
        }
        for (Site &site : sites_) {
            // What a re-pricing run finds for a row of this site (the first site there).
            if (const CSyobunjoData *first = list->FindByCoordinates(site.x, site.y))
                site.keptFee = first->GetDisposalFee();
            placesWithOtherFees_ = placesWithOtherFees_ || site.keptFee != site.fee;
        }
        list->First();
    }
    ReportRecorder recorder(bandReports_);
    if (driver.Method() == kPackageMethod) {
        bandReports_.resize(static_cast<size_t>(driver.PackageTable().GetBandUpperBounds().size()));
        PriceEveryBand(driver, recorder);
    }
    // Every distance the screening lists is a whole number of tenths (but for the
    // near-integer rule), formed as the rounding forms it.
    prices_.resize(kTenthsInReach);
    for (int k = 0; k < kTenthsInReach; ++k) {
        DistancePrice &price = prices_[static_cast<size_t>(k)];
        price.km = static_cast<double>(ScaleByPowerOfTen(static_cast<long double>(k), -1));
        price.band = BandOf(price.km);
        recorder.ReportsTo(price.band);
        CDisplayCalcResultData row;
        row.SetStraightDistance(price.km);
        row.UpdateConfirmedDistance();
        try {
            driver_.PriceRow(row);
            price.cost = row.GetHaulCost();
            price.text = row.GetChangeDistanceText();
        } catch (...) {
            price.error = std::current_exception(); // thrown by the job sites that list it
        }
    }
    for (const std::vector<Report> &reports : bandReports_)
        anyReports_ = anyReports_ || !reports.empty();
}

int BatchPricing::BandOf(double km) const
{
    return driver_.Method() == kPackageMethod ? driver_.PackageTable().FindBand(km) : -1;
}

const std::vector<BatchPricing::Report> &BatchPricing::BandReports(int band) const
{
    static const std::vector<Report> none;
    return band >= 0 && static_cast<size_t>(band) < bandReports_.size() ? bandReports_[static_cast<size_t>(band)] : none;
}

double BatchPricing::AsDriverReadsIt(double coordinate)
{
    // The shortest text that reads back as the same double: with at most 15 significant
    // digits, the general float text (the nearest 15-digit decimal) is that text padded,
    // since a double lies within 2^-53 (relative) of it, far inside half a unit of the 15th
    // digit; so it reads back unchanged. Otherwise no 15-digit text reads back as this
    // double, and the text is formed and read as the driver does.
    char text[32];
    const auto [end, ec] = std::to_chars(text, text + sizeof text, coordinate);
    if (ec == std::errc() && std::isnormal(coordinate)) {
        int digits = 0;
        bool leading = true;
        for (const char *p = text; p != end && *p != 'e'; ++p) {
            if (*p < '0' || *p > '9')
                continue;
            leading = leading && *p == '0';
            if (!leading)
                ++digits;
        }
        if (digits <= 15)
            return coordinate;
    }
    return TextToDouble(FloatToText(coordinate));
}

void BatchPricing::NoteReports(int band, Job &job) const
{
    if (!anyReports_ || BandReports(band).empty())
        return;
    for (const int noted : job.reportBands)
        if (noted == band)
            return;
    job.reportBands.push_back(band);
}

void BatchPricing::PriceAlone(Row &row, Job &job) const
{
    CDisplayCalcResultData priced;
    priced.SetStraightDistance(row.km);
    priced.UpdateConfirmedDistance();
    {
        const std::lock_guard<std::mutex> lock(driverLock_);
        driver_.PriceRow(priced); // every band was priced before: nothing left to report
    }
    row.tenths = -1;
    row.band = BandOf(row.km);
    row.haulCost = priced.GetHaulCost();
    row.oddText = static_cast<int>(job.oddTexts.size());
    job.oddTexts.push_back(priced.GetChangeDistanceText());
}

void BatchPricing::Order(std::vector<Row> &rows, SortMode order, Workspace &work) const
{
    using List = CDisplayCalcResultList;
    std::vector<List::SortKey> &keys = work.keys;
    std::vector<Row> &ordered = work.ordered;
    keys.clear();
    for (size_t i = 0; i < rows.size(); ++i)
        keys.push_back({rows[i].total, List::DistanceKey(rows[i].km), i});
    const size_t priced = List::OrderByAmount(keys);
    ordered.clear();
    for (size_t i = 0; i < keys.size(); ++i) {
        ordered.push_back(std::move(rows[keys[i].position]));
        ordered.back().rank = i < priced ? static_cast<qint32>(i + 1) : 0;
    }
    rows.clear();
    if (order == SortMode::ByDistance) {
        keys.clear();
        for (size_t i = 0; i < ordered.size(); ++i)
            keys.push_back({0, List::DistanceKey(ordered[i].km), i});
        List::OrderByDistance(keys);
        for (const List::SortKey &key : keys)
            rows.push_back(std::move(ordered[key.position]));
    } else {
        rows.swap(ordered);
    }
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i].rowNumber = static_cast<int>(i + 1);
}

void BatchPricing::Price(double x, double y, bool repeat, SortMode order, bool best, Workspace &work, Job &job) const
{
    std::vector<Row> &rows = work.rows;
    rows.clear();
    job.reportBands.clear();
    job.oddTexts.clear();
    for (size_t i = 0; i < sites_.size(); ++i) {
        const Site &site = sites_[i];
        const double deltaX = x - site.x;
        const double deltaY = y - site.y;
        double km = 0.0;
        if (!SiteScreening::Listed(deltaX, deltaY, km))
            continue;
        Row &row = rows.emplace_back();
        row.site = static_cast<int>(i);
        row.km = km;
        row.compassPoint = CompassPoint(deltaX, deltaY);
        row.fee = site.fee;
        const int tenths = static_cast<int>(km * 10 + 0.5);
        if (tenths < kTenthsInReach && prices_[static_cast<size_t>(tenths)].km == km) {
            const DistancePrice &price = prices_[static_cast<size_t>(tenths)];
            row.tenths = tenths;
            row.band = price.band;
            row.haulCost = price.cost;
            if (price.error) {
                NoteReports(row.band, job);
                std::rethrow_exception(price.error);
            }
        } else {
            PriceAlone(row, job);
        }
        NoteReports(row.band, job);
        row.total = COutputDataManager::RowTotal(row.haulCost, row.fee);
    }
    job.listed = static_cast<int>(rows.size());
    job.rows.clear();
    const bool keptFees = repeat && placesWithOtherFees_;
    if (best && !keptFees) {
        // The row ranked 1: the first of the cheapest, and of those the nearest.
        using List = CDisplayCalcResultList;
        const Row *first = nullptr;
        for (const Row &row : rows) {
            if (row.total == 0)
                continue;
            if (!first || row.total < first->total || (row.total == first->total && List::DistanceKey(row.km) < List::DistanceKey(first->km)))
                first = &row;
        }
        if (!first)
            return;
        Row &shown = job.rows.emplace_back(*first);
        shown.rank = 1;
        shown.rowNumber = 1;
        if (order == SortMode::ByDistance) // after every row nearer than it
            for (const Row &row : rows)
                if (List::DistanceKey(row.km) < List::DistanceKey(first->km))
                    ++shown.rowNumber;
        return;
    }
    Order(rows, order, work);
    if (keptFees) {
        // The driver's re-pricing run: each row takes the fee of the first site at its place
        // and the rows are ordered again from the order shown before.
        for (Row &row : rows) {
            row.rank = 0;
            row.fee = sites_[static_cast<size_t>(row.site)].keptFee;
            row.total = COutputDataManager::RowTotal(row.haulCost, row.fee);
        }
        Order(rows, order, work);
    }
    for (Row &row : rows) {
        if (best && row.rank != 1)
            continue;
        job.rows.push_back(std::move(row));
        if (best)
            break;
    }
}

CDisplayCalcResultData BatchPricing::RowData(const Job &job, const Row &r) const
{
    const Site &site = sites_[static_cast<size_t>(r.site)];
    CDisplayCalcResultData row;
    row.SetSite(site.data);
    row.SetStraightDistance(r.km);
    row.UpdateConfirmedDistance();
    row.SetCompassPoint(r.compassPoint);
    row.SetDisposalFee(r.fee);
    row.UpdateConfirmedDisposalFee();
    row.SetHaulCost(r.haulCost);
    row.SetChangeDistanceText(r.tenths >= 0 ? ChangeText(r.tenths) : job.oddTexts[static_cast<size_t>(r.oddText)]);
    row.SetTotal(r.total);
    row.SetRank(r.rank);
    row.SetSiteX(site.x);
    row.SetSiteY(site.y);
    return row;
}
