#pragma once

#include "Mimics/DrawingLib/Host/HeldControls.h"
#include "Mimics/DrawingLib/Host/ITimerHandle.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"
#include "platform/Win32Constants.h"

#include <cstdint>
#include <memory>

namespace Drawing {
class IEditorZentavialApplication;
}

namespace Drawing::Windows {

// What both pulse actions share: the first value at the click, the second
// one pulse length later from a one-shot scheduler timer; a click while the
// pulse runs only beeps. A second value the server refuses is said once and
// written again every kReleaseRetryMs until it is taken: the pulse runs and
// stays listed with the held controls until then. The action keeps itself
// alive until its second value is written or the program ends them at its
// exit. A click whose first write failed writes the second value at once,
// held the same way. GUI thread only.
class ChannelPulseAction : public UserAction, public IButtonUserAction {
public:
    static constexpr uint32_t kReleaseRetryMs = 1000;

    ChannelPulseAction() noexcept;
    // A copy has the values only: no timer, no host.
    ChannelPulseAction(const ChannelPulseAction& other);
    ~ChannelPulseAction() override;

    void GetDescription(StringBuffer& description) const override;
    // Throws Drawing::Exception when the first value cannot be written.
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;
    bool IsRunning(IPlayWindow* window, IProjectOrFrame* projectOrFrame) override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    uint32_t GetPulseLength() const noexcept { return _pulseLength; }

    // The program's exit: every pulse in progress writes its second value
    // now, while the host still reaches the servers.
    static void EndRunningPulses();

protected:
    virtual float FirstValue() const = 0;
    virtual float SecondValue() const = 0;
    // Throws the action's own text for a failed first write.
    [[noreturn]] virtual void ThrowWriteFailed(HRESULT hr, float value) const = 0;

    uint32_t _channelNumber;
    uint32_t _pulseLength;

private:
    static void OnPulseTimer(void* context, bool final);
    // Writes the second value; a refused one stays held unless this is its
    // last chance (the scheduler's end).
    void EndPulse(bool lastChance = false);
    void HoldRefusedRelease();
    // A first write that failed may have landed: its second value is written
    // now, held if refused, and no pulse runs.
    void ReleaseFailedPress();

    std::unique_ptr<ITimerHandle> _timerHandle;
    IEditorZentavialApplication* _application = nullptr;
    float _secondValue = 0.0f;
    // The server the first value was written to: the second is due there.
    int32_t _pressServer = 0;
    // The second value was refused: the timer writes it again.
    bool _releaseRefused = false;
    // Held from the first write until the second.
    ObjectRef<ChannelPulseAction> _self;
    // Listed with the station's held controls while it runs: a server
    // switch, the exit and the power-off end it with its second value on
    // the server that took the first, or write a refused one once more.
    HeldControls::Hold _hold;
};

} // namespace Drawing::Windows
