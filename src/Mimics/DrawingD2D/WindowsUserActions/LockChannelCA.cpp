/*
 * Counts a channel lock down in seconds and follows its closing 0 until it is settled. Execute
 * writes the full duration, then sets up a repeating timer, a held-controls entry and handlers for
 * the owner's removal and the end of play, all of which can lead to Stop. Stop takes these down
 * and either passes the remaining seconds to the host or calls WriteRelease, which ends in
 * Complete or, on a refusal, in HoldRefusedRelease. From there the timer drives RetryRelease
 * instead of Tick; _releaseRefused tells the two uses of the timer apart.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/LockChannelCA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/UserActionFailures.h"
#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Elements/FloatingFrame.h"
#include "Mimics/DrawingLib/Host/HeldControls.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/IProject.h"
#include "Mimics/DrawingLib/Host/IScheduler.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/UserActions/UserActionCompletedEvent.h"
#include "platform/FatalErrorReporter.h"

#include <utility>

namespace Drawing::Windows {

namespace {
// One second, because _counter counts seconds and drops by one at each tick.
constexpr uint32_t kLockTickMs = 1000;
} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits> LockChannelClickAction::ChannelNumberPD(
    PropertyInfo{.name = u"ChannelNumber"},
    MemberAccessors<ChannelNumberPDTraits, &LockChannelClickAction::GetChannelNumber,
                    &LockChannelClickAction::SetChannelNumber>());
StaticValuePropertyDescriptor<UInt32PDTraits> LockChannelClickAction::LockDurationPD(
    PropertyInfo{.name = u"LockDuration",
                 .description = u"Lock duration in seconds. This value is written initially to the channel, and then "
                                u"decremented and written again every second until it reaches zero."},
    30u,
    MemberAccessors<UInt32PDTraits, &LockChannelClickAction::GetLockDuration,
                    &LockChannelClickAction::SetLockDuration>());

namespace {
PropertyDescriptor* const kLockChannelPDs[]
    = {&LockChannelClickAction::ChannelNumberPD, &LockChannelClickAction::LockDurationPD};
} // namespace

const TypeDescriptor LockChannelClickAction::StaticType(u"LockChannelClickAction", u"Lock Channel",
                                                        &UserAction::StaticType, &CreateObject<LockChannelClickAction>,
                                                        kLockChannelPDs);

// The 30 seconds repeat the default given to LockDurationPD; keep the two equal.
LockChannelClickAction::LockChannelClickAction() noexcept
    : _channelNumber(0)
    , _lockDuration(30)
{}

// Written out because the members left out belong to one running countdown: the timer, the hold
// and the connections call back into the object that made them.
LockChannelClickAction::LockChannelClickAction(const LockChannelClickAction& other)
    : UserAction(other)
    , ICheckBoxUserAction(other)
    , IButtonUserAction(other)
    , ITextBoxUserAction(other)
    , _channelNumber(other._channelNumber)
    , _lockDuration(other._lockDuration)
{}

// The timer holds a bare pointer to this action, so it must be gone before the action is.
LockChannelClickAction::~LockChannelClickAction() { DRAWING_ASSERT(_timerHandle == nullptr); }

const TypeDescriptor* LockChannelClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> LockChannelClickAction::Clone() const { return MakeObject<LockChannelClickAction>(*this); }

void LockChannelClickAction::GetDescription(StringBuffer& description) const
{
    description.Format(u"Lock Channel: %d Duration: %d Seconds", static_cast<int32_t>(_channelNumber),
                       static_cast<int32_t>(_lockDuration));
}

// Also true while a refused 0 waits, since the retries run on the same timer handle.
bool LockChannelClickAction::IsRunning(IPlayWindow*, IProjectOrFrame*) { return _timerHandle != nullptr; }

void LockChannelClickAction::SetChannelNumber(uint32_t channelNumber)
{
    SetNotified(_channelNumber, channelNumber, &ChannelNumberPD, InvalidationMode::None);
}

void LockChannelClickAction::SetLockDuration(uint32_t seconds)
{
    SetNotified(_lockDuration, seconds, &LockDurationPD, InvalidationMode::None);
}

void LockChannelClickAction::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame* project)
{
    // A running countdown is ended with its 0 before the new lock is written. While a refused 0
    // waits there is no countdown to stop, and the new lock, if taken, replaces that 0.
    if (_timerHandle != nullptr && !_releaseRefused) {
        _restarting = true;
        Stop();
    }
    IEditorZentavialApplication& host = ZentavialHostOf(application);
    _application = &host;
    // Read before the write, because the release after a failed write already needs it.
    _pressServer = host.PressServer();
    const HRESULT hr = host.SetChannelLock(static_cast<int32_t>(_channelNumber), static_cast<int32_t>(_lockDuration));
    if (hr < 0) {
        // A lost answer looks like a refusal: the lock may be on all the
        // same. A 0 written to a channel at rest changes nothing; one still
        // held from before is written at its tick.
        if (!_releaseRefused)
            WriteRelease(false);
        throw Exception(StringBuffer::MakeFormatted(u"Could not write value %u to channel %u (%s).", _lockDuration,
                                                    _channelNumber, HResultMessage(hr).c_str()));
    }
    // The channel took the new lock: a 0 still refused is over with it.
    const ObjectRef<LockChannelClickAction> pending = std::move(_self);
    // The local reference above keeps the action alive until this call returns, even though the
    // retry that held it is cleared here.
    if (std::exchange(_releaseRefused, false)) {
        _timerHandle.reset();
        _hold.Drop();
        _completeOnRelease = false;
    }
    // One countdown per channel: one the host runs for it (handed over by
    // a pop-up that closed) would write in turn with this one.
    host.EndOneSecondTask(static_cast<int32_t>(_channelNumber));
    // A zero lock is written and over: a countdown from 0 has nothing to count.
    if (_lockDuration == 0)
        return;
    IScheduler* scheduler = host.GetScheduler();
    DRAWING_CHECK_OR_RETURN(scheduler != nullptr);
    // With a duration of 3, Execute has written 3, the next two ticks write 2 and 1, and the third
    // tick ends the lock with 0.
    _counter = _lockDuration;
    _timerHandle = scheduler->CreateTimer(&LockChannelClickAction::OnLockTimer, this, kLockTickMs, true);
    // Stop(false) forbids handing the rest to the host, so a lock ended through the held controls
    // gets its 0 at once.
    _hold = host.GetHeldControls().Take(
        [this] {
            if (_timerHandle != nullptr)
                Stop(false);
        },
        HeldControls::Kind::Started);
    if (Element* owner = GetOwner()) {
        _ownerRemoving = ConnectEventHandler<Element::RemovingFromContainerEvent>(
            owner, &LockChannelClickAction::OnOwnerRemoving, this);
        // Noted while the owner is still on its page, as Stop may run when it is being removed.
        if (dynamic_cast<FloatingFrame*>(owner->TryGetProjectOrFrame()) != nullptr)
            _inFloatingFrame = true;
    }
    if (auto* played = dynamic_cast<IProject*>(project)) {
        _playStopping = ConnectEventHandler<IProject::PlayStoppingEvent>(played->GetPlayEventSource(),
                                                                         &LockChannelClickAction::OnPlayStopping, this);
    }
}

void LockChannelClickAction::OnLockTimer(void* context, bool final)
{
    auto* action = static_cast<LockChannelClickAction*>(context);
    // Tested first because a waiting 0 has no countdown left to tick. A final call is the timer's
    // last, so the release is then written without arranging a retry.
    if (action->_releaseRefused)
        action->RetryRelease(final);
    else if (final)
        action->Stop(true, true);
    else
        action->Tick();
}

void LockChannelClickAction::Tick()
{
    DRAWING_CHECK_OR_RETURN(_counter > 0);
    --_counter;
    if (_counter == 0) {
        // The counter is already 0 here, so Stop writes the release and does not hand over.
        Stop();
        return;
    }
    // The answer is not looked at: the next tick writes a fresh value anyway.
    if (_application != nullptr && Application == _application)
        _application->SetChannelLock(static_cast<int32_t>(_channelNumber), static_cast<int32_t>(_counter));
}

void LockChannelClickAction::OnOwnerRemoving(void* context, Element*, IContainer*, uint32_t,
                                             int32_t movingBetweenContainers)
{
    DRAWING_ASSERT(movingBetweenContainers == 0);
    auto* action = static_cast<LockChannelClickAction*>(context);
    if (action->_timerHandle != nullptr)
        action->Stop();
}

void LockChannelClickAction::OnPlayStopping(void* context, IProject*)
{
    auto* action = static_cast<LockChannelClickAction*>(context);
    if (action->_timerHandle != nullptr)
        action->Stop();
}

IEditorZentavialApplication* LockChannelClickAction::LiveHost() const
{
    // Only while the host that took the lock still serves the pages: at
    // shutdown it may be half gone.
    return _application != nullptr && Application == _application ? _application : nullptr;
}

void LockChannelClickAction::Stop(bool mayHandOver, bool lastChance)
{
    DRAWING_ASSERT(_timerHandle != nullptr);
    // Whatever could call back is dropped before the host is called, so this countdown cannot be
    // stopped twice.
    _hold.Drop();
    _playStopping.Reset();
    _ownerRemoving.Reset();
    _timerHandle.reset();
    const bool restarting = std::exchange(_restarting, false);
    // The rest is saved before the member is cleared, because the hand-over below needs it.
    const uint32_t counter = std::exchange(_counter, 0);
    // Its button redraws out of the running colour; a restart runs on.
    _completeOnRelease = !restarting;
    IEditorZentavialApplication* host = LiveHost();
    // A pop-up closed with 12 seconds left gives the host a task of 12, and no 0 is written from
    // here. A restart never hands over, since the new lock would then compete with the host's
    // task.
    if (host != nullptr && mayHandOver && _inFloatingFrame && counter > 0 && !restarting) {
        host->AddOneSecondTask(static_cast<int32_t>(_channelNumber), static_cast<int32_t>(counter));
        Complete();
        return;
    }
    WriteRelease(lastChance);
}

void LockChannelClickAction::WriteRelease(bool lastChance)
{
    IEditorZentavialApplication* host = LiveHost();
    // The release is written on the last chance too; only the holding of a refusal is skipped.
    // Without a live host nothing is written and the lock simply completes.
    if (host != nullptr && host->ReleaseChannelLock(_pressServer, static_cast<int32_t>(_channelNumber)) < 0
        && !lastChance) {
        HoldRefusedRelease(*host);
        return;
    }
    Complete();
}

void LockChannelClickAction::HoldRefusedRelease(IEditorZentavialApplication& host)
{
    // The flag stays set through the retries, so only the first refusal is reported.
    if (!std::exchange(_releaseRefused, true))
        host.ReportRefusedRelease(static_cast<int32_t>(_channelNumber), 0.0);
    IScheduler* scheduler = host.GetScheduler();
    DRAWING_CHECK_OR_RETURN(scheduler != nullptr);
    // From here the action holds a reference to itself, which Complete or a newly accepted lock
    // gives up.
    _self.Reset(this);
    _timerHandle = scheduler->CreateTimer(&LockChannelClickAction::OnLockTimer, this, kLockTickMs, true);
    _hold = host.GetHeldControls().Take(
        [this] {
            if (_releaseRefused && _timerHandle != nullptr)
                RetryRelease(false);
        },
        HeldControls::Kind::Started);
}

void LockChannelClickAction::RetryRelease(bool lastChance)
{
    // Both are dropped first because WriteRelease either sets up new ones on another refusal or
    // completes the lock.
    _timerHandle.reset();
    _hold.Drop();
    WriteRelease(lastChance);
}

void LockChannelClickAction::Complete()
{
    // The timer is already gone on every path to this point, so an event handler that asks
    // IsRunning gets false.
    _releaseRefused = false;
    if (std::exchange(_completeOnRelease, false)) {
        // The class has several bases, so the pointer is converted to UserAction before it becomes
        // a void pointer; the event's source is then the address of that base.
        UserAction* self = this;
        RaiseEvent<UserActionCompletedEvent>(static_cast<const void*>(self), self);
    }
    // Last: it may be the action's last reference.
    const ObjectRef<LockChannelClickAction> released = std::move(_self);
}

} // namespace Drawing::Windows
