#include "Loox/LxImageFrames.h"

#include <QImageReader>
#include <QString>

namespace {

// Animations beyond this are cut: a page's picture is not a film.
constexpr int kMaxFrames = 256;

} // namespace

std::unique_ptr<LxImageFrames> LxImageFrames::load(const std::string& path)
{
    if (path.empty())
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
