/*
 * Shows page images in the colours of a scheme by pointing pixmap elements at a variant file
 * beside the original. Apply picks the elements; SwitchImage gets the file names from NamesFor,
 * decides whether the variant has to be written and then renames the element's image.
 * ConvertImageForScheme does the writing, for GIFs through ReadGif and ConvertGifForScheme, which
 * keep a palette, and for other formats pixel by pixel through QImage. Both write through
 * QSaveFile, so an earlier variant is replaced only once the new one is complete.
 */
#include "MimicServer/MimicImageVariants.h"

#include "Loox/LxElement.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/MimicDataSource.h"
#include "Mimics/DrawingLib/Graphics/TextContrast.h"

#include <QImage>
#include <QImageWriter>
#include <QSaveFile>

#include <gif_lib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <unordered_map>

namespace {

// The "_inv" suffixes must stand before their shorter forms: cutting "_dusk" first would turn
// "pump_dusk_inv" into "pump_inv", which no later entry matches.
constexpr std::array<std::u16string_view, 7> kVariantSuffixes
    = {u"_dusk_inv", u"_night_inv", u"_alt", u"_day", u"_dawn", u"_dusk", u"_night"};

void RemoveEvery(std::u16string& text, std::u16string_view part)
{
    // An empty part is found at every position and erases nothing, so the loop below would never
    // end. It does occur: ClientSuffix is empty for a screen outside 1 to 3.
    if (part.empty())
        return;
    for (std::size_t at = text.find(part); at != std::u16string::npos; at = text.find(part, at))
        text.erase(at, part.size());
}

std::u16string LowerAscii(std::u16string text)
{
    for (char16_t& c : text)
        c = c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c;
    return text;
}

std::u16string FileNameOf(const std::filesystem::path& path) { return FromLooxText(path.filename().string().c_str()); }

std::filesystem::path Beside(const std::filesystem::path& folder, std::u16string_view name)
{
    return folder / std::filesystem::path(ToLooxText(name));
}

bool Exists(const std::filesystem::path& path)
{
    // With the error_code form a path that cannot be examined counts as absent instead of
    // throwing.
    std::error_code error;
    return std::filesystem::is_regular_file(path, error);
}

// The source is newer than the variant.
bool Newer(const std::filesystem::path& source, const std::filesystem::path& variant)
{
    std::error_code sourceError;
    std::error_code variantError;
    const auto sourceTime = std::filesystem::last_write_time(source, sourceError);
    const auto variantTime = std::filesystem::last_write_time(variant, variantError);
    // When either time cannot be read the answer is false, so a variant that is there is kept.
    return !sourceError && !variantError && sourceTime > variantTime;
}

// Swaps red and blue and drops the alpha: 0xFF112233 becomes 0x00332211.
uint32_t ColorRefOf(uint32_t argb) { return (argb >> 16 & 0xFF) | (argb & 0xFF00) | (argb & 0xFF) << 16; }

uint32_t ArgbOf(uint32_t colorRef, uint32_t alpha)
{
    // The way back from ColorRefOf, with the alpha supplied by the caller.
    return alpha << 24 | (colorRef & 0xFF) << 16 | (colorRef & 0xFF00) | (colorRef >> 16 & 0xFF);
}

// giflib's output callback: UserData is the file passed to EGifOpen. giflib takes a count below
// length as a failed write, so the result must be the bytes really written.
int WriteToSaveFile(GifFileType* gif, const GifByteType* bytes, int length)
{
    auto* file = static_cast<QSaveFile*>(gif->UserData);
    return static_cast<int>(file->write(reinterpret_cast<const char*>(bytes), length));
}

struct GifReadCloser {
    void operator()(GifFileType* gif) const
    {
        int error = 0;
        // This also frees the frames that DGifSlurp allocated, so nothing may point into them
        // afterwards.
        DGifCloseFile(gif, &error);
    }
};

struct GifMapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

} // namespace

MimicImageVariants::MimicImageVariants(const IImageVariantColors& colors)
    : _colors(colors)
{}

std::u16string MimicImageVariants::SchemeSuffix(int32_t scheme)
{
    switch (scheme) {
    case 0:
    case 1:
        return u"_day";
    case 2:
        return u"_dawn";
    case 3:
        return u"_dusk";
    case 4:
        return u"_night";
    case 5:
        return u"_dusk_inv";
    case 6:
        return u"_night_inv";
    default:
        // An unknown scheme adds no suffix. If the client suffix is empty too, the variant has the
        // base image's own name and does not count as stale while that file exists.
        return {};
    }
}

