/*
 * Builds one ARGB colour from four separately settable components and writes it to the bound
 * property. Activate subscribes to the animation tick, and OnTick does all the work: it limits the
 * components, packs them, finds the colour table through the target element and writes the table's
 * entry for that colour. The setters merely store, so several components changed between two ticks
 * lead to a single write. Deactivate ends the subscription.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ColorBinding.h"

#include "Mimics/DrawingLib/Bindings/BindingValueTransfer.h"
#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Events/AnimationTickEvent.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/Host/IProject.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <vector>

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &ColorBinding::AlphaValuePD,
    &ColorBinding::RedValuePD,
    &ColorBinding::GreenValuePD,
    &ColorBinding::BlueValuePD,
};

// The table the first play window of the target's page draws with, or null.
ColorTable* FindColorTable(Object* target)
{
    // A target that is not an element has no page and therefore no table.
    auto* element = dynamic_cast<Element*>(target);
    if (element == nullptr)
        return nullptr;
    IProjectOrFrame* page = element->TryGetProjectOrFrame();
    if (page == nullptr)
        return nullptr;
    const std::vector<IPlayWindow*> windows = page->GetPlayWindows();
    // With no play window open there is no project to take the table from, so the tick writes
    // nothing.
    if (windows.empty() || windows.front() == nullptr)
        return nullptr;
    auto* project = dynamic_cast<IProject*>(windows.front()->GetProject());
    return project != nullptr ? project->GetColorTable() : nullptr;
}

} // namespace

StaticValuePropertyDescriptor<UInt32PDTraits> ColorBinding::AlphaValuePD(
    PropertyInfo{u"AlphaValue"}, 255u,
    MemberAccessors<UInt32PDTraits, &ColorBinding::GetAlphaValue, &ColorBinding::SetAlphaValue>());
StaticValuePropertyDescriptor<UInt32PDTraits>
    ColorBinding::RedValuePD(PropertyInfo{u"RedValue"}, 0u,
                             MemberAccessors<UInt32PDTraits, &ColorBinding::GetRedValue, &ColorBinding::SetRedValue>());
StaticValuePropertyDescriptor<UInt32PDTraits> ColorBinding::GreenValuePD(
    PropertyInfo{u"GreenValue"}, 0u,
    MemberAccessors<UInt32PDTraits, &ColorBinding::GetGreenValue, &ColorBinding::SetGreenValue>());
StaticValuePropertyDescriptor<UInt32PDTraits> ColorBinding::BlueValuePD(
    PropertyInfo{u"BlueValue"}, 0u,
    MemberAccessors<UInt32PDTraits, &ColorBinding::GetBlueValue, &ColorBinding::SetBlueValue>());

const TypeDescriptor ColorBinding::StaticType(u"ColorBinding", u"Color Binding", &Binding::StaticType,
                                              &CreateObject<ColorBinding>, kPropertyDescriptors);

ColorBinding::ColorBinding() noexcept
    : _alpha(AlphaValuePD.GetDefaultValue())
    , _red(RedValuePD.GetDefaultValue())
    , _green(GreenValuePD.GetDefaultValue())
    , _blue(BlueValuePD.GetDefaultValue())
{}

// The subscription is not copied, as its context pointer refers to the original object.
ColorBinding::ColorBinding(const ColorBinding& other)
    : TypedBinding<ColorPDTraits>(other)
    , _alpha(other._alpha)
    , _red(other._red)
    , _green(other._green)
    , _blue(other._blue)
{}

const TypeDescriptor* ColorBinding::GetType() const { return &StaticType; }

StringBuffer ColorBinding::GetDisplayName() const
{
    // Components 255, 128, 0 and 0 read as 0xFF 80 00 00. Before the first tick, a value above 255
    // appears unlimited and with more than two digits.
    const StringBuffer argb = StringBuffer::MakeFormatted(u"0x%02X %02X %02X %02X", _alpha, _red, _green, _blue);
    return StringBuffer::MakeFormatted(u"Color Binding(ARGB) : %s", argb.c_str());
}

const char16_t* ColorBinding::GetDescription() const
{
    return u" Binds the property to channels to get {A,R,G,B} values and obtain the required color";
}

ObjectRef<Object> ColorBinding::Clone() const { return MakeObject<ColorBinding>(*this); }

void ColorBinding::Activate()
{
    // Activate and Deactivate must alternate; a second subscription would replace the first one
    // unnoticed.
    DRAWING_ASSERT(!_addedHandler);
    DRAWING_CHECK_OR_RETURN(Application != nullptr);
    _tick = ConnectEventHandler<AnimationTickEvent>(
        Application->GetAnimationTickEventSource(),
        [](void* context, uint64_t) { static_cast<ColorBinding*>(context)->OnTick(); }, this);
    _addedHandler = true;
}

void ColorBinding::Deactivate()
{
    DRAWING_ASSERT(_addedHandler);
    // Assigning an empty connection drops the subscription, so ticks no longer reach this object.
    _tick = EventConnection();
    _addedHandler = false;
}

void ColorBinding::OnTick()
{
    // The limit is written back to the fields, so a component set to 300 reads 255 after the tick.
    // Unlimited, a green of 300 would spill a bit into red when shifted.
    for (uint32_t* component : {&_alpha, &_red, &_green, &_blue})
        *component = std::min(*component, kMaxComponent);
    // Alpha 255, red 255, green 128 and blue 0 give 0xFFFF8000.
    const uint32_t argb = _alpha << 24 | _red << 16 | _green << 8 | _blue;
    // Looked up anew on each tick, so a window opened after Activate is picked up without a
    // restart.
    ColorTable* table = FindColorTable(GetTargetObject());
    if (table == nullptr || Application == nullptr)
        return;
    // The selected theme is also read per tick, so a theme change reaches the next write.
    WriteValueToBinding<ColorPDTraits>(*this, table->GetOrAddArgbColor(argb, Application->GetSelectedTheme()));
}

} // namespace Drawing::Windows
