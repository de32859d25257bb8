#include "operator/SimulatorCalls.h"

#include "app/station/StationMachineServices.h"
#include "connection/IoMethodTable.h"
#include "ioserver-sim/SimulatorControlClient.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

// The commands the program forced, each as command and two arguments.
std::vector<std::array<int32_t, 3>> ForcedCommands(SimulatorControlClient& control)
{
    std::vector<std::array<int32_t, 3>> commands;
    if (const auto calls = control.CallLog()) {
        for (const auto& call : *calls) {
            std::array<int32_t, 3> sent{};
            if (call.position == IoPosition::ForceCommand && call.request.size() == sizeof(sent)) {
                std::memcpy(sent.data(), call.request.data(), sizeof(sent));
                commands.push_back(sent);
            }
        }
    }
    return commands;
}

} // namespace

namespace SimulatorCalls {

std::vector<_CHANUPDATERECORD> WrittenRecords(SimulatorControlClient& control, int32_t channel)
{
    std::vector<_CHANUPDATERECORD> records;
    if (const auto calls = control.CallLog()) {
        for (const auto& call : *calls) {
            int32_t number = 0;
            _CHANUPDATERECORD record{};
            if (call.position != IoPosition::SetChannelData || call.request.size() != sizeof(number) + sizeof(record))
                continue;
            std::memcpy(&number, call.request.data(), sizeof(number));
            std::memcpy(&record, call.request.data() + sizeof(number), sizeof(record));
            if (number == channel)
                records.push_back(record);
        }
    }
    return records;
}

bool ShutdownCommandSent(SimulatorControlClient& control)
{
    const std::array<int32_t, 3> wanted{StationMachineServices::kShutdownCommand, 0, 0};
    const std::vector<std::array<int32_t, 3>> commands = ForcedCommands(control);
    return std::find(commands.begin(), commands.end(), wanted) != commands.end();
}

} // namespace SimulatorCalls
