#pragma once

#include <cstddef>
#include <cstdint>

// Symbols, page variables, printers and the operator log of the IO-server
// interface (little-endian, natural alignment).

inline constexpr int32_t kMaxSymbolsPerCall = 32;
inline constexpr int32_t kMaxVariablesPerCall = 32;

// One symbol name of _GetSymbolValues, 200 bytes.
struct SymbolNameEntry {
    char16_t name[100];
};
static_assert(sizeof(SymbolNameEntry) == 200);

// One symbol's answer, 108 bytes.
struct _SYMBOLVALUE {
    int32_t state;
    uint8_t type;
    uint8_t carried;
    char16_t valueText[51];
};
static_assert(sizeof(_SYMBOLVALUE) == 108);
static_assert(offsetof(_SYMBOLVALUE, type) == 4);
static_assert(offsetof(_SYMBOLVALUE, valueText) == 6);

// One variable request of _GetVariables, 106 bytes.
struct VariableRequestEntry {
    uint16_t clientId;
    uint16_t screenNumber;
    char16_t name[51];
};
static_assert(sizeof(VariableRequestEntry) == 106);
static_assert(offsetof(VariableRequestEntry, name) == 4);

// One page variable's answer (first form), 216 bytes.
struct _MIMICVARIABLE {
    char16_t name[50];
    uint8_t kind;
    uint8_t carried101[3];
    int32_t flag1;
    int32_t flag2;
    char16_t valueText[50];
    uint8_t byte212;
    uint8_t carried213[3];
};
static_assert(sizeof(_MIMICVARIABLE) == 216);
static_assert(offsetof(_MIMICVARIABLE, kind) == 100);
static_assert(offsetof(_MIMICVARIABLE, flag1) == 104);
static_assert(offsetof(_MIMICVARIABLE, flag2) == 108);
static_assert(offsetof(_MIMICVARIABLE, valueText) == 112);
static_assert(offsetof(_MIMICVARIABLE, byte212) == 212);

// Answer of the second form of _GetVariables, 100 bytes, carried whole.
struct MimicVariableShort {
    uint8_t data[100];
};
static_assert(sizeof(MimicVariableShort) == 100);

// Value block of _SetVariableValue, 100 bytes, carried whole.
struct VariableValueBlock {
    uint8_t data[100];
};
static_assert(sizeof(VariableValueBlock) == 100);

// Request of _AddVariable: the name, the value type and the two flags as bytes.
struct AddVariableRecord {
    char16_t name[51];
    uint8_t valueType;
    uint8_t flag1;
    uint8_t flag2;
    uint8_t reserved[3];
};
static_assert(sizeof(AddVariableRecord) == 108);
static_assert(offsetof(AddVariableRecord, valueType) == 102);

// System variable block of _GetSystemVariableValue/_SetSystemVariableValue.
struct SystemVariableBlock {
    uint8_t data[8000];
};
static_assert(sizeof(SystemVariableBlock) == 8000);

// _QueryPrinters answer, carried whole.
struct PrintersBlock {
    uint8_t data[8320];
};
static_assert(sizeof(PrintersBlock) == 8320);

// Operator-log entry sent by _AddToOperatorLog, 544 bytes.
struct OperatorLogEntry {
    char16_t userName[12];
    int32_t value;
    int32_t clientId;
    char16_t description[256];
};
static_assert(sizeof(OperatorLogEntry) == 544);
static_assert(offsetof(OperatorLogEntry, value) == 24);
static_assert(offsetof(OperatorLogEntry, clientId) == 28);
static_assert(offsetof(OperatorLogEntry, description) == 32);

// Operator-log entry answered by _GetOperatorLog, 588 bytes, carried whole.
struct OperatorLogReadEntry {
    uint8_t data[588];
};
static_assert(sizeof(OperatorLogReadEntry) == 588);

// The client ids and levels an operator-log read keeps, 56 bytes: only the
// first count slots of each list carry values.
struct OperatorLogFilter {
    int32_t clientCount;
    int32_t clientIds[10];
    int32_t levelCount;
    int32_t levels[2];
};
static_assert(sizeof(OperatorLogFilter) == 56);
