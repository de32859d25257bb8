#pragma once

#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

namespace Drawing {

class NavFrame;

// Base of the actions that move a navigation frame found by its name; with
// none found the play window says so and nothing is thrown.
class NavigateUserAction : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType; // no class name, no factory
    static StaticValuePropertyDescriptor<StringPDTraits> NavFrameNamePD;

    NavigateUserAction();
    NavigateUserAction(const NavigateUserAction& other) = default;

    const TypeDescriptor* GetType() const override;
    int32_t GetLogCategory() const override;
    // Pauses the channel collection around the navigation.
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;
    virtual void Navigate(NavFrame* navFrame) = 0;

    const StringBuffer& GetNavFrameName() const noexcept { return _navFrameName; }
    void SetNavFrameName(const StringBuffer& name);

    // The first "NavFrame" of that name visited from the project's root
    // (last child first, depth first, into frames); when none and window is
    // given, the open floating frames of window in their order.
    static NavFrame* FindNavFrame(IProjectOrFrame* projectOrFrame, const StringBuffer& name, IPlayWindow* window);

private:
    StringBuffer _navFrameName;
};

} // namespace Drawing
