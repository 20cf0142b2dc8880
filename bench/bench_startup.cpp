// Start-up loading: the whole sequence (decode, driver with every table, district list,
// initial district, delete) over the shipped data and over synthetic sets of growing size,
// and its steps one by one, so that a step growing faster than the number of sites shows in
// the fitted complexity.
#include "SyntheticData.h"
#include "TestFiles.h"

#include "calc/COutputDataManager.h"
#include "estimate/ChoiceTarget.h"
#include "estimate/RowSources.h"
#include "estimate/StartupLoader.h"
#include "datastore/CEnDecryption.h"
#include "datastore/CIni.h"
#include "datastore/IniReader.h"
#include "platform/AppFolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <memory>
#include <stdexcept>

namespace {

// A copy of the shipped runtime folder, so that the benchmark decodes into a folder of its own.
QString ShippedCopy()
{
    static QTemporaryDir dir;
    static const QString path = [] {
        const QString from = QStringLiteral(RABINEKU_DEFAULT_APP_DIR);
        for (const QString &sub : {QStringLiteral("dat"), QStringLiteral("EncodeResult")}) {
            QDir(dir.path()).mkpath(sub);
            QDirIterator files(from + QLatin1Char('/') + sub, QDir::Files);
            while (files.hasNext()) {
                files.next();
                if (!files.fileName().startsWith(QLatin1Char('.')))
                    QFile::copy(files.filePath(), dir.filePath(sub + QLatin1Char('/') + files.fileName()));
            }
        }
        return dir.path();
    }();
    return path;
}

// A synthetic runtime folder of sites sites and packages package blocks, written once.
QString Synthetic(int sites, int packages)
{
    static std::map<std::pair<int, int>, std::unique_ptr<QTemporaryDir>> folders;
    auto &dir = folders[{sites, packages}];
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        const QString error = WriteSyntheticRuntime(dir->path(), SyntheticSize{sites, packages});
        if (!error.isEmpty())
            throw std::runtime_error(error.toStdString());
    }
    return dir->path();
}

void Load(benchmark::State &state, const QString &folder)
{
    SetAppFolder(folder);
    for (auto _ : state) {
        ReferenceData data;
        LoadReferenceData(data);
        benchmark::DoNotOptimize(data.driver.get());
    }
}

void BM_LoadShipped(benchmark::State &state)
{
    Load(state, ShippedCopy());
}
BENCHMARK(BM_LoadShipped)->Unit(benchmark::kMillisecond);

void BM_LoadSynthetic(benchmark::State &state)
{
    Load(state, Synthetic(static_cast<int>(state.range(0)), 44));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadSynthetic)->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity();

