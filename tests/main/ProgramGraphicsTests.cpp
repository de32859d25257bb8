/*
 * Builds a Program without starting it and checks that its shared textures already hold a 32 by 32
 * picture under the null key.
 */
#include "main/Program.h"

#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

namespace {

TEST(ProgramGraphicsTest, TheProgramMakesTheSharedPicturesBeforeItStarts)
{
    TestSupport::EnsureQtApplication();
    const Program program({}, ScreenshotRequest{});

    const auto& pictures = program.GraphicObjects()._sharedTextures;
    const auto padlock = pictures.find(nullptr);
    ASSERT_NE(padlock, pictures.end());
    EXPECT_EQ(padlock->second.size(), QSize(32, 32));
}

} // namespace
