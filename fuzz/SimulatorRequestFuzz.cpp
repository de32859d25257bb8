// The simulated IO server's reading of a client's request: the bytes name a
// method and hold its request as the wire brings it; the server reads it,
// runs the method over a few channels and answers.
//   byte 0      method (an index into the method table)
//   the rest    the request

#include "FuzzIoRequest.h"
#include "FuzzSupport.h"
#include "connection/IoServerDispatcher.h"
#include "ioserver-sim/IoServerSimulator.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>

namespace {

constexpr const char* kChannels = R"([server]
state = 3
designation = A
number = 1

[channel 1001]
tag = TT1001
shortname = CoolTemp
description = Cooling water temperature
format = %4.1f
units = C
kind = 1
limittype = 1
limit1 = 80 high
range = 0 120
profile = constant 62.25
delay = 12

[channel 1003]
tag = DI1003
shortname = FireDoor
description = Fire door open
format = %4.0f
kind = 3
digital = 1
statetext1 = Closed
statetext2 = Open
profile = toggle 1000
)";

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    ZvFuzz::Bytes bytes(data, size);
    const IoMethodSpec& method = ZvFuzz::MethodOf(bytes.Take<uint8_t>());
    std::span<const uint8_t> request(bytes.Data(), bytes.Size());
    IoRequestFrame frame;
    if (!frame.Parse(method, request))
        request = ZvFuzz::ZeroRequest(method);
    IoServerSimulator simulator;
    std::string error;
    if (!simulator.LoadChannelText(kChannels, error))
        std::abort();
    IoServerDispatcher dispatcher(simulator);
    dispatcher.Dispatch(method.position, request);
    return 0;
}
