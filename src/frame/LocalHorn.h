#pragma once

#include <cstdint>
#include <mutex>
#include <stop_token>
#include <string>
#include <thread>

class ISoundPlayer;

// The station's local horn and the reasons it sounds for: a new alarm, and
// a system border of each kind from turning on until it turns off. The
// horn sounds while any reason is present; Stop (Stop Horn, the cluster's
// stop) silences every reason present, a reason ending ends only itself.
// A border's state is a condition kept beside the reasons: a border that
// stays on after a stop, or is shown again or built anew on a page, is no
// new reason. Its sound loops from the first reason to the last, and a
// sound played over it (the panel backlight's, on a scheme change) hands
// back to the horn only while a reason is left. Stop ends the horn and the
// worker that plays over it together, so neither brings the other back.
// Any thread; every sound of the horn is asked for under _mutex, so the
// player sees them in the order of the horn's states.
class LocalHorn {
public:
    using Reason = int32_t;
    static constexpr Reason kNewAlarm = 0;
    // Border kinds at or above this are no reason.
    static constexpr int32_t kBorderKinds = 8;
    static constexpr Reason BorderReason(int32_t kind) { return 1 + kind; }

    explicit LocalHorn(ISoundPlayer& sound);
    ~LocalHorn();
    LocalHorn(const LocalHorn&) = delete;
    LocalHorn& operator=(const LocalHorn&) = delete;

    // The reason sounds the horn from now, with hornFile looping when it
    // is the first (an empty file keeps the reason without a sound).
    void Sound(Reason reason, const std::string& hornFile);
    // A border's state: turning on sounds for it, turning off ends its
    // reason; staying on or off changes nothing.
    void Hold(Reason reason, bool on, const std::string& hornFile);
    // Silences every reason present; false when none was.
    bool Stop();
    bool HasReason() const;
    // The reason is among those the horn sounds for now.
    bool Sounds(Reason reason) const;
    // Plays the file over the sounding horn, which sounds again after it;
    // false, playing nothing, when the horn does not sound.
    bool PlayOver(const std::string& file);

private:
    static uint32_t Bit(Reason reason);
    bool Audible() const { return _reasons != 0 && !_hornFile.empty(); }
    void Add(std::unique_lock<std::mutex>& lock, uint32_t bit, const std::string& hornFile);
    // Drops reasons under the held lock and hands back a worker to end.
    std::jthread Drop(uint32_t bits);
    void PlayOverThenSound(const std::string& file, std::stop_token stop);
    // Ends a sound played over the horn; never under _mutex.
    static void End(std::jthread worker);

    ISoundPlayer& _sound;
    mutable std::mutex _mutex;
    uint32_t _reasons = 0;
    uint32_t _holding = 0;
    std::string _hornFile;
    std::jthread _over;
};
