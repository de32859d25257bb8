#pragma once

#include <stop_token>
#include <string>

// Sound files played by the shell. A file that cannot be played (an empty
// name, a missing file, no audio device) plays nothing: there is no default
// sound. One sound at a time: starting one ends the one playing.
class ISoundPlayer {
public:
    virtual ~ISoundPlayer() = default;
    // Starts the sound and returns. Any thread.
    virtual void Play(const std::string& file) = 0;
    // Starts the sound repeating until another one starts. Any thread.
    virtual void PlayLooping(const std::string& file) = 0;
    // Plays the sound to its end, or until a stop is requested, on the
    // calling thread; for worker threads, never the GUI thread.
    virtual void PlayToEnd(const std::string& file, std::stop_token stop) = 0;
};
