#include "Loox/LxImageFrames.h"

#include <QImageReader>
#include <QString>

#include <filesystem>

namespace {

// Animations beyond this are cut: a page's picture is not a film.
constexpr int kMaxFrames = 256;
constexpr std::uintmax_t kMaxImageBytes = 64u * 1024 * 1024;

} // namespace

std::unique_ptr<LxImageFrames> LxImageFrames::load(const std::string& path)
{
    // Only a plain file of bounded size: a page naming a pipe or a device
    // must not stall the GUI thread.
    std::error_code error;
    if (path.empty() || !std::filesystem::is_regular_file(path, error)
        || std::filesystem::file_size(path, error) > kMaxImageBytes || error)
        return nullptr;
    QImageReader reader(QString::fromStdString(path));
    auto result = std::make_unique<LxImageFrames>();
    while (static_cast<int>(result->frames.size()) < kMaxFrames) {
        QImage frame = reader.read();
        if (frame.isNull())
            break;
        result->frames.push_back(std::move(frame));
        if (!reader.supportsAnimation() || !reader.canRead())
            break;
    }
    if (result->frames.empty())
        return nullptr;
    return result;
}
