#include "Mimics/DrawingLib/UserActions/RunUserActions.h"

#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/ILoginSession.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>

namespace Drawing {

void RunUserActions(const std::vector<ObjectRef<UserAction>>& snapshot, IPlayWindow* window,
                    std::vector<const UserAction*>* loggedOnce, const std::function<void()>& onFailure)
{
    if (snapshot.empty())
        return;
    DRAWING_CHECK_OR_RETURN(window != nullptr);
    auto* host = dynamic_cast<IEditorZentavialApplication*>(Application);
    ILoginSession* loginSession = host != nullptr ? host->GetLoginSession() : nullptr;
    DRAWING_CHECK_OR_RETURN(loginSession != nullptr);
    for (const ObjectRef<UserAction>& action : snapshot) {
        try {
            action->Execute(Application, window, window->GetProject());
            const bool logged = loggedOnce != nullptr &&
                                std::find(loggedOnce->begin(), loggedOnce->end(), action.Get()) != loggedOnce->end();
            if (logged)
                continue;
            StringBuffer description;
            action->GetDescription(description);
            loginSession->AddToOperatorLog(description, action->GetLogCategory());
            if (loggedOnce != nullptr)
                loggedOnce->push_back(action.Get());
        } catch (const Exception& error) {
            window->ShowMessage(error.GetMessage());
            if (onFailure)
                onFailure();
        }
    }
}

} // namespace Drawing
