#pragma once

#include "Mimics/DrawingLib/Properties/TypedValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

namespace Drawing {

// A value descriptor made at run time; it keeps its own copy of the name.
// Subclasses say where the value lives (GetValue, SetValue).
template <class T>
class DynamicValuePropertyDescriptor : public TypedValuePropertyDescriptor<T> {
public:
    using Value = typename T::ValueType;

    explicit DynamicValuePropertyDescriptor(const PropertyInfo& info)
        : TypedValuePropertyDescriptor<T>(info)
        , _nameCopy(info.name)
    {
        this->SetName(_nameCopy.c_str());
    }
    DynamicValuePropertyDescriptor(const PropertyInfo& info, const Value& defaultValue)
        : TypedValuePropertyDescriptor<T>(info, defaultValue)
        , _nameCopy(info.name)
    {
        this->SetName(_nameCopy.c_str());
    }

private:
    StringBuffer _nameCopy;
};

} // namespace Drawing

#include "Mimics/DrawingLib/Properties/ExportedValuePropertyDescriptor.h"
