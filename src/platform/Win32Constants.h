/*
 * Defines Win32 status, wait and dialog numbers as typed compile-time constants, with the helpers
 * that test and convert them. Two kinds of code must be kept apart: HRESULT is signed and negative
 * on failure, while the plain DWORD codes are zero on success and positive numbers otherwise.
 * HRESULT_FROM_WIN32 leads from the second kind to the first. The Windows headers define the same
 * names, many as macros, so the two do not go together in one source file.
 */
#pragma once

#include <cstdint>

// Error, wait and dialog values of the system the program was first written
// for. Code that reports, logs or compares these numbers keeps their exact
// values, so they are spelled out here once.

using HRESULT = int32_t;
using DWORD = uint32_t;

constexpr HRESULT S_OK = 0;
// Not negative, so SUCCEEDED holds for it; only a comparison with S_OK tells the two apart.
constexpr HRESULT S_FALSE = 1;
constexpr HRESULT E_NOTIMPL = static_cast<HRESULT>(0x80004001u);
constexpr HRESULT E_NOINTERFACE = static_cast<HRESULT>(0x80004002u);
constexpr HRESULT E_POINTER = static_cast<HRESULT>(0x80004003u);
constexpr HRESULT E_ABORT = static_cast<HRESULT>(0x80004004u);
// The cast sets the sign bit: as a decimal number this is -2147467259.
constexpr HRESULT E_FAIL = static_cast<HRESULT>(0x80004005u);
constexpr HRESULT E_UNEXPECTED = static_cast<HRESULT>(0x8000FFFFu);
constexpr HRESULT E_ACCESSDENIED = static_cast<HRESULT>(0x80070005u);
constexpr HRESULT E_HANDLE = static_cast<HRESULT>(0x80070006u);
constexpr HRESULT E_OUTOFMEMORY = static_cast<HRESULT>(0x8007000Eu);
constexpr HRESULT E_INVALIDARG = static_cast<HRESULT>(0x80070057u);
constexpr HRESULT RPC_E_CALL_REJECTED = static_cast<HRESULT>(0x80010001u);
constexpr HRESULT RPC_E_CALL_CANCELED = static_cast<HRESULT>(0x80010002u);
constexpr HRESULT RPC_E_SERVERFAULT = static_cast<HRESULT>(0x80010105u);
constexpr HRESULT RPC_E_DISCONNECTED = static_cast<HRESULT>(0x80010108u);
constexpr HRESULT RPC_E_SERVERCALL_RETRYLATER = static_cast<HRESULT>(0x8001010Au);
constexpr HRESULT RPC_E_INVALID_OBJECT = static_cast<HRESULT>(0x80010114u);
constexpr HRESULT RPC_E_TIMEOUT = static_cast<HRESULT>(0x8001011Fu);
constexpr HRESULT REGDB_E_CLASSNOTREG = static_cast<HRESULT>(0x80040154u);
constexpr HRESULT CO_E_NOTINITIALIZED = static_cast<HRESULT>(0x800401F0u);
constexpr HRESULT CO_E_SERVER_EXEC_FAILURE = static_cast<HRESULT>(0x80080005u);

// A plain code handed to FAILED as it stands would pass for success, since 5, say, is not
// negative; convert it first.
constexpr DWORD ERROR_SUCCESS = 0;
constexpr DWORD ERROR_INVALID_FUNCTION = 1;
constexpr DWORD ERROR_FILE_NOT_FOUND = 2;
constexpr DWORD ERROR_PATH_NOT_FOUND = 3;
constexpr DWORD ERROR_ACCESS_DENIED = 5;
constexpr DWORD ERROR_INVALID_HANDLE = 6;
constexpr DWORD ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr DWORD ERROR_OUTOFMEMORY = 14;
constexpr DWORD ERROR_SHARING_VIOLATION = 32;
constexpr DWORD ERROR_INVALID_PARAMETER = 87;
constexpr DWORD ERROR_INSUFFICIENT_BUFFER = 122;
constexpr DWORD ERROR_ALREADY_EXISTS = 183;
constexpr DWORD ERROR_ASSERTION_FAILURE = 668;
constexpr DWORD ERROR_INVALID_WINDOW_HANDLE = 1400;
constexpr DWORD ERROR_TIMEOUT = 1460;
constexpr DWORD RPC_S_INVALID_BINDING = 1702;
constexpr DWORD RPC_S_UNKNOWN_IF = 1717;
constexpr DWORD RPC_S_SERVER_UNAVAILABLE = 1722;
constexpr DWORD RPC_S_SERVER_TOO_BUSY = 1723;
constexpr DWORD RPC_S_CALL_FAILED = 1726;
constexpr DWORD RPC_S_CALL_FAILED_DNE = 1727;
constexpr DWORD RPC_S_PROCNUM_OUT_OF_RANGE = 1745;
constexpr DWORD EPT_S_NOT_REGISTERED = 1753;
constexpr DWORD RPC_X_BAD_STUB_DATA = 1783;
constexpr DWORD ERROR_RESOURCE_NAME_NOT_FOUND = 1814;
constexpr DWORD RPC_S_CALL_CANCELLED = 1818;
constexpr DWORD ERROR_INVALID_STATE = 5023;

constexpr DWORD WAIT_OBJECT_0 = 0;
constexpr DWORD WAIT_TIMEOUT = 258;
constexpr DWORD WAIT_FAILED = 0xFFFFFFFFu;
// The same bits as WAIT_FAILED, but this one is a timeout passed in and the other a result coming
// back.
constexpr DWORD INFINITE = 0xFFFFFFFFu;

// Dialog results.
constexpr int IDOK = 1;
constexpr int IDCANCEL = 2;

constexpr uint32_t FACILITY_WIN32 = 7;

constexpr bool SUCCEEDED(HRESULT hr) { return hr >= 0; }
constexpr bool FAILED(HRESULT hr) { return hr < 0; }

constexpr HRESULT HRESULT_FROM_WIN32(DWORD code)
{
    // Zero stays S_OK, and a value with its top bit set is taken as an HRESULT already and left
    // alone, so converting twice changes nothing. Other codes keep their low 16 bits under
    // facility 7 and the failure bit: 5 becomes 0x80070005, the value of E_ACCESSDENIED.
    return static_cast<int32_t>(code) <= 0
        ? static_cast<HRESULT>(code)
        : static_cast<HRESULT>((code & 0x0000FFFFu) | (FACILITY_WIN32 << 16) | 0x80000000u);
}

// Checked while compiling: 668 is 0x29C, 5023 is 0x139F and 1722 is 0x6BA.
static_assert(HRESULT_FROM_WIN32(ERROR_ASSERTION_FAILURE) == static_cast<HRESULT>(0x8007029Cu));
static_assert(HRESULT_FROM_WIN32(ERROR_INVALID_STATE) == static_cast<HRESULT>(0x8007139Fu));
static_assert(HRESULT_FROM_WIN32(RPC_S_SERVER_UNAVAILABLE) == static_cast<HRESULT>(0x800706BAu));
