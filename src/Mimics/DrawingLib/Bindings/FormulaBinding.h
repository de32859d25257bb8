#pragma once

#include "Mimics/DrawingLib/Bindings/IFormulaBinding.h"
#include "Mimics/DrawingLib/Bindings/TypedBinding.h"
#include "Mimics/DrawingLib/Graphics/ColorPDTraits.h"
#include "Mimics/DrawingLib/Graphics/FlashState.h"
#include "Mimics/DrawingLib/ObjectModel/PropertyChange.h"

namespace Drawing {

class PropertyDescriptor;

// A binding that computes its value from its own properties. While active,
// every change of an input writes the result again; nothing polls. A change
// that arrives while the binding is writing (its output fed back into one of
// its inputs) is not evaluated again, so such a loop ends after one pass.
template <class T>
class FormulaBinding : public TypedBinding<T>, public IFormulaBinding {
public:
    using Value = typename T::ValueType;

    FormulaBinding() noexcept;
    // Copies the active flag, as a copy of a registered binding.
    FormulaBinding(const FormulaBinding& other);

    // Active from registration to unregistration; activation writes once.
    void Activate() override;
    void Deactivate() override;

    virtual Value Compute() = 0;
    virtual bool IsFormulaInput(const PropertyDescriptor* pd) const = 0;

    // Raises the event, then evaluates when an input changed while active.
    void RaisePropertyChangedEvent(const PropertyChange& change) override;

    bool IsActive() const noexcept { return _active; }

private:
    void Evaluate();

    bool _active;
    bool _evaluating;
};

extern template class FormulaBinding<FloatPDTraits>;
extern template class FormulaBinding<BoolPDTraits>;
extern template class FormulaBinding<Int32PDTraits>;
extern template class FormulaBinding<UInt32PDTraits>;
extern template class FormulaBinding<CoordPDTraits>;
extern template class FormulaBinding<ColorPDTraits>;
extern template class FormulaBinding<FlashStatePDTraits>;
extern template class FormulaBinding<ChannelNumberPDTraits>;
extern template class FormulaBinding<TranslatableStringPDTraits>;

} // namespace Drawing
