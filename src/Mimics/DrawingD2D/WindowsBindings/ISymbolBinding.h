#pragma once

namespace Drawing {
class PropertyDescriptor;
}

namespace Drawing::Windows {

// A binding that shows a named symbol: the collector reads the name through
// this descriptor and watches its changes.
class ISymbolBinding {
public:
    virtual PropertyDescriptor* GetSymbolNamePD() = 0;

protected:
    ~ISymbolBinding() = default;
};

} // namespace Drawing::Windows
