#pragma once

#include "calc/CDisplayCalcResultList.h"
#include "calc/COutputDataManager.h"
#include "platform/MessageService.h"

#include <QString>
#include <QtGlobal>

#include <exception>
#include <mutex>
#include <vector>

class CSyobunjoData;

// Prices many job sites under one set of conditions, from any number of threads at once,
// with the rows, ranks and order the driver's run gives each job site.
//
// Made from the driver once its conditions are set, it copies the chosen site list and
// prices every distance the screening can list (0.0 to 60.0 km in tenths) through the
// driver's own PriceRow; a job site then costs the screening of each site and a table
// look-up. A distance that is not a whole number of tenths (the rounding's near-integer
// rule) is priced through the driver, one thread at a time. The driver must not be used
// otherwise while a BatchPricing made from it is in use.
//
// Consecutive job sites with the same coordinates: the driver keeps the listed rows and
// re-prices them, taking each row's fee from the first site at the row's place. That differs
// from a fresh listing only where two sites of the list share a place with different fees;
// there a repeated job site is priced as the driver would re-price it.
class BatchPricing {
public:
    // One listed site of a job site: what the driver's result row holds, without its texts.
    struct Row {
        int site = 0;         // index into Sites()
        double km = 0.0;      // straight-line distance = confirmed distance, km
        int tenths = -1;      // km as an index into the price table; -1: priced alone
        int compassPoint = 0; // of the site seen from the job site
        qint32 fee = 0;       // disposal fee = confirmed disposal fee, yen per unit
        qint32 haulCost = 0;  // yen per unit
        qint32 total = 0;     // yen per unit; 0 = no total
        qint32 rank = 0;      // 0 = not ranked
        int rowNumber = 0;    // 1-based place in the display order
        int oddText = -1;     // when tenths is -1: the change-distance text in Job::oddTexts
        int band = -1;        // the package band priced (for its reports), -1: none
    };
    // The rows of one job site in display order (only the row ranked 1 with best), and how
    // many sites were listed.
    struct Job {
        std::vector<Row> rows;
        int listed = 0;
        // The bands with reports (BandReports) that this job site's pricing came upon, in
        // the order the driver prices them; filled also when the pricing throws.
        std::vector<int> reportBands;
        std::vector<QString> oddTexts; // change-distance texts of the rows priced alone
    };
    // A report of the data, as the message service would have shown it.
    struct Report {
        QString caption;
        QString text;
        MessageIcon icon = MessageIcon::Warning;
        MessageButtons buttons = MessageButtons::Ok;
    };
    // Working space of one thread, kept between job sites.
    struct Workspace {
        std::vector<Row> rows;
        std::vector<CDisplayCalcResultList::SortKey> keys;
        std::vector<Row> ordered;
    };
    struct Site {
        double x = 0.0; // metres
        double y = 0.0;
        qint32 fee = 0;     // yen per unit
        qint32 keptFee = 0; // the fee of the first site at this place (a re-pricing run's)
        const CSyobunjoData *data = nullptr;
    };

    static constexpr int kTenthsInReach = static_cast<int>(kHaulReachKm * 10) + 1; // 0.0 to 60.0 km

    explicit BatchPricing(COutputDataManager &driver);

    // A job-site coordinate (metres) as the driver measures with it: written as its general
    // float text and read back (15 significant digits).
    static double AsDriverReadsIt(double coordinate);

    const std::vector<Site> &Sites() const { return sites_; }
    // The distance of an index into the price table (km, as the rounding gives it), and the
    // change-distance text there.
    double KmOfTenths(int tenths) const { return prices_[static_cast<size_t>(tenths)].km; }
    const QString &ChangeText(int tenths) const { return prices_[static_cast<size_t>(tenths)].text; }
    // A row of a job as the driver would hold it, for output that forms its cells from one.
    CDisplayCalcResultData RowData(const Job &job, const Row &row) const;
    // What the driver reports (once) on first pricing a distance in a package band: a band
    // row it cannot use. The driver reports it while it prices the first job site that lists
    // such a distance; here every band is priced at once, the reports are kept, and the
    // caller shows them at that job site (Job::reportBands).
    const std::vector<Report> &BandReports(int band) const;

    // Prices job site (x, y), metres, as the driver reads them back (AsDriverReadsIt). repeat: the previous job site of the batch had the same
    // coordinates (the driver would keep its rows). With best only the row ranked 1 is
    // given, with its row number in the order chosen. Throws what the driver's pricing throws,
    // at the first listed site whose pricing fails.
    void Price(double x, double y, bool repeat, SortMode order, bool best, Workspace &work, Job &job) const;

private:
    struct DistancePrice {
        double km = 0.0;
        qint32 cost = 0;
        QString text;
        std::exception_ptr error; // the pricing of this distance failed so
        int band = -1;
    };
    int BandOf(double km) const;
    void NoteReports(int band, Job &job) const;
    void PriceAlone(Row &row, Job &job) const;
    void Order(std::vector<Row> &rows, SortMode order, Workspace &work) const;

    COutputDataManager &driver_;
    mutable std::mutex driverLock_; // the driver's pricing is not to be run by two threads
    std::vector<Site> sites_;
    std::vector<DistancePrice> prices_; // by tenths of a km
    bool placesWithOtherFees_ = false;
    std::vector<std::vector<Report>> bandReports_; // by package band
    bool anyReports_ = false;
};
