#pragma once

#include "Mimics/DrawingLib/Host/HeldControls.h"
#include "Mimics/DrawingLib/Host/ITimerHandle.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/ICheckBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/ITextBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

#include <cstdint>
#include <memory>

namespace Drawing {
class Element;
class IContainer;
class IEditorZentavialApplication;
class IProject;
} // namespace Drawing

namespace Drawing::Windows {

// Locks a channel for a while: writes the lock seconds, then the seconds
// left every second until 0. The countdown ends with the page's play, with
// the owner's removal from its page, or at a new click, which starts it
// again; a lock in a pop-up frame that closes is counted down by the host.
// A 0 the server refuses is said once and written again at every tick until
// it is taken: the lock runs and stays listed with the held controls until
// then, and the action keeps itself alive for it when its page goes. A click
// whose lock write failed counts nothing down but writes 0 at once, held the
// same way. GUI thread only.
class LockChannelClickAction : public UserAction,
                               public ICheckBoxUserAction,
                               public IButtonUserAction,
                               public ITextBoxUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelNumberPD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> LockDurationPD;

    LockChannelClickAction() noexcept;
    // A copy has the values only: no countdown, no host, clear flags.
    LockChannelClickAction(const LockChannelClickAction& other);
    ~LockChannelClickAction() override;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;
    // Throws Drawing::Exception when the lock cannot be written.
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;
    bool IsRunning(IPlayWindow* window, IProjectOrFrame* projectOrFrame) override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channelNumber);
    uint32_t GetLockDuration() const noexcept { return _lockDuration; }
    void SetLockDuration(uint32_t seconds);
    // Seconds the countdown still has to run.
    uint32_t GetCounter() const noexcept { return _counter; }

private:
    static void OnLockTimer(void* context, bool final);
    static void OnOwnerRemoving(void* context, Element* sender, IContainer* container, uint32_t index,
                                int32_t movingBetweenContainers);
    static void OnPlayStopping(void* context, IProject* sender);
    void Tick();
    // Writes 0, or hands the rest of a floating frame's lock to the host.
    // A refused 0 is held unless this is its last chance (the scheduler's end).
    void Stop(bool mayHandOver = true, bool lastChance = false);
    void WriteRelease(bool lastChance);
    void HoldRefusedRelease(IEditorZentavialApplication& host);
    void RetryRelease(bool lastChance);
    // The lock is over: its button redraws unless a restart runs on.
    void Complete();
    IEditorZentavialApplication* LiveHost() const;

    uint32_t _channelNumber;
    uint32_t _lockDuration;
    std::unique_ptr<ITimerHandle> _timerHandle;
    uint32_t _counter = 0;
    IEditorZentavialApplication* _application = nullptr;
    bool _inFloatingFrame = false;
    bool _restarting = false;
    // The 0 was refused: the timer writes it again.
    bool _releaseRefused = false;
    // The server the lock was written to: its 0 is due there.
    int32_t _pressServer = 0;
    // The lock's end redraws its button once the 0 is taken.
    bool _completeOnRelease = false;
    // Held while a refused 0 waits: the page may go first.
    ObjectRef<LockChannelClickAction> _self;
    // Listed with the station's held controls while counting: the exit and
    // a server switch end it with its 0.
    HeldControls::Hold _hold;
    EventConnection _ownerRemoving;
    EventConnection _playStopping;
};

} // namespace Drawing::Windows
