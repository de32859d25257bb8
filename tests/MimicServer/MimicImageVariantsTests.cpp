/*
 * Checks how images are swapped for variants that suit a colour scheme. The tests write small
 * images into a temporary folder, load a page that names them, and offer its primitives to
 * MimicImageVariants. That derives the base and variant names, builds the variant file where it is
 * allowed to, and puts the new name on the element. The results are read back from the element and
 * from the written file, so the images must exist before Apply runs. Names, encoders and
 * conversion are also tested directly, without a page.
 */
#include "MimicServer/MimicImageVariants.h"

#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "OlderPageTestSupport.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>

#include <gif_lib.h>

#include <array>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using OlderPageTest::Page;

// Maps by inverting, dims by halving each component.
class HalvingColors : public IImageVariantColors {
public:
    // The mask clears the top byte that the inversion would otherwise fill.
    uint32_t MapSchemeColor(uint32_t color) const override { return ~color & 0xFFFFFFu; }
    // The shift moves the lowest bit of each component into the top of the one below, and the mask
    // removes it: 0x000100 becomes 0x000080 and then 0.
    uint32_t DimColorRef(uint32_t color) const override { return color >> 1 & 0x7F7F7Fu; }
};

// COLORREF order, with red in the low byte: this is red 0x10, green 0x20, blue 0x30, a dark page.
constexpr uint32_t kBackground = 0x302010;
constexpr uint32_t kForeground = 0xE0D0C0;

double Contrast(uint32_t first, uint32_t second)
{
    return Drawing::TextContrast::Ratio(Drawing::TextContrast::LuminanceOfColorRef(first),
                                        Drawing::TextContrast::LuminanceOfColorRef(second));
}

// A 4 x 4 GIF of 16 colours, entry i being (16 i, 8 i, 4 i), pixel i shown
// in entry i; entry 0 transparent when asked.
void WriteGif(const fs::path& path, int shift, bool transparent)
{
    int error = 0;
    GifFileType* gif = EGifOpenFileName(path.string().c_str(), false, &error);
    ASSERT_NE(gif, nullptr);
    std::array<GifColorType, 16> colors{};
    // The shift is added to red alone, so with a shift of 2 entry 1 becomes (18, 8, 4). That tells
    // a rewritten file from its predecessor, and the largest red, 242, still fits a byte.
    for (int i = 0; i < 16; ++i)
        colors[static_cast<std::size_t>(i)] = GifColorType{
            static_cast<GifByteType>(16 * i + shift), static_cast<GifByteType>(8 * i), static_cast<GifByteType>(4 * i)};
    ColorMapObject* map = GifMakeMapObject(16, colors.data());
    // Transparency needs the GIF89a extension block. The version is chosen before the screen
    // descriptor because the file header is written along with it.
    EGifSetGifVersion(gif, true);
    EGifPutScreenDesc(gif, 4, 4, 4, 0, map);
    // A graphics control extension applies to the image that follows it, so it has to come before
    // the image descriptor.
    if (transparent) {
        GraphicsControlBlock control{};
        control.TransparentColor = 0;
        GifByteType extension[4] = {};
        EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(EGifGCBToExtension(&control, extension)),
                         extension);
    }
    EGifPutImageDesc(gif, 0, 0, 4, 4, false, nullptr);
    // Pixel (x, y) gets index 4y + x, so the indexes read back must simply count from 0 to 15.
    for (int y = 0; y < 4; ++y) {
        GifPixelType line[4] = {static_cast<GifPixelType>(4 * y), static_cast<GifPixelType>(4 * y + 1),
                                static_cast<GifPixelType>(4 * y + 2), static_cast<GifPixelType>(4 * y + 3)};
        EGifPutLine(gif, line, 4);
    }
    EGifCloseFile(gif, &error);
    // The screen descriptor call made its own copy of the map, so this one is still ours to free.
    GifFreeMapObject(map);
}

// What a test needs from a written GIF. All of it keeps its defaults when the file cannot be read,
// so a test should check the sizes, or use at(), before relying on the contents.
struct ReadBack {
    std::vector<uint32_t> palette; // COLORREF
    int transparent = NO_TRANSPARENT_COLOR;
    std::vector<int> indexes;
};

