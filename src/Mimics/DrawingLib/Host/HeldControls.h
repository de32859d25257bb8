#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>

namespace Drawing {

// What the station's controls hold for the operator: a press whose release
// must still come (a held button, a slider drag, a pan), an older page's
// held push button, a lock's countdown. Each hold carries its end, which
// writes the release to the server that took the press; the holder drops
// the hold when it ends on its own. EndPresses ends the presses once, where
// no release will reach them (a window blocked by another); EndAll ends
// every hold once, where the station lets go of everything (a server
// switch, the exit before the connection goes, the station's power-off).
// One per station, the host's. GUI thread only.
class HeldControls {
public:
    using End = std::function<void()>;
    enum class Kind {
        Press,   // the pointer holds it: its release is due
        Started, // runs on its own after the press (a lock's countdown)
    };

private:
    struct Entry {
        Kind kind;
        End end;
    };
    using Holds = std::map<uint64_t, Entry>;

public:
    // A hold taken; dropping it (or its going) forgets the end unrun.
    class Hold {
    public:
        Hold() = default;
        Hold(Hold&& other) noexcept = default;
        Hold& operator=(Hold&& other) noexcept;
        Hold(const Hold&) = delete;
        Hold& operator=(const Hold&) = delete;
        ~Hold();

        void Drop();
        // Still listed: not dropped and not ended.
        bool IsHeld() const;

    private:
        friend class HeldControls;
        Hold(const std::shared_ptr<Holds>& holds, uint64_t id)
            : _holds(holds)
            , _id(id)
        {}
        std::weak_ptr<Holds> _holds;
        uint64_t _id = 0;
    };

    HeldControls() = default;
    HeldControls(const HeldControls&) = delete;
    HeldControls& operator=(const HeldControls&) = delete;

    [[nodiscard]] Hold Take(End end, Kind kind = Kind::Press);
    // Ends every hold listed now, oldest first, each once: it is unlisted
    // before its end runs, so an end that lets go of other holds, or takes
    // new ones, ends nothing twice.
    void EndAll();
    // The same for the presses only.
    void EndPresses();
    bool AnyHeld() const { return !_holds->empty(); }

private:
    void EndListed(bool pressesOnly);

    std::shared_ptr<Holds> _holds = std::make_shared<Holds>();
    uint64_t _nextId = 1;
};

} // namespace Drawing
