/*
 * Keeps a computed value up to date in the target property. Activation and each change of an input
 * while active lead to Evaluate, which writes what the derived class computes. The evaluation mark
 * stays set during both the computation and the write, so a change raised by either doesn't start
 * another evaluation.
 */
#include "Mimics/DrawingLib/Bindings/FormulaBinding.h"

namespace Drawing {

namespace {

// Clears the evaluation mark however the write ends.
class EvaluationMark {
public:
    explicit EvaluationMark(bool& mark)
        : _mark(mark)
    {
        _mark = true;
    }
    ~EvaluationMark() { _mark = false; }
    EvaluationMark(const EvaluationMark&) = delete;
    EvaluationMark& operator=(const EvaluationMark&) = delete;

private:
    bool& _mark;
};

} // namespace

template <class T>
FormulaBinding<T>::FormulaBinding() noexcept
    : _active(false)
    , _evaluating(false)
{}

// The copy starts unmarked even if the other is just evaluating; a copied mark would never be
// cleared and would block the copy for good.
template <class T>
FormulaBinding<T>::FormulaBinding(const FormulaBinding& other)
    : TypedBinding<T>(other)
    , IFormulaBinding()
    , _active(other._active)
    , _evaluating(false)
{}

template <class T>
void FormulaBinding<T>::Activate()
{
    _active = true;
    Evaluate();
}

template <class T>
void FormulaBinding<T>::Deactivate()
{
    _active = false;
}

template <class T>
void FormulaBinding<T>::RaisePropertyChangedEvent(const PropertyChange& change)
{
    // The base class raises its event first, so its listeners are told of the input before the
    // result is written.
    TypedBinding<T>::RaisePropertyChangedEvent(change);
    if (_active && IsFormulaInput(change.pd))
        Evaluate();
}

template <class T>
void FormulaBinding<T>::Evaluate()
{
    if (_evaluating)
        return;
    EvaluationMark mark(_evaluating);
    WriteValueToBinding<T>(*this, Compute());
}

// The template bodies are visible only here, so a further value kind needs a line both here and in
// the header's extern list.
template class FormulaBinding<FloatPDTraits>;
template class FormulaBinding<BoolPDTraits>;
template class FormulaBinding<Int32PDTraits>;
template class FormulaBinding<UInt32PDTraits>;
template class FormulaBinding<CoordPDTraits>;
template class FormulaBinding<ColorPDTraits>;
template class FormulaBinding<FlashStatePDTraits>;
template class FormulaBinding<ChannelNumberPDTraits>;
template class FormulaBinding<TranslatableStringPDTraits>;

} // namespace Drawing
