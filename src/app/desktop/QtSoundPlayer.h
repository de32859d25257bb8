#pragma once

#include "app/desktop/ISoundPlayer.h"

#include <QObject>
#include <QPointer>
#include <QSoundEffect>

#include <atomic>
#include <cstdint>

// Sound files through Qt Multimedia. The current sound belongs to the GUI
// thread: Play and PlayLooping from other threads are handed to it, and the
// sounds start in the order they were asked for, from whichever thread.
// The current sound is a child, named by its file, of an object named
// kObjectName under the application object. Made and destroyed on the GUI
// thread; silent without an application object or an audio device.
class QtSoundPlayer : public ISoundPlayer {
public:
    // A sound played to its end gives up after this long.
    static constexpr int kMaxPlayToEndMs = 60000;
    static constexpr const char* kObjectName = "soundPlayer";

    QtSoundPlayer();
    ~QtSoundPlayer() override;
    QtSoundPlayer(const QtSoundPlayer&) = delete;
    QtSoundPlayer& operator=(const QtSoundPlayer&) = delete;

    void Play(const std::string& file) override;
    void PlayLooping(const std::string& file) override;
    void PlayToEnd(const std::string& file, std::stop_token stop) override;

private:
    void Start(const std::string& file, bool looping);
    void StartOnGuiThread(const std::string& file, bool looping, uint64_t ticket);

    // Lives on the GUI thread; calls handed to it go with it. The
    // application object may end it first.
    QPointer<QObject> _guiContext;
    QPointer<QSoundEffect> _current;
    // Each call's place in the order of calls; a call handed over late
    // gives way to a later one already started.
    std::atomic<uint64_t> _asked{0};
    uint64_t _started = 0;
};
