// Page load (bytes to object tree), page write and page teardown at several
// page sizes, beside pugixml parsing and saving the same bytes: a page of
// rectangles only, and a page mixing the element classes a drawn page holds.

#include "Mimics/DrawingLib/Elements/Bezier.h"
#include "Mimics/DrawingLib/Elements/Button.h"
#include "Mimics/DrawingLib/Elements/CheckBox.h"
#include "Mimics/DrawingLib/Elements/Ellipse.h"
#include "Mimics/DrawingLib/Elements/FillBar.h"
#include "Mimics/DrawingLib/Elements/Image.h"
#include "Mimics/DrawingLib/Elements/Line.h"
#include "Mimics/DrawingLib/Elements/Panel.h"
#include "Mimics/DrawingLib/Elements/Point.h"
#include "Mimics/DrawingLib/Elements/PolyLine.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/Rectangle.h"
#include "Mimics/DrawingLib/Elements/Slider.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/Graphics/Color.h"
#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/MissingValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "Mimics/DrawingLib/Text/UTF8Encoder.h"
#include "Mimics/DrawingLib/Text/WriteBuffer.h"
#include "Mimics/DrawingLib/Xml/XmlObjectWriter.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"
#include "Mimics/DrawingLib/Xml/XmlProjectWriter.h"
#include "QuietHost.h"

#include <benchmark/benchmark.h>
#include <pugixml.hpp>

#include <mimalloc.h>

#include <chrono>
#include <cstdint>
#include <iterator>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

using namespace Drawing;

namespace {

// Times how the engine loads, writes and frees pages held in memory, and how pugixml handles the
// same bytes. PageOf builds each page once per kind and size and keeps it in a static map that all
// benchmarks read. Loading goes from bytes through XmlProjectReader to an element tree; writing
// goes from the tree through a writer and a UTF-8 encoder into a WriteBuffer. The two initialisers
// below set up the allocator and the Application pointer before main, and so before any page is
// built. The benchmarks read the clock themselves, which keeps preparation, checks and clean-up
// out of the figures.
constexpr char16_t kPagePath[] = u"/pages/bench.vemx";

// Every benchmark of the program runs with freed memory kept by the
// allocator, so that no figure depends on what ran before it: mimalloc
// otherwise gives freed memory back to the system after a short delay, and
// then a page-sized buffer (ours or pugixml's copy of the bytes) costs fresh
// pages on every run, or on none, by the history of the process.
[[maybe_unused]] const bool kFreedMemoryKept = [] {
    // mimalloc takes these delays in milliseconds, so 1,000,000,000 is more than eleven days,
    // longer than any run.
    mi_option_set(mi_option_decommit_delay, 1000L * 1000 * 1000);
    mi_option_set(mi_option_segment_decommit_delay, 1000L * 1000 * 1000);
    return true;
}();

[[maybe_unused]] const bool kHostInstalled = [] {
    // Application holds only the address, so the host is a static that lives until the program
    // ends.
    static Bench::QuietHost host;
    Application = &host;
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
    // The writer must be flushed before the buffer is handed out, or output it still holds could
    // be missing from the bytes.
    writer.Flush();
    return buffer;
}

// The same through the page writer, which makes paths relative again.
[[gnu::noinline]] ObjectRef<WriteBuffer> WriteProjectPage(Object* root)
{
    auto buffer = MakeObject<WriteBuffer>();
    auto encoder = MakeObject<UTF8Encoder>(buffer.Get());
    // This is the path LoadPage reads with, so file paths are made relative to the same place they
    // were resolved from.
    XmlProjectWriter writer(encoder.Get(), StringBuffer(kPagePath));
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
        // Lays the rectangles out 190 to a row and 100 rows deep, then starts again at the top.
        // Index 191 lands at (10, 10.5), and index 19,000 is back at (0, 0), so the largest page
        // has several layers.
        rectangle->SetPosition(static_cast<float>(i % 190) * 10.0f, static_cast<float>(i / 190 % 100) * 10.5f, true);
        rectangle->SetSize(8.0f + static_cast<float>(i % 7), 6.25f, true);
        rectangle->SetBorderWidth(1.0f + static_cast<float>(i % 3));
        rectangle->SetFillColor(Color::FromName(kFillColors[i % 4]));
        rectangle->SetCornerRoundRadius(i % 5 == 0 ? 2.5f : 0.0f);
        root->AppendChild(rectangle.Get());
    }
    // The buffer dies at the end of this statement; the returned vector is a copy of its bytes.
    return WritePage(root.Get())->GetBytes();
}

