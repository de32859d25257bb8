#pragma once

namespace Drawing {

// Owning a handle means owning the watch: destroying it ends the watch.
class IFileWatchHandle {
public:
    virtual ~IFileWatchHandle() = default;
};

} // namespace Drawing
