/*
 * Builds the collection descriptor and answers its queries by passing the object on to the
 * function pointers given at construction.
 */
#include "Mimics/DrawingLib/Properties/ObjectCollectionPropertyDescriptor.h"

namespace Drawing {

namespace {

// Takes info by value, so the flag is set on a copy and the caller's const PropertyInfo stays
// unchanged; as a function it can run inside the base class initialiser.
PropertyInfo Serialisable(PropertyInfo info)
{
    info.serializable = true;
    return info;
}

} // namespace

ObjectCollectionPropertyDescriptor::ObjectCollectionPropertyDescriptor(const PropertyInfo& info, InsertFunction insert,
                                                                       RemoveFunction remove, CountFunction count,
                                                                       GetItemFunction getItem,
                                                                       AllowedTypesFunction allowedTypes)
    : CollectionPropertyDescriptor(Serialisable(info))
    , _insert(insert)
    , _remove(remove)
    , _count(count)
    , _getItem(getItem)
    , _allowedTypes(allowedTypes)
{}

ObjectCollectionPropertyDescriptor* ObjectCollectionPropertyDescriptor::AsObjectCollectionPropertyDescriptor()
{
    return this;
}

uint32_t ObjectCollectionPropertyDescriptor::GetCount(Object* object) const { return _count(object); }

std::vector<const TypeDescriptor*> ObjectCollectionPropertyDescriptor::GetAllowedTypes(Object* object) const
{
    // A null function yields an empty list instead of a call through a null pointer.
    if (_allowedTypes == nullptr)
        return {};
    return _allowedTypes(object);
}

} // namespace Drawing
