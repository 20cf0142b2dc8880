#include "cli/BatchRun.h"

#include "calc/BatchPricing.h"
#include "cli/BatchOutput.h"
#include "cli/JobsFile.h"
#include "platform/MessageService.h"

#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr size_t kJobsPerBlock = 1024;

struct Entry {
    JobsFile::Job job;
    bool ok = false;
    QString error;       // of a line that is not a job
    bool repeat = false; // the same job site as the job before it
    bool firstItem = false;
    // Filled by the pricing:
    size_t outEnd = 0;            // the job's output ends here in the block's
    QString message;              // a skipped line, or no site in reach
    std::vector<int> reportBands; // see BatchPricing::Job
};

struct Block {
    std::vector<Entry> entries = std::vector<Entry>(kJobsPerBlock);
    size_t count = 0;
    // Filled by the pricing:
    std::string out;
    std::exception_ptr failure;
    size_t failedAt = 0; // the entry whose pricing threw
    bool done = false;
};

// One pricing thread's working space.
struct Workspace {
    BatchPricing::Workspace pricing;
    BatchPricing::Job job;
    FloatTextMemo memo;
};

void Price(Block &block, const BatchPricing &pricing, const BatchOutput &output, const BatchRunSettings &settings,
           Workspace &work)
{
    block.out.clear();
    block.failure = nullptr;
    for (size_t i = 0; i < block.count; ++i) {
        Entry &entry = block.entries[i];
        entry.message.clear();
        entry.reportBands.clear();
        if (!entry.ok) {
            entry.message = entry.error + QStringLiteral("; job skipped");
            entry.outEnd = block.out.size();
            continue;
        }
        try {
            pricing.Price(entry.job.x, entry.job.y, entry.repeat, settings.order, settings.best, work.pricing, work.job);
            entry.reportBands = work.job.reportBands;
            if (work.job.listed == 0)
                entry.message =
                    QStringLiteral("job %1: ").arg(QString::fromStdString(entry.job.id)) + settings.noSiteMessage;
            output.AppendJob(entry.job.id, work.job, entry.firstItem, work.memo, block.out);
        } catch (...) {
            entry.reportBands = work.job.reportBands; // those before the failure
            block.failure = std::current_exception();
            block.failedAt = i;
            return; // the jobs before it stand
        }
        entry.outEnd = block.out.size();
    }
}

// The pricing threads: each takes the next block waiting, prices it and marks it done.
class PricingThreads {
public:
    PricingThreads(int count, const BatchPricing &pricing, const BatchOutput &output, const BatchRunSettings &settings)
    {
        for (int i = 0; i < count; ++i)
            threads_.emplace_back([this, &pricing, &output, &settings] {
                Workspace work;
                while (Block *block = Take()) {
                    Price(*block, pricing, output, settings, work);
                    Done(*block);
                }
            });
    }
    ~PricingThreads()
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        waiting_.notify_all();
        for (std::thread &thread : threads_)
            thread.join();
    }
    void Submit(Block &block)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            block.done = false;
            todo_.push_back(&block);
        }
        waiting_.notify_one();
    }
    void WaitFor(const Block &block)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        finished_.wait(lock, [&] { return block.done; });
    }
    bool IsDone(const Block &block)
    {
        const std::lock_guard<std::mutex> lock(mutex_);
        return block.done;
    }

private:
    Block *Take()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        waiting_.wait(lock, [this] { return stop_ || !todo_.empty(); });
        if (stop_)
            return nullptr;
        Block *block = todo_.front();
        todo_.pop_front();
        return block;
    }
    void Done(Block &block)
    {
        {
            const std::lock_guard<std::mutex> lock(mutex_);
            block.done = true;
        }
        finished_.notify_all();
    }

    std::mutex mutex_;
    std::condition_variable waiting_;  // for a block to price, or the end
    std::condition_variable finished_; // for a block priced
    std::deque<Block *> todo_;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

} // namespace