// Step 1 and 5: decoding the nine tables into plain files and deleting them again.
void BM_StepDecodeAndDelete(benchmark::State &state)
{
    SetAppFolder(Synthetic(static_cast<int>(state.range(0)), 44));
    for (auto _ : state) {
        CEnDecryption decoder;
        decoder.DecodeAll();
        decoder.DeleteDecodedFiles();
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StepDecodeAndDelete)->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity();

// Step 2: the driver reading every decoded table (the three site lists among them).
void BM_StepDriver(benchmark::State &state)
{
    SetAppFolder(Synthetic(static_cast<int>(state.range(0)), 44));
    CEnDecryption decoder;
    decoder.DecodeAll();
    for (auto _ : state) {
        COutputDataManager driver;
        benchmark::DoNotOptimize(&driver);
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_StepDriver)->Arg(3000)->Arg(10000)->Arg(30000)->Unit(benchmark::kMillisecond)->Complexity();

// The package table grows with the number of package blocks, not of sites.
void BM_LoadByPackages(benchmark::State &state)
{
    Load(state, Synthetic(3000, static_cast<int>(state.range(0))));
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_LoadByPackages)->Arg(100)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Complexity();

// A choice-list file of megabytes megabytes (UTF-8 with mark): one section of numbered key
// lines, read through the reader every row-source list uses. Reading must stay linear in
// the size of the file, keys looked up by name included.
void BM_ReadLargeRowSource(benchmark::State &state)
{
    static std::map<int64_t, std::unique_ptr<QTemporaryDir>> folders;
    auto &dir = folders[state.range(0)];
    const int64_t bytes = state.range(0) * 1024 * 1024;
    if (!dir) {
        dir = std::make_unique<QTemporaryDir>();
        QString text = QStringLiteral("[鉄筋ｺﾝｸﾘｰﾄ殻]\r\n");
        for (int key = 0; text.size() * 2 < bytes; ++key)
            text += QStringLiteral("%1=ﾀﾞﾝﾌﾟﾄﾗｯｸ運搬 %1\r\n").arg(key);
        WriteUtf8Ini(dir->filePath(QStringLiteral("SPSyubetsu_RowSource.ini")), text);
    }
    const CIni ini(dir->filePath(QStringLiteral("SPSyubetsu_RowSource.ini")));
    for (auto _ : state) {
        QStringList values;
        ini.ReadValues(QStringLiteral("鉄筋ｺﾝｸﾘｰﾄ殻"), values);
        benchmark::DoNotOptimize(values.size());
    }
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadLargeRowSource)->Arg(1)->Arg(4)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->Complexity();

// Memory of the process in MB: resident now (/proc/self/statm), and the peak so far
// (getrusage), which is the whole process's: run one case per process to read it alone,
// e.g. --benchmark_filter='BM_ReadManySmallSections/40$'.
double ResidentMB()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0.0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    const double pages = fields.value(1).toDouble();
    return pages * static_cast<double>(::sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakResidentMB()
{
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// An INI file (UTF-8 with mark) of about megabytes megabytes made only of small sections,
// a header and one key line each ("[s123]", "k=v"): some 2.5 million sections in 40 MB.
QString ManySmallSectionsFile(int64_t megabytes)
{
    static std::map<int64_t, std::unique_ptr<QTemporaryDir>> folders;
    auto &dir = folders[megabytes];
    const QString path = dir ? dir->filePath(QStringLiteral("many.ini")) : QString();
    if (dir)
        return path;
    dir = std::make_unique<QTemporaryDir>();
    const int64_t bytes = megabytes * 1024 * 1024;
    QByteArray text("\xEF\xBB\xBF");
    text.reserve(bytes + 64);
    for (int n = 0; text.size() < bytes; ++n)
        text += "[s" + QByteArray::number(n) + "]\r\nk=v\r\n";
    WriteBytes(dir->filePath(QStringLiteral("many.ini")), text);
    return dir->filePath(QStringLiteral("many.ini"));
}

void ReportMemory(benchmark::State &state, double heldMB)
{
    state.counters["held_MB"] = heldMB;
    state.counters["peak_rss_MB"] = PeakResidentMB();
}

// Reading an INI file of many small sections: time and memory linear in the size of the file
// (goal for 40 MB: at most 2 s and 400 MB). held_MB is what the reader keeps while alive.
void BM_ReadManySmallSections(benchmark::State &state)
{
    const QString path = ManySmallSectionsFile(state.range(0));
    double held = 0.0;
    for (auto _ : state) {
        const double before = ResidentMB();
        const IniReader ini(path);
        benchmark::DoNotOptimize(ini.ReadString(QStringLiteral("s12345"), QStringLiteral("K"), QString()));
        held = std::max(held, ResidentMB() - before);
    }
    ReportMemory(state, held);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadManySmallSections)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->Complexity();

// The floor of any reader of the same file: its bytes read and decoded into one text.
void BM_ReadManySmallSectionsFloor(benchmark::State &state)
{
    const QString path = ManySmallSectionsFile(state.range(0));
    double held = 0.0;
    for (auto _ : state) {
        const double before = ResidentMB();
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QString text = DecodeIniBytes(file.readAll());
        benchmark::DoNotOptimize(text.size());
        held = std::max(held, ResidentMB() - before);
    }
    ReportMemory(state, held);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadManySmallSectionsFloor)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->Complexity();

// A data folder whose file name is the shipped one padded at its end with sections to about
// megabytes megabytes: each section a header and the lines of one list, as the shipped
// sections have them (key lines for the choice lists, bare numbers for the quantities).
QString PaddedDataFolder(const QString &name, int64_t megabytes)
{
    static std::map<std::pair<QString, int64_t>, std::unique_ptr<QTemporaryDir>> folders;
    auto &dir = folders[{name, megabytes}];
    if (dir)
        return dir->path();
    dir = std::make_unique<QTemporaryDir>();
    QDir(dir->path()).mkpath(QStringLiteral("dat"));
    QFile shipped(ShippedCopy() + QStringLiteral("/dat/") + name);
    if (!shipped.open(QIODevice::ReadOnly))
        throw std::runtime_error("no shipped " + name.toStdString());
    QByteArray text = shipped.readAll();
    const int64_t bytes = megabytes * 1024 * 1024;
    const bool keyLines = name != QLatin1String("DTTankaSuryo.ini");
    text.reserve(bytes + 256);
    for (int n = 0; text.size() < bytes; ++n) {
        text += "\r\n[pad " + QByteArray::number(n) + "]\r\n";
        text += keyLines ? QByteArray("1=\xEF\xBD\xBA\xEF\xBE\x9D\xEF\xBD\xB8\xEF\xBE\x98\xEF\xBD\xB0\xEF\xBE\x84 "
                                      "\xE3\x81\xA8\xE3\x82\x8A\xE3\x81\x93\xE3\x82\x8F\xE3\x81\x97\r\n2=x\r\n")
                         : QByteArray("1\r\n56\r\n1.13\r\n7.2\r\n");
    }
    WriteBytes(dir->filePath(QStringLiteral("dat/") + name), text);
    return dir->path();
}

// The debris-work lists as the condition panel and rabineku-calc read them, from a choice-list
// file padded with sections: time and memory linear in its size (goal for 40 MB: at most 2 s
// and 400 MB). Run one size per process to read its peak memory alone.
void BM_ReadPaddedDebrisLists(benchmark::State &state)
{
    SetAppFolder(PaddedDataFolder(QStringLiteral("SPGaraHassei_RowSource.ini"), state.range(0)));
    for (auto _ : state) {
        PlainChoiceList target;
        const CSPGaraHasseiComboBox lists(target);
        benchmark::DoNotOptimize(lists.List(2).size());
    }
    ReportMemory(state, 0.0);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadPaddedDebrisLists)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->Complexity();

// The quantities of one labour-productivity unit price, read afresh at every price, from a
// quantity file padded with sections (goal as above).
void BM_ReadPaddedQuantities(benchmark::State &state)
{
    const QString folder = PaddedDataFolder(QStringLiteral("DTTankaSuryo.ini"), state.range(0));
    for (auto _ : state) {
        const IniReader ini(folder + QStringLiteral("/dat/DTTankaSuryo.ini"));
        benchmark::DoNotOptimize(ini.ReadSectionLines(QStringLiteral("ﾀﾞﾝﾌﾟﾄﾗｯｸ10t数量")).size());
    }
    ReportMemory(state, 0.0);
    state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_ReadPaddedQuantities)->Arg(5)->Arg(10)->Arg(20)->Arg(40)->Unit(benchmark::kMillisecond)->Complexity();

} // namespace
