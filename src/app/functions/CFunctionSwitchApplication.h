#pragma once

#include "app/functions/CProcessList.h"
#include "app/station/FunctionLibrary.h"

#include <string>

// Starts another program from its folder with its arguments, placed over
// the client's working area or a rectangle. A running instance with
// switching on is left to the desktop: its window cannot be raised or typed
// into from here, so only a log line tells of it.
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
    const std::u16string& LastCommandLine() const { return _commandLine; }

private:
    std::u16string _program;
    std::u16string _arguments;
    std::u16string _commandLine = u"No Command";
    std::u16string _folder;
    std::u16string _rectangle;
    bool _switch = false;
    bool _relayout = false;
    CProcessList _processes;
};
