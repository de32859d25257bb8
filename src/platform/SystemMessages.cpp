/*
 * Looks codes up in two constant tables by linear search. HResultErrorText tries the exact HRESULT
 * first, then a system code inside it, then the dispatch range, and last writes the number in hex,
 * so it has a text for every value. SystemMessageText has no such fallback and leaves an unknown
 * code to its caller.
 */
#include "platform/SystemMessages.h"

#include "platform/Win32Constants.h"

#include <string>

namespace platform {

namespace {

// The texts are string literals, which live as long as the program, so Find can hand out the bare
// pointer.
struct CodeText {
    uint32_t code;
    const char16_t* text;
};

// Success has an entry too, so code 0 yields a text, not an empty optional. Order matters only if
// two constants share a value: the first entry wins.
constexpr CodeText kSystemTexts[] = {
    {ERROR_SUCCESS, u"The operation completed successfully."},
    {ERROR_INVALID_FUNCTION, u"The function is not supported."},
    {ERROR_FILE_NOT_FOUND, u"The file was not found."},
    {ERROR_PATH_NOT_FOUND, u"The path was not found."},
    {ERROR_ACCESS_DENIED, u"Access is denied."},
    {ERROR_INVALID_HANDLE, u"The handle is not valid."},
    {ERROR_NOT_ENOUGH_MEMORY, u"Not enough memory to process this command."},
    {ERROR_OUTOFMEMORY, u"Not enough memory to complete this operation."},
    {ERROR_SHARING_VIOLATION, u"The file is in use by another process."},
    {ERROR_INVALID_PARAMETER, u"A parameter is not valid."},
    {ERROR_INSUFFICIENT_BUFFER, u"The buffer passed to a system call is too small."},
    {ERROR_ALREADY_EXISTS, u"The file already exists."},
    {WAIT_TIMEOUT, u"The wait timed out."},
    {ERROR_ASSERTION_FAILURE, u"An assertion failure has occurred."},
    {ERROR_INVALID_WINDOW_HANDLE, u"The window handle is not valid."},
    {ERROR_TIMEOUT, u"The operation timed out."},
    // What the IO-server connection answers while a server is away or
    // speaks another version, and what a server's remote layer may pass on.
    {RPC_S_INVALID_BINDING, u"The binding handle is invalid."},
    {RPC_S_UNKNOWN_IF, u"The interface is unknown."},
    {RPC_S_SERVER_UNAVAILABLE, u"The RPC server is unavailable."},
    {RPC_S_SERVER_TOO_BUSY, u"The RPC server is too busy to complete this operation."},
    {RPC_S_CALL_FAILED, u"The remote procedure call failed."},
    {RPC_S_CALL_FAILED_DNE, u"The remote procedure call failed and did not execute."},
    {RPC_S_PROCNUM_OUT_OF_RANGE, u"The procedure number is out of range."},
    {EPT_S_NOT_REGISTERED, u"There are no more endpoints available from the endpoint mapper."},
    {RPC_X_BAD_STUB_DATA, u"The stub received bad data."},
    {RPC_S_CALL_CANCELLED, u"The remote procedure call was cancelled."},
    // A picture missing from the program's own resources.
    {ERROR_RESOURCE_NAME_NOT_FOUND, u"The specified resource name cannot be found in the image file."},
    {ERROR_INVALID_STATE, u"The resource is not in the state the operation requires."},
};

// The casts bring the constants to the unsigned type of the code field, since brace initialization
// refuses to narrow a negative constant.
constexpr CodeText kHResultTexts[] = {
    {static_cast<uint32_t>(E_NOTIMPL), u"Not implemented"},
    {static_cast<uint32_t>(E_NOINTERFACE), u"Interface not supported"},
    {static_cast<uint32_t>(E_POINTER), u"Pointer not valid"},
    {static_cast<uint32_t>(E_ABORT), u"Operation aborted"},
    {static_cast<uint32_t>(E_FAIL), u"Unspecified error"},
    {static_cast<uint32_t>(E_UNEXPECTED), u"Unexpected failure"},
    // The remote-object layer between the client and a server.
    {static_cast<uint32_t>(RPC_E_CALL_REJECTED), u"Call was rejected by callee."},
    {static_cast<uint32_t>(RPC_E_CALL_CANCELED), u"Call was canceled by the message filter."},
    {static_cast<uint32_t>(RPC_E_SERVERFAULT), u"The server threw an exception."},
    {static_cast<uint32_t>(RPC_E_DISCONNECTED), u"The object invoked has disconnected from its clients."},
    {static_cast<uint32_t>(RPC_E_SERVERCALL_RETRYLATER), u"The message filter indicated that the application is busy."},
    {static_cast<uint32_t>(RPC_E_INVALID_OBJECT), u"The requested object does not exist."},
    {static_cast<uint32_t>(RPC_E_TIMEOUT), u"This operation returned because the timeout period expired."},
    {static_cast<uint32_t>(REGDB_E_CLASSNOTREG), u"Class not registered"},
    {static_cast<uint32_t>(CO_E_NOTINITIALIZED), u"CoInitialize has not been called."},
    {static_cast<uint32_t>(CO_E_SERVER_EXEC_FAILURE), u"Server execution failed"},
};

// Codes an IDispatch implementation raises for its own failures.
constexpr uint32_t kDispatchErrorFirst = 0x80040200u;
// The last code still belongs to the range; the comparison below includes both ends.
constexpr uint32_t kDispatchErrorLast = 0x8004FFFFu;
// Equal to the low 16 bits of kDispatchErrorFirst, so the range counts from 0 and the subtraction
// cannot wrap below zero.
constexpr uint32_t kDispatchErrorBase = 0x200u;

// The table is taken by reference to keep its length N, so new entries are searched without a
// count to maintain.
template <size_t N>
const char16_t* Find(const CodeText (&table)[N], uint32_t code)
{
    for (const CodeText& entry : table) {
        if (entry.code == code)
            return entry.text;
    }
    return nullptr;
}

} // namespace

std::optional<std::u16string> SystemMessageText(uint32_t code)
{
    if (const char16_t* text = Find(kSystemTexts, code))
        return std::u16string(text);
    return std::nullopt;
}

std::u16string HResultErrorText(uint32_t hr)
{
    // An exact entry goes before the range rules below, so a code added to the table overrides the
    // general text for its range.
    if (const char16_t* text = Find(kHResultTexts, hr))
        return text;
    std::optional<std::u16string> system;
    // The top half must be exactly the failure bit plus the Win32 facility: 0x80070005 passes, and
    // its low half 5 gives "Access is denied." A bare code up to 0xFFFF is looked up as it is, so
    // plain 5 gives the same text.
    if ((hr & 0xFFFF0000u) == ((FACILITY_WIN32 << 16) | 0x80000000u))
        system = SystemMessageText(hr & 0xFFFFu);
    else if (hr <= 0xFFFFu)
        system = SystemMessageText(hr);
    // A wrapped code without an entry falls through: 0x8007FFFF lies above the dispatch range and
    // ends as "Unknown error 0x8007FFFF".
    if (system)
        return *system;
    if (hr >= kDispatchErrorFirst && hr <= kDispatchErrorLast) {
        // 0x80040205 has the low half 0x205 and becomes "IDispatch error #5"; the last code,
        // 0x8004FFFF, becomes #65023.
        const uint32_t number = (hr & 0xFFFFu) - kDispatchErrorBase;
        std::u16string text = u"IDispatch error #";
        // Decimal digits are ASCII, so widening each char gives the right UTF-16 unit.
        for (const char c : std::to_string(number))
            text.push_back(static_cast<char16_t>(c));
        return text;
    }
    static constexpr char16_t kDigits[] = u"0123456789ABCDEF";
    std::u16string text = u"Unknown error 0x";
    // Takes four bits at a time from the top, keeping leading zeros: 0x00012345 prints all eight
    // digits. The shift must be signed, as the loop ends when it reaches -4.
    for (int shift = 28; shift >= 0; shift -= 4)
        text.push_back(kDigits[(hr >> shift) & 0xF]);
    return text;
}

} // namespace platform