// The mixed page: twelve element classes in turn, each with the properties
// a drawn page sets on it. Colours are predefined names, "#AARRGGBB" values
// (written by their run-time names) and names of the page's own; some
// elements carry attributes no class knows, as files from newer editors do.
class MixedPage {
public:
    explicit MixedPage(int count)
        : _root(MakeObject<ProjectRootElement>())
    {
        _root->SetWidth(1920.0f);
        _root->SetHeight(1080.0f);
        // The counter is a member because the helpers below all derive their values from it. The
        // page is thus the same on every run for a given count.
        for (_i = 0; _i < count; ++_i)
            AddElement();
    }
    ProjectRootElement* Root() const { return _root.Get(); }

private:
    // Must equal the number of branches in AddElement: cases 0 to 10 and the default. PickColor
    // divides by it as well, to get the number of the current round.
    static constexpr int kClassCount = 12;

    // Steps through period values and starts over. Number(7, 1, 8) gives 8 to 14; at index 9 the
    // remainder is 2 and the result 10.
    float Number(int period, float step, float offset = 0.0f) const
    {
        return offset + static_cast<float>(_i % period) * step;
    }
    float X() const { return Number(190, 10.0f); }
    // The first division is a whole-number one: index 380 gives row 2 and so 21.
    float Y() const { return static_cast<float>(_i / 190 % 100) * 10.5f; }
    Color PickColor(int salt) const
    {
        static const char16_t* const kColors[] = {
            u"AlarmRed", u"NoAlarmGreen",   u"Background",     u"Foreground",     u"Gray", u"Blue",
            u"Black",    u"Color_FF336699", u"Color_80FF0000", u"Color_FF00A0E0", u"Pump", u"Valve open",
        };
        // Moves on by one colour per round of twelve elements, while salt shifts the start by
        // five. Five shares no factor with the twelve entries, so salts 0 to 11 give twelve
        // different colours within a round. Index 25 with salt 2 gives 2 + 10 = 12, which wraps to
        // entry 0, AlarmRed.
        return Color::FromName(kColors[(_i / kClassCount + salt * 5) % std::size(kColors)]);
    }
    // Hands back a bare pointer, which is good only because the element joins the tree before the
    // local reference goes. The tree owns it from then on.
    template <class E>
    E* Add()
    {
        auto element = MakeObject<E>();
        E* raw = element.Get();
        _root->AppendChild(raw);
        return raw;
    }
    // For the classes placed by a corner and a size. Ellipse, Line, PolyLine and Bezier set their
    // own coordinates instead.
    template <class E>
    void Place(E* element, float width, float height) const
    {
        element->SetPosition(X(), Y(), true);
        element->SetSize(width, height, true);
    }
    void AddUnknownAttributes(Object* object) const
    {
        // An index divisible by 35 gets both attributes: index 35 carries Revision 8 and the note
        // "pump 35".
        if (_i % 5 == 0)
            AddKept(object, u"Revision", std::to_string(_i % 9));
        if (_i % 7 == 0)
            AddKept(object, u"Note", "pump " + std::to_string(_i % 40));
    }
    static void AddKept(Object* object, const char16_t* name, const std::string& text)
    {
        auto pd = std::make_unique<MissingValuePropertyDescriptor>(name);
        // Widens byte by byte, which is right for ASCII only; the callers pass nothing else.
        const std::u16string value(text.begin(), text.end());
        // The value is set while pd still owns the descriptor, because the move below leaves pd
        // empty.
        pd->SetValueFromText(object, value.data(), value.data() + value.size());
        object->AddMissingPD(std::move(pd));
    }

