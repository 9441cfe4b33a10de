// Reading the largest public CAN database (opendbc-ford_lincoln_base_pt.dbc,
// 807 KB, 2,150 signals) beside canmatrix's load of the same file, and the
// memory the reading takes for each byte of the file.
#include <benchmark/benchmark.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>

#include "can/dbc_reader.h"

#include "bench_summary.h"

namespace {

// Every allocation of the program, counted: what is held now and the most held.
std::atomic<std::size_t> held{0};
std::atomic<std::size_t> peak{0};
constexpr std::size_t Header = alignof(std::max_align_t);

void* allocate(std::size_t size) {
    auto* block = static_cast<unsigned char*>(std::malloc(size + Header));
    if (!block) throw std::bad_alloc();
    *reinterpret_cast<std::size_t*>(block) = size;
    const std::size_t now = held.fetch_add(size) + size;
    for (std::size_t seen = peak.load(); now > seen && !peak.compare_exchange_weak(seen, now);) {
    }
    return block + Header;
}

void release(void* p) noexcept {
    if (!p) return;
    auto* block = static_cast<unsigned char*>(p) - Header;
    held.fetch_sub(*reinterpret_cast<std::size_t*>(block));
    std::free(block);
}

}  // namespace

void* operator new(std::size_t size) { return allocate(size); }
void* operator new[](std::size_t size) { return allocate(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
    try {
        return allocate(size);
    } catch (...) {
        return nullptr;
    }
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
void operator delete(void* p) noexcept { release(p); }
void operator delete[](void* p) noexcept { release(p); }
void operator delete(void* p, std::size_t) noexcept { release(p); }
void operator delete[](void* p, std::size_t) noexcept { release(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { release(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { release(p); }

namespace {

using namespace raduvaviri::can;

const std::filesystem::path& fordFile() {
    static const std::filesystem::path path =
        std::filesystem::path(RADUVAVIRI_DBC_DIR) / "opendbc-ford_lincoln_base_pt.dbc";
    return path;
}

void BM_Read_Dbc_File(benchmark::State& state) {
    if (!std::filesystem::exists(fordFile())) {
        state.SkipWithError("the public databases are not beside the source tree");
        return;
    }
    for (auto _ : state) {
        const DbcReadResult r = readDbcFile(fordFile());
        if (!r.ok()) state.SkipWithError(r.error.text().c_str());
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * std::filesystem::file_size(fordFile())));
}
BENCHMARK(BM_Read_Dbc_File)->Unit(benchmark::kMillisecond);

// The most memory one reading holds beyond what was held before it, and what
// the database it returns holds, in bytes per byte of the file.
struct Memory {
    double peakPerByte = 0;
    double keptPerByte = 0;
};

Memory measureMemory(const std::filesystem::path& path) {
    if (!std::filesystem::exists(path)) return {};
    const double bytes = static_cast<double>(std::filesystem::file_size(path));
    const std::size_t before = held.load();
    peak.store(before);
    std::size_t kept = 0;
    {
        const DbcReadResult r = readDbcFile(path);
        kept = held.load() - before;
    }
    return {static_cast<double>(peak.load() - before) / bytes, static_cast<double>(kept) / bytes};
}

// Memory in proportion to the file: a bounded number of bytes per byte, for a file of 127 KB and one of 807 KB.
void memoryLines(const char* file, const char* size) {
    const Memory memory = measureMemory(std::filesystem::path(RADUVAVIRI_DBC_DIR) / file);
    const auto perByte = [](double v) { return v > 0 ? bench_summary::format("%.1f B/B", v) : std::string("-"); };
    bench_summary::line(std::string("DBC read of ") + size + ": peak allocation per byte of the file",
                        perByte(memory.peakPerByte), "-", "-", "<= 16 B/B",
                        memory.peakPerByte <= 0 ? "NOT RUN" : memory.peakPerByte <= 16 ? "pass" : "FAIL");
    bench_summary::line(std::string("DBC read of ") + size + ": the database held per byte of the file",
                        perByte(memory.keptPerByte), "-", "-", "none", memory.keptPerByte <= 0 ? "NOT RUN" : "-");
}

}  // namespace

int main(int argc, char** argv) {
    bench_summary::TimeKeeper keeper;
    bench_summary::run(argc, argv, keeper);
    const double ms = keeper.seconds("BM_Read_Dbc_File") * 1e3;
    bench_summary::limit("DBC read of opendbc-ford_lincoln_base_pt.dbc (807 KB)", ms, 20);
    // scripts/bench.sh times canmatrix's load of the same file, when canmatrix is installed.
    const char* canmatrix = std::getenv("RADUVAVIRI_CANMATRIX_LOAD_MS");
    bench_summary::ratio("DBC read of the same file / canmatrix's load", ms, canmatrix ? std::atof(canmatrix) : 0, 1);
    memoryLines("opendbc-vw_mqb.dbc", "127 KB");
    memoryLines("opendbc-ford_lincoln_base_pt.dbc", "807 KB");
    return 0;
}
