#pragma once

namespace Drawing {
class PropertyDescriptor;
}

namespace Drawing::Windows {

// A binding that shows a page variable: the manager reads the bound
// variable object through this descriptor and watches its changes.
class IVariableBinding {
public:
    virtual PropertyDescriptor* GetVariablePD() = 0;

protected:
    ~IVariableBinding() = default;
};

} // namespace Drawing::Windows