    void AddElement()
    {
        // Each branch records its element here, so that the unknown attributes can be added in one
        // place after the switch, whatever the class.
        Object* added = nullptr;
        switch (_i % kClassCount) {
        case 0: {
            auto* e = Add<Rectangle>();
            Place(e, Number(7, 1.0f, 8.0f), 6.25f);
            e->SetBorderWidth(Number(3, 1.0f, 1.0f));
            e->SetBorderColor(PickColor(1));
            e->SetBorderStyle(static_cast<LineStyle>(_i % 4));
            e->SetFillColor(PickColor(2));
            e->SetFillPattern(static_cast<FillPattern>(_i % 6));
            e->SetCornerRoundRadius(_i % 5 == 0 ? 2.5f : 0.0f);
            added = e;
            break;
        }
        case 1: {
            auto* e = Add<Ellipse>();
            e->SetCenter({X(), Y()});
            // Only the horizontal radius varies: index 13 has remainder 3 and gets 4 + 6 = 10.
            e->SetRadius({Number(5, 2.0f, 4.0f), 3.5f});
            e->SetBorderWidth(2.0f);
            e->SetBorderColor(PickColor(3));
            e->SetFillColor(PickColor(4));
            e->SetLinePosition(static_cast<LinePosition>(_i % 3));
            if (_i % 4 == 1) {
                e->SetArcBegin(90.0f);
                e->SetArcEnd(270.0f);
                e->SetArcCloseStyle(ArcCloseStyle::Chord);
            }
            added = e;
            break;
        }
        case 2: {
            auto* e = Add<Line>();
            // The second end lies 5 to 29 to the right and 4 down. At index 14 the line runs from
            // x 140 to x 160.
            e->SetPoints(X(), Y(), X() + Number(9, 3.0f, 5.0f), Y() + 4.0f);
            e->SetWidth(Number(3, 1.0f, 1.0f));
            e->SetColor(PickColor(5));
            e->SetLineStyle(static_cast<LineStyle>(_i % 4));
            if (_i % 3 == 2) {
                e->SetP1CapStyle(CapStyle::FilledArrow);
                e->SetP1CapSize(6.0f);
            }
            added = e;
            break;
        }
        case 3: {
            auto* e = Add<PolyLine>();
            e->SetWidth(2.0f);
            e->SetLineColor(PickColor(6));
            e->SetClosedOutline(_i % 2 == 1);
            e->SetFillColor(PickColor(7));
            e->SetLineStyle(static_cast<LineStyle>(_i % 4));
            for (uint32_t k = 0; k < 3; ++k) {
                auto point = MakeObject<Point>();
                point->SetCoord(X() + static_cast<float>(k) * 4.0f, Y() + static_cast<float>(k % 2) * 3.0f);
                // Here k equals the number of points already in, so each insert appends. The three
                // points lie at offsets (0, 0), (4, 3) and (8, 0) from the element's position.
                e->InsertPoint(k, point.Get());
            }
            added = e;
            break;
        }
        case 4: {
            auto* e = Add<Bezier>();
            e->SetWidth(1.5f);
            e->SetLineColor(PickColor(8));
            e->SetFillPattern(static_cast<FillPattern>(_i % 6));
            for (uint32_t k = 0; k < 4; ++k)
                e->InsertPoint(k, {X() + static_cast<float>(k) * 3.0f, Y() + static_cast<float>(k % 2) * 2.0f});
            added = e;
            break;
        }
        case 5: {
            auto* e = Add<TextBox>();
            Place(e, 120.0f, 18.0f);
            // Texts repeat after 60 indices: the boxes at 5 and 65 both read "Pump 5 pressure".
            e->SetText(StringBuffer::MakeFormatted(u"Pump %d pressure", _i % 60));
            e->SetTextColor(PickColor(9));
            e->SetHorzAlignment(static_cast<HorzAlignment>(_i % 3));
            if (_i % 4 == 1)
                e->SetFont(Font(StringBuffer(u"Arial"), 14.0f, true));
            added = e;
            break;
        }
        case 6: {
            auto* e = Add<Button>();
            Place(e, 80.0f, 24.0f);
            e->SetText(StringBuffer::MakeFormatted(u"Start %d", _i % 30));
            e->SetFillColor(PickColor(10));
            e->SetBorderColor(PickColor(11));
            e->SetTextColor(PickColor(0));
            e->SetCornerRoundRadius(3.0f);
            e->SetLightingStyle(static_cast<LightingStyle>(_i % 4));
            added = e;
            break;
        }
        case 7: {
            auto* e = Add<FillBar>();
            Place(e, 200.0f, 20.0f);
            e->SetRangeBegin(0.0f);
            e->SetRangeEnd(120.0f);
            // At most 119, so it stays inside the range set just above.
            e->SetValue(Number(120, 1.0f));
            e->SetFillDirection(static_cast<Direction>(_i % 4));
            e->SetLimitType(static_cast<LimitType>(_i % 6));
            e->SetNormalColor(PickColor(1));
            e->SetLimitHighColor(PickColor(2));
            e->SetBorderColor(PickColor(3));
            added = e;
            break;
        }
        case 8: {
            auto* e = Add<Panel>();
            Place(e, 300.0f, 200.0f);
            e->SetFillColor(PickColor(4));
            e->SetBorderColor(PickColor(5));
            e->SetBorderWidth(2.0f);
            e->SetLightingStyle(static_cast<LightingStyle>(_i % 4));
            e->SetRotation(_i % 3 == 0 ? 15.0f : 0.0f);
            added = e;
            break;
        }
        case 9: {
            auto* e = Add<CheckBox>();
            Place(e, 16.0f, 16.0f);
            e->SetChecked(_i % 2 == 1);
            e->SetFillColor(PickColor(6));
            e->SetBorderColor(PickColor(7));
            e->SetTextColor(PickColor(8));
            added = e;
            break;
        }
        case 10: {
            auto* e = Add<Slider>();
            Place(e, 160.0f, 24.0f);
            e->SetMinValue(0.0f);
            e->SetMaxValue(100.0f);
            // At most 99, so it stays between the minimum and maximum set above.
            e->SetValue(Number(100, 1.0f));
            e->SetStep(5.0f);
            e->SetThumbColor(PickColor(9));
            e->SetActiveTrackColor(PickColor(10));
            added = e;
            break;
        }
        // Takes the one remaining remainder, 11.
        default: {
            auto* e = Add<Image>();
            Place(e, 48.0f, 48.0f);
            // The path lies below the folder of kPagePath, which gives the page writer something
            // to make relative. Index 11 yields pump3.png.
            e->SetFilePath(StringBuffer::MakeFormatted(u"/pages/images/pump%d.png", _i % 8));
            added = e;
            break;
        }
        }
        AddUnknownAttributes(added);
    }