std::u16string MimicImageVariants::ClientSuffix(int32_t screen)
{
    if (screen < 1 || screen > 3)
        return {};
    return u"_Client_" + std::u16string(1, static_cast<char16_t>(u'0' + screen));
}

MimicImageVariants::Names MimicImageVariants::NamesFor(const std::filesystem::path& shown,
                                                       std::u16string_view clientSuffix,
                                                       std::u16string_view schemeSuffix)
{
    const std::filesystem::path folder = shown.parent_path();
    // The name shown may already be a variant, so it is first cut back to its base. With
    // "_Client_2" and "_day", "pump_Client_2_night.gif" gives the base "pump.gif", the variant
    // "pump_Client_2_day.gif" and the language pair "pump_alt.gif" and
    // "pump_Client_2_alt_day.gif".
    std::u16string name = FileNameOf(shown);
    RemoveEvery(name, clientSuffix);
    const std::size_t dot = name.rfind(u'.');
    // The length is kept, dot included, because the removals below shift positions but not the
    // distance from the end. Without a dot, or with just a leading one, four characters are taken
    // as the extension.
    const std::size_t extensionLength = dot != std::u16string::npos && dot > 0 ? name.size() - dot : 4;
    for (std::u16string_view suffix : kVariantSuffixes)
        RemoveEvery(name, suffix);
    // The second pass catches a client suffix whose two halves come together only when a scheme
    // suffix between them is cut out.
    RemoveEvery(name, clientSuffix);
    // The limit keeps the subtraction from wrapping for a name shorter than the extension length;
    // such a name has an empty base.
    const std::size_t split = name.size() - std::min(extensionLength, name.size());
    const std::u16string base = name.substr(0, split);
    const std::u16string extension = name.substr(split);
    const std::u16string client(clientSuffix);
    const std::u16string scheme(schemeSuffix);
    return Names{Beside(folder, base + extension), Beside(folder, base + client + scheme + extension),
                 Beside(folder, base + u"_alt" + extension),
                 Beside(folder, base + client + u"_alt" + scheme + extension)};
}

void MimicImageVariants::Apply(LxPrimitive* const* primitives, int32_t count, const Target& target) const
{
    for (int32_t i = 0; i < count; ++i) {
        LxPrimitive* primitive = primitives[i];
        if (primitive == nullptr)
            continue;
        // Both flags start afresh for each primitive and carry over from one element to the next.
        // A pixmap before the first marker is left alone; those after it follow the most recent
        // marker.
        bool marker = false;
        bool scripted = false;
        for (LxElement* element = primitive->firstElement(); element != nullptr;
             element = primitive->nextElement(element)) {
            const std::u16string name = FromLooxText(element->name());
            const std::u16string lower = LowerAscii(name);
            if (NamePrefixOf(name) == u"MO:DS:") {
                marker = true;
                // The length test rules out a name that is just ".gif". Unlike the "MO:DS:"
                // marker, this one takes scripted from its own script text.
                scripted = false;
            } else if (name.size() > 4 && (lower.ends_with(u".gif") || lower == u"pixmap")) {
                marker = true;
                scripted = *element->scriptText() != '\0';
            } else if (!marker) {
                continue;
            }
            // A marker element can be a pixmap itself and is then switched as well.
            if (element->graphicClass() == LxElement::kPixmap)
                SwitchImage(*element, scripted, target);
        }
    }
}

void MimicImageVariants::SwitchImage(LxElement& element, bool scripted, const Target& target) const
{
    const std::filesystem::path shown(element.imagePath().empty() ? element.imageName() : element.imagePath());
    if (shown.filename().empty())
        return;
    // Variants are written beside the image: never for a name that climbs
    // out of its folder (the page reader rebases those into Images).
    for (const std::filesystem::path& part : shown) {
        if (part == "..")
            return;
    }
    const Names names = NamesFor(shown, ClientSuffix(target.screen), SchemeSuffix(target.scheme));
    std::filesystem::path source = names.base;
    std::filesystem::path variant = names.variant;
    // The language pair is taken only when its base image exists; otherwise the plain image and
    // its variant serve.
    if (target.altLanguage && Exists(names.languageBase)) {
        source = names.languageBase;
        variant = names.languageVariant;
    }
    // A variant is stale when it is missing or older than its source. If the source is gone, an
    // existing variant stays in use.
    const bool stale = !Exists(variant) || (Exists(source) && Newer(source, variant));
    // A scripted image is not converted here. Without a ready variant the element keeps the image
    // it has; with one, even an older one, it is switched to it.
    if (stale && scripted && !Exists(variant))
        return;
    if (stale && !scripted)
        ConvertImageForScheme(source, variant, target.background, target.foreground);
    element.imageName(variant.string().c_str(), 0);
}

