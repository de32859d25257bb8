/*
 * Asks the play window to show its alarm page. The window given to Execute is first turned into
 * the interface that can do so, and the action keeps no state between calls.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/ShowAlarmPageCA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/PageWindowOf.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialPlayWindow.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

// The null pointer and the count 0 stand for an empty property list.
const TypeDescriptor ShowAlarmPageClickAction::StaticType(u"ShowAlarmPageClickAction", u"Open Alarm Page",
                                                          &UserAction::StaticType,
                                                          &CreateObject<ShowAlarmPageClickAction>, nullptr, 0);

const TypeDescriptor* ShowAlarmPageClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> ShowAlarmPageClickAction::Clone() const { return MakeObject<ShowAlarmPageClickAction>(*this); }

void ShowAlarmPageClickAction::GetDescription(StringBuffer& description) const { description = u"Show Alarm Page"; }

void ShowAlarmPageClickAction::Execute(IDrawingApplication*, IPlayWindow* window, IProjectOrFrame*)
{
    // Without a page window the action ends quietly, with no exception.
    if (IEditorZentavialPlayWindow* pages = PageWindowOf(window))
        pages->ShowAlarmPage();
}

} // namespace Drawing::Windows