    ObjectRef<ProjectRootElement> _root;
    int _i = 0;
};

// Replaces every period-th occurrence of what (the first included).
void ReplaceEvery(std::string& text, std::string_view what, std::string_view with, int period)
{
    int seen = 0;
    for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at)) {
        // Counts all matches but replaces only those numbered 0, period, 2 * period and so on.
        // With period 3 the first, fourth and seventh change. The period must not be 0.
        if (seen++ % period == 0) {
            text.replace(at, what.size(), with);
            // Continues behind the inserted text, so a replacement that contains the searched text
            // is not matched again.
            at += with.size();
        } else {
            at += what.size();
        }
    }
}

// What a benchmark reads, and what the writer gives back for it.
struct PageFile {
    // The two differ for the mixed page only; for rectangles they hold the same bytes.
    std::vector<uint8_t> read;
    std::vector<uint8_t> written;
};

PageFile MakeMixedPage(int count)
{
    const MixedPage page(count);
    PageFile file;
    // Taken before the replacements below, because this is the output PageWrite compares with. Any
    // replacement added there must read back to the same colour, or PageWrite throws.
    file.written = WriteProjectPage(page.Root())->GetBytes();
    // The file as older editors and hand edits leave it: some colours in
    // "#AARRGGBB" form and under their older names. Read, it is written
    // as the page writer wrote it.
    std::string text(file.written.begin(), file.written.end());
    // Turns every second "Color_FF336699" into "#FF336699". The equals sign and quote in the
    // pattern tie the match to the start of an attribute value, so names and other text stay
    // untouched.
    ReplaceEvery(text, "=\"Color_", "=\"#", 2);
    ReplaceEvery(text, "=\"Background\"", "=\"Theme Background\"", 3);
    ReplaceEvery(text, "=\"Foreground\"", "=\"Theme Foreground\"", 3);
    ReplaceEvery(text, "=\"AlarmRed\"", "=\"FillBarHigh\"", 4);
    ReplaceEvery(text, "=\"NoAlarmGreen\"", "=\"FillBarNormal\"", 4);
    file.read.assign(text.begin(), text.end());
    return file;
}

