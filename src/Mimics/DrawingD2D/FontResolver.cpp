#include "Mimics/DrawingD2D/FontResolver.h"

#include <QFontDatabase>
#include <QImage>
#include <QString>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace Drawing::Windows {

namespace {

struct Substitute {
    const char* family;
    const char* standIn;
};

// Liberation fonts share the metrics of the families they stand for; the
// others are the nearest match among the installed fonts.
constexpr Substitute kSubstitutes[] = {
    {"Arial", "Liberation Sans"},       {"Microsoft Sans Serif", "Liberation Sans"},
    {"Segoe UI", "Liberation Sans"},    {"Tahoma", "DejaVu Sans"},
    {"Verdana", "DejaVu Sans"},         {"Times New Roman", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
};

} // namespace

void InstallFontSubstitutes()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    for (const Substitute& substitute : kSubstitutes) {
        const QString family = QString::fromLatin1(substitute.family);
        const QString standIn = QString::fromLatin1(substitute.standIn);
        if (!QFontDatabase::hasFamily(family) && QFontDatabase::hasFamily(standIn))
            QFont::insertSubstitution(family, standIn);
    }
}

namespace {

QFont BuildQFont(const Font& font)
{
    QFont result(QString::fromStdU16String(std::u16string(font._name.View())));
    // Point sizes are resolved against the 96-DPI reference device.
    result.setPointSizeF(static_cast<double>(font._size) * 72.0 / kRendererDpi);
    result.setWeight(font._bold ? QFont::Bold : QFont::Normal);
    result.setItalic(font._italic);
    result.setUnderline(font._underline);
    // Unhinted outlines keep the fractional, resolution-independent metrics
    // the page layouts were made with.
    result.setHintingPreference(QFont::PreferNoHinting);
    return result;
}

// A page uses a handful of fonts; each text value change asks for one.
constexpr std::size_t kCachedFonts = 16;

} // namespace

QFont MakeQFont(const Font& font)
{
    InstallFontSubstitutes();
    // Per thread: a QFont is not to be shared across threads.
    thread_local std::vector<std::pair<Font, QFont>> cache;
    for (const auto& [key, made] : cache)
        if (key == font)
            return made;
    if (cache.size() == kCachedFonts)
        cache.erase(cache.begin());
    cache.emplace_back(font, BuildQFont(font));
    return cache.back().second;
}

void SetRendererResolution(QImage& image)
{
    image.setDotsPerMeterX(kDotsPerMeterAt96Dpi);
    image.setDotsPerMeterY(kDotsPerMeterAt96Dpi);
}

QPaintDevice* GetTextReferenceDevice()
{
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_ARGB32_Premultiplied);
        SetRendererResolution(image);
        return image;
    }();
    return &device;
}

} // namespace Drawing::Windows