std::string MimicImageVariants::EncoderFor(const std::filesystem::path& source, const std::filesystem::path& variant)
{
    const std::u16string sourceName = FileNameOf(source);
    const std::size_t dot = sourceName.rfind(u'.');
    // The length of the source's extension, without the dot, decides how much of the variant's
    // path is read: "pump.jpeg" gives 4, so the last four characters, "jpeg", are compared.
    // Without an extension it is 3.
    const std::size_t length = dot != std::u16string::npos && dot > 0 ? sourceName.size() - dot - 1 : 3;
    const std::u16string path = FromLooxText(variant.string().c_str());
    const std::u16string extension = LowerAscii(path.substr(path.size() - std::min(length, path.size())));
    if (extension == u"jpg" || extension == u"jpeg")
        return "image/jpeg";
    if (extension == u"gif")
        return "image/gif";
    if (extension == u"tif")
        return "image/tiff";
    if (extension == u"png")
        return "image/png";
    return "image/bmp";
}

bool MimicImageVariants::GetEncoderClsid(std::string_view mimeType, std::string& format)
{
    format.clear();
    // GIF is answered without asking Qt, because ConvertGifForScheme writes it with giflib.
    if (mimeType == "image/gif") {
        format = "gif";
        return true;
    }
    static constexpr std::array<std::pair<std::string_view, const char*>, 4> kFormats
        = {{{"image/jpeg", "jpeg"}, {"image/tiff", "tiff"}, {"image/png", "png"}, {"image/bmp", "bmp"}}};
    for (const auto& [mime, name] : kFormats) {
        // Which formats can be written depends on the image plugins Qt finds, so a known type can
        // still fail; format then stays empty.
        if (mime == mimeType && QImageWriter::supportedImageFormats().contains(name)) {
            format = name;
            return true;
        }
    }
    return false;
}

int32_t MimicImageVariants::ConvertImageForScheme(const std::filesystem::path& source,
                                                  const std::filesystem::path& variant, uint32_t background,
                                                  uint32_t foreground) const
{
    const std::string mime = EncoderFor(source, variant);
    std::string format;
    const bool encoder = GetEncoderClsid(mime, format);
    if (mime == "image/gif") {
        GifPicture picture;
        if (ReadGif(source, picture))
            ConvertGifForScheme(picture, variant, background, foreground);
        return 1;
    }
    QImage image(QString::fromStdString(source.string()));
    if (image.isNull() || !encoder)
        return 0;
    // In a 32-bit format setPixel takes a colour; in an indexed image it would take a palette
    // index.
    image = image.convertToFormat(QImage::Format_ARGB32);
    // An image has few colours and many pixels of each.
    std::unordered_map<uint32_t, uint32_t> shown;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            const uint32_t source = ColorRefOf(image.pixel(x, y));
            // The map holds the finished colour for each source colour, so mapping and contrast
            // are worked out only when fresh is true. Alpha plays no part in the key, and all
            // pixels are written opaque.
            auto [at, fresh] = shown.try_emplace(source, 0u);
            if (fresh)
                at->second = StandingOut(source, _colors.MapSchemeColor(source), background);
            image.setPixel(x, y, ArgbOf(at->second, 0xFF));
        }
    }
    QSaveFile file(QString::fromStdString(variant.string()));
    if (!file.open(QIODevice::WriteOnly))
        return 0;
    QImageWriter writer(&file, QByteArray::fromStdString(format));
    if (!writer.write(image)) {
        file.cancelWriting();
        return 0;
    }
    return file.commit() ? 1 : 0;
}

uint32_t MimicImageVariants::StandingOut(uint32_t source, uint32_t mapped, uint32_t background)
{
    // A colour that the scheme leaves as it is passes without a contrast check. Only a changed one
    // is handed on to be made readable against the background.
    if (mapped == source)
        return mapped;
    return ColorRefOf(Drawing::TextContrast::ReadableArgb(ArgbOf(mapped & 0xFFFFFFu, 0xFF),
                                                          ArgbOf(background & 0xFFFFFFu, 0xFF),
                                                          Drawing::TextContrast::kMinGraphicRatio));
}

