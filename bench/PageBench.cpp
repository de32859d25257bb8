// Page load (bytes to object tree), page write and page teardown at several
// page sizes, beside pugixml parsing and saving the same bytes.

#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/Graphics/Color.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "Mimics/DrawingLib/Text/UTF8Encoder.h"
#include "Mimics/DrawingLib/Text/WriteBuffer.h"
#include "Mimics/DrawingLib/Xml/XmlObjectWriter.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <malloc.h>

#include <chrono>
#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Drawing;

namespace {

constexpr char16_t kPagePath[] = u"/pages/bench.vemx";

// Every benchmark of the program runs with the allocator's thresholds fixed,
// so that no figure depends on what ran before it: glibc otherwise moves its
// mmap threshold as large blocks are freed, and then a page-sized buffer
// (ours or pugixml's copy of the bytes) costs fresh pages on every run, or
// on none, by the history of the process.
[[maybe_unused]] const bool kAllocatorThresholdsFixed = [] {
    mallopt(M_MMAP_THRESHOLD, 32 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
    return true;
}();

// The written bytes stay in the buffer: copying them out is no part of a
// write (nor of pugixml's save). Not inlined, so that an instruction
// profile can single it out.
[[gnu::noinline]] ObjectRef<WriteBuffer> WritePage(Object* root)
{
    auto buffer = MakeObject<WriteBuffer>();
    auto encoder = MakeObject<UTF8Encoder>(buffer.Get());
    XmlObjectWriter writer(encoder.Get());
    writer.WriteXmlDeclaration();
    writer.WriteObject(root);
    writer.Flush();
    return buffer;
}

// A page of count rectangles with the attributes a drawn page carries.
std::vector<uint8_t> MakePageBytes(int count)
{
    static const char16_t* const kFillColors[] = {u"AlarmRed", u"NoAlarmGreen", u"Background", u"Color_FF336699"};
    auto root = MakeObject<ProjectRootElement>();
    root->SetWidth(1920.0f);
    root->SetHeight(1080.0f);
    for (int i = 0; i < count; ++i) {
        auto rectangle = MakeObject<Rectangle>();
        rectangle->SetPosition(static_cast<float>(i % 190) * 10.0f, static_cast<float>(i / 190 % 100) * 10.5f, true);
        rectangle->SetSize(8.0f + static_cast<float>(i % 7), 6.25f, true);
        rectangle->SetBorderWidth(1.0f + static_cast<float>(i % 3));
        rectangle->SetFillColor(Color::FromName(kFillColors[i % 4]));
        rectangle->SetCornerRoundRadius(i % 5 == 0 ? 2.5f : 0.0f);
        root->AppendChild(rectangle.Get());
    }
    return WritePage(root.Get())->GetBytes();
}

const std::vector<uint8_t>& PageBytes(int count)
{
    static std::map<int, std::vector<uint8_t>> pages;
    auto it = pages.find(count);
    if (it == pages.end())
        it = pages.emplace(count, MakePageBytes(count)).first;
    return it->second;
}

[[gnu::noinline]] ObjectRef<ProjectRootElement> LoadPage(const std::vector<uint8_t>& bytes)
{
    auto root = MakeObject<ProjectRootElement>();
    XmlProjectReader reader(bytes, StringBuffer(kPagePath), root.Get());
    reader.ReadProject(StringBuffer(kPagePath));
    return root;
}

double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void SetBytes(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    state.counters["elements"] = static_cast<double>(state.range(0));
}

// Only the load is timed; the page dies outside the measurement.
void PageLoad(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = PageBytes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ObjectRef<ProjectRootElement> root = LoadPage(bytes);
        state.SetIterationTime(SecondsSince(start));
        benchmark::DoNotOptimize(root.Get());
    }
    SetBytes(state, bytes);
}

void PageWrite(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = PageBytes(static_cast<int>(state.range(0)));
    const ObjectRef<ProjectRootElement> root = LoadPage(bytes);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const ObjectRef<WriteBuffer> written = WritePage(root.Get());
        state.SetIterationTime(SecondsSince(start));
        if (written->GetBytes() != bytes)
            throw std::runtime_error("the page is not written back as it was read");
    }
    SetBytes(state, bytes);
}

// Closing a page: the last reference to its root goes.
void PageTeardown(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = PageBytes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        ObjectRef<ProjectRootElement> root = LoadPage(bytes);
        const auto start = std::chrono::steady_clock::now();
        root.Reset();
        state.SetIterationTime(SecondsSince(start));
    }
    SetBytes(state, bytes);
}

void PugixmlParse(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = PageBytes(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        pugi::xml_document document;
        const auto start = std::chrono::steady_clock::now();
        const pugi::xml_parse_result result = document.load_buffer(bytes.data(), bytes.size());
        state.SetIterationTime(SecondsSince(start));
        if (!result)
            throw std::runtime_error("pugixml cannot parse the page");
    }
    SetBytes(state, bytes);
}

struct ByteWriter final : pugi::xml_writer {
    std::vector<uint8_t> bytes;
    void write(const void* data, std::size_t size) override
    {
        const auto* first = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), first, first + size);
    }
};

void PugixmlSave(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = PageBytes(static_cast<int>(state.range(0)));
    pugi::xml_document document;
    if (!document.load_buffer(bytes.data(), bytes.size()))
        throw std::runtime_error("pugixml cannot parse the page");
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        ByteWriter writer;
        document.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
        state.SetIterationTime(SecondsSince(start));
        benchmark::DoNotOptimize(writer.bytes.data());
    }
    SetBytes(state, bytes);
}

void PageSizes(benchmark::internal::Benchmark* benchmark)
{
    benchmark->Arg(1000)->Arg(5000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(PageLoad)->Apply(PageSizes);
BENCHMARK(PageWrite)->Apply(PageSizes);
BENCHMARK(PageTeardown)->Apply(PageSizes);
BENCHMARK(PugixmlParse)->Apply(PageSizes);
BENCHMARK(PugixmlSave)->Apply(PageSizes);
