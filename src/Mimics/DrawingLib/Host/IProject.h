#pragma once

#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>
#include <vector>

namespace Drawing {

class ColorTable;

// The played page as its play windows see it: the page's root, its play
// state with the start and stop events, its colours and the bindings to
// named channels it could not resolve. Counted: a play window keeps a
// reference. GUI thread only.
class IProject : public IProjectOrFrame {
public:
    // Raised on GetPlayEventSource after play started.
    struct PlayStartedEvent {
        using Handler = void (*)(void* context, IProject* sender);
    };
    // Raised on GetPlayEventSource before play stops.
    struct PlayStoppingEvent {
        using Handler = void (*)(void* context, IProject* sender);
    };

    static constexpr int32_t kUnresolvedMissing = 0;
    static constexpr int32_t kUnresolvedDuplicate = 1;

    // A binding to a named channel that did not resolve.
    struct UnresolvedName {
        StringBuffer channelName;
        int32_t kind = kUnresolvedMissing;
        // File of the project or frame that provides the binding; empty
        // for any other provider.
        StringBuffer providerPath;
    };

    virtual void AddRef() = 0;
    virtual void Release() = 0;
    // The page's own table when it has one, else the application's.
    virtual ColorTable* GetColorTable() = 0;
    virtual const void* GetPlayEventSource() = 0;
    // The window is shown to the page root; asserts on a second add.
    virtual void AddPlayWindow(IPlayWindow* window) = 0;
    // Asserts when the window is not listed.
    virtual void RemovePlayWindow(IPlayWindow* window) = 0;
    virtual const std::vector<UnresolvedName>& GetUnresolvedNames() = 0;

protected:
    ~IProject() = default;
};

} // namespace Drawing
