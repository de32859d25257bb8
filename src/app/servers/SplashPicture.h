#pragma once

#include <QImage>

#include <filesystem>

// The start-up and about pictures: "Splash.bmp" from the station's Logo
// folder, or the program's own picture when that file cannot be read.
namespace SplashPicture {

inline constexpr const char* kFileName = "Splash.bmp";
inline constexpr int kBuiltInWidth = 480;
inline constexpr int kBuiltInHeight = 300;

QImage Load(const std::filesystem::path& logoFolder);
QImage BuiltIn();

} // namespace SplashPicture
