#pragma once

// The host's bulk readers for the page engine's collectors: channel records,
// page and system variables, symbol values, in batches over the IO-server
// client. Any thread.
class HostAccessors {
public:
    HostAccessors();
    virtual ~HostAccessors();
};
