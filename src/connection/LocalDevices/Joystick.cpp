/*
 * Turns a polled game controller into scaled readings through a three-state machine. Step runs one
 * action per call: Create looks for a controller, Read polls it and copies its state, Release
 * hands it back and returns to creating. A failed creation leaves the state as it is, so the next
 * step tries again. Two flags record what is held, so the device goes back before the input and
 * neither goes back twice.
 */
#include "connection/LocalDevices/Joystick.h"

#include <algorithm>
#include <cctype>
#include <utility>

namespace {

constexpr std::string_view kSkipXInputOption = "noxinput";
constexpr std::size_t kAxisCount = 6;
constexpr std::size_t kSliderCount = 2;

bool EqualsIgnoringCase(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
           });
}

} // namespace

Joystick::Joystick(std::unique_ptr<IJoystickDevices> devices, const std::vector<std::string>& arguments)
    : _devices(std::move(devices))
    , _skipXInput(HasSkipXInputOption(arguments))
{
    _readings.pointOfView.fill(kPovCentred);
}

Joystick::~Joystick() { Release(); }

bool Joystick::HasSkipXInputOption(const std::vector<std::string>& arguments)
{
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        const std::string_view argument = arguments[i];
        if (argument.size() > 1 && (argument.front() == '/' || argument.front() == '-')
            && EqualsIgnoringCase(argument.substr(1), kSkipXInputOption))
            return true;
    }
    return false;
}

bool Joystick::Step()
{
    switch (_state) {
    case kStateCreate:
        Create();
        return true;
    case kStateRead:
        Read();
        return true;
    case kStateRelease:
        Release();
        return true;
    default:
        return false;
    }
}

// Works in any state: with nothing held it only resets the state. Readings, buttons and status
// text stay as they were, so the loss text remains until a later Create gets as far as its search.
void Joystick::Release()
{
    if (_deviceCreated)
        _devices->ReleaseDevice();
    _deviceCreated = false;
    if (_inputCreated)
        _devices->ReleaseInput();
    _inputCreated = false;
    _state = kStateCreate;
}

void Joystick::Create()
{
    if (!_devices->CreateInput())
        return;
    _inputCreated = true;
    const std::optional<int64_t> preferred = _devices->PreferredInstance();
    // The first candidate that passes both filters and opens wins; one that fails to open only
    // moves the search on.
    for (const JoystickDeviceInfo& device : _devices->AttachedControllers()) {
        if (_skipXInput && device.isGameController)
            continue;
        if (preferred && device.instanceId != *preferred)
            continue;
        if (_devices->CreateDevice(device)) {
            _deviceCreated = true;
            break;
        }
    }
    if (!_deviceCreated) {
        _statusText = kStatusNotFound;
        // The input goes back too, so the next try starts from nothing and lists the controllers
        // afresh.
        _devices->ReleaseInput();
        _inputCreated = false;
        return;
    }
    _statusText = kStatusConnected;
    _state = kStateRead;
}

void Joystick::Read()
{
    // A failed poll ends the step with readings and state untouched; only a failed ReadState
    // counts as a loss.
    if (!_devices->Poll()) {
        if (_devices->Acquire() == IJoystickDevices::AcquireResult::kInputLost)
            _devices->Acquire();
        return;
    }
    JoystickRawState state;
    if (!_devices->ReadState(state)) {
        _statusText = kStatusLost;
        _state = kStateRelease;
        return;
    }
    CopyReadings(state);
    _statusText = kStatusReading;
}

void Joystick::CopyReadings(const JoystickRawState& state)
{
    // Entries the device does not have stay 0: with two axes, x and y are filled and the rest read
    // 0.
    std::array<int32_t, kAxisCount + kSliderCount> axes{};
    for (std::size_t i = 0; i < axes.size() && i < state.axes.size(); ++i)
        axes[i] = ScaleAxis(state.axes[i]);
    _readings.x = axes[0];
    _readings.y = axes[1];
    _readings.z = axes[2];
    _readings.rotationX = axes[3];
    _readings.rotationY = axes[4];
    _readings.rotationZ = axes[5];
    _readings.sliders = {axes[6], axes[7]};
    for (std::size_t i = 0; i < _readings.pointOfView.size(); ++i)
        _readings.pointOfView[i] = i < state.hats.size() ? PovOfHat(state.hats[i]) : kPovCentred;
    for (std::size_t i = 0; i < _buttons.size(); ++i)
        _buttons[i] = i < state.buttons.size() && state.buttons[i] != 0 ? 1 : 0;
}

int32_t Joystick::ScaleAxis(int16_t value)
{
    // Both halves reach the ends of the range exactly; halves are rounded away from 0.
    const int32_t v = value;
    // The negative half is one step longer, so each half has its own divisor: 32767 gives 1000,
    // -32768 gives -1000 and -16384 gives -500.
    if (v >= 0)
        return (v * kAxisRange + 32767 / 2) / 32767;
    return -((-v * kAxisRange + 32768 / 2) / 32768);
}

uint32_t Joystick::PovOfHat(uint8_t hat)
{
    constexpr uint8_t kUp = 1, kRight = 2, kDown = 4, kLeft = 8;
    // A diagonal sets two bits: up with right is 3 and gives 4500. Opposite directions together,
    // such as up with down (5), count as centred.
    switch (hat & 0x0F) {
    case kUp:
        return 0;
    case kUp | kRight:
        return 4500;
    case kRight:
        return 9000;
    case kDown | kRight:
        return 13500;
    case kDown:
        return 18000;
    case kDown | kLeft:
        return 22500;
    case kLeft:
        return 27000;
    case kUp | kLeft:
        return 31500;
    default:
        return kPovCentred;
    }
}
