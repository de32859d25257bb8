#pragma once

#include "connection/ChannelRecords.h"

#include <cstdint>
#include <vector>

class SimulatorControlClient;

// What the program sent the simulator, as its call log holds it.
namespace SimulatorCalls {

// The records the program wrote to the channel, in order.
std::vector<_CHANUPDATERECORD> WrittenRecords(SimulatorControlClient& control, int32_t channel);
// Whether the station's shutdown command reached the simulator.
bool ShutdownCommandSent(SimulatorControlClient& control);

} // namespace SimulatorCalls
