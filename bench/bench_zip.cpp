// ZipFolder and UnzipAll against the zip and unzip programs on the same 50 MB folder of
// 40 files, side by side. After the runs the ratios are printed (target: at most 1.3).
#include <benchmark/benchmark.h>

#include "RatioReporter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <map>
#include <random>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

#include "pZip.h"

// The spawned zip and unzip processes are given this process's own environment, so they see the
// same PATH and locale settings as the benchmark.
extern char** environ;

namespace {

// The folder is split evenly over the files: 50 MiB is 52,428,800 bytes, and 52,428,800 / 40 gives
// exactly 1,310,720 bytes per file, so nothing is lost to rounding.
constexpr int kFiles = 40;
constexpr qint64 kFolderBytes = 50ll * 1024 * 1024;

// Text records with varied numbers and words: compresses like table data, not like zeros.
QByteArray RecordText(qint64 bytes, unsigned seed) {
  static const char* const words[] = {"Barley", "Canola", "Durum", "Flax", "Lentils", "Oats", "Peas",
                                      "Wheat", "Glyphosate", "Urea", "Anhydrous", "Swath", "Harrow",
                                      "North quarter", "Home field", "River flat", "Hill 12"};
  // A fixed seed per file makes each file's bytes identical on every run, so timings and archive
  // sizes compare across runs.
  std::mt19937 random(seed);
  QByteArray out;
  // Reserving a little more than the target covers the last record, which can run past the limit
  // before the truncate below.
  out.reserve(bytes + 256);
  // Whole records are appended until one crosses the target size.
  while (out.size() < bytes) {
    out += "Field ";
    out += QByteArray::number(static_cast<int>(random() % 100000));
    out += '\t';
    out += words[random() % std::size(words)];
    out += '\t';
    out += QByteArray::number(2000 + static_cast<int>(random() % 27)) + "-" +
           QByteArray::number(1 + static_cast<int>(random() % 12)) + "-" + QByteArray::number(1 + static_cast<int>(random() % 28));
    out += '\t';
    out += QByteArray::number(static_cast<double>(random() % 1000000) / 100.0, 'f', 2);
    out += '\t';
    out += words[random() % std::size(words)];
    out += "\r\n";
  }
  // The last record is cut mid-way, so each file is exactly the requested size and the folder
  // totals kFolderBytes, the figure used for the throughput and the size printout.
  out.truncate(bytes);
  return out;
}

// All paths live under one temporary root that is removed with the fixture when the program exits.
struct TFixture {
  QTemporaryDir Root;
  QString Folder, Archive, ToolArchive, Out;
  QStringList Files;

  // Setup writes the 40 files and builds Archive once; both unzip benchmarks read that archive,
  // and any failure aborts because no benchmark can run without it.
  TFixture() {
    Folder = Root.filePath("data");
    Archive = Root.filePath("ours.zip");
    ToolArchive = Root.filePath("tool.zip");
    Out = Root.filePath("out");
    QDir().mkpath(Folder);
    QDir().mkpath(Out);
    for (int i = 0; i < kFiles; ++i) {
      // Names are zero-padded to two digits, for example i = 7 gives Table07.db.
      const QString name = QStringLiteral("%1/Table%2.db").arg(Folder).arg(i, 2, 10, QChar('0'));
      QFile f(name);
      if (!f.open(QIODevice::WriteOnly) || f.write(RecordText(kFolderBytes / kFiles, 1000u + static_cast<unsigned>(i))) < 0) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(name));
        std::abort();
      }
      Files << name;
    }
    if (!ZipFolder(Folder, Archive, false)) {
      std::fprintf(stderr, "ZipFolder failed\n");
      std::abort();
    }
  }
};

// Function-local static: it is built on the first call, which main makes before the runs, so setup
// time never falls into the first timed benchmark.
TFixture& Fixture() {
  static TFixture fixture;
  return fixture;
}

