#pragma once

namespace platform {

// The application's filter of the keys that would leave the program; the
// drawing windows install it whenever they take the focus.
class IKeyboardFilter {
public:
    // False when it is installed already or not wanted.
    virtual bool InstallKeyboardFilter() = 0;

protected:
    ~IKeyboardFilter() = default;
};

} // namespace platform
