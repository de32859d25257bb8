/*
 * Runs the sequence shared by the navigation actions: find a frame by name, pause channel
 * collection, navigate, and resume. Derived classes supply only the move, through Navigate. The
 * lookup tries the given project or frame first and then the window's floating frames, and it is
 * also available to derived classes that need to inspect a frame.
 */
#include "Mimics/DrawingLib/UserActions/NavigateUserAction.h"

#include "Mimics/DrawingLib/Elements/FloatingFrame.h"
#include "Mimics/DrawingLib/Elements/NavFrame.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <string_view>

namespace Drawing {

namespace {

constexpr int32_t kNavigationLogCategory = 2;
// These are the arguments to SetChannelCollectionPause. Despite that method's name, 0 pauses and 1
// resumes.
constexpr int32_t kPauseCollection = 0;
constexpr int32_t kResumeCollection = 1;

// Returns the first frame with the given name under one root, or null when the root is missing or
// is not a container.
NavFrame* FindInRoot(RootElement* root, const StringBuffer& name)
{
    IContainer* container = root != nullptr ? root->AsContainer() : nullptr;
    if (container == nullptr)
        return nullptr;
    NavFrame* found = nullptr;
    bool stop = false;
    container->VisitChildren(
        true,
        [&](Element* element, bool* stopOut) {
            // The test needs the exact class name, so an element whose type has another registered
            // name is passed over even if it derives from NavFrame.
            const char16_t* className = element->GetType()->GetClassName();
            if (className == nullptr || std::u16string_view(className) != u"NavFrame")
                return;
            auto* navFrame = dynamic_cast<NavFrame*>(element);
            if (navFrame != nullptr && navFrame->GetNavFrameName() == name) {
                // Asks the walk to end at the first match, so a later frame with the same name
                // does not replace it.
                found = navFrame;
                *stopOut = true;
            }
        },
        &stop);
    return found;
}

} // namespace

StaticValuePropertyDescriptor<StringPDTraits> NavigateUserAction::NavFrameNamePD(
    PropertyInfo{u"NavFrameName", nullptr, nullptr, true, true}, StringBuffer(u"NAVFRAME"),
    MemberAccessors<StringPDTraits, &NavigateUserAction::GetNavFrameName, &NavigateUserAction::SetNavFrameName>());

namespace {
PropertyDescriptor* const kNavigatePDs[] = {&NavigateUserAction::NavFrameNamePD};
} // namespace

// Has no name and no create function, so it serves as a parent for the concrete actions'
// descriptors and cannot itself create an action.
const TypeDescriptor NavigateUserAction::StaticType(nullptr, nullptr, &UserAction::StaticType, nullptr, kNavigatePDs);

NavigateUserAction::NavigateUserAction()
    : _navFrameName(NavFrameNamePD.GetDefaultValue())
{}

const TypeDescriptor* NavigateUserAction::GetType() const { return &StaticType; }

int32_t NavigateUserAction::GetLogCategory() const { return kNavigationLogCategory; }

void NavigateUserAction::SetNavFrameName(const StringBuffer& name)
{
    SetNotified(_navFrameName, name, &NavFrameNamePD, InvalidationMode::None);
}

NavFrame* NavigateUserAction::FindNavFrame(IProjectOrFrame* projectOrFrame, const StringBuffer& name,
                                           IPlayWindow* window)
{
    if (projectOrFrame == nullptr)
        return nullptr;
    // The given root has priority: if it and a floating frame both hold a matching name, this one
    // is used.
    if (NavFrame* found = FindInRoot(projectOrFrame->GetRootElement(), name))
        return found;
    // Floating frames are searched only during play and only when a window can list them.
    if (window == nullptr || !projectOrFrame->IsPlaying())
        return nullptr;
    for (FloatingFrame* floatingFrame : window->GetFloatingFrames()) {
        if (NavFrame* found = FindInRoot(floatingFrame->GetInnerRootElement(), name))
            return found;
    }
    return nullptr;
}

void NavigateUserAction::Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project)
{
    NavFrame* navFrame = FindNavFrame(project, _navFrameName, window);
    // Returning here comes before the pause, so a failed lookup leaves collection untouched.
    // Without a window the failure is silent.
    if (navFrame == nullptr) {
        if (window != nullptr)
            window->ShowError(StringBuffer::MakeFormatted(
                u"Trying to navigate in a panel named \"%s\", but no such panel was found.", _navFrameName));
        return;
    }
    // Holds a reference until the method ends, so the frame outlives the navigation even if the
    // page change releases other references to it.
    const ObjectRef<NavFrame> keepAlive(navFrame);
    if (application != nullptr)
        application->SetChannelCollectionPause(kPauseCollection);
    // Runs between pause and resume, so overrides should finish their move before returning.
    Navigate(navFrame);
    if (application != nullptr)
        application->SetChannelCollectionPause(kResumeCollection);
}

} // namespace Drawing
