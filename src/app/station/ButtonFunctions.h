#pragma once

#include "connection/AlarmRecords.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <map>
#include <string>

// The function lists of the 14 configurable buttons (CL_ButtonFunctions),
// the alarm sums of their group-page functions and the number of the
// function each ran last; which function a press or a page step runs.
// GUI thread.
class ButtonFunctions {
public:
    static constexpr int32_t kButtonCount = 14;
    static constexpr int32_t kMaxFunctionNumber = 2049;
    static constexpr int32_t kMaxRows = kButtonCount * kMaxFunctionNumber;
    static constexpr std::size_t kMaxParameterLength = 254;
    // With the EAS function on these buttons are the EAS function's.
    static constexpr int32_t kEasButton = 7;
    static constexpr int32_t kWatchButton = 14;

    // Function types of a configurable button.
    static constexpr int32_t kGroupPage = 1;
    static constexpr int32_t kPageNumber = 2;
    static constexpr int32_t kGroupOverview = 3;
    static constexpr int32_t kDefaultPage = 4;
    static constexpr int32_t kAlarmPage = 5;
    static constexpr int32_t kChannelPage = 6;
    static constexpr int32_t kSkipPage = 7;
    static constexpr int32_t kInhibitPage = 8;
    static constexpr int32_t kActiveInhibitPage = 9;
    static constexpr int32_t kPageMinusTen = 10;
    static constexpr int32_t kLibraryFunction = 11;

    struct Function {
        int32_t type = 0;
        int32_t data = 0;
        std::u16string parameters;
    };

    // Replaces every list by the client's rows of ButtonID 1..14 and
    // FunctionNr 1..2049, each under number FunctionNr - 1; with the EAS
    // function on, the rows of buttons 7 and 14 are left out. On a read
    // error every list stays as it was; false then. The last-run numbers
    // are kept, the alarm sums of a new set cleared.
    bool Load(const std::filesystem::path& database, int32_t clientId, int32_t clientIndex, bool easFunction);
    // Why the last load failed; empty after one that read.
    const std::string& LastError() const { return _lastError; }
    // button 1..14; other buttons are ignored.
    void SetFunction(int32_t button, int32_t number, Function function);

    int32_t Count(int32_t button) const;
    // An empty function (type 0) for a number that is not present.
    Function GetFunction(int32_t button, int32_t number) const;

    // Sums the first and third count of the group of every group-page
    // function, keeps them and answers the button state: 1 when the first
    // sum is non-zero, 2 when only the second is, else 0 (also without
    // functions).
    int32_t UpdateAlarmSums(int32_t button, const AlarmGroupTable& groups);
    std::array<int32_t, 2> AlarmSums(int32_t button) const;

    int32_t LastRun(int32_t button) const;
    void SetLastRun(int32_t button, int32_t number);

    // The function a press runs: with alarms the first group-page function
    // whose group has unacknowledged alarms now (else the empty one after
    // the last), without alarms the first one with a type. -1: the button
    // has no functions.
    int32_t ChooseFunction(int32_t button, const AlarmGroupTable& groups) const;
    // The function a page step runs from the last-run one; -1 for none.
    int32_t StepFunction(int32_t button, bool forward, const AlarmGroupTable& groups) const;

private:
    struct Button {
        std::map<int32_t, Function> functions;
        std::array<int32_t, 2> sums{};
        int32_t lastRun = 0;
    };
    const Button* Find(int32_t button) const;
    int32_t FirstAlarmedGroupFunction(const Button& entry, const AlarmGroupTable& groups) const;

    std::array<Button, kButtonCount> _buttons;
    std::string _lastError;
};