// Runs a program with an argument list, no shell; its exit status.
int Run(const std::vector<std::string>& argv) {
  // args holds pointers into the strings of argv, which outlive the spawn, and ends with the null
  // entry that posix_spawnp requires.
  std::vector<char*> args;
  for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  if (waitpid(pid, &status, 0) < 0) return -1;
  // A child ended by a signal yields -1, as a failed spawn or wait does, so callers treat any
  // non-zero result as failure.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

void BM_ZipFolder(benchmark::State& state) {
  TFixture& f = Fixture();
  // A separate output archive keeps f.Archive exactly as the fixture wrote it for the unzip
  // benchmarks.
  const QString archive = f.Root.filePath("bench-ours.zip");
  for (auto _ : state)
    if (!ZipFolder(f.Folder, archive, false)) state.SkipWithError("ZipFolder failed");
  // Throughput counts the uncompressed folder size per iteration, the same figure for ours and the
  // tool, so the bytes-per-second columns compare directly.
  state.SetBytesProcessed(state.iterations() * kFolderBytes);
}

void BM_ZipTool(benchmark::State& state) {
  TFixture& f = Fixture();
  std::vector<std::string> argv = {"zip", "-9", "-j", "-q", f.ToolArchive.toStdString()};
  for (const QString& file : f.Files) argv.push_back(file.toStdString());
  for (auto _ : state) {
    state.PauseTiming();
    // The old archive is removed outside the timing, because zip given an existing archive updates
    // it instead of writing a new one.
    QFile::remove(f.ToolArchive);
    state.ResumeTiming();
    if (Run(argv) != 0) state.SkipWithError("zip failed");
  }
  state.SetBytesProcessed(state.iterations() * kFolderBytes);
}

void BM_UnzipAll(benchmark::State& state) {
  TFixture& f = Fixture();
  for (auto _ : state)
    if (!UnzipAll(f.Out, f.Archive)) state.SkipWithError("UnzipAll failed");
  state.SetBytesProcessed(state.iterations() * kFolderBytes);
}

void BM_UnzipTool(benchmark::State& state) {
  TFixture& f = Fixture();
  // -o overwrites without asking, which is needed because every iteration extracts into the same
  // Out folder; -j drops stored paths and -d names the target folder.
  const std::vector<std::string> argv = {"unzip", "-o", "-j", "-q", f.Archive.toStdString(), "-d", f.Out.toStdString()};
  for (auto _ : state)
    if (Run(argv) != 0) state.SkipWithError("unzip failed");
  state.SetBytesProcessed(state.iterations() * kFolderBytes);
}

// Real time is measured because the tools do their work in child processes whose CPU time is not
// charged to this process.
BENCHMARK(BM_ZipFolder)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_ZipTool)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_UnzipAll)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);
BENCHMARK(BM_UnzipTool)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(3.0);


}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // Building the fixture before RunSpecifiedBenchmarks keeps its setup out of every measured run.
  Fixture();
  TRatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  // A pair is skipped when either benchmark was filtered out of the run or the tool's time is not
  // positive.
  auto ratio = [&](const char* ours, const char* tool, const char* label) {
    auto a = reporter.Times.find(std::string(ours));
    auto b = reporter.Times.find(std::string(tool));
    if (a == reporter.Times.end() || b == reporter.Times.end() || b->second <= 0) return;
    std::printf("%s: %.2f times the tool's time (target at most 1.30)\n", label, a->second / b->second);
  };
  ratio("BM_ZipFolder", "BM_ZipTool", "ZipFolder vs zip -9 -j -q");
  ratio("BM_UnzipAll", "BM_UnzipTool", "UnzipAll vs unzip -o -j -q");
  // A benchmark that did not run leaves its archive missing, and QFile reports a size of 0 for it.
  std::printf("archive sizes: ZipFolder %lld bytes, zip -9 %lld bytes, folder %lld bytes\n",
              static_cast<long long>(QFile(Fixture().Archive).size()),
              static_cast<long long>(QFile(Fixture().ToolArchive).size()), static_cast<long long>(kFolderBytes));
  benchmark::Shutdown();
  return 0;
}
