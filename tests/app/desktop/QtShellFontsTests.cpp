/*
 * Checks which face names QtShellFonts accepts and how it fills a LogFont for them. The results
 * depend on the fonts installed on the machine.
 */
#include "app/desktop/QtShellFonts.h"

#include "TestSupport/QtApplication.h"
#include "platform/Utf.h"

#include <gtest/gtest.h>

#include <string>

namespace {

class QtShellFontsTest : public ::testing::Test {
protected:
    // The fixture's members are constructed before SetUp runs, so fonts may already exist before
    // there is an application object.
    void SetUp() override { TestSupport::EnsureQtApplication(); }

    QtShellFonts fonts;
};

TEST_F(QtShellFontsTest, AnInstalledFaceOrOneWithAStandInIsHad)
{
    // The test machines carry the Liberation and DejaVu fonts.
    for (const char16_t* face : {u"Liberation Sans", u"DejaVu Sans", u"Arial", u"Courier New"}) {
        platform::LogFont font;
        EXPECT_TRUE(fonts.CreatePointFont(100, face, font)) << platform::ToUtf8(face);
        // The description keeps the name asked for, even where another face stands in, and is then
        // accepted by CreateFontIndirect.
        EXPECT_EQ(std::u16string(font.faceName), face);
        EXPECT_TRUE(fonts.CreateFontIndirect(font));
    }
}

TEST_F(QtShellFontsTest, AFaceNobodyHasIsNot)
{
    platform::LogFont font;
    // An arbitrary mark, to show that a refused call leaves the weight as it was.
    font.weight = 123;
    EXPECT_FALSE(fonts.CreatePointFont(100, u"No Such Face At All", font));
    EXPECT_FALSE(fonts.CreatePointFont(100, u"", font));
    EXPECT_EQ(font.weight, 123);
    platform::LogFont described;
    // copy() writes no closing zero.
    std::u16string(u"No Such Face At All").copy(described.faceName, 31);
    EXPECT_FALSE(fonts.CreateFontIndirect(described));
}

TEST_F(QtShellFontsTest, ThePointFontIsDescribedAsAtTheRenderersResolution)
{
    platform::LogFont font;
    ASSERT_TRUE(fonts.CreatePointFont(120, u"Liberation Sans", font));
    EXPECT_EQ(font.height, -16); // 12 pt at 96 DPI
    EXPECT_EQ(font.weight, platform::kFontWeightNormal);
    EXPECT_EQ(font.italic, 0);
    EXPECT_EQ(font.charSet, platform::kDefaultCharSet);
    ASSERT_TRUE(fonts.CreatePointFont(100, u"Liberation Mono", font));
    // Sizes are in tenths of a point: 100 is 10 pt, and 10 * 96 / 72 = 13.3 gives 13.
    EXPECT_EQ(font.height, -13);
    EXPECT_EQ(font.pitchAndFamily, 1); // fixed pitch
}

} // namespace