ReadBack ReadGifBack(const fs::path& path)
{
    ReadBack back;
    int error = 0;
    GifFileType* gif = DGifOpenFileName(path.string().c_str(), &error);
    if (gif == nullptr)
        return back;
    if (DGifSlurp(gif) == GIF_OK && gif->SColorMap != nullptr) {
        for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
            const GifColorType& c = gif->SColorMap->Colors[i];
            back.palette.push_back(c.Red | c.Green << 8 | c.Blue << 16);
        }
        GraphicsControlBlock control{};
        // A zeroed block would name entry 0 as the transparent one, so the field starts at the
        // value for none.
        control.TransparentColor = NO_TRANSPARENT_COLOR;
        DGifSavedExtensionToGCB(gif, 0, &control);
        back.transparent = control.TransparentColor;
        const SavedImage& frame = gif->SavedImages[0];
        for (int i = 0; i < frame.ImageDesc.Width * frame.ImageDesc.Height; ++i)
            back.indexes.push_back(frame.RasterBits[i]);
    }
    DGifCloseFile(gif, &error);
    return back;
}

class ImageVariantsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here keeps the test body from running without a folder.
        ASSERT_TRUE(dir.isValid());
        fs::create_directories(Folder());
    }
    // The images live in the page's Images folder: a page's absolute image
    // names are read from there.
    fs::path Folder() const { return fs::path(dir.path().toStdString()) / "Images"; }
    // Writes the body as a page file beside the Images folder and loads it; the tag becomes the
    // file name.
    void Load(Page& page, const std::string& body, const char* tag)
    {
        const fs::path path = fs::path(dir.path().toStdString()) / (std::string(tag) + ".lxp");
        // The stream is a temporary, so it is flushed and closed at the end of this statement,
        // before the page is loaded from the file.
        std::ofstream(path) << "<LooxPage format=\"1\" background=\"#000000\" foreground=\"#FFFFFF\">\n"
                            << body << "\n</LooxPage>\n";
        page.LoadFile(path.string());
    }
    // Each primitive of the page body offered to the variants.
    void Apply(Page& page, int32_t scheme)
    {
        LxPrimitive** primitives = nullptr;
        int32_t count = 0;
        page.mimic->GetPrimitiveArray(primitives, count);
        variants.Apply(primitives, count, MimicImageVariants::Target{scheme, 0, false, kBackground, kForeground});
        // The array belongs to the caller and is released only after the variants have worked
        // through it.
        CMimic::FreePrimitiveArray(primitives);
    }
    // Gives the bare file name of the image on the first element with this name, or an empty
    // string when no primitive has one.
    std::string Shown(Page& page, const char* element)
    {
        for (LxPrimitive* p = page.Graph()->nextPrimitive(nullptr); p != nullptr; p = page.Graph()->nextPrimitive(p))
            if (LxElement* found = p->elementNamed(element))
                return fs::path(found->imageName()).filename().string();
        return {};
    }

    QTemporaryDir dir;
    HalvingColors colors;
    // Built from colors, which therefore has to be declared before it.
    MimicImageVariants variants{colors};
};

// Schemes 0 and 1 share a suffix and 7 has none. NamesFor first cuts the known suffixes off the
// shown name and then builds anew: pump_Client_2_alt_night.gif goes back to pump.gif, and scheme 3
// makes it pump_Client_2_dusk.gif. The language variant puts _alt between the client and the
// scheme suffix.
TEST(ImageVariantNamesTest, SuffixesAndNamesFollowTheSchemeAndTheScreen)
{
    EXPECT_EQ(MimicImageVariants::SchemeSuffix(0), u"_day");
    EXPECT_EQ(MimicImageVariants::SchemeSuffix(1), u"_day");
    EXPECT_EQ(MimicImageVariants::SchemeSuffix(6), u"_night_inv");
    EXPECT_EQ(MimicImageVariants::SchemeSuffix(7), u"");
    EXPECT_EQ(MimicImageVariants::ClientSuffix(2), u"_Client_2");
    EXPECT_EQ(MimicImageVariants::ClientSuffix(0), u"");
    struct Case {
        const char* shown;
        const char16_t* client;
        int scheme;
        const char* base;
        const char* variant;
        const char* languageVariant;
    };
    const Case cases[] = {
        {"/i/valve_night.gif", u"", 0, "/i/valve.gif", "/i/valve_day.gif", "/i/valve_alt_day.gif"},
        {"/i/valve.gif", u"_Client_1", 7, "/i/valve.gif", "/i/valve_Client_1.gif", "/i/valve_Client_1_alt.gif"},
        {"/i/pump_Client_2_alt_night.gif", u"_Client_2", 3, "/i/pump.gif", "/i/pump_Client_2_dusk.gif",
         "/i/pump_Client_2_alt_dusk.gif"},
        {"/i/tank_dusk_inv.png", u"", 4, "/i/tank.png", "/i/tank_night.png", "/i/tank_alt_night.png"},
        // The folder keeps its name; only the file's is cut.
        {"/img_day/a_dawn.bmp", u"", 2, "/img_day/a.bmp", "/img_day/a_dawn.bmp", "/img_day/a_alt_dawn.bmp"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.shown);
        const MimicImageVariants::Names names
            = MimicImageVariants::NamesFor(c.shown, c.client, MimicImageVariants::SchemeSuffix(c.scheme));
        EXPECT_EQ(names.base, fs::path(c.base));
        EXPECT_EQ(names.variant, fs::path(c.variant));
        EXPECT_EQ(names.languageVariant, fs::path(c.languageVariant));
    }
}

