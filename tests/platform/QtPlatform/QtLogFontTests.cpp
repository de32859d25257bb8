/*
 * Turns font descriptions into Qt fonts and measures what comes out: pixel size, family, weight
 * and stretch. The fonts are measured through Qt's font classes, so each test makes sure of an
 * application first.
 */
#include "platform/QtPlatform/QtLogFont.h"

#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <QFontInfo>
#include <QFontMetricsF>

#include <algorithm>
#include <limits>

namespace {

// The copy leaves out the terminator; the zeroed struct supplies it, so a face must be shorter
// than the faceName array.
platform::LogFont Described(const char16_t* face, int32_t height, int32_t width, int32_t weight)
{
    platform::LogFont font{};
    font.height = height;
    font.width = width;
    font.weight = weight;
    std::copy_n(face, std::char_traits<char16_t>::length(face), font.faceName);
    return font;
}

TEST(QtLogFont, HeightsWeightAndFaceAreTheDescriptions)
{
    TestSupport::EnsureQtApplication();
    // A negative height is the character height, a positive one the cell.
    const QFont character = platform::ToQFont(Described(u"DejaVu Sans", -20, 0, 700));
    EXPECT_EQ(character.pixelSize(), 20);
    EXPECT_EQ(QFontInfo(character).family(), QStringLiteral("DejaVu Sans"));
    EXPECT_TRUE(QFontInfo(character).bold());
    const QFont cell = platform::ToQFont(Described(u"DejaVu Sans", 40, 0, 400));
    EXPECT_NEAR(QFontMetricsF(cell).height(), 40.0, 2.0);
    // A cell also holds the room around the characters, so a cell of 40 needs a pixel size below
    // 40.
    EXPECT_LT(cell.pixelSize(), 40);
}

TEST(QtLogFont, AWidthNarrowsTheCharactersToIt)
{
    TestSupport::EnsureQtApplication();
    // The printer's fonts at 600 pixels per inch: a cell of 100, characters 30 wide.
    const QFont printed = platform::ToQFont(Described(u"Liberation Mono", 100, 30, 400));
    EXPECT_LT(printed.stretch(), 100);
    // Ten digits at 30 pixels each make 300.
    EXPECT_NEAR(QFontMetricsF(printed).horizontalAdvance(QStringLiteral("0123456789")), 300.0, 15.0);
}

TEST(QtLogFont, ExtremeHeightsAndWidthsStayDrawable)
{
    TestSupport::EnsureQtApplication();
    constexpr int32_t kLowest = std::numeric_limits<int32_t>::min();
    constexpr int32_t kHighest = std::numeric_limits<int32_t>::max();
    // The lowest int32_t has no positive counterpart, so its character height cannot be had by
    // plain negation.
    for (const int32_t height : {kLowest, kHighest}) {
        const QFont font = platform::ToQFont(Described(u"DejaVu Sans", height, kHighest, kHighest));
        EXPECT_GT(font.pixelSize(), 0) << height;
        EXPECT_LE(font.pixelSize(), 10000) << height;
        EXPECT_GE(font.stretch(), 1) << height;
    }
}

} // namespace
