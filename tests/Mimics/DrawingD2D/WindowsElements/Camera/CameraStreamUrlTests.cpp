#include "Mimics/DrawingD2D/WindowsElements/Camera/CameraStreamUrl.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using Drawing::Windows::BuildCameraStreamUrl;
using Drawing::Windows::PercentEncodeUserInfo;
using Drawing::Windows::RedactStreamUrl;

TEST(CameraStreamUrl, CredentialsAreInsertedBeforeTheCamerasOwnHostAndPath)
{
    EXPECT_EQ(BuildCameraStreamUrl("rtsp://10.0.0.7/Streaming/Channels/101", "10.0.0.7", "ruvok", "ruvok"),
              std::optional<std::string>("rtsp://ruvok:ruvok@10.0.0.7/Streaming/Channels/101"));
    EXPECT_EQ(BuildCameraStreamUrl("rtsp://10.0.0.7:8554/live?profile=2", "10.0.0.7", "op", "pw"),
              std::optional<std::string>("rtsp://op:pw@10.0.0.7:8554/live?profile=2"));
}

TEST(CameraStreamUrl, SeparatorsInCredentialsCannotRedirectTheStream)
{
    // Raw, "evil.example" would become the host.
    const std::optional<std::string> url
        = BuildCameraStreamUrl("rtsp://10.0.0.7/live", "10.0.0.7", "ad@min", "p@ss:w/rd@evil.example");
    ASSERT_TRUE(url.has_value());
    EXPECT_EQ(*url, "rtsp://ad%40min:p%40ss%3Aw%2Frd%40evil.example@10.0.0.7/live");
    EXPECT_EQ(PercentEncodeUserInfo("a-b_c.d~e %"), "a-b_c.d~e%20%25");
    EXPECT_EQ(PercentEncodeUserInfo("\xE9"), "%E9");
}

TEST(CameraStreamUrl, StreamAddressesElsewhereAreRefused)
{
    struct Case {
        const char* uri;
        const char* cameraHost;
    };
    const Case cases[] = {
        {"rtsp://10.0.0.8/live", "10.0.0.7"},          // another host
        {"http://10.0.0.7/live", "10.0.0.7"},          // another scheme
        {"file:///etc/passwd", "10.0.0.7"},            // a local file
        {"rtsp://x:y@10.0.0.7/live", "10.0.0.7"},      // credentials of its own
        {"rtsp://10.0.0.7.evil.example/", "10.0.0.7"}, // a longer host
        {"rtsp:/10.0.0.7/live", "10.0.0.7"},           // malformed
        {"", "10.0.0.7"},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(BuildCameraStreamUrl(c.uri, c.cameraHost, "u", "p").has_value()) << c.uri;
    EXPECT_TRUE(BuildCameraStreamUrl("RTSP://Camera.Local/live", "camera.local", "u", "p").has_value());
}

TEST(CameraStreamUrl, RedactionHidesOnlyThePassword)
{
    EXPECT_EQ(RedactStreamUrl("rtsp://op:secret@10.0.0.7:554/live"), "rtsp://op:***@10.0.0.7:554/live");
    EXPECT_EQ(RedactStreamUrl("rtsp://op:p%40ss%3A@10.0.0.7/live"), "rtsp://op:***@10.0.0.7/live");
    EXPECT_EQ(RedactStreamUrl("rtsp://10.0.0.7:554/live"), "rtsp://10.0.0.7:554/live");
    EXPECT_EQ(RedactStreamUrl("rtsp://10.0.0.7/a@b"), "rtsp://10.0.0.7/a@b");
}