// The extension is compared without regard to case, as a.PNG shows, but the lookup by MIME type is
// exact. A .tif is written as TIFF, while .tiff goes to the BMP encoder.
TEST(ImageVariantNamesTest, TheEncoderFollowsTheExtension)
{
    struct Case {
        const char* source;
        const char* variant;
        const char* mime;
    };
    const Case cases[] = {{"a.jpg", "a_day.jpg", "image/jpeg"},  {"a.jpeg", "a_day.jpeg", "image/jpeg"},
                          {"a.gif", "a_day.gif", "image/gif"},   {"a.tif", "a_day.tif", "image/tiff"},
                          {"a.tiff", "a_day.tiff", "image/bmp"}, {"a.PNG", "a_day.PNG", "image/png"},
                          {"a.bmp", "a_day.bmp", "image/bmp"}};
    for (const Case& c : cases)
        EXPECT_EQ(MimicImageVariants::EncoderFor(c.source, c.variant), c.mime) << c.source;
    std::string format;
    EXPECT_FALSE(MimicImageVariants::GetEncoderClsid("IMAGE/PNG", format));
    EXPECT_TRUE(MimicImageVariants::GetEncoderClsid("image/png", format));
    EXPECT_EQ(format, "png");
}

TEST_F(ImageVariantsTest, ANightImageUnderTheDaySchemeShowsTheDayVariantOfItsBase)
{
    // Only the base exists. The page names valve_night.gif, which is never written, so the day
    // variant can only come from valve.gif.
    WriteGif(Folder() / "valve.gif", 0, false);
    Page page;
    Load(page,
         R"(<primitive x="0" y="0"><pixmap name="valve.gif" w="4" h="4" image=")"
             + (Folder() / "valve_night.gif").string() + R"("/></primitive>)",
         "variant-day");
    Apply(page, 0);
    EXPECT_EQ(Shown(page, "valve.gif"), "valve_day.gif");
    // An image that loads proves that the variant was really written, not just named.
    EXPECT_FALSE(QImage(QString::fromStdString((Folder() / "valve_day.gif").string())).isNull());
}

// A pixmap switches only when a marker name comes up in its primitive. P1 has none before it, so
// it keeps its image and no file is built for it. P2 follows an element named pixmap and P3 one
// named MO:DS:0001, and both get the night variant.
TEST_F(ImageVariantsTest, OnlyPixmapsAfterAMarkerSwitch)
{
    for (const char* name : {"a.gif", "b.gif", "c.gif"})
        WriteGif(Folder() / name, 0, false);
    const std::string folder = Folder().string();
    Page page;
    Load(page,
         R"(<primitive x="0" y="0"><pixmap name="P1" w="4" h="4" image=")" + folder + R"(/a.gif"/></primitive>
 <primitive x="0" y="10"><rect name="pixmap" w="4" h="4"/><pixmap name="P2" w="4" h="4" image=")"
             + folder + R"(/b.gif"/></primitive>
 <primitive x="0" y="20"><rect name="MO:DS:0001" w="4" h="4"/><pixmap name="P3" w="4" h="4" image=")"
             + folder + R"(/c.gif"/></primitive>)",
         "variant-marker");
    Apply(page, 4);
    EXPECT_EQ(Shown(page, "P1"), "a.gif");
    EXPECT_EQ(Shown(page, "P2"), "b_night.gif");
    EXPECT_EQ(Shown(page, "P3"), "c_night.gif");
    EXPECT_FALSE(fs::exists(Folder() / "a_night.gif"));
}

