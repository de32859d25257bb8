#pragma once

#include <QImage>

#include <memory>
#include <string>
#include <vector>

// The frames of a pixmap element's picture, read once; none when the file
// is missing or unreadable.
struct LxImageFrames {
    std::vector<QImage> frames;

    static std::unique_ptr<LxImageFrames> load(const std::string& path);
};
