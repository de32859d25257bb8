#pragma once

#include <vector>

namespace Drawing {

class IBindingToExportedPD;
class Object;
class PropertyDescriptor;

// The binding side of a property that a frame's inner page exports.
class IExportedPD {
public:
    virtual ~IExportedPD() = default;
    // Bindings of the inner page that the exported value feeds; not owned.
    virtual const std::vector<IBindingToExportedPD*>& GetInnerBindings() const = 0;
    virtual bool CanWriteDirectly(PropertyDescriptor* targetPD) const = 0;
    // Whether the converter accepts this property's value kind as source.
    virtual bool IsCompatibleConvertParams(Object* convertParams) const = 0;
    virtual void AddInnerBinding(IBindingToExportedPD* binding) = 0;
    virtual void RemoveInnerBinding(IBindingToExportedPD* binding) = 0;
};

} // namespace Drawing
