/*
 * Tests the camera capture without a live camera: the options built for opening a stream, the
 * refusal of addresses that are not RTSP, and the mapping from deinterlace type to frame format.
 * The options are checked as an FFmpeg dictionary, the rest through a CameraCapture object.
 */
#include "Mimics/DrawingD2D/WindowsElements/Camera/CameraCapture.h"

#include "TestSupport/RecordingRenderer.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/dict.h>
}

#include <filesystem>
#include <fstream>
#include <string>

using Drawing::Windows::CameraCapture;
using Drawing::Windows::DeinterlaceType;
using Drawing::Windows::StreamingMode;

namespace {

// Returns a copy, so the text outlives the dictionary; "(none)" sets a missing key apart from an
// empty value.
std::string Option(AVDictionary* options, const char* key)
{
    const AVDictionaryEntry* entry = av_dict_get(options, key, nullptr, 0);
    return entry != nullptr ? entry->value : "(none)";
}

} // namespace

TEST(CameraCapture, OpenOptionsFollowTheStreamingMode)
{
    struct Case {
        uint8_t mode;
        const char* transport;
        const char* timeout;
        const char* protocols;
    };
    const Case cases[] = {
        {0, "tcp", "1000000", "rtsp,tcp"}, // UsingUDP streams over TCP as well
        {1, "tcp", "1000000", "rtsp,tcp"},
        {2, "http", "1000000", "rtsp,tcp,http"},
        {3, "(none)", "(none)", "rtsp,tcp"},
    };
    for (const Case& c : cases) {
        AVDictionary* options = CameraCapture::BuildOpenOptions(static_cast<StreamingMode>(c.mode));
        EXPECT_EQ(Option(options, "rtsp_transport"), c.transport) << int(c.mode);
        EXPECT_EQ(Option(options, "timeout"), c.timeout) << int(c.mode);
        EXPECT_EQ(Option(options, "protocol_whitelist"), c.protocols) << int(c.mode);
        // The caller owns the dictionary, so each case frees its own.
        av_dict_free(&options);
    }
}

TEST(CameraCapture, OnlyRtspAddressesAreOpened)
{
    // A readable picture file: a camera address must not open it.
    const std::filesystem::path file = std::filesystem::temp_directory_path() / "camera-capture-test.pgm";
    {
        // The inner scope closes the stream, so the picture is complete on disk before Open is
        // tried.
        std::ofstream out(file, std::ios::binary);
        // A 2 by 2 picture with one byte per pixel needs exactly these four bytes.
        out << "P5 2 2 255\n" << std::string(4, '\x80');
    }
    CameraCapture capture;
    EXPECT_FALSE(capture.Open(file.string(), StreamingMode::UsingTCP, DeinterlaceType::Progressive));
    // The same file as a URL, so the refusal is checked for a bare path and for another scheme.
    EXPECT_FALSE(capture.Open("file:" + file.string(), StreamingMode::UsingTCP, DeinterlaceType::Progressive));
    EXPECT_FALSE(capture.ReadFrame());
    std::filesystem::remove(file);

    // Nothing decoded yet: no picture to draw.
    EXPECT_FALSE(capture.TakeFrame().has_value());
}

TEST(CameraCapture, FieldOrderBecomesTheFrameFormat)
{
    CameraCapture capture;
    // One capture serves all cases: type 9 comes after 2 and must give 0, so an unknown type falls
    // back instead of keeping the previous format.
    const std::pair<uint8_t, int32_t> cases[] = {{0, 0}, {1, 1}, {2, 2}, {9, 0}};
    for (const auto& [type, format] : cases) {
        capture.SetDeinterlaceType(static_cast<DeinterlaceType>(type));
        EXPECT_EQ(capture.GetFrameFormat(), format) << int(type);
    }
}
