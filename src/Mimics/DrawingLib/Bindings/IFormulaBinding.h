#pragma once

namespace Drawing {

// A binding that computes its own value; the data provider starts it when it
// registers the binding and stops it when it unregisters it.
class IFormulaBinding {
public:
    virtual ~IFormulaBinding() = default;
    virtual void Activate() = 0;
    virtual void Deactivate() = 0;
};

} // namespace Drawing
