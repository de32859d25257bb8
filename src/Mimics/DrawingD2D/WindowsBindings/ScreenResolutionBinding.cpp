/*
 * Reports the primary screen's width, height or aspect ratio as a float. Compute asks Qt for the
 * screen, converts its size to device pixels and hands the numbers to ValueFor, which picks the
 * one selected by the ReturnType property. ValueFor itself touches neither Qt nor the binding's
 * state, so it can be called with any sizes.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ScreenResolutionBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/AlarmCountFilters.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSize>

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &ScreenResolutionBinding::ReturnTypePD,
};

} // namespace

StaticValuePropertyDescriptor<ScreenResolutionPDTraits> ScreenResolutionBinding::ReturnTypePD(
    PropertyInfo{u"ReturnType",
                 u"This property will determine what will be returned by the binding. The following three options are "
                 u"available: \n- The 'X Resolution' will return the number of horizontal pixels. \n- The 'Y "
                 u"Resolution' will return the number of vertical pixels. \n- The 'Aspect Ratio' will return the "
                 u"aspect ratio of the screen."},
    ScreenResolutionX,
    MemberAccessors<ScreenResolutionPDTraits, &ScreenResolutionBinding::GetReturnType,
                    &ScreenResolutionBinding::SetReturnType>());

const TypeDescriptor ScreenResolutionBinding::StaticType(u"ScreenResolutionBinding", u"Screen Resolution",
                                                         &Binding::StaticType, &CreateObject<ScreenResolutionBinding>,
                                                         kPropertyDescriptors);

ScreenResolutionBinding::ScreenResolutionBinding() noexcept
    : _returnType(ReturnTypePD.GetDefaultValue())
{}

const TypeDescriptor* ScreenResolutionBinding::GetType() const { return &StaticType; }

StringBuffer ScreenResolutionBinding::GetDisplayName() const
{
    // Shows the selected option by the name it has in the enum's name table.
    return StringBuffer::MakeFormatted(u"Return: %s", EnumNameOrNull(kScreenResolutionNames, _returnType));
}

const char16_t* ScreenResolutionBinding::GetDescription() const
{
    return u"Binds the property to the resolution or the aspect ratio of the screen";
}

ObjectRef<Object> ScreenResolutionBinding::Clone() const { return MakeObject<ScreenResolutionBinding>(*this); }

void ScreenResolutionBinding::SetReturnType(ENUM_SCREEN_RES_BINDING value)
{
    SetNotified(_returnType, value, &ReturnTypePD, InvalidationMode::None);
}

float ScreenResolutionBinding::ValueFor(ENUM_SCREEN_RES_BINDING returnType, int32_t width, int32_t height) noexcept
{
    switch (returnType) {
    case ScreenResolutionY:
        return static_cast<float>(height);
    case ScreenAspectRatio:
        // Both sides are converted before dividing: 1920 by 1080 gives about 1.78, where integer
        // division would give 1.
        return static_cast<float>(width) / static_cast<float>(height);
    // Shares its result with default, so a value outside the enum still yields a defined number.
    case ScreenResolutionX:
    default:
        return static_cast<float>(width);
    }
}

float ScreenResolutionBinding::Compute(IEditorZentavialApplication&)
{
    // The primary screen stands for the whole desktop; its origin is 0, 0.
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Qt returns null when it has no screen to offer. The result is then 0 for every return type,
    // and ValueFor is not reached with a zero height.
    if (screen == nullptr) {
        DRAWING_ASSERT_TEXT("screen != nullptr");
        return 0.0f;
    }
    // The monitor's own pixels: a scaled desktop has fewer logical ones.
    const QSize size = screen->geometry().size() * screen->devicePixelRatio();
    // At a scale of 1.25, a logical size of 1536 by 864 arrives here as 1920 by 1080. QSize rounds
    // each scaled side to the nearest integer.
    return ValueFor(_returnType, size.width(), size.height());
}

} // namespace Drawing::Windows
