// The floor for batch pricing: only the screening of every job site x disposal site pair
// (straight-line distance, rounding to 0.1 km, the 60 km test, the direction angle of the
// pairs within reach), with no pricing, no rows and no text. It loads the reference data as
// rabineku-calc does, so that the two whole processes compare like with like, and reads the
// same jobs file (id,x,y). scripts/bench-cli runs it beside rabineku-calc.
//
//   bare_screening APP_DIR JOBS_FILE [COST_ITEM]
#include "calc/COutputDataManager.h"
#include "datastore/CSyobunjoList.h"
#include "datastore/HaulTypes.h"
#include "estimate/StartupLoader.h"
#include "platform/AppFolder.h"

#include <QString>

#include <ctime>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char **argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: bare_screening APP_DIR JOBS_FILE [COST_ITEM]\n");
        return 2;
    }
    const std::clock_t start = std::clock(); // processor time: the machine is shared
    SetAppFolder(QString::fromLocal8Bit(argv[1]));
    ReferenceData data;
    LoadReferenceData(data);
    const int costItem = argc > 3 ? std::atoi(argv[3]) : 0;
    CSyobunjoList *list = data.driver ? data.driver->SiteList(costItem) : nullptr;
    if (!list) {
        std::fprintf(stderr, "bare_screening: no site list %d\n", costItem);
        return 1;
    }
    std::vector<double> siteX;
    std::vector<double> siteY;
    for (list->First(); !list->IsEnd(); list->Next()) {
        siteX.push_back(list->Current()->GetX());
        siteY.push_back(list->Current()->GetY());
    }
    const std::clock_t loaded = std::clock();

    std::FILE *jobs = std::fopen(argv[2], "r");
    if (!jobs) {
        std::perror(argv[2]);
        return 1;
    }
    char line[256];
    long pairs = 0;
    long listed = 0;
    double sum = 0; // printed, so that nothing is optimised away
    while (std::fgets(line, sizeof line, jobs)) {
        const char *comma = std::strchr(line, ',');
        if (!comma)
            continue;
        char *end = nullptr;
        const double x = std::strtod(comma + 1, &end);
        if (end == comma + 1 || *end != ',')
            continue; // the header
        const double y = std::strtod(end + 1, nullptr);
        for (size_t i = 0; i < siteX.size(); ++i) {
            ++pairs;
            const double dx = x - siteX[i];
            const double dy = y - siteY[i];
            const double d = std::round(std::sqrt(dx * dx + dy * dy) * 0.001 * 10) / 10;
            if (d > kHaulReachKm)
                continue;
            ++listed;
            sum += d + std::atan2(dx, dy) * (180 / 3.141592653589793);
        }
    }
    std::fclose(jobs);
    const std::clock_t done = std::clock();
    const auto ms = [](std::clock_t t) { return 1000.0 * static_cast<double>(t) / CLOCKS_PER_SEC; };
    std::printf("pairs %ld, within reach %ld, checksum %.6f\n", pairs, listed, sum);
    std::fprintf(stderr, "bare_screening: processor time: load %.1f ms, screening %.1f ms\n", ms(loaded - start),
                 ms(done - loaded));
    return 0;
}
