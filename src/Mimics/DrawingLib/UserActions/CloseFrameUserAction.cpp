/*
 * Closes the floating frame that contains the action's owner, provided the play window is showing
 * it. The frame is found through the owner rather than through the project passed to Execute, so
 * the button's position decides what closes.
 */
#include "Mimics/DrawingLib/UserActions/CloseFrameUserAction.h"

#include "Mimics/DrawingLib/Elements/FloatingFrame.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

namespace {
constexpr int32_t kFrameLogCategory = 2;
} // namespace

const TypeDescriptor CloseFrameUserAction::StaticType(u"CloseFrameUserAction",
                                                      u"Close Frame (the one the button is in)",
                                                      &UserAction::StaticType, &CloseFrameUserAction::Create, nullptr,
                                                      0);

Object* CloseFrameUserAction::Create() { return CreateObject<CloseFrameUserAction>(); }

const TypeDescriptor* CloseFrameUserAction::GetType() const { return &StaticType; }

ObjectRef<Object> CloseFrameUserAction::Clone() const { return MakeObject<CloseFrameUserAction>(*this); }

int32_t CloseFrameUserAction::GetLogCategory() const { return kFrameLogCategory; }

void CloseFrameUserAction::GetDescription(StringBuffer& description) const
{
    description = StringBuffer(u"Close Frame");
}

void CloseFrameUserAction::Execute(IDrawingApplication*, IPlayWindow* window, IProjectOrFrame*)
{
    // A missing owner, a missing project or frame, and a frame that is not floating all end as a
    // null floatingFrame, because dynamic_cast of null is null. One check below therefore covers
    // these cases.
    IProjectOrFrame* projectOrFrame = GetOwner() != nullptr ? GetOwner()->TryGetProjectOrFrame() : nullptr;
    Frame* frame = projectOrFrame != nullptr ? projectOrFrame->AsFrame() : nullptr;
    auto* floatingFrame = dynamic_cast<FloatingFrame*>(frame);
    if (floatingFrame == nullptr)
        throw Exception(StringBuffer(u"Trying to close a frame, but the button is not placed in one."));
    // With no window, or with the frame not shown, the call ends quietly. Keep the close as the
    // last step: this action unloads the page it runs in, so its members should not be used
    // afterwards.
    if (window != nullptr && window->IsFloatingFrameShown(floatingFrame))
        window->CloseFloatingFrame(floatingFrame);
}

} // namespace Drawing