// No variant is built for a pixmap with a script, so the first Apply leaves fan.gif in place and
// writes nothing. Once the night file is there, the second Apply picks it up.
TEST_F(ImageVariantsTest, AScriptedImageShowsOnlyAVariantThatIsThere)
{
    WriteGif(Folder() / "fan.gif", 0, false);
    Page page;
    Load(page,
         R"(<primitive x="0" y="0"><pixmap name="pixmap" w="4" h="4" image=")" + (Folder() / "fan.gif").string()
             + R"("><script>FRAME=FRAME+0;</script></pixmap></primitive>)",
         "variant-scripted");
    Apply(page, 4);
    EXPECT_EQ(Shown(page, "pixmap"), "fan.gif");
    EXPECT_FALSE(fs::exists(Folder() / "fan_night.gif"));
    fs::copy_file(Folder() / "fan.gif", Folder() / "fan_night.gif");
    Apply(page, 4);
    EXPECT_EQ(Shown(page, "pixmap"), "fan_night.gif");
}

TEST_F(ImageVariantsTest, AGifVariantDimsItsColoursApartFromThePageAndAddsThePageColoursAndGreys)
{
    for (const bool transparent : {false, true}) {
        SCOPED_TRACE(transparent);
        const fs::path base = Folder() / (transparent ? "clear.gif" : "solid.gif");
        WriteGif(base, 0, transparent);
        const fs::path variant = Folder() / (transparent ? "clear_night.gif" : "solid_night.gif");
        // The conversion returns 1 when it wrote the variant and 0 when it could not read the
        // source.
        EXPECT_EQ(variants.ConvertImageForScheme(base, variant, kBackground, kForeground), 1);
        const ReadBack back = ReadGifBack(variant);
        // Fatal, because the loops below index up to entry 255.
        ASSERT_EQ(back.palette.size(), 256u);
        // A dimmed colour that stands out 3:1 from the page stays, as does
        // one the dimming left (black); any other is lightened or darkened
        // in its hue until it does.
        for (uint32_t i = 0; i < 16; ++i) {
            // The same colour WriteGif stored, packed as a COLORREF: entry 1 is 0x040810, which
            // dims to 0x020408.
            const uint32_t source = 16 * i | 8 * i << 8 | 4 * i << 16;
            const uint32_t dimmed = colors.DimColorRef(source);
            if (dimmed == source || Contrast(dimmed, kBackground) >= 3.0) {
                EXPECT_EQ(back.palette[i], dimmed) << i;
                continue;
            }
            EXPECT_GE(Contrast(back.palette[i], kBackground), 3.0) << i;
            // Every source colour but black has red above green above blue. The same order
            // afterwards shows that only the lightness was moved, not the hue.
            EXPECT_TRUE((back.palette[i] & 0xFF) > (back.palette[i] >> 8 & 0xFF)
                        && (back.palette[i] >> 8 & 0xFF) > (back.palette[i] >> 16 & 0xFF))
                << i << ": " << std::hex << back.palette[i];
        }
        // The page colours follow the image's own entries at fixed places. From 19 on, each entry
        // is the grey whose three components equal its index, so entry 19 is 0x131313.
        EXPECT_EQ(back.palette[17], kBackground);
        EXPECT_EQ(back.palette[18], kForeground);
        for (uint32_t i = 19; i < 256; ++i)
            EXPECT_EQ(back.palette[i], i * 0x010101u) << i;
        // The transparent entry carries over from the source, and a source without one must not
        // gain one.
        EXPECT_EQ(back.transparent, transparent ? 0 : NO_TRANSPARENT_COLOR);
        // Each pixel keeps its entry; a transparent one takes entry 0.
        ASSERT_EQ(back.indexes.size(), 16u);
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(back.indexes[static_cast<std::size_t>(i)], i) << i;
    }
}