bool MimicImageVariants::ConvertGifForScheme(const GifPicture& picture, const std::filesystem::path& variant,
                                             uint32_t background, uint32_t foreground) const
{
    const int width = picture.width;
    const int height = picture.height;
    // The loops below and EGifPutLine step through the pixels by width and height, so the count
    // has to match exactly.
    if (width <= 0 || height <= 0 || picture.pixels.size() != static_cast<std::size_t>(width) * height)
        return false;
    const int count = static_cast<int>(std::min<std::size_t>(picture.palette.size(), 256));
    std::array<GifColorType, 256> palette{};
    std::vector<uint32_t> matches;
    auto setEntry = [&palette](int index, uint32_t colorRef) {
        palette[static_cast<std::size_t>(index)]
            = GifColorType{static_cast<GifByteType>(colorRef & 0xFF), static_cast<GifByteType>(colorRef >> 8 & 0xFF),
                           static_cast<GifByteType>(colorRef >> 16 & 0xFF)};
    };
    for (int i = 0; i < count; ++i) {
        const uint32_t source = ColorRefOf(picture.palette[static_cast<std::size_t>(i)]);
        const uint32_t dimmed = _colors.DimColorRef(source);
        setEntry(i, StandingOut(source, dimmed, background));
        // The dimmed colour is kept as it was before StandingOut, because the pixels below are
        // only dimmed and then looked up by that value. The index found leads to the adjusted
        // palette entry.
        matches.push_back(dimmed);
    }
    // Entry count itself stays a grey like those above the page colours.
    int firstGrey = count;
    // The two page colours need indexes up to count + 2, so 253 is the largest count that fits in
    // 256 entries. With 16 colours, 16 is a grey, 17 the background, 18 the foreground, and the
    // greys go on from 19.
    if (count < 254) {
        setEntry(count + 1, background & 0xFFFFFF);
        setEntry(count + 2, foreground & 0xFFFFFF);
        setEntry(count, static_cast<uint32_t>(count) * 0x010101u);
        firstGrey = count + 3;
    }
    // Each of these entries is the grey of its own index, which lets the brightness fallback below
    // use a brightness directly as an index.
    for (int i = firstGrey; i < 256; ++i)
        setEntry(i, static_cast<uint32_t>(i) * 0x010101u);

    std::vector<GifPixelType> indexes(static_cast<std::size_t>(width) * height);
    for (std::size_t at = 0; at < indexes.size(); ++at) {
        const uint32_t pixel = picture.pixels[at];
        const bool transparent = (pixel >> 24) == 0;
        if (picture.hasAlpha && transparent) {
            // Index 0 is the one declared transparent when the file is written, whatever index the
            // source used.
            indexes[at] = 0;
            continue;
        }
        const uint32_t dimmed = _colors.DimColorRef(ColorRefOf(pixel));
        // With transparency, entry 0 is not offered to opaque pixels, or they would vanish.
        const std::size_t start = picture.hasAlpha ? 1 : 0;
        // With an empty palette and a start of 1, begin() + 1 would lie past the end, so the
        // search is skipped.
        const auto found = start <= matches.size()
            ? std::find(matches.begin() + static_cast<std::ptrdiff_t>(start), matches.end(), dimmed)
            : matches.end();
        if (found != matches.end()) {
            indexes[at] = static_cast<GifPixelType>(found - matches.begin());
        } else {
            const int sum = static_cast<int>((dimmed & 0xFF) + (dimmed >> 8 & 0xFF) + (dimmed >> 16 & 0xFF));
            // A colour without a match goes to the index of its average brightness: a channel sum
            // of 300 gives 99.9, rounded to 100, and the largest sum, 765, gives 255.
            indexes[at] = static_cast<GifPixelType>(std::clamp<long>(std::lround(0.333 * sum), 0, 255));
        }
    }

    QSaveFile file(QString::fromStdString(variant.string()));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    int error = 0;
    GifFileType* gif = EGifOpen(&file, WriteToSaveFile, &error);
    if (gif == nullptr) {
        file.cancelWriting();
        return false;
    }
    // giflib makes a colour map only for a power of two, hence the full 256 entries. The map is a
    // copy of the palette and null on failure.
    const std::unique_ptr<ColorMapObject, GifMapFree> map(GifMakeMapObject(256, palette.data()));
    bool written = map != nullptr;
    if (written) {
        // The graphics control extension that carries the transparent index belongs to GIF89. The
        // version must be set before the screen descriptor, since the file's signature is written
        // along with that.
        EGifSetGifVersion(gif, picture.hasAlpha);
        written = EGifPutScreenDesc(gif, width, height, 8, 0, map.get()) == GIF_OK;
    }
    if (written && picture.hasAlpha) {
        GraphicsControlBlock control{};
        control.DisposalMode = DISPOSAL_UNSPECIFIED;
        control.DelayTime = 0;
        control.TransparentColor = 0;
        GifByteType extension[4] = {};
        const std::size_t length = EGifGCBToExtension(&control, extension);
        // The extension applies to the image that follows it, so it has to go out before the image
        // descriptor.
        written = EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), extension) == GIF_OK;
    }
    // The null map makes the image use the palette of the screen descriptor.
    if (written)
        written = EGifPutImageDesc(gif, 0, 0, width, height, false, nullptr) == GIF_OK;
    for (int y = 0; written && y < height; ++y)
        written = EGifPutLine(gif, indexes.data() + static_cast<std::size_t>(y) * width, width) == GIF_OK;
    // Closing writes the GIF's trailer and frees gif, so it runs after a failed step too and must
    // come before the commit.
    if (EGifCloseFile(gif, &error) != GIF_OK)
        written = false;
    if (!written) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool MimicImageVariants::ReadGif(const std::filesystem::path& path, GifPicture& picture)
{
    // Every failure below returns before anything is filled in, so false leaves an empty picture.
    picture = GifPicture{};
    int error = 0;
    const std::unique_ptr<GifFileType, GifReadCloser> gif(DGifOpenFileName(path.string().c_str(), &error));
    if (gif == nullptr || DGifSlurp(gif.get()) != GIF_OK || gif->ImageCount < 1)
        return false;
    // Only the first frame is read; an animation becomes a still picture.
    const SavedImage& frame = gif->SavedImages[0];
    // The frame's own palette takes precedence over the file's.
    const ColorMapObject* map = frame.ImageDesc.ColorMap != nullptr ? frame.ImageDesc.ColorMap : gif->SColorMap;
    if (map == nullptr || gif->SWidth <= 0 || gif->SHeight <= 0)
        return false;
    GraphicsControlBlock control{};
    // This stands when the frame has no graphics control extension, and then the picture has no
    // transparency.
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif.get(), 0, &control);
    picture.hasAlpha = control.TransparentColor != NO_TRANSPARENT_COLOR;
    for (int i = 0; i < map->ColorCount; ++i) {
        const GifColorType& c = map->Colors[i];
        // Only the transparent entry gets alpha 0, and its pixels carry it along;
        // ConvertGifForScheme recognises them by that.
        const uint32_t alpha = picture.hasAlpha && i == control.TransparentColor ? 0 : 0xFF;
        picture.palette.push_back(alpha << 24 | static_cast<uint32_t>(c.Red) << 16 | static_cast<uint32_t>(c.Green) << 8
                                  | c.Blue);
    }
    picture.width = gif->SWidth;
    picture.height = gif->SHeight;
    // The frame may cover just part of the screen, so the rest needs a colour first: clear when
    // the picture has transparency, else the file's background entry, or opaque black when that
    // index is outside the palette.
    const uint32_t backdrop = picture.hasAlpha ? 0u
        : gif->SBackGroundColor < static_cast<int>(picture.palette.size())
        ? picture.palette[static_cast<std::size_t>(gif->SBackGroundColor)]
        : 0xFF000000u;
    picture.pixels.assign(static_cast<std::size_t>(picture.width) * picture.height, backdrop);
    const GifImageDesc& desc = frame.ImageDesc;
    for (int y = 0; y < desc.Height; ++y) {
        for (int x = 0; x < desc.Width; ++x) {
            const int px = desc.Left + x;
            const int py = desc.Top + y;
            // A frame may reach past the screen's edges; what lies outside is dropped.
            if (px < 0 || py < 0 || px >= picture.width || py >= picture.height)
                continue;
            const int index = frame.RasterBits[static_cast<std::size_t>(y) * desc.Width + x];
            // An index beyond the palette leaves the backdrop showing at that pixel.
            if (index < static_cast<int>(picture.palette.size()))
                picture.pixels[static_cast<std::size_t>(py) * picture.width + px]
                    = picture.palette[static_cast<std::size_t>(index)];
        }
    }
    return true;
}
