#pragma once

#include "Mimics/DrawingD2D/WindowsUserActions/DisplayLinePage.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// Shows the alarm page or one of the main window's built-in list pages.
// GUI thread only.
class SelectPageClickAction : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<DisplayLinePagePDTraits> PagePD; // "Page"

    SelectPageClickAction() noexcept = default;
    SelectPageClickAction(const SelectPageClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    int32_t GetLogCategory() const override { return 2; }
    void GetDescription(StringBuffer& description) const override;
    // A value without a page does nothing.
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    DisplayLinePage GetPage() const noexcept { return _page; }
    void SetPage(DisplayLinePage page);

private:
    DisplayLinePage _page = DisplayLinePage::AlarmPage;
};

} // namespace Drawing::Windows
