/*
 * Shows one of the client's built-in pages, chosen by an enum value, in the play window that runs
 * the action. Execute first needs a page window, then takes one of two routes: a dedicated call
 * for the alarm page, or a page number looked up for the others.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/SelectPageCA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/PageWindowOf.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialPlayWindow.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

StaticValuePropertyDescriptor<DisplayLinePagePDTraits> SelectPageClickAction::PagePD(
    PropertyInfo{.name = u"Page", .description = u"Select the required Page"}, DisplayLinePage::AlarmPage,
    MemberAccessors<DisplayLinePagePDTraits, &SelectPageClickAction::GetPage, &SelectPageClickAction::SetPage>());

namespace {
PropertyDescriptor* const kSelectPagePDs[] = {&SelectPageClickAction::PagePD};
} // namespace

const TypeDescriptor SelectPageClickAction::StaticType(u"SelectPageClickAction", u"Select Page",
                                                       &UserAction::StaticType, &CreateObject<SelectPageClickAction>,
                                                       kSelectPagePDs);

const TypeDescriptor* SelectPageClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> SelectPageClickAction::Clone() const { return MakeObject<SelectPageClickAction>(*this); }

void SelectPageClickAction::GetDescription(StringBuffer& description) const
{
    StringBuffer name;
    DisplayLinePagePDTraits::Format(_page, name);
    description.Format(u"Show Page: %s", name.c_str());
}

void SelectPageClickAction::Execute(IDrawingApplication*, IPlayWindow* window, IProjectOrFrame*)
{
    IEditorZentavialPlayWindow* pages = PageWindowOf(window);
    if (pages == nullptr)
        return;
    // Has to come before the number lookup, because the alarm page is opened by its own call and
    // not by number.
    if (_page == DisplayLinePage::AlarmPage) {
        pages->ShowAlarmPage();
        return;
    }
    // Here 0 means that there is no page to open, so nothing happens; the open-by-number action,
    // by contrast, passes 0 on.
    if (const int32_t number = BuiltInPageNumber(_page); number != 0)
        pages->DisplayPage(number);
}

void SelectPageClickAction::SetPage(DisplayLinePage page) { SetNotified(_page, page, &PagePD, InvalidationMode::None); }

} // namespace Drawing::Windows
