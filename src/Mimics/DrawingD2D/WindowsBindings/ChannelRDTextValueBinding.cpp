/*
 * Supplies a property with the remote data text of an IO Server channel. Update asks the
 * collection for the channel's RDText entry, a separate lookup from the update and text records,
 * and passes on its text or the no-data text. The static objects describe the channel number
 * property and the type to the object model.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelRDTextValueBinding.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelConditions.h"
#include "Mimics/DrawingLib/Bindings/ICollectedChannelCollection.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "connection/ChannelRecords.h"

#include <string_view>

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &ChannelRDTextValueBinding::ChannelNumberPD,
};

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelRDTextValueBinding::ChannelNumberPD(
    PropertyInfo{u"ChannelNumber"}, 0u,
    FieldAccessors<ChannelNumberPDTraits, &ChannelRDTextValueBinding::_channelNumber>());

// Defined below the property descriptor, as objects in one source file that need run-time
// construction are constructed in order of definition.
const TypeDescriptor ChannelRDTextValueBinding::StaticType(u"ChannelRDTextValueBinding", u"Channel Remote Data Text",
                                                           &Binding::StaticType,
                                                           &CreateObject<ChannelRDTextValueBinding>,
                                                           kPropertyDescriptors);

const TypeDescriptor* ChannelRDTextValueBinding::GetType() const { return &StaticType; }

const char16_t* ChannelRDTextValueBinding::GetDescription() const
{
    return u"To read and display m_strTxtValue of the channel";
}

ObjectRef<Object> ChannelRDTextValueBinding::Clone() const { return MakeObject<ChannelRDTextValueBinding>(*this); }

const PropertyDescriptor* ChannelRDTextValueBinding::GetChannelNumberPD() const { return &ChannelNumberPD; }

void ChannelRDTextValueBinding::Update(const ICollectedChannelCollection& collection)
{
    // The null test has to come before RecordText, whose argument is read through the pointer. A
    // missing entry still causes a write, so an earlier text is replaced by kNoDataText.
    const _CHANNELRDTEXT* rdText = collection.GetRDText(ChannelKey());
    WriteText(rdText != nullptr ? RecordText(rdText->text) : std::u16string_view(kNoDataText));
}

void ChannelRDTextValueBinding::AppendDisplaySuffix(StringBuffer& text) const { text.Append(u" m_strTxtValue"); }

} // namespace Drawing::Windows
