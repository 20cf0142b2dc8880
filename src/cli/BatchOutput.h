#pragma once

#include "calc/BatchPricing.h"
#include "cli/CliOptions.h"
#include "estimate/ResultCells.h"

#include <string>
#include <string_view>
#include <vector>

// The batch output of ResultWriter, byte for byte, formed into a buffer by any thread: the
// CSV lines of a job's rows, or its JSON item. For CSV the texts that repeat (each site's
// name, unit, source and coordinates, each distance and its change-distance text, the
// compass names) are formed once, as the results table's cells through CsvField, and a line
// is put together from them and the few whole numbers of the row.
class BatchOutput {
public:
    BatchOutput(const BatchPricing &pricing, OutputFormat format);

    // The head of the output (the CSV header line, or the JSON opening bracket).
    std::string Begin() const;
    // Appends the job's rows. firstItem: the first job of the output (JSON separates the
    // items that follow it). memo: the thread's float texts.
    void AppendJob(std::string_view jobId, const BatchPricing::Job &job, bool firstItem, FloatTextMemo &memo,
                   std::string &out) const;

private:
    void AppendCsvRow(std::string_view jobId, const BatchPricing::Job &job, const BatchPricing::Row &row,
                      std::string &out) const;
    void AppendJsonItem(std::string_view jobId, const BatchPricing::Job &job, bool firstItem, FloatTextMemo &memo,
                        std::string &out) const;

    struct SiteFields {
        std::string name, unit, source, x, y; // CSV fields, UTF-8
    };
    const BatchPricing &pricing_;
    OutputFormat format_;
    std::vector<SiteFields> sites_;
    std::vector<std::string> distances_;   // by tenths of a km
    std::vector<std::string> changeTexts_; // by tenths of a km
    std::vector<std::string> compass_;     // by compass point
    std::string noHaulDistance_;           // the haul distance of a row without one (0 km)
    std::string noCompassPoint_;
};
