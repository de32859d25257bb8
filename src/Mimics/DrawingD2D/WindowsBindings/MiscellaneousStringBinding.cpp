/*
 * Implements a binding that asks the host for a text chosen by two stored settings, a string type
 * and an item index. Both are published as property descriptors, which read and write through the
 * getters and setters and also supply the constructor's defaults. Compute passes the current
 * settings to the host, so a change takes effect the next time it runs.
 */
#include "Mimics/DrawingD2D/WindowsBindings/MiscellaneousStringBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/AlarmCountFilters.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

namespace {

// Holds only addresses, so it may name descriptors that are defined further down.
PropertyDescriptor* const kPropertyDescriptors[] = {
    &MiscellaneousStringBinding::StringTypePD,
    &MiscellaneousStringBinding::ItemIndexPD,
};

} // namespace

StaticValuePropertyDescriptor<MiscStringPDTraits> MiscellaneousStringBinding::StringTypePD(
    PropertyInfo{u"StringType"}, MiscStringTimeType,
    MemberAccessors<MiscStringPDTraits, &MiscellaneousStringBinding::GetStringType,
                    &MiscellaneousStringBinding::SetStringType>());

StaticValuePropertyDescriptor<UInt32PDTraits> MiscellaneousStringBinding::ItemIndexPD(
    {.name = u"ItemIndex",
     .description = u"Is Used with Group Description to define the Group Number",
     .browsable = false},
    0u,
    MemberAccessors<UInt32PDTraits, &MiscellaneousStringBinding::GetItemIndex,
                    &MiscellaneousStringBinding::SetItemIndex>());

const TypeDescriptor MiscellaneousStringBinding::StaticType(u"MiscellaneousStringBinding", u"Misc String Binding",
                                                            &Binding::StaticType,
                                                            &CreateObject<MiscellaneousStringBinding>,
                                                            kPropertyDescriptors);

// Takes the defaults from the descriptors, so each default is written in one place; the
// descriptors must be constructed before the first binding is.
MiscellaneousStringBinding::MiscellaneousStringBinding() noexcept
    : _stringType(StringTypePD.GetDefaultValue())
    , _itemIndex(ItemIndexPD.GetDefaultValue())
{}

const TypeDescriptor* MiscellaneousStringBinding::GetType() const { return &StaticType; }

StringBuffer MiscellaneousStringBinding::GetDisplayName() const
{
    return StringBuffer::MakeFormatted(u"String Type: %s", EnumNameOrNull(kMiscStringNames, _stringType));
}

const char16_t* MiscellaneousStringBinding::GetDescription() const { return u"Binds the property to the String Type"; }

ObjectRef<Object> MiscellaneousStringBinding::Clone() const { return MakeObject<MiscellaneousStringBinding>(*this); }

void MiscellaneousStringBinding::SetStringType(_ENUM_MISC_STRING_BINDING value)
{
    // Passes the descriptor along so that the change is notified as one of this property.
    SetNotified(_stringType, value, &StringTypePD, InvalidationMode::None);
}

void MiscellaneousStringBinding::SetItemIndex(uint32_t value)
{
    SetNotified(_itemIndex, value, &ItemIndexPD, InvalidationMode::None);
}

StringBuffer MiscellaneousStringBinding::Compute(IEditorZentavialApplication& host)
{
    // The host takes a signed index: 3 stays 3, but 4294967295 arrives as -1.
    return host.GetMiscellaneousString(_stringType, static_cast<int32_t>(_itemIndex));
}

} // namespace Drawing::Windows
