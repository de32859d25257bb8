#pragma once

#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Drawing {

class IPlayWindow;
class UserAction;

// The run loop of an element's actions: each action of the snapshot in
// order is executed against the play window's project and, when it
// completes, recorded in the operator log with its description and log
// category. A Drawing::Exception is shown by the window, onFailure (when
// given) is called, nothing is logged for that action and the next one runs.
// With loggedOnce an action already in it is not logged again and a logged
// one is added (one entry per press while a press repeats its actions).
// Without a login session nothing runs: an action must not go unrecorded.
void RunUserActions(const std::vector<ObjectRef<UserAction>>& snapshot, IPlayWindow* window,
                    std::vector<const UserAction*>* loggedOnce = nullptr,
                    const std::function<void()>& onFailure = nullptr);

// The release of a button's started press, written when the host's
// PressServer answered pressServer: as RunUserActions, but an action that
// can be a release (IReleaseUserAction) runs as one.
void RunReleaseActions(const std::vector<ObjectRef<UserAction>>& snapshot, IPlayWindow* window, int32_t pressServer);

// The text boxes' run loop: as RunUserActions, but a Drawing::Exception is
// left to the caller (the play window that handed in the entry), so the
// actions after the failing one do not run.
void RunUserActionsUntilFailure(const std::vector<ObjectRef<UserAction>>& snapshot, IPlayWindow* window);

} // namespace Drawing
