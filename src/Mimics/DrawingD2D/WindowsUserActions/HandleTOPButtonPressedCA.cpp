/*
 * Forwards a stored button number to the host as if that button had been pressed.
 * SetTOPButtonNumber is where the range is enforced, so Execute and GetDescription use the number
 * without checking it again.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/HandleTOPButtonPressedCA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/UserActionFailures.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

StaticValuePropertyDescriptor<UInt32PDTraits> HandleTOPButtonPressedCA::TOPButtonNumberPD(
    PropertyInfo{.name = u"TOPButtonNumber"}, 0u,
    MemberAccessors<UInt32PDTraits, &HandleTOPButtonPressedCA::GetTOPButtonNumber,
                    &HandleTOPButtonPressedCA::SetTOPButtonNumber>());

namespace {
PropertyDescriptor* const kTopButtonPDs[] = {&HandleTOPButtonPressedCA::TOPButtonNumberPD};
} // namespace

const TypeDescriptor HandleTOPButtonPressedCA::StaticType(u"HandleTOPButtonPressedCA", u"Handle TOPButton Pressed",
                                                          &UserAction::StaticType,
                                                          &CreateObject<HandleTOPButtonPressedCA>, kTopButtonPDs);

// Matches the 0 given to the property descriptor, so a new action starts with the number that does
// nothing.
HandleTOPButtonPressedCA::HandleTOPButtonPressedCA() noexcept
    : _topButtonNumber(0)
{}

const TypeDescriptor* HandleTOPButtonPressedCA::GetType() const { return &StaticType; }

ObjectRef<Object> HandleTOPButtonPressedCA::Clone() const { return MakeObject<HandleTOPButtonPressedCA>(*this); }

void HandleTOPButtonPressedCA::GetDescription(StringBuffer& description) const
{
    description.Format(u"Handle TOPButton Pressed: %d", static_cast<int32_t>(_topButtonNumber));
}

void HandleTOPButtonPressedCA::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    // The number is at most 14, so the cast to a signed type cannot change it. A 0 is passed on
    // too.
    ZentavialHostOf(application).PressTopButton(static_cast<int32_t>(_topButtonNumber));
}

void HandleTOPButtonPressedCA::SetTOPButtonNumber(uint32_t number)
{
    // 14 is stored and 15 is not: the old number stays and no change is notified. A negative
    // number converted to unsigned becomes very large and is turned away here as well.
    if (number > kMaxTopButtonNumber)
        return;
    SetNotified(_topButtonNumber, number, &TOPButtonNumberPD, InvalidationMode::None);
}

} // namespace Drawing::Windows
