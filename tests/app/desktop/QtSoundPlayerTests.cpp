#include "app/desktop/QtSoundPlayer.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

// Without an application object or a playable file there is silence, and a
// sound played to its end returns at once instead of waiting.
TEST(QtSoundPlayerTest, UnplayableSoundsReturnAtOnce)
{
    QtSoundPlayer player;
    player.Play("");
    player.PlayLooping("/nonexistent/horn.wav");
    std::jthread worker([&player](std::stop_token stop) { player.PlayToEnd("/nonexistent/off.wav", stop); });
    worker.join();
    player.PlayToEnd("", std::stop_token());
}

} // namespace