TEST_F(ImageVariantsTest, ATouchedBaseImageRebuildsItsVariant)
{
    // A colour as the variant shows it: dimmed, kept apart from the page.
    const auto variantColour = [this](uint32_t source) {
        return MimicImageVariants::StandingOut(source, colors.DimColorRef(source), kBackground);
    };
    const fs::path base = Folder() / "pump.gif";
    WriteGif(base, 0, false);
    Page page;
    Load(page,
         R"(<primitive x="0" y="0"><pixmap name="pump.gif" w="4" h="4" image=")" + base.string() + R"("/></primitive>)",
         "variant-touched");
    Apply(page, 4);
    const fs::path variant = Folder() / "pump_night.gif";
    // Using at() makes an unreadable variant fail with an exception; plain indexing would read
    // past an empty palette.
    ASSERT_EQ(ReadGifBack(variant).palette.at(1), variantColour(16 | 8 << 8 | 4 << 16));
    // Unchanged, the variant stays as it is.
    WriteGif(base, 2, false);
    // The base now has other colours but is dated before its variant. The file times decide, not
    // the contents, so entry 1 still comes from red 16. Setting the time outright also keeps the
    // test free of the clock's resolution.
    fs::last_write_time(base, fs::last_write_time(variant) - std::chrono::seconds(10));
    Apply(page, 4);
    EXPECT_EQ(ReadGifBack(variant).palette.at(1), variantColour(16 | 8 << 8 | 4 << 16));
    // Now the base is newer than its variant, so the same Apply rebuilds it and entry 1 comes from
    // red 18. By then the element already shows pump_night.gif, so the base has to be found from
    // the variant's name.
    fs::last_write_time(base, fs::last_write_time(variant) + std::chrono::seconds(10));
    Apply(page, 4);
    EXPECT_EQ(ReadGifBack(variant).palette.at(1), variantColour(18 | 8 << 8 | 4 << 16));
    EXPECT_EQ(Shown(page, "pump.gif"), "pump_night.gif");
}

TEST_F(ImageVariantsTest, ANameThatClimbsOutOfItsFolderGetsNoVariant)
{
    WriteGif(Folder() / "pump.gif", 0, false);
    // The folder has to exist for the path through it to resolve. The climbing name then leads to
    // a real image, so a missing file cannot be the reason that no variant appears.
    fs::create_directories(Folder() / "sub");
    Page page;
    Load(page, R"(<primitive x="0" y="0"><pixmap name="pump.gif" w="4" h="4" image="Images/pump.gif"/></primitive>)",
         "variant-climb");
    LxElement* element = page.Graph()->firstPrimitive()->firstElement();
    const std::string climbing = (Folder() / "sub" / ".." / "pump.gif").string();
    element->imageName(climbing.c_str());
    // Called directly on the element, so the marker search that Apply makes plays no part in the
    // result.
    variants.SwitchImage(*element, false, MimicImageVariants::Target{4, 0, false, kBackground, kForeground});
    EXPECT_FALSE(fs::exists(Folder() / "pump_night.gif"));
    EXPECT_EQ(element->imageName(), climbing);
}

TEST_F(ImageVariantsTest, OtherImagesAreMappedPixelByPixelInTheirEncoder)
{
    // The first two source files are saved as TIFF, which Qt can write only when its plugin is
    // present.
    ASSERT_TRUE(QImageWriter::supportedImageFormats().contains("tiff"));
    struct Case {
        const char* base;
        const char* format;
        const char* variant;
        QByteArray magic;
    };
    // The magic is the start of the written file and shows which encoder was used, whatever the
    // name says: scan_night.tiff must begin with BM like a BMP, and scan_night.tif with II like a
    // little-endian TIFF.
    const Case cases[] = {{"scan.tiff", "tiff", "scan_night.tiff", "BM"},
                          {"scan.tif", "tiff", "scan_night.tif", "II"},
                          {"photo.png", "png", "photo_night.png", "\x89PNG"},
                          {"photo.jpeg", "jpeg", "photo_night.jpeg", "\xFF\xD8"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.base);
        QImage image(8, 8, QImage::Format_RGB32);
        // A single colour throughout keeps the JPEG loss small, so one sampled pixel can stand for
        // the whole image.
        image.fill(QColor(200, 100, 0));
        ASSERT_TRUE(image.save(QString::fromStdString((Folder() / c.base).string()), c.format));
        EXPECT_EQ(variants.ConvertImageForScheme(Folder() / c.base, Folder() / c.variant, 0, 0), 1);
        QFile written(QString::fromStdString((Folder() / c.variant).string()));
        ASSERT_TRUE(written.open(QIODevice::ReadOnly));
        EXPECT_TRUE(written.read(c.magic.size()) == c.magic);
        written.close();
        // A BMP named .tiff is known by its content.
        QImageReader reader(written.fileName());
        reader.setDecideFormatFromContent(true);
        const QColor mapped = reader.read().pixelColor(3, 3);
        // Inverted (JPEG within its loss).
        EXPECT_NEAR(mapped.red(), 55, 6);
        EXPECT_NEAR(mapped.green(), 155, 6);
        EXPECT_NEAR(mapped.blue(), 255, 6);
    }
    // Nothing readable: nothing written.
    EXPECT_EQ(variants.ConvertImageForScheme(Folder() / "none.png", Folder() / "none_night.png", 0, 0), 0);
    EXPECT_FALSE(fs::exists(Folder() / "none_night.png"));
}

} // namespace
