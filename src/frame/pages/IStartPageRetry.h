#pragma once

// Where the page display asks for the start logic to run again when the
// start page's file was not found. GUI thread.
class IStartPageRetry {
public:
    virtual ~IStartPageRetry() = default;
    virtual void RetryStartPage() = 0;
};
