/*
 * Describes a list-valued property through five plain function pointers, so one class can serve
 * different owner types. Calls name the owner object and go to the matching function; the fields
 * declared here hold no per-object state.
 */
#pragma once

#include "Mimics/DrawingLib/Properties/CollectionPropertyDescriptor.h"

#include <cstdint>
#include <vector>

namespace Drawing {

class TypeDescriptor;

// A list of child objects; the owner class's functions check what they take.
class ObjectCollectionPropertyDescriptor : public CollectionPropertyDescriptor {
public:
    using InsertFunction = void (*)(Object* object, uint32_t index, Object* child);
    using RemoveFunction = void (*)(Object* object, uint32_t index);
    using CountFunction = uint32_t (*)(Object* object);
    using GetItemFunction = Object* (*)(Object* object, uint32_t index);
    using AllowedTypesFunction = std::vector<const TypeDescriptor*> (*)(Object* object);

    // Always serialisable, whatever info says.
    ObjectCollectionPropertyDescriptor(const PropertyInfo& info, InsertFunction insert, RemoveFunction remove,
                                       CountFunction count, GetItemFunction getItem, AllowedTypesFunction allowedTypes);

    ObjectCollectionPropertyDescriptor* AsObjectCollectionPropertyDescriptor() override;
    uint32_t GetCount(Object* object) const override;

    // Neither index nor child is checked here; both reach the owner's function unchanged.
    void Insert(Object* object, uint32_t index, Object* child) const { _insert(object, index, child); }
    void Remove(Object* object, uint32_t index) const { _remove(object, index); }
    Object* GetItem(Object* object, uint32_t index) const { return _getItem(object, index); }
    std::vector<const TypeDescriptor*> GetAllowedTypes(Object* object) const;

private:
    // Insert, remove, count and get-item are called without a null test, so the constructor must
    // be given all four.
    InsertFunction _insert;
    RemoveFunction _remove;
    CountFunction _count;
    GetItemFunction _getItem;
    // May be null, in which case GetAllowedTypes returns an empty list.
    AllowedTypesFunction _allowedTypes;
};

} // namespace Drawing
