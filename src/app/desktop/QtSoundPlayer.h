#pragma once

#include "app/desktop/ISoundPlayer.h"

#include <memory>

class QObject;
class QSoundEffect;

// Sound files through Qt Multimedia. The current sound belongs to the GUI
// thread: Play and PlayLooping from other threads are handed to it. Made and
// destroyed on the GUI thread; silent without an application object or an
// audio device.
class QtSoundPlayer : public ISoundPlayer {
public:
    // A sound played to its end gives up after this long.
    static constexpr int kMaxPlayToEndMs = 60000;

    QtSoundPlayer();
    ~QtSoundPlayer() override;
    QtSoundPlayer(const QtSoundPlayer&) = delete;
    QtSoundPlayer& operator=(const QtSoundPlayer&) = delete;

    void Play(const std::string& file) override;
    void PlayLooping(const std::string& file) override;
    void PlayToEnd(const std::string& file, std::stop_token stop) override;

private:
    void Start(const std::string& file, bool looping);
    void StartOnGuiThread(const std::string& file, bool looping);

    std::unique_ptr<QSoundEffect> _current;
    // Lives on the GUI thread; calls handed to it go with it.
    std::unique_ptr<QObject> _guiContext;
};
