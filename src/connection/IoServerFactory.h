#pragma once

#include "connection/IIoServer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

// Creates the interface to one server slot's IO server at the address text:
// 0 with the interface, or the failure status (an HRESULT-style code). Runs
// on the connect thread and may take up to the connect time-out.
using IoServerFactory
    = std::function<int32_t(int32_t slotNumber, const std::string& addressText, std::shared_ptr<IIoServer>& server)>;
