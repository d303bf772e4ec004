// SplitText and LoadSettings on large inputs, beside reading the same file with std::getline.
#include <benchmark/benchmark.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "settings/plain_settings.h"
#include "settings/settings_file.h"
#include "settings/split_text.h"

namespace {

namespace fs = std::filesystem;

// Repeats 13 settings lines in turn, so the same keys come back many times: 100000 lines are 7692
// full rounds and the first 4 lines again.
std::string LinesFile(std::size_t lines) {
    static const char* const kLines[] = {"2`url`http://www.example.com/index.html",
                                         "2`jg`120",
                                         "2`key`welcome",
                                         "2`cs`8",
                                         "2`err`3",
                                         "4`run`0",
                                         "1`runfile`C:\\tools\\restart-site.bat",
                                         "4`reboot`0",
                                         "4`sms`-1",
                                         "1`smsurl`http://sms.example.com/send?to=1&msg={msg}",
                                         "2`cpu`95",
                                         "2`mem`90",
                                         "4`CheckBox4`-1"};
    std::string bytes;
    for (std::size_t i = 0; i < lines; ++i) {
        bytes += kLines[i % 13];
        bytes += "\r\n";
    }
    return bytes;
}

// One line whose value is nothing but separators. The file is 8 bytes longer than asked: 6 for the
// start of the line and 2 for its end.
std::string SeparatorLineFile(std::size_t bytes) {
    return "2`key`" + std::string(bytes, '`') + "\r\n";
}

// Files are written once per shape and size, under the temporary folder.
const std::string& BenchFile(const std::string& shape, std::size_t size) {
    // Kept for the whole run, so a load benchmark and its baseline read the same file. References
    // into a std::map survive later insertions, which lets callers hold the path returned.
    static std::map<std::string, std::string> paths;
    const std::string key = shape + "-" + std::to_string(size);
    auto found = paths.find(key);
    if (found != paths.end()) return found->second;
    const std::string path =
        (fs::temp_directory_path() / ("brenvolt-bench-" + key + ".txt")).string();
    // The stream is a temporary, so the file is flushed and closed at the end of this statement,
    // before a reader can open it. Truncating replaces what an earlier run left under the same
    // name.
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        << (shape == "lines" ? LinesFile(size) : SeparatorLineFile(size));
    return paths.emplace(key, path).first->second;
}

// The line is built before the loop, so only the splitting and the release of its result are
// timed.
void BM_SplitText_SeparatorLine(benchmark::State& state) {
    const std::string line(static_cast<std::size_t>(state.range(0)), '`');
    for (auto _ : state) {
        auto fields = brenvolt::SplitText(line, '`');
        benchmark::DoNotOptimize(fields.data());
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_SplitText_SeparatorLine)->Arg(1 << 20)->Arg(2 << 20)->Unit(benchmark::kMillisecond);

// The shape is a template argument so that it becomes part of the benchmark's name. BenchFile runs
// before the loop, which keeps writing the file out of the time.
template <const char* Shape>
void BM_LoadSettings(benchmark::State& state) {
    const std::string& path = BenchFile(Shape, static_cast<std::size_t>(state.range(0)));
    // One set of settings serves all iterations, each loading over what the last one left.
    brenvolt::PlainSettings settings = brenvolt::PlainSettings::Defaults();
    for (auto _ : state) {
        brenvolt::LoadSettings(path, settings.components());
        // Makes the compiler treat the loaded values as used, so that it cannot drop the stores.
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * fs::file_size(path));
}

template <const char* Shape>
void BM_GetlineBaseline(benchmark::State& state) {
    const std::string& path = BenchFile(Shape, static_cast<std::size_t>(state.range(0)));
    for (auto _ : state) {
        std::ifstream in(path, std::ios::binary);
        std::string line;
        std::size_t total = 0;
        while (std::getline(in, line)) total += line.size();
        // The sum gives the lines read a use; without one the compiler could discard work.
        benchmark::DoNotOptimize(total);
    }
    state.SetBytesProcessed(state.iterations() * fs::file_size(path));
}

// Arrays with static storage, because a string literal cannot be a template argument.
constexpr char kLines[] = "lines";
constexpr char kSeparators[] = "separators";

// Each size is run again at double: time that grows with the input doubles, while quadratic time
// would be four times as long.
BENCHMARK(BM_LoadSettings<kLines>)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GetlineBaseline<kLines>)->Arg(100000)->Arg(200000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadSettings<kSeparators>)->Arg(1 << 20)->Arg(2 << 20)->Unit(benchmark::kMillisecond);
// The whole file is a single line here, so std::getline returns it in one call.
BENCHMARK(BM_GetlineBaseline<kSeparators>)
    ->Arg(1 << 20)
    ->Arg(2 << 20)
    ->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
