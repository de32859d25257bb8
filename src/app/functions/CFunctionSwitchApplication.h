#pragma once

#include "app/functions/CProcessList.h"
#include "app/station/FunctionLibrary.h"

#include <cstdint>
#include <string>
#include <vector>

class IClientFunctionHost;

// Starts another program from its folder with its arguments; for the
// working-area and rectangle placements its first window is moved there
// once it shows. A running instance with switching on is brought forward
// instead: its first switchable window is raised and placed over the
// client's working area or a rectangle, where the desktop lets windows be
// found (an X11 session); elsewhere only a log line tells of it.
class CFunctionSwitchApplication : public CQORFunctionSwitchApplication {
public:
    static constexpr std::size_t kMaxFolderLength = 510;
    static constexpr std::size_t kMinRectangleText = 10;

    CFunctionSwitchApplication();
    int32_t Run(CQORParameterList& parameters) override;

    // "folder\program arguments", one separator whether the folder ends in
    // one or not.
    static std::u16string CommandLine(const std::u16string& folder, const std::u16string& program,
                                      const std::u16string& arguments);
    // Top, left, height, width; false (the working area) below 10 characters
    // or without four numbers.
    static bool ParseRectangle(std::u16string_view text, int32_t& left, int32_t& top, int32_t& right, int32_t& bottom);

private:
    // Raises the first window of the found processes, in their order; false
    // when the desktop cannot be asked.
    bool SwitchToRunning(IClientFunctionHost& host, const std::vector<int32_t>& processes);
    // The working area, or the rectangle text's place for that placement.
    IDesktopWindows::Rect TargetArea(const IClientFunctionHost& host) const;
    // A started program's first window takes the working area or the
    // rectangle, for those two placements.
    void PlaceStarted(IClientFunctionHost& host, int64_t processId);

    std::u16string _program;
    std::u16string _arguments;
    std::u16string _commandLine = u"No Command";
    std::u16string _folder;
    std::u16string _rectangle;
    bool _switch = false;
    bool _relayout = false;
    int32_t _placement = IDesktopWindows::kKeepState;
    CProcessList _processes;
};
