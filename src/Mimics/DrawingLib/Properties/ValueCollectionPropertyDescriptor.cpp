/*
 * Forwards counting and removal to function pointers given at construction, so the list itself
 * stays with the object passed in. The count function is required, while the remove function may
 * be null.
 */
#include "Mimics/DrawingLib/Properties/ValueCollectionPropertyDescriptor.h"

#include "platform/FatalErrorReporter.h"

namespace Drawing {

ValueCollectionPropertyDescriptor::ValueCollectionPropertyDescriptor(const PropertyInfo& info, CountFunction count,
                                                                     RemoveFunction remove,
                                                                     const char16_t* entryXmlElementName,
                                                                     const char16_t* entryXmlAttributeName)
    : CollectionPropertyDescriptor(info)
    , _count(count)
    , _remove(remove)
    , _entryXmlElementName(entryXmlElementName)
    , _entryXmlAttributeName(entryXmlAttributeName)
{}

// Replaces the null answer of PropertyDescriptor, giving callers the collection interface without
// a cast.
ValueCollectionPropertyDescriptor* ValueCollectionPropertyDescriptor::AsValueCollectionPropertyDescriptor()
{
    return this;
}

uint32_t ValueCollectionPropertyDescriptor::GetCount(Object* object) const { return _count(object); }

void ValueCollectionPropertyDescriptor::Remove(Object* object, uint32_t index) const
{
    // Stops a list without a remove function before the null pointer is called; index is passed on
    // unchecked.
    DRAWING_CHECK_OR_RETURN(_remove != nullptr);
    _remove(object, index);
}

} // namespace Drawing
