#pragma once

#include "calc/COutputDataManager.h"
#include "cli/CliOptions.h"

#include <QString>

#include <cstdio>
#include <functional>

class BatchPricing;
class JobsFile;

struct BatchRunSettings {
    OutputFormat format = OutputFormat::Csv;
    bool best = false;
    SortMode order = SortMode::ByAmount;
    int threads = 1;       // pricing threads; 1 prices on the calling thread
    QString noSiteMessage; // reported for a job site without a site in reach
};

// Where the messages of a batch go: report gets each message of the tool (a skipped line, a
// job site without a site in reach) in the order of the file; stop is asked after each job
// site's pricing and ends the run when it answers true (--strict after a data report).
struct BatchReporting {
    std::function<void(const QString &)> report;
    std::function<bool()> stop;
};

enum class BatchEnd { AllJobs,
                      SomeSkipped,
                      Stopped };

// Prices every job of the file and writes the output (its head, each job's rows in the
// order of the file, and its end) to out, as ResultWriter would for one job after another.
// The jobs are read in blocks on the calling thread and priced by the threads; a block is
// written when it and every block before it are done, so the output stays in the order of
// the file and the memory stays that of a few blocks whatever the length of the batch.
// Sets written to whether the output was written whole. Throws what the pricing throws,
// after writing the jobs before the one that failed.
BatchEnd RunJobsBatch(JobsFile &jobs, const BatchPricing &pricing, const BatchRunSettings &settings, std::FILE *out,
                      const BatchReporting &reporting, bool &written);
