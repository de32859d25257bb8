#pragma once

#include <cstdint>

// The local Panel-PC device: horn output, display dimming and two digital
// inputs, written and read back by a worker of its own.
class IPanelPcDevice {
public:
    virtual ~IPanelPcDevice() = default;
    virtual void SetHornOutput(int32_t value) = 0; // 0..2
    virtual void SetDimming(int32_t level) = 0;    // 0..255
    virtual int32_t GetHornOutput() const = 0;
    virtual int32_t GetDimming() const = 0;
    virtual int32_t GetDigitalInput1() const = 0;
    virtual int32_t GetDigitalInput2() const = 0;
    virtual void Start() = 0;
    virtual bool Stop() = 0;
};
