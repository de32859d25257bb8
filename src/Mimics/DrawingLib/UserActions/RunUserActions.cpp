#include "Mimics/DrawingLib/UserActions/RunUserActions.h"

#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/ILoginSession.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>

namespace Drawing {

namespace {

ILoginSession* FindLoginSession()
{
    auto* host = dynamic_cast<IEditorZentavialApplication*>(Application);
    return host != nullptr ? host->GetLoginSession() : nullptr;
}

void AddToOperatorLog(ILoginSession* loginSession, const UserAction& action)
{
    StringBuffer description;
    action.GetDescription(description);
    loginSession->AddToOperatorLog(description, action.GetLogCategory());
}

} // namespace

void RunUserActions(const std::vector<ObjectRef<UserAction>>& snapshot, IPlayWindow* window,
                    std::vector<const UserAction*>* loggedOnce, const std::function<void()>& onFailure)
{
    if (snapshot.empty())
        return;
    DRAWING_CHECK_OR_RETURN(window != nullptr);
    ILoginSession* loginSession = FindLoginSession();
    DRAWING_CHECK_OR_RETURN(loginSession != nullptr);
    for (const ObjectRef<UserAction>& action : snapshot) {
        try {
            action->Execute(Application, window, window->GetProject());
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

void RunUserActionsUntilFailure(const std::vector<ObjectRef<UserAction>>& snapshot, IPlayWindow* window)
{
    if (snapshot.empty())
        return;
    DRAWING_CHECK_OR_RETURN(window != nullptr);
    ILoginSession* loginSession = FindLoginSession();
    DRAWING_CHECK_OR_RETURN(loginSession != nullptr);
    for (const ObjectRef<UserAction>& action : snapshot) {
        action->Execute(Application, window, window->GetProject());
        AddToOperatorLog(loginSession, *action);
    }
}

} // namespace Drawing
