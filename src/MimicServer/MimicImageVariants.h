#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class LxElement;
class LxPrimitive;

// The colour services image variants are made with.
class IImageVariantColors {
public:
    virtual ~IImageVariantColors() = default;
    // A colour as the selected scheme shows it (COLORREF, red low).
    virtual uint32_t MapSchemeColor(uint32_t color) const = 0;
    // A colour dimmed by the selected scheme's factors.
    virtual uint32_t DimColorRef(uint32_t color) const = 0;
};

// The images of an older page in the variants of the colour scheme, the
// screen instance and the language: a variant that is missing or older than
// its base image is made by recolouring the base image, and written beside
// it under a temporary name that is then renamed into place. GUI thread.
class MimicImageVariants {
public:
    // What the page's images are switched for.
    struct Target {
        int32_t scheme = 0;
        // 1..3 the screen instance, 0 none.
        int32_t screen = 0;
        bool altLanguage = false;
        // The page's colours, COLORREF.
        uint32_t background = 0;
        uint32_t foreground = 0;
    };

    // The names around one shown image, all in the base image's folder.
    struct Names {
        std::filesystem::path base;
        std::filesystem::path variant;
        std::filesystem::path languageBase;
        std::filesystem::path languageVariant;
    };

    // A GIF's first picture as giflib reads it.
    struct GifPicture {
        int width = 0;
        int height = 0;
        // 0xAARRGGBB; the transparent entry has alpha 0.
        std::vector<uint32_t> palette;
        bool hasAlpha = false;
        // 0xAARRGGBB, row after row.
        std::vector<uint32_t> pixels;
    };

    explicit MimicImageVariants(const IImageVariantColors& colors);

    // "_day" for 0 and 1, "_dawn", "_dusk", "_night", "_dusk_inv",
    // "_night_inv" for 2..6, else none.
    static std::u16string SchemeSuffix(int32_t scheme);
    // "_Client_1".."_Client_3", else none.
    static std::u16string ClientSuffix(int32_t screen);
    // From the file the element shows: the suffixes of every variant are
    // taken out of its name to find the base image.
    static Names NamesFor(const std::filesystem::path& shown, std::u16string_view clientSuffix,
                          std::u16string_view schemeSuffix);

    // Every pixmap element after a marker element (an "MO:DS:" object, an
    // element named "pixmap" or "*.gif") of each primitive.
    void Apply(LxPrimitive* const* primitives, int32_t count, const Target& target) const;
    // One element; a scripted image is never converted.
    void SwitchImage(LxElement& element, bool scripted, const Target& target) const;

    // A colour of an image as the variant shows it: as the scheme maps it
    // (mapped), and where the scheme changed it, light or dark enough, its
    // hue and saturation kept, to stand out 3:1 from the page's background,
    // as the page's texts are kept legible.
    static uint32_t StandingOut(uint32_t source, uint32_t mapped, uint32_t background);
    // 1 when the variant was written (a GIF always answers 1), 0 otherwise.
    int32_t ConvertImageForScheme(const std::filesystem::path& source, const std::filesystem::path& variant,
                                  uint32_t background, uint32_t foreground) const;
    // The picture in 256 indexed colours: its own colours dimmed, the two
    // page colours after them, greys above; true when written.
    bool ConvertGifForScheme(const GifPicture& picture, const std::filesystem::path& variant, uint32_t background,
                             uint32_t foreground) const;
    // "image/jpeg", "image/gif", "image/tiff", "image/png" or "image/bmp"
    // by the variant's extension, as long as the source's one.
    static std::string EncoderFor(const std::filesystem::path& source, const std::filesystem::path& variant);
    // True when an encoder for the MIME type (exact case) is there; format
    // the name Qt writes it under ("gif" goes to giflib).
    static bool GetEncoderClsid(std::string_view mimeType, std::string& format);

    static bool ReadGif(const std::filesystem::path& path, GifPicture& picture);

private:
    const IImageVariantColors& _colors;
};
