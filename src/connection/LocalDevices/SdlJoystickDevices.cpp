/*
 * Lists, opens and reads controllers through SDL's joystick subsystem. CreateInput has to succeed
 * before AttachedControllers finds anything, and CreateDevice before Poll and ReadState return
 * true. Poll refreshes SDL's state and ReadState copies it, so a reading is as old as the last
 * poll. One controller is open at a time; opening another closes the first.
 */
#include "connection/LocalDevices/SdlJoystickDevices.h"

#include "SystemUtilities/CQORLog.h"

#include <SDL.h>

#include <algorithm>
#include <string>

namespace {

constexpr int kMaxButtons = 128;

SDL_Joystick* AsJoystick(void* joystick) { return static_cast<SDL_Joystick*>(joystick); }

} // namespace

SdlJoystickDevices::~SdlJoystickDevices()
{
    ReleaseDevice();
    ReleaseInput();
}

bool SdlJoystickDevices::CreateInput()
{
    // A repeated call must not start the subsystem again: SDL counts the starts, and ReleaseInput
    // quits just once.
    if (_started)
        return true;
    // SIGINT and SIGTERM stay the program's; SDL would turn them into events nobody reads.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    if (SDL_InitSubSystem(SDL_INIT_JOYSTICK) != 0) {
        // Reported once per run of failures; the joystick tries again every step.
        if (!_startFailed)
            CQORLog::AddLog(std::string("cannot start the joystick input: ") + SDL_GetError(), CQORLog::kReportError,
                            "SdlJoystickDevices::CreateInput");
        _startFailed = true;
        return false;
    }
    _startFailed = false;
    // The state is read by polling; queued events would only pile up.
    SDL_JoystickEventState(SDL_IGNORE);
    _started = true;
    return true;
}

void SdlJoystickDevices::ReleaseInput()
{
    if (!_started)
        return;
    // An open controller has to be closed while the subsystem still runs.
    ReleaseDevice();
    SDL_QuitSubSystem(SDL_INIT_JOYSTICK);
    _started = false;
}

std::optional<int64_t> SdlJoystickDevices::PreferredInstance() { return std::nullopt; }

std::vector<JoystickDeviceInfo> SdlJoystickDevices::AttachedControllers()
{
    std::vector<JoystickDeviceInfo> devices;
    if (!_started)
        return devices;
    const int count = SDL_NumJoysticks();
    for (int i = 0; i < count; ++i) {
        JoystickDeviceInfo device;
        device.index = i;
        device.instanceId = SDL_JoystickGetDeviceInstanceID(i);
        device.vendorId = SDL_JoystickGetDeviceVendor(i);
        device.productId = SDL_JoystickGetDeviceProduct(i);
        device.isGameController = SDL_IsGameController(i) == SDL_TRUE;
        devices.push_back(device);
    }
    return devices;
}

bool SdlJoystickDevices::CreateDevice(const JoystickDeviceInfo& device)
{
    ReleaseDevice();
    // The index is a place in SDL's current list and shifts when controllers come or go, so open a
    // device soon after listing it.
    _joystick = SDL_JoystickOpen(device.index);
    return _joystick != nullptr;
}

void SdlJoystickDevices::ReleaseDevice()
{
    if (_joystick != nullptr)
        SDL_JoystickClose(AsJoystick(_joystick));
    // Cleared so that a second release, as from the destructor, does not close the handle again.
    _joystick = nullptr;
}

bool SdlJoystickDevices::Poll()
{
    if (_joystick == nullptr)
        return false;
    // With joystick events ignored, this call is what brings the axis, hat and button values up to
    // date.
    SDL_JoystickUpdate();
    return true;
}

// There is no exclusive access to regain here, so the answer only tells whether a controller is
// open; kInputLost is never returned.
IJoystickDevices::AcquireResult SdlJoystickDevices::Acquire()
{
    return _joystick != nullptr ? AcquireResult::kOk : AcquireResult::kFailed;
}

bool SdlJoystickDevices::ReadState(JoystickRawState& state)
{
    SDL_Joystick* joystick = AsJoystick(_joystick);
    // An unplugged controller keeps its handle, so attachment is asked for separately.
    if (joystick == nullptr || SDL_JoystickGetAttached(joystick) != SDL_TRUE)
        return false;
    // SDL reports an error as a negative count, which would turn into a huge size without the
    // lower bound of 0.
    state.axes.resize(static_cast<std::size_t>(std::max(0, SDL_JoystickNumAxes(joystick))));
    for (std::size_t i = 0; i < state.axes.size(); ++i)
        state.axes[i] = SDL_JoystickGetAxis(joystick, static_cast<int>(i));
    state.hats.resize(static_cast<std::size_t>(std::max(0, SDL_JoystickNumHats(joystick))));
    for (std::size_t i = 0; i < state.hats.size(); ++i)
        state.hats[i] = SDL_JoystickGetHat(joystick, static_cast<int>(i));
    state.buttons.resize(static_cast<std::size_t>(std::clamp(SDL_JoystickNumButtons(joystick), 0, kMaxButtons)));
    for (std::size_t i = 0; i < state.buttons.size(); ++i)
        state.buttons[i] = SDL_JoystickGetButton(joystick, static_cast<int>(i));
    return true;
}
