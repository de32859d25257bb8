/*
 * Runs a mimic page holding two trend areas, one fed from a CSV log on disk and one from an
 * in-process trend memory, and checks that both draw. The log text and the fake reader are built
 * first and handed over through the static CMOTrendArea services, which have to be in place before
 * the page creates its objects. The test then refreshes both areas until curve points appear, and
 * inspects legends, scales, label contrast and rendered pixels. Both sources describe the same
 * twelve channels but use different tags, so a legend shows which source filled it.
 */
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOTrendArea.h"
#include "MimicServer/CMimic.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTestSupport.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendTimes.h"
#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "Mimics/DrawingLib/Host/ITrendReader.h"
#include "TestSupport/QtApplication.h"
#include "connection/ChannelRecords.h"
#include "connection/ConfigurationRecords.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QWidget>

#include <chrono>
#include <cstring>
#include <ctime>
#include <mutex>
#include <thread>

namespace {

// Shared by the log text and the fake reader, so both areas are expected to report this many pens.
constexpr int kPens = 12;
// The engine group's ranges, as the demo's channels give them.
constexpr int kEngineHighs[kPens] = {120, 120, 10, 16, 600, 600, 600, 900, 100, 100, 40, 800};

// The server's trend memory of group 1: a row a second, pen k at 10 (k+1)
// plus the seconds mod 10.
class FakeTrendMemory final : public Drawing::ITrendReader {
public:
    // The clock is read once, so the 900 rows run without gaps from now - 900 to now - 1, oldest
    // first. For a second ending in 7, pen 0 holds 17 and pen 11 holds 127. No rows are added
    // later.
    FakeTrendMemory()
    {
        const int64_t now = static_cast<int64_t>(std::time(nullptr));
        for (int r = 0; r < 900; ++r) {
            TrendRowRecord row{};
            const int64_t seconds = now - 900 + r;
            row.time = Drawing::Windows::TrendTimes::LocalSystemTime(seconds * 1000);
            for (int k = 0; k < kPens; ++k)
                row.values[k] = 10.0 * (k + 1) + static_cast<double>(seconds % 10);
            _rows.push_back(row);
        }
    }
    // Neither folder call offers a place on disk; the test supplies its folder through the
    // services instead.
    bool GetTrendLogFolder(int32_t, std::filesystem::path&) override { return false; }
    std::filesystem::path GetLocalTrendFolder(int32_t) override { return {}; }
    bool EnumTrendGroups(int32_t& count, GroupListEntry* entries) override
    {
        // Zeroing first gives the copied name its terminator, since the copy moves only the
        // letters.
        std::memset(&entries[0], 0, sizeof entries[0]);
        entries[0].groupNumber = 1;
        const std::u16string name = u"Engine";
        std::copy(name.begin(), name.end(), entries[0].name);
        count = 1;
        return true;
    }
    bool GetTrendGroupLayout(int32_t, int32_t, int32_t capacity, int32_t& value, int32_t* layout,
                             int32_t& count) override
    {
        value = 0;
        // Never writes beyond the caller's capacity. The channel numbers run from 1001 to 1012,
        // the same ones the log text lists.
        count = std::min(capacity, kPens);
        for (int32_t k = 0; k < count; ++k)
            layout[k] = 1001 + k;
        return true;
    }
    bool GetTrendGroupData(int32_t, int32_t, int32_t capacity, _CHANTEXTRECORD* records, int32_t& count) override
    {
        count = std::min(capacity, kPens);
        for (int32_t k = 0; k < count; ++k) {
            // Clears the record so that the low range is zero and both copied strings end in a
            // null character.
            std::memset(&records[k], 0, sizeof records[k]);
            records[k].rangeHigh = kEngineHighs[k];
            // Tags run from MA to ML by pen index; pen 1 gets MB, which the test looks for in the
            // live legend.
            const std::u16string tag = u"M" + std::u16string(1, static_cast<char16_t>(u'A' + k));
            std::copy(tag.begin(), tag.end(), records[k].tagName);
            const std::u16string format = u"%4.1f";
            std::copy(format.begin(), format.end(), records[k].valueFormat);
        }
        return true;
    }
    bool UpdateTrendGroupData(int32_t, int32_t& count, _CHANUPDATERECORD* records) override
    {
        // No capacity is passed in, so the caller's array must have room for twelve records.
        count = kPens;
        for (int32_t k = 0; k < 12; ++k)
            std::memset(&records[k], 0, sizeof records[k]);
        return true;
    }
    // Hands out rows strictly newer than the given moment, oldest first, stopping at capacity.
    // Asking again with the last received time therefore continues after that row without
    // repeating it. With nothing newer, the call still succeeds with a count of zero.
    bool ReadTrendMemory(int32_t, const IoSystemTime& from, int32_t capacity, int32_t& valid, TrendRowRecord* rows,
                         int32_t& count) override
    {
        const int64_t fromMs = Drawing::Windows::TrendTimes::MomentMs(from, std::nullopt);
        valid = 1;
        count = 0;
        for (const TrendRowRecord& row : _rows) {
            if (count >= capacity)
                break;
            if (Drawing::Windows::TrendTimes::MomentMs(row.time, std::nullopt) > fromMs)
                rows[count++] = row;
        }
        return true;
    }
    bool ReadLogStorage(int32_t, const int32_t*, int32_t, const SymbolNameEntry*, const IoSystemTime&,
                        const IoSystemTime&, int32_t&, int32_t, TrendRowRecord*, int32_t& count) override
    {
        // Log storage yields nothing, so the file-based area has to get its curves from the CSV.
        count = 0;
        return false;
    }

private:
    std::vector<TrendRowRecord> _rows;
};

// Builds a group line, ten labelled header rows with one column per pen, then the samples. Samples
// are ten seconds apart, and each pen climbs in steps of a third over 30 rows before starting
// again: pen 0 goes from 8.0 at row 0 to 17.7 at row 29, then back to 8.0 at row 30.
std::string EngineLog(int64_t first, int rows)
{
    std::string text = "001,Engine,\n";
    const char* labels[]
        = {"Channel", "Tag", "Description", "High", "Low", "Limit 1", "Limit 2", "Unit", "Decimals", "Time"};
    for (int l = 0; l < 10; ++l) {
        text += std::string(labels[l]) + ",";
        for (int k = 0; k < kPens; ++k) {
            // Entry l belongs under label l, so the two arrays must keep the same order and
            // length.
            const std::string entries[] = {std::to_string(1001 + k),
                                           "TT" + std::to_string(1001 + k),
                                           "Pen",
                                           std::to_string(kEngineHighs[k]),
                                           "0",
                                           "80",
                                           "95",
                                           "C",
                                           "1",
                                           "T"};
            text += entries[l] + ",";
        }
        text += "\n";
    }
    for (int r = 0; r < rows; ++r) {
        text += TrendTests::Stamp(first + r * 10) + ",";
        for (int k = 0; k < kPens; ++k) {
            char value[32];
            std::snprintf(value, sizeof value, "%8.1f,", 8.0 * (k + 1) + (r % 30) / 3.0);
            text += value;
        }
        text += "\n";
    }
    return text;
}

// Pixels of the colour within the box.
int CountColour(const QImage& image, QRgb colour, int x, int y, int width, int height)
{
    // Alpha is masked off and the match is exact, so blended edge pixels don't count. The box is
    // clipped at the right and bottom of the image only; x and y must not be negative.
    int found = 0;
    for (int py = y; py < y + height && py < image.height(); ++py) {
        for (int px = x; px < x + width && px < image.width(); ++px)
            found += (image.pixel(px, py) & 0xFFFFFF) == (colour & 0xFFFFFF) ? 1 : 0;
    }
    return found;
}

TEST(TrendAreaDemoPage, BothAreasDrawTheirCurvesAndLegends)
{
    TestSupport::EnsureQtApplication();
    TrendTests::ScratchFolder folder;
    const int64_t first = TrendTests::LocalSeconds(2024, 3, 5, 8, 0, 0);
    // 720 rows at ten seconds each cover two hours, from 08:00:00 to 09:59:50.
    TrendTests::WriteFile(folder.Path() / "001_20240305_001.csv", EngineLog(first, 720));
    FakeTrendMemory memory;
    CMOTrendArea::Services services;
    const std::filesystem::path path = folder.Path();
    services.dataHost.trendFolder = [path] { return path; };
    services.dataHost.reader = &memory;
    // Answers every prompt with false at once, so the run never waits for a person.
    services.prompt = [](const TrendAreaMessage&, const std::u16string&, const PageBoxes::Watch&) { return false; };
    CMOTrendArea::SetServices(services);
    {
        QWidget window;
        CMimic page;
        ASSERT_TRUE(page.Load(std::filesystem::path(ZV_MIMICS_DIR) / "OlderTrend.lxp", &window, 0));
        // The view runs the page: live areas collect on their period.
        page.SetRunning(1);
        MimicRefreshContext context;
        LxPrimitive** primitives = nullptr;
        int32_t count = 0;
        page.GetPrimitiveArray(primitives, count);
        // Objects are created from the page's primitives here, before the lookups by name below.
        // The array itself goes back through its matching free call once the loop is done.
        for (int32_t i = 0; i < count; ++i)
            page.CreateObjectFor(primitives[i], &context, nullptr);
        CMimic::FreePrimitiveArray(primitives);
        auto* files = dynamic_cast<CMOTrendArea*>(page.FindObjectByName(u"MO:TA:0001"));
        auto* live = dynamic_cast<CMOTrendArea*>(page.FindObjectByName(u"MO:TA:0002"));
        ASSERT_NE(files, nullptr);
        ASSERT_NE(live, nullptr);
        // Tests each pointer before the next use, because an area may not have a grapher, curve or
        // data yet. The first curve stands for the whole area.
        const auto drawn = [](CMOTrendArea* area) {
            return area->PenCount() > 0 && area->Grapher() != nullptr && area->Grapher()->Curve(0) != nullptr
                && area->Grapher()->Curve(0)->data() != nullptr && !area->Grapher()->Curve(0)->data()->points().empty();
        };
        const auto end = std::chrono::steady_clock::now() + TrendTests::kPatience;
        // Ends as soon as both areas have points, or when the patience runs out; the asserts after
        // the loop tell the two apart.
        while (std::chrono::steady_clock::now() < end && !(drawn(files) && drawn(live))) {
            files->Refresh(&context, false);
            live->Refresh(&context, false);
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_TRUE(drawn(files));
        ASSERT_TRUE(drawn(live));
        EXPECT_EQ(files->PenCount(), 12);
        EXPECT_EQ(live->PenCount(), 12);
        // TT1001 comes from the log's Tag row and MB from the fake reader, which shows that each
        // area used its own source.
        EXPECT_STREQ(files->Legend()->Cell(CMOTrendLxLegend::Tag, 0)->element()->string(), "TT1001");
        EXPECT_STREQ(live->Legend()->Cell(CMOTrendLxLegend::Tag, 1)->element()->string(), "MB");
        // Every curve is read on its own range, and no axis names another.
        for (CMOTrendArea* area : {files, live}) {
            const CMOTrendArea::ScalesShown shown = area->Scales();
            EXPECT_FALSE(shown.misreadingAxis);
            EXPECT_TRUE(shown.unread.empty()) << shown.unread.size() << " curves without a scale";
        }
        // Stops the test here if the label is missing, since the next statement dereferences it.
        ASSERT_NE(page.Graph()->getPrimitiveFromName("TIMEL"), nullptr);
        // The span's "BEGIN" and "END" read on the page below the grapher.
        const double label = Drawing::TextContrast::LuminanceOfColorRef(
            page.Graph()->getPrimitiveFromName("TIMEL")->firstElement()->foreground());
        const double behind = Drawing::TextContrast::LuminanceOfColorRef(page.Graph()->canvasBackground());
        EXPECT_GE(Drawing::TextContrast::Ratio(label, behind), Drawing::TextContrast::kMinTextRatio);
        // The size is fixed because the boxes counted below are pixel positions in this image.
        const QImage image = page.Graph()->renderImage(QSize(1000, 700));
        const QString shot = QString::fromStdString(::testing::TempDir()) + QStringLiteral("/OlderTrend.png");
        image.save(shot);
        std::printf("screenshot: %s\n", shot.toUtf8().constData());
        // The first pen's colour in both trend boxes.
        const QRgb firstPen = qRgb(0xFD, 0x88, 0x88);
        // The boxes span x 80 to 579, with y 80 to 299 for the upper and 410 to 629 for the lower.
        // At least 51 exact matches are needed, so a few stray pixels don't pass for a curve.
        EXPECT_GT(CountColour(image, firstPen, 80, 80, 500, 220), 50);
        EXPECT_GT(CountColour(image, firstPen, 80, 410, 500, 220), 50);
    }
    // Comes after the inner scope, so the page and its areas are destroyed while the services and
    // the fake reader still exist.
    CMOTrendArea::SetServices(std::nullopt);
}

} // namespace
