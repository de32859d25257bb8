/*
 * Makes one text act as a numbered property of its collection: reads return the stored text,
 * writes go through the owner so that the change is announced.
 */
#include "Mimics/DrawingD2D/WindowsBindings/SubStringProperty.h"

#include "Mimics/DrawingD2D/WindowsBindings/StringPropertyCollectionObject.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing::Windows {

SubStringProperty::SubStringProperty(int32_t number)
    : DynamicValuePropertyDescriptor<StringPDTraits>(
        PropertyInfo{StringBuffer::MakeFormatted(u"SubString%d", number).c_str()})
{}

StringBuffer SubStringProperty::GetValue(Object*) const { return _text; }

void SubStringProperty::SetValue(Object* object, const StringBuffer& value)
{
    // The cast also refuses null, since there would be no owner to notify.
    auto* owner = dynamic_cast<StringPropertyCollectionObject*>(object);
    DRAWING_CHECK_OR_RETURN(owner != nullptr);
    owner->SetEntryText(*this, value);
}

} // namespace Drawing::Windows
