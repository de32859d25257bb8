#include "Mimics/DrawingD2D/WindowsUserActions/ChannelPulseAction.h"

#include "Mimics/DrawingD2D/WindowsUserActions/MessageBeep.h"
#include "Mimics/DrawingD2D/WindowsUserActions/UserActionFailures.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/IScheduler.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/UserActions/UserActionCompletedEvent.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Drawing::Windows {

ChannelPulseAction::ChannelPulseAction() noexcept
    : _channelNumber(0)
    , _pulseLength(1000)
{}

ChannelPulseAction::ChannelPulseAction(const ChannelPulseAction& other)
    : UserAction(other)
    , IButtonUserAction(other)
    , _channelNumber(other._channelNumber)
    , _pulseLength(other._pulseLength)
{}

namespace {

// The pulses whose second value is still to come. Never destroyed: the
// quit steps end them from the process's exit handler, after the statics
// built later than its registration are gone.
std::vector<ChannelPulseAction*>& RunningPulses()
{
    static auto* const running = new std::vector<ChannelPulseAction*>;
    return *running;
}

void ForgetPulse(ChannelPulseAction* action)
{
    std::vector<ChannelPulseAction*>& running = RunningPulses();
    running.erase(std::remove(running.begin(), running.end(), action), running.end());
}

} // namespace

ChannelPulseAction::~ChannelPulseAction() { ForgetPulse(this); }

void ChannelPulseAction::EndRunningPulses()
{
    // An end takes its pulse off the list and may release others with the
    // page it completes: always the first that is left. No tick comes after
    // the exit: a refused second value is not held again.
    while (!RunningPulses().empty())
        RunningPulses().front()->EndPulse(true);
}

void ChannelPulseAction::GetDescription(StringBuffer& description) const
{
    description.Format(u"Pulse Channel: %u", _channelNumber);
}

bool ChannelPulseAction::IsRunning(IPlayWindow*, IProjectOrFrame*) { return _timerHandle != nullptr; }

void ChannelPulseAction::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    if (_timerHandle != nullptr) {
        CurrentMessageBeep().Beep(IMessageBeep::kExclamation);
        return;
    }
    IEditorZentavialApplication& host = ZentavialHostOf(application);
    _application = &host;
    const float first = FirstValue();
    _pressServer = host.PressServer();
    // The second value as it stood at the click: a binding may change it meanwhile.
    _secondValue = SecondValue();
    const HRESULT hr = host.SetChannelValue(static_cast<int32_t>(_channelNumber), first);
    if (hr < 0) {
        ReleaseFailedPress();
        ThrowWriteFailed(hr, first);
    }
    IScheduler* scheduler = host.GetScheduler();
    DRAWING_CHECK_OR_RETURN(scheduler != nullptr);
    _timerHandle = scheduler->CreateTimer(&ChannelPulseAction::OnPulseTimer, this, _pulseLength, false);
    _self.Reset(this);
    RunningPulses().push_back(this);
    _hold = host.GetHeldControls().Take(
        [this] {
            if (_timerHandle != nullptr)
                EndPulse();
        },
        HeldControls::Kind::Started);
}

void ChannelPulseAction::ReleaseFailedPress()
{
    // A lost answer looks like a refusal: the first value may be on all the
    // same. A second value written to an output at rest changes nothing.
    if (_application->WriteRelease(_pressServer, static_cast<int32_t>(_channelNumber), _secondValue) >= 0)
        return;
    _self.Reset(this);
    HoldRefusedRelease();
}

void ChannelPulseAction::OnPulseTimer(void* context, bool final)
{
    // The scheduler's final call writes the second value too, so that no
    // pulse stays on when the timers end.
    static_cast<ChannelPulseAction*>(context)->EndPulse(final);
}

void ChannelPulseAction::EndPulse(bool lastChance)
{
    DRAWING_ASSERT(_timerHandle != nullptr);
    _timerHandle.reset();
    _hold.Drop();
    ForgetPulse(this);
    // Only while the host that took the first write still serves the pages:
    // at shutdown it may be half gone.
    if (_application != nullptr && Application == _application
        && _application->WriteRelease(_pressServer, static_cast<int32_t>(_channelNumber), _secondValue) < 0
        && !lastChance) {
        HoldRefusedRelease();
        return;
    }
    _releaseRefused = false;
    UserAction* self = this;
    RaiseEvent<UserActionCompletedEvent>(static_cast<const void*>(self), self);
    const ObjectRef<ChannelPulseAction> released = std::move(_self);
}

void ChannelPulseAction::HoldRefusedRelease()
{
    if (!std::exchange(_releaseRefused, true))
        _application->ReportRefusedRelease(static_cast<int32_t>(_channelNumber), _secondValue);
    IScheduler* scheduler = _application->GetScheduler();
    DRAWING_CHECK_OR_RETURN(scheduler != nullptr);
    _timerHandle = scheduler->CreateTimer(&ChannelPulseAction::OnPulseTimer, this, kReleaseRetryMs, false);
    RunningPulses().push_back(this);
    _hold = _application->GetHeldControls().Take(
        [this] {
            if (_timerHandle != nullptr)
                EndPulse();
        },
        HeldControls::Kind::Started);
}

} // namespace Drawing::Windows