// Chooses the page contents in PageOf and also the writer in PageWrite.
enum class PageKind { Rectangles, Mixed };

const PageFile& PageOf(PageKind kind, int count)
{
    // Inserting into a std::map does not move its other entries, so references returned earlier
    // stay valid when more pages are added.
    static std::map<std::pair<PageKind, int>, PageFile> pages;
    const auto key = std::make_pair(kind, count);
    auto it = pages.find(key);
    // Built on first request, which each benchmark makes before its timing loop.
    if (it == pages.end()) {
        PageFile file;
        if (kind == PageKind::Rectangles) {
            file.read = MakePageBytes(count);
            file.written = file.read;
        } else {
            file = MakeMixedPage(count);
        }
        it = pages.emplace(key, std::move(file)).first;
    }
    return it->second;
}

// The caller makes the root and the reader fills it. The returned reference keeps the tree alive,
// and PageTeardown counts on it being the last one.
[[gnu::noinline]] ObjectRef<ProjectRootElement> LoadPage(const std::vector<uint8_t>& bytes)
{
    auto root = MakeObject<ProjectRootElement>();
    XmlProjectReader reader(bytes, StringBuffer(kPagePath), root.Get());
    reader.ReadProject(StringBuffer(kPagePath));
    return root;
}

// Uses the steady clock, which does not jump when the system time is set, and returns seconds as
// SetIterationTime expects.
double SecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// Call this after the loop, when the iteration count is final. The library turns the total number
// of bytes into a rate. The element count is the benchmark's argument and leaves out the root.
void SetBytes(benchmark::State& state, const std::vector<uint8_t>& bytes)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * static_cast<int64_t>(bytes.size()));
    state.counters["elements"] = static_cast<double>(state.range(0));
}

// Each benchmark runs once untimed first: scripts/bench.sh runs every pair
// in a process of its own, whose heap has yet to grow to the page's size.

// Only the load is timed; the page dies outside the measurement.
template <PageKind kKind>
void PageLoad(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = PageOf(kKind, static_cast<int>(state.range(0))).read;
    LoadPage(bytes);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Declared inside the loop, so the tree is freed at the end of the pass, after its time
        // has been recorded.
        ObjectRef<ProjectRootElement> root = LoadPage(bytes);
        state.SetIterationTime(SecondsSince(start));
        benchmark::DoNotOptimize(root.Get());
    }
    SetBytes(state, bytes);
}

template <PageKind kKind>
void PageWrite(benchmark::State& state)
{
    const PageFile& file = PageOf(kKind, static_cast<int>(state.range(0)));
    const ObjectRef<ProjectRootElement> root = LoadPage(file.read);
    // Each kind is written by the writer that made its expected bytes: WritePage for rectangles,
    // WriteProjectPage for the mixed page. Using the other one could fail the comparison below.
    const auto write
        = [&root] { return kKind == PageKind::Rectangles ? WritePage(root.Get()) : WriteProjectPage(root.Get()); };
    write();
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // The buffer lives to the end of the pass, so freeing it is not timed.
        const ObjectRef<WriteBuffer> written = write();
        state.SetIterationTime(SecondsSince(start));
        // Compared after the time is taken. A difference ends the benchmark, so that no figure is
        // reported for wrong output.
        if (written->GetBytes() != file.written)
            throw std::runtime_error("the page is not written back as it was read");
    }
    // The rate counts the bytes written, which for the mixed page differ in length from those
    // read.
    SetBytes(state, file.written);
}

// Closing a page: the last reference to its root goes.
template <PageKind kKind>
void PageTeardown(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = PageOf(kKind, static_cast<int>(state.range(0))).read;
    LoadPage(bytes);
    for (auto _ : state) {
        // Each pass needs a fresh tree, as the reset uses it up. The load comes before the clock
        // starts.
        ObjectRef<ProjectRootElement> root = LoadPage(bytes);
        const auto start = std::chrono::steady_clock::now();
        root.Reset();
        state.SetIterationTime(SecondsSince(start));
    }
    SetBytes(state, bytes);
}

