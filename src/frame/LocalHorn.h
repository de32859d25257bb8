#pragma once

#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

class ISoundPlayer;

// The station's local horn: its sound loops from Sound to Stop, and a sound
// played over it (the panel backlight's, on a scheme change) hands back to
// the horn only while nobody stopped it. Stop ends the horn and the worker
// that plays over it together, so neither brings the other back. Any
// thread; every sound of the horn is asked for under _mutex, so the player
// sees them in the order of the horn's states.
class LocalHorn {
public:
    explicit LocalHorn(ISoundPlayer& sound);
    ~LocalHorn();
    LocalHorn(const LocalHorn&) = delete;
    LocalHorn& operator=(const LocalHorn&) = delete;

    void Sound(const std::string& hornFile);
    // Silences the horn; false when it did not sound.
    bool Stop();
    // Plays the file over the sounding horn, which sounds again after it;
    // false, playing nothing, when the horn does not sound.
    bool PlayOver(const std::string& file);

private:
    void PlayOverThenSound(const std::string& file, std::stop_token stop);
    // Ends a sound played over the horn; never under _mutex.
    static void End(std::jthread worker);

    ISoundPlayer& _sound;
    std::mutex _mutex;
    bool _sounding = false;
    std::string _hornFile;
    std::jthread _over;
};
