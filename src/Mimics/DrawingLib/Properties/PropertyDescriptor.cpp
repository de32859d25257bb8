/*
 * Holds the fallback answers that concrete descriptors override. Each conversion returns null
 * here, so code walking properties learns a descriptor's kind by asking for it and testing the
 * pointer.
 */
#include "Mimics/DrawingLib/Properties/PropertyDescriptor.h"

#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing {

// Only the pointers are copied, so the texts behind info must outlive the descriptor.
PropertyDescriptor::PropertyDescriptor(const PropertyInfo& info)
    : _name(info.name)
    , _description(info.description)
    , _category(info.category)
    , _browsable(info.browsable)
    , _serializable(info.serializable)
{}

PropertyDescriptor::~PropertyDescriptor() = default;

ValuePropertyDescriptor* PropertyDescriptor::AsValuePropertyDescriptor() { return nullptr; }

ObjectPropertyDescriptor* PropertyDescriptor::AsObjectPropertyDescriptor() { return nullptr; }

ObjectCollectionPropertyDescriptor* PropertyDescriptor::AsObjectCollectionPropertyDescriptor() { return nullptr; }

ValueCollectionPropertyDescriptor* PropertyDescriptor::AsValueCollectionPropertyDescriptor() { return nullptr; }

const char16_t* PropertyDescriptor::GetDataTypeName() const
{
    // A null name is replaced by empty text because it is formatted with %s.
    const StringBuffer text
        = StringBuffer::MakeFormatted(u"GetDataTypeName() is not implemented for PD %s.", _name ? _name : u"");
    ReportAssertionFailure(text.c_str(), ZV_WIDEN(__FILE__), __LINE__);
    // If the report returns, the caller receives null as the type name.
    return nullptr;
}

bool PropertyDescriptor::IsBrowsable(Object*) const { return _browsable; }

} // namespace Drawing