BatchEnd RunJobsBatch(JobsFile &jobs, const BatchPricing &pricing, const BatchRunSettings &settings, std::FILE *out,
                      const BatchReporting &reporting, bool &written)
{
    const BatchOutput output(pricing, settings.format);
    const auto write = [out](const char *bytes, size_t size) { std::fwrite(bytes, 1, size, out); };
    const std::string head = output.Begin();
    write(head.data(), head.size());

    bool allJobs = true;
    bool anyItem = false;
    bool havePrevious = false;
    double previousX = 0.0;
    double previousY = 0.0;
    // Reads the next block of jobs: false at the end of the file.
    const auto read = [&](Block &block) {
        block.count = 0;
        while (block.count < kJobsPerBlock) {
            Entry &entry = block.entries[block.count];
            if (!jobs.Next(entry.job, entry.ok, entry.error))
                break;
            ++block.count;
            if (!entry.ok) {
                allJobs = false;
                continue;
            }
            // The driver compares the job-site texts with the previous job site it priced.
            if (!entry.job.shortNumbers) {
                entry.job.x = BatchPricing::AsDriverReadsIt(entry.job.x);
                entry.job.y = BatchPricing::AsDriverReadsIt(entry.job.y);
            }
            entry.repeat = havePrevious && entry.job.x == previousX && entry.job.y == previousY;
            havePrevious = true;
            previousX = entry.job.x;
            previousY = entry.job.y;
            entry.firstItem = !anyItem;
            anyItem = true;
        }
        return block.count > 0;
    };
    // The band reports go where the driver's own would have gone, in the order it would
    // have made them: at the first job site whose pricing comes upon each band.
    MessageService &reportTo = MessageService::Instance();
    std::vector<bool> bandReported;
    const auto reportBands = [&](const std::vector<int> &bands) {
        for (const int band : bands) {
            if (bandReported.size() <= static_cast<size_t>(band))
                bandReported.resize(static_cast<size_t>(band) + 1, false);
            if (bandReported[static_cast<size_t>(band)])
                continue;
            bandReported[static_cast<size_t>(band)] = true;
            for (const BatchPricing::Report &r : pricing.BandReports(band))
                reportTo.Show(r.caption, r.text, r.icon, r.buttons);
        }
    };
    // Writes a priced block, job by job: false when a report stops the run (--strict).
    const auto writeBlock = [&](const Block &block) {
        size_t from = 0;
        for (size_t i = 0; i < block.count; ++i) {
            const Entry &entry = block.entries[i];
            if (block.failure && i == block.failedAt) {
                reportBands(entry.reportBands);
                std::rethrow_exception(block.failure);
            }
            if (entry.ok) {
                reportBands(entry.reportBands);
                if (reporting.stop())
                    return false;
            }
            if (!entry.message.isEmpty())
                reporting.report(entry.message);
            write(block.out.data() + from, entry.outEnd - from);
            from = entry.outEnd;
        }
        return true;
    };

    bool stopped = false;
    const int threads = settings.threads < 1 ? 1 : settings.threads;
    if (threads == 1) {
        Block block;
        Workspace work;
        while (!stopped && read(block)) {
            Price(block, pricing, output, settings, work);
            stopped = !writeBlock(block);
        }
    } else {
        // A few blocks per thread in flight: enough to keep every thread busy while the
        // oldest is written, few enough to keep the memory flat.
        const size_t inFlightAtMost = static_cast<size_t>(threads) * 3;
        std::vector<std::unique_ptr<Block>> spare;
        std::deque<std::unique_ptr<Block>> inFlight;
        PricingThreads pool(threads, pricing, output, settings); // joined before the blocks go
        const auto writeOldest = [&] {
            pool.WaitFor(*inFlight.front());
            stopped = !writeBlock(*inFlight.front());
            spare.push_back(std::move(inFlight.front()));
            inFlight.pop_front();
        };
        while (!stopped) {
            std::unique_ptr<Block> block;
            if (spare.empty()) {
                block = std::make_unique<Block>();
            } else {
                block = std::move(spare.back());
                spare.pop_back();
            }
            if (!read(*block))
                break;
            pool.Submit(*block);
            inFlight.push_back(std::move(block));
            while (!stopped && !inFlight.empty() && (inFlight.size() >= inFlightAtMost || pool.IsDone(*inFlight.front())))
                writeOldest();
        }
        while (!stopped && !inFlight.empty())
            writeOldest();
    }

    if (settings.format == OutputFormat::Json)
        write(anyItem ? "\n]\n" : "]\n", anyItem ? 3 : 2);
    // A write that failed on the way (a full disk, a closed pipe) leaves the stream's error
    // set; the flush is the last write and is checked like the others.
    const bool flushed = std::fflush(out) == 0;
    written = flushed && !std::ferror(out);
    if (stopped)
        return BatchEnd::Stopped;
    return allJobs ? BatchEnd::AllJobs : BatchEnd::SomeSkipped;
}
