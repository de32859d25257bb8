#pragma once

#include <cstdint>

// Statuses of the IO-server interface. The server's own statuses pass
// through unchanged (0 success, anything else failure); the values below are
// the ones the marshalling layer and the transports answer themselves, with
// the numbers of the Windows codes they stand for.
inline constexpr int32_t kIoStatusOk = 0;
inline constexpr int32_t kIoStatusFail = static_cast<int32_t>(0x80004005u);              // E_FAIL
inline constexpr int32_t kIoStatusInvalidArgument = static_cast<int32_t>(0x80070057u);   // E_INVALIDARG
inline constexpr int32_t kIoStatusBadStubData = static_cast<int32_t>(0x800706F7u);       // RPC_X_BAD_STUB_DATA
inline constexpr int32_t kIoStatusUnknownPosition = static_cast<int32_t>(0x800706D1u);   // RPC_S_PROCNUM_OUT_OF_RANGE
inline constexpr int32_t kIoStatusServerUnavailable = static_cast<int32_t>(0x800706BAu); // RPC_S_SERVER_UNAVAILABLE
inline constexpr int32_t kIoStatusDisconnected = static_cast<int32_t>(0x80010108u);      // RPC_E_DISCONNECTED
inline constexpr int32_t kIoStatusTimedOut = static_cast<int32_t>(0x800705B4u);          // HRESULT of ERROR_TIMEOUT
