// Lookups in a string-keyed engine map of 20,000 tag names or paths, beside
// the standard library's map of UTF-16 strings holding the same keys.

#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

using namespace Drawing;

namespace {

constexpr int kKeyCount = 20000;

std::u16string Utf16(const std::string& text) { return std::u16string(text.begin(), text.end()); }

// Channel tags as a plant names them: area, unit, a number and a signal.
std::vector<std::u16string> TagNames()
{
    static const char* const kAreas[] = {"BLR", "TRB", "CND", "FWP", "GEN"};
    static const char* const kSignals[] = {"PV", "SP", "OUT", "HI", "LO", "ALM", "MAN", "FLT"};
    std::vector<std::u16string> names;
    for (int i = 0; i < kKeyCount; ++i) {
        const std::string number = std::to_string(1000 + i / 40);
        names.push_back(
            Utf16(std::string(kAreas[i % 5]) + std::to_string(i / 5 % 8) + "-" + number + "." + kSignals[i % 8]));
    }
    return names;
}

// Page paths that differ early and share a long tail.
std::vector<std::u16string> Paths()
{
    std::vector<std::u16string> paths;
    for (int i = 0; i < kKeyCount; ++i) {
        paths.push_back(Utf16("\\\\server\\mimics\\station" + std::to_string(i)
                              + "\\pages\\overview\\alarm-summary-of-the-whole-plant.vemx"));
    }
    return paths;
}

template <class Key, class Map>
void LookUpAll(benchmark::State& state, const std::vector<std::u16string>& texts)
{
    Map map;
    std::vector<Key> keys;
    for (std::size_t i = 0; i < texts.size(); ++i) {
        map.emplace(Key(texts[i]), static_cast<int>(i));
        keys.emplace_back(texts[i]); // separate copies, as a caller holds them
    }
    for (auto _ : state) {
        int64_t sum = 0;
        for (const Key& key : keys)
            sum += map.find(key)->second;
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(keys.size()));
}

using EngineMap = std::unordered_map<StringBuffer, int, StringBufferHash>;
using StandardMap = std::unordered_map<std::u16string, int>;

void MapTagNamesEngine(benchmark::State& state) { LookUpAll<StringBuffer, EngineMap>(state, TagNames()); }
void MapTagNamesStandard(benchmark::State& state) { LookUpAll<std::u16string, StandardMap>(state, TagNames()); }
void MapPathsEngine(benchmark::State& state) { LookUpAll<StringBuffer, EngineMap>(state, Paths()); }
void MapPathsStandard(benchmark::State& state) { LookUpAll<std::u16string, StandardMap>(state, Paths()); }

} // namespace

BENCHMARK(MapTagNamesEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(MapTagNamesStandard)->Unit(benchmark::kMicrosecond);
BENCHMARK(MapPathsEngine)->Unit(benchmark::kMicrosecond);
BENCHMARK(MapPathsStandard)->Unit(benchmark::kMicrosecond);
