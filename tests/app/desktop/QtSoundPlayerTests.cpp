#include "app/desktop/QtSoundPlayer.h"

#include "TestSupport/QtApplication.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSoundEffect>
#include <QTemporaryDir>

#include <fstream>
#include <string>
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

// The sound playing, as the application object's children show it.
QList<QSoundEffect*> Sounding()
{
    QCoreApplication::sendPostedEvents();
    const QObject* player = QCoreApplication::instance()->findChild<QObject*>(QtSoundPlayer::kObjectName);
    return player != nullptr ? player->findChildren<QSoundEffect*>() : QList<QSoundEffect*>();
}

// A horn asked for on a worker, handed to the GUI thread, gives way to the
// stop the GUI thread asked for after it.
TEST(QtSoundPlayerTest, SoundsStartInTheOrderTheyWereAskedFor)
{
    TestSupport::EnsureQtApplication();
    QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const std::string horn = folder.filePath("horn.wav").toStdString();
    std::ofstream(horn) << "RIFF";
    QtSoundPlayer player;

    player.PlayLooping(horn);
    QList<QSoundEffect*> sounding = Sounding();
    ASSERT_EQ(sounding.size(), 1);
    EXPECT_EQ(sounding.front()->objectName().toStdString(), horn);
    EXPECT_EQ(sounding.front()->loopCount(), QSoundEffect::Infinite);
    player.Play("");
    EXPECT_TRUE(Sounding().isEmpty());

    std::thread([&] { player.PlayLooping(horn); }).join();
    player.Play("");
    EXPECT_TRUE(Sounding().isEmpty()) << "the horn sounds after its stop";
}

} // namespace
