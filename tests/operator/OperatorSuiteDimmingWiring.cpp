// The dimming of a station with several screens: a screen instance that
// changes the scheme writes DIMMING into the settings files of the others,
// and each of them takes it at its next dimming check. A station INI that
// cannot be read for a while changes nothing.
#include "SystemUtilities/IniFile.h"
#include "frame/colors/CZentavialColorSchemes.h"
#include "operator/OperatorDriver.h"
#include "operator/OperatorSuite.h"

#include <QImage>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

namespace {

using namespace OperatorDriver;

// The demo's tinted schemes: DIMMING 4 is the night scheme (index 4), 1 the day.
constexpr int32_t kNightDimming = 4;
constexpr int32_t kNightScheme = 4;
constexpr int32_t kDayDimming = 1;
constexpr int32_t kDayScheme = 0;
// The dimming check runs every ten refresh times; this bounds a hang only.
constexpr int kSchemeWaitMs = 60000;

int32_t ShownScheme() { return GetColorSchemes().GetCurrentColorSchemeIndex(); }

// As another screen instance writes it: straight into this instance's file.
bool WriteDimmingAsAnotherInstance(int32_t dimming)
{
    return IniFile(OperatorRun::Station().StationIniPath()).WriteInt64("Settings", "DIMMING", dimming);
}

// The library the suite runs preloaded (OperatorSuiteMain): while its
// marker file exists, every open of the station INI for reading fails.
class IniOpenFailure {
public:
    static bool Loaded() { return ::dlsym(RTLD_DEFAULT, "zv_ini_open_failure_loaded") != nullptr; }
    IniOpenFailure()
    {
        const char* marker = std::getenv("ZV_INI_OPEN_FAILURE_MARKER");
        if (marker != nullptr)
            _marker = marker;
    }
    ~IniOpenFailure() { Stop(); }
    IniOpenFailure(const IniOpenFailure&) = delete;
    IniOpenFailure& operator=(const IniOpenFailure&) = delete;
    void Start() const { std::ofstream(_marker) << "on\n"; }
    void Stop() const
    {
        std::error_code ignored;
        std::filesystem::remove(_marker, ignored);
    }

private:
    std::filesystem::path _marker;
};

std::string ReadWhole(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// As another writer replaces the file: the same text under a new identity,
// so the station reads it again at its next look.
bool ReplaceAsAnotherWriter(const std::filesystem::path& path, const std::string& text)
{
    std::filesystem::path part = path;
    part += ".other-writer";
    {
        std::ofstream out(part, std::ios::binary);
        out << text;
        if (!out.flush())
            return false;
    }
    std::error_code error;
    std::filesystem::rename(part, path, error);
    return !error;
}

// How bright the picture is on the whole: night is far darker than day.
double MeanBrightness(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    long count = 0;
    for (int y = 0; y < image.height(); y += 4) {
        for (int x = 0; x < image.width(); x += 4) {
            const QRgb pixel = image.pixel(x, y);
            sum += qRed(pixel) + qGreen(pixel) + qBlue(pixel);
            ++count;
        }
    }
    return count > 0 ? sum / (3.0 * static_cast<double>(count)) : 0;
}

} // namespace

TEST(OperatorSuite, ADimmingWrittenByAnotherScreenInstanceChangesTheScheme)
{
    ASSERT_NE(MainFrame(), nullptr);
    ASSERT_TRUE(WaitFor([] { return ShownScheme() == kDayScheme; }, kSchemeWaitMs)) << ShownScheme();
    Settle(1000);
    const QImage day = Screenshot("dimming-before-other-instance");

    ASSERT_TRUE(WriteDimmingAsAnotherInstance(kNightDimming));
    EXPECT_TRUE(WaitFor([] { return ShownScheme() == kNightScheme; }, kSchemeWaitMs)) << ShownScheme();
    Settle(1000);
    const QImage night = Screenshot("dimming-from-other-instance");
    EXPECT_EQ(day.size(), night.size());
    EXPECT_NE(day, night) << "the scheme changed but the window did not";

    // Back to the day scheme the other steps expect, the same way.
    ASSERT_TRUE(WriteDimmingAsAnotherInstance(kDayDimming));
    EXPECT_TRUE(WaitFor([] { return ShownScheme() == kDayScheme; }, kSchemeWaitMs)) << ShownScheme();
    TakeMet();
}

// A night station whose INI cannot be opened for a while, the file replaced
// by another writer meanwhile (so the station opens it again): the display
// stays at night in every picture, during the failure and after it, and
// DIMMING is what it was.
TEST(OperatorSuite, AStationIniUnreadableForAWhileLeavesTheNightScheme)
{
    if (!IniOpenFailure::Loaded())
        GTEST_SKIP() << "the INI open-failure library is not preloaded (an address-sanitizer build)";
    ASSERT_NE(MainFrame(), nullptr);
    const std::filesystem::path ini = OperatorRun::Station().StationIniPath();
    ASSERT_TRUE(WaitFor([] { return ShownScheme() == kDayScheme; }, kSchemeWaitMs)) << ShownScheme();
    Settle(1000);
    const double day = MeanBrightness(Screenshot("ini-unreadable-day"));
    ASSERT_TRUE(WriteDimmingAsAnotherInstance(kNightDimming));
    ASSERT_TRUE(WaitFor([] { return ShownScheme() == kNightScheme; }, kSchemeWaitMs)) << ShownScheme();
    Settle(1000);
    const double night = MeanBrightness(Screenshot("ini-unreadable-before"));
    ASSERT_LT(night, day) << "the night scheme is the darker one";
    const double nightMost = night + (day - night) / 4;

    const std::string text = ReadWhole(ini);
    IniOpenFailure failure;
    failure.Start();
    EXPECT_TRUE(IniFile(ini).Find("Settings", "DIMMING").IsUnreadable()) << "the opens of the INI fail";
    ASSERT_TRUE(ReplaceAsAnotherWriter(ini, text));
    // Several dimming checks (one every ten refresh times) in the failure.
    for (int picture = 1; picture <= 6; ++picture) {
        Settle(2000);
        const std::string name = "ini-unreadable-during-" + std::to_string(picture);
        EXPECT_LT(MeanBrightness(Screenshot(name)), nightMost) << name;
        EXPECT_EQ(ShownScheme(), kNightScheme) << name;
    }
    failure.Stop();
    for (int picture = 1; picture <= 4; ++picture) {
        Settle(2000);
        const std::string name = "ini-unreadable-after-" + std::to_string(picture);
        EXPECT_LT(MeanBrightness(Screenshot(name)), nightMost) << name;
        EXPECT_EQ(ShownScheme(), kNightScheme) << name;
    }
    const IniValue<std::int64_t> dimming = IniFile(ini).GetInt64("Settings", "DIMMING", -1);
    ASSERT_TRUE(dimming.Read());
    EXPECT_EQ(*dimming, kNightDimming);

    // Back to the day scheme the other steps expect.
    ASSERT_TRUE(WriteDimmingAsAnotherInstance(kDayDimming));
    EXPECT_TRUE(WaitFor([] { return ShownScheme() == kDayScheme; }, kSchemeWaitMs)) << ShownScheme();
    TakeMet();
}
