#pragma once

#include <cstdint>

// Whether times show as local time or GMT. GUI thread.
class ILocalTimeDisplay {
public:
    virtual ~ILocalTimeDisplay() = default;
    // The server's flag; false when it cannot be read.
    virtual bool ServerDisplayLocalTime(int32_t& flag) = 0;
    // The application's flag: 1 local time, 0 GMT.
    virtual int32_t DisplayLocalTime() const = 0;
    virtual void SetDisplayLocalTime(int32_t flag) = 0;
    // The server checks its time zone again.
    virtual void RequestTimeZoneCheck() = 0;
};