template <PageKind kKind>
void PugixmlParse(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = PageOf(kKind, static_cast<int>(state.range(0))).read;
    pugi::xml_document().load_buffer(bytes.data(), bytes.size());
    for (auto _ : state) {
        // Made before the clock starts and destroyed after it stops, so only the parse is
        // measured. load_buffer works on its own copy, so the shared page bytes stay as they are
        // for the next pass.
        pugi::xml_document document;
        const auto start = std::chrono::steady_clock::now();
        const pugi::xml_parse_result result = document.load_buffer(bytes.data(), bytes.size());
        state.SetIterationTime(SecondsSince(start));
        if (!result)
            throw std::runtime_error("pugixml cannot parse the page");
    }
    SetBytes(state, bytes);
}

// Gathers the output in memory. pugixml may call write several times in one save, so each piece is
// appended to the last.
struct ByteWriter final : pugi::xml_writer {
    std::vector<uint8_t> bytes;
    void write(const void* data, std::size_t size) override
    {
        const auto* first = static_cast<const uint8_t*>(data);
        bytes.insert(bytes.end(), first, first + size);
    }
};

// Saves the bytes the page writer gives.
template <PageKind kKind>
void PugixmlSave(benchmark::State& state)
{
    const std::vector<uint8_t>& bytes = PageOf(kKind, static_cast<int>(state.range(0))).written;
    pugi::xml_document document;
    // The document is parsed once, outside the loop; each pass saves the same tree.
    if (!document.load_buffer(bytes.data(), bytes.size()))
        throw std::runtime_error("pugixml cannot parse the page");
    ByteWriter warmUp;
    document.save(warmUp, "\t", pugi::format_default, pugi::encoding_utf8);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Made after the clock starts, so the growth of the vector is measured, as that of the
        // WriteBuffer is in PageWrite.
        ByteWriter writer;
        document.save(writer, "\t", pugi::format_default, pugi::encoding_utf8);
        state.SetIterationTime(SecondsSince(start));
        benchmark::DoNotOptimize(writer.bytes.data());
    }
    SetBytes(state, bytes);
}

void PageSizes(benchmark::internal::Benchmark* benchmark)
{
    // Every benchmark given these sizes must call SetIterationTime in each pass, because manual
    // time replaces the library's own clock. The argument arrives as state.range(0). The parameter
    // hides the namespace of the same name, but a name before :: is looked up only among
    // namespaces, types and templates, so benchmark::kMillisecond still resolves.
    benchmark->Arg(1000)->Arg(5000)->Arg(50000)->UseManualTime()->Unit(benchmark::kMillisecond);
}

} // namespace

// scripts/bench.sh pairs them by these names.
BENCHMARK_TEMPLATE(PageLoad, PageKind::Rectangles)->Name("PageLoad")->Apply(PageSizes);
BENCHMARK_TEMPLATE(PugixmlParse, PageKind::Rectangles)->Name("PugixmlParse")->Apply(PageSizes);
BENCHMARK_TEMPLATE(PageWrite, PageKind::Rectangles)->Name("PageWrite")->Apply(PageSizes);
BENCHMARK_TEMPLATE(PugixmlSave, PageKind::Rectangles)->Name("PugixmlSave")->Apply(PageSizes);
// Teardown has no pugixml benchmark beside it, for either kind of page.
BENCHMARK_TEMPLATE(PageTeardown, PageKind::Rectangles)->Name("PageTeardown")->Apply(PageSizes);
// The same templates over the mixed page; the prefix keeps the names distinct.
BENCHMARK_TEMPLATE(PageLoad, PageKind::Mixed)->Name("MixedPageLoad")->Apply(PageSizes);
BENCHMARK_TEMPLATE(PugixmlParse, PageKind::Mixed)->Name("MixedPugixmlParse")->Apply(PageSizes);
BENCHMARK_TEMPLATE(PageWrite, PageKind::Mixed)->Name("MixedPageWrite")->Apply(PageSizes);
BENCHMARK_TEMPLATE(PugixmlSave, PageKind::Mixed)->Name("MixedPugixmlSave")->Apply(PageSizes);
BENCHMARK_TEMPLATE(PageTeardown, PageKind::Mixed)->Name("MixedPageTeardown")->Apply(PageSizes);
