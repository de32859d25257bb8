/*
 * Runs the actions of an element in order and records the completed ones in the operator log.
 * RunUserActions and RunReleaseActions share one loop and differ in the call made for each action;
 * that loop shows a failure and goes on. RunUserActionsUntilFailure has its own loop because its
 * exceptions must reach the caller. Both loops need a window and a login session before the first
 * action starts.
 */
#include "Mimics/DrawingLib/UserActions/RunUserActions.h"

#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/ILoginSession.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/UserActions/IReleaseUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>

namespace Drawing {

namespace {

ILoginSession* FindLoginSession()
{
    // The cast also gives null when Application itself is null, so a missing host and a host of
    // another kind both end as no session.
    auto* host = dynamic_cast<IEditorZentavialApplication*>(Application);
    return host != nullptr ? host->GetLoginSession() : nullptr;
}

void AddToOperatorLog(ILoginSession* loginSession, const UserAction& action)
{
    StringBuffer description;
    action.GetDescription(description);
    loginSession->AddToOperatorLog(description, action.GetLogCategory());
}

// execute(action) runs one action.
template <class Execute>
void RunEach(const std::vector<ObjectRef<UserAction>>& snapshot, IPlayWindow* window,
             std::vector<const UserAction*>* loggedOnce, const std::function<void()>& onFailure, const Execute& execute)
{
    // Tested before the checks, so an element without actions may pass a null window and needs no
    // login session.
    if (snapshot.empty())
        return;
    DRAWING_CHECK_OR_RETURN(window != nullptr);
    ILoginSession* loginSession = FindLoginSession();
    DRAWING_CHECK_OR_RETURN(loginSession != nullptr);
    for (const ObjectRef<UserAction>& action : snapshot) {
        // The try block sits inside the loop, so a failure ends one action and not the run.
        try {
            execute(*action);
            // Looked up after the action ran: one that threw was never added, so it is still
            // logged if a later repeat succeeds.
            const bool logged = loggedOnce != nullptr
                && std::find(loggedOnce->begin(), loggedOnce->end(), action.Get()) != loggedOnce->end();
            if (logged)
                continue;
            AddToOperatorLog(loginSession, *action);
            if (loggedOnce != nullptr)
                loggedOnce->push_back(action.Get());
        } catch (const Exception& error) {
            window->ShowError(error.GetMessage());
            if (onFailure)
                onFailure();
        }
    }
}

} // namespace

void RunUserActions(const std::vector<ObjectRef<UserAction>>& snapshot, IPlayWindow* window,
                    std::vector<const UserAction*>* loggedOnce, const std::function<void()>& onFailure)
{
    RunEach(snapshot, window, loggedOnce, onFailure,
            [window](UserAction& action) { action.Execute(Application, window, window->GetProject()); });
}

void RunReleaseActions(const std::vector<ObjectRef<UserAction>>& snapshot, IPlayWindow* window, int32_t pressServer)
{
    RunEach(snapshot, window, nullptr, nullptr, [window, pressServer](UserAction& action) {
        if (auto* release = dynamic_cast<IReleaseUserAction*>(&action))
            release->ExecuteRelease(Application, window, window->GetProject(), pressServer);
        else
            action.Execute(Application, window, window->GetProject());
    });
}

void RunUserActionsUntilFailure(const std::vector<ObjectRef<UserAction>>& snapshot, IPlayWindow* window)
{
    if (snapshot.empty())
        return;
    DRAWING_CHECK_OR_RETURN(window != nullptr);
    ILoginSession* loginSession = FindLoginSession();
    DRAWING_CHECK_OR_RETURN(loginSession != nullptr);
    for (const ObjectRef<UserAction>& action : snapshot) {
        action->Execute(Application, window, window->GetProject());
        // Logged before the next action starts, so when the third of three throws, the first two
        // are already recorded.
        AddToOperatorLog(loginSession, *action);
    }
}

} // namespace Drawing
