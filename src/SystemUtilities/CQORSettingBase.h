#pragma once

#include "SystemUtilities/SettingValue.h"

#include <cstdint>
#include <string>

// One named setting: its value as text and its kind (0 text, 1 number).
class CQORSettingBase {
public:
    static constexpr int32_t kText = 0;
    static constexpr int32_t kNumber = 1;

    CQORSettingBase(std::string value, int32_t kind)
        : _value(std::move(value))
        , _kind(kind)
    {}
    virtual ~CQORSettingBase() = default;
    CQORSettingBase(const CQORSettingBase&) = delete;
    CQORSettingBase& operator=(const CQORSettingBase&) = delete;

    // The value with the kind as its flag.
    virtual SettingValue GetValue() const { return {_value, _kind}; }
    virtual void SetValue(const std::string& /*text*/) {}
    virtual void Reset(const std::string& text) { _value = text; }
    virtual void Read() {}

protected:
    std::string _value;
    int32_t _kind;
};
