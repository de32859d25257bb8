#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// What the operator's commands start in the application. GUI thread.
class IOperatorActions {
public:
    virtual ~IOperatorActions() = default;
    virtual void RequestStopHorn() = 0;
    virtual bool PrintPages(int32_t kind) = 0;
    virtual void LaunchConfigTool() = 0;
    virtual void ExitApplication() = 0;
    // False when the configuration database is not usable; true also
    // chooses the server's copy for the edit that follows.
    virtual bool CheckConfigDatabase() = 0;
    // The edit CheckConfigDatabase allowed does not happen: the editors go
    // back to the local copy.
    virtual void EndConfigurationEdit() = 0;
    // The function-key assignment; false when the station has none.
    virtual bool FunctionKeyAssign() = 0;
    // The keyboard filter switched on or off after its own password.
    virtual void ToggleKeyboardFilter() = 0;
    // Where Print Screen puts the page's picture.
    virtual std::filesystem::path SnapshotFolder() const = 0;
    // Finds a program by name on the search path; empty when missing.
    virtual std::string FindProgram(const std::string& program) const = 0;
};
