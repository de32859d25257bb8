#pragma once

#include <cstdint>

namespace Drawing {

class IDrawingApplication;
class IPlayWindow;
class IProjectOrFrame;

// A user action that can be the release of a button's started press (its
// click actions once its mouse-down actions ran). A release is a hold until
// the server took it: one the action could not write it holds, and writes
// again at each tick until a server takes it.
class IReleaseUserAction {
public:
    virtual ~IReleaseUserAction() = default;
    // As Execute, for the release of a press written when the host's
    // PressServer answered pressServer.
    virtual void ExecuteRelease(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project,
                                int32_t pressServer)
        = 0;
    // A new press writes anew: a release still held is let go unwritten.
    virtual void DropHeldRelease() = 0;
};

} // namespace Drawing
