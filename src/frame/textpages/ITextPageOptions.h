#pragma once

// How the text pages show their times and their header. GUI thread.
class ITextPageOptions {
public:
    virtual ~ITextPageOptions() = default;
    // Times shown as local time (else universal time).
    virtual bool DisplayLocalTime() const = 0;
    // A pre-release build of the program: the header says so.
    virtual bool PreRelease() const = 0;
};
