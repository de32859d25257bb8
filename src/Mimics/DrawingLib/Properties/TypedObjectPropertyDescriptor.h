#pragma once

#include "Mimics/DrawingLib/ObjectModel/ContentError.h"
#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/Properties/ObjectPropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

namespace Drawing {

// An object property whose child is a C (or none).
template <class C>
class TypedObjectPropertyDescriptor : public ObjectPropertyDescriptor {
public:
    using Getter = C* (*)(Object* object);
    using Setter = void (*)(Object* object, C* child);

    TypedObjectPropertyDescriptor(const PropertyInfo& info, AllowedTypesFunction allowedTypes, Getter getter,
                                  Setter setter)
        : ObjectPropertyDescriptor(info, allowedTypes)
        , _getter(getter)
        , _setter(setter)
    {}

    Object* GetChild(Object* object) const override { return _getter(object); }

    // A child of another class usually comes from a page file naming the
    // wrong element: refused with a ContentError the loader reports.
    void SetChild(Object* object, Object* child) override
    {
        C* typedChild = child != nullptr ? dynamic_cast<C*>(child) : nullptr;
        if (child != nullptr && typedChild == nullptr) {
            throw ContentError(StringBuffer::MakeFormatted(u"An object '%s' can't be set to property '%s'.",
                                                           child->GetDisplayName(), GetName()));
        }
        _setter(object, typedChild);
    }

private:
    Getter _getter;
    Setter _setter;
};

} // namespace Drawing
