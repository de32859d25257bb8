/*
 * Keeps a table of colour states in ascending order of value and paints a primitive's elements
 * with the state its present value selects. addState maintains that order, and both maximumState
 * and currentState depend on it. update ties the parts together: it asks currentState for an
 * index, resolves the target names through the primitive, then pushes colours, blink and text into
 * the elements found.
 */
#include "Loox/LxDynamic.h"

#include "Loox/LxElement.h"
#include "Loox/LxPrimitive.h"
#include "Loox/LxTypes.h"

#include <algorithm>
#include <cmath>
#include <sstream>

LxDynamic::LxDynamic(LxPrimitive* primitive)
    : _primitive(primitive)
{}

int LxColorState::maximumState() const { return _states.empty() ? 0 : static_cast<int>(_states.back().value); }

const LxState* LxColorState::getState(int index) const
{
    if (index < 0 || index >= numStates())
        return nullptr;
    return &_states[static_cast<std::size_t>(index)];
}

void LxColorState::addState(double value, uint32_t foreground, uint32_t background, const char* text, int blink)
{
    // States go by whole numbers; one beyond int is never one.
    int whole = 0;
    if (!LxWholeNumber(value, whole))
        return;
    LxState state{value, foreground & 0xFFFFFFu, background & 0xFFFFFFu, text != nullptr ? text : "", blink};
    // Finds the first state not below the new value. With states 0 and 5, adding 3 inserts between
    // them, while adding 5 lands on the equal one and replaces it.
    const auto at = std::lower_bound(_states.begin(), _states.end(), value,
                                     [](const LxState& s, double v) { return s.value < v; });
    if (at != _states.end() && at->value == value)
        *at = std::move(state);
    else
        _states.insert(at, std::move(state));
}

std::string LxColorState::getStateColor(int index, int which) const
{
    const LxState* state = getState(index);
    if (state == nullptr)
        return {};
    return LxFormatColor(which == kBackground ? state->background : state->foreground);
}

bool LxColorState::setStateColor(int index, int which, const char* color)
{
    uint32_t value = 0;
    // The parse comes last in the test and fills a local, so a bad index or colour text leaves the
    // state as it was.
    if (index < 0 || index >= numStates() || color == nullptr || !LxParseColor(color, value))
        return false;
    LxState& state = _states[static_cast<std::size_t>(index)];
    (which == kBackground ? state.background : state.foreground) = value;
    return true;
}

int LxColorState::currentState() const
{
    if (_states.empty())
        return -1;
    double value = 0;
    const LxElement* first = primitive() != nullptr ? primitive()->firstElement() : nullptr;
    if (first != nullptr) {
        if (first->dynoValue())
            value = *first->dynoValue();
        else
            first->getDouble("VAL", &value);
    }
    // Truncation goes towards zero, so -0.5 counts as 0, as does a value that is not finite.
    const double whole = std::isfinite(value) ? std::trunc(value) : 0;
    int chosen = 0;
    // With states 0, 5 and 10, a value of 7.9 becomes 7 and picks index 1; -3 matches none and
    // keeps index 0.
    for (int i = 0; i < numStates(); ++i) {
        if (_states[static_cast<std::size_t>(i)].value <= whole)
            chosen = i;
    }
    return chosen;
}

void LxColorState::update(int)
{
    const int index = currentState();
    LxPrimitive* owner = primitive();
    if (index < 0 || owner == nullptr)
        return;
    const LxState& state = _states[static_cast<std::size_t>(index)];
    std::vector<LxElement*> elements;
    std::istringstream names(_targets);
    std::string name;
    while (names >> name) {
        if (LxElement* element = owner->elementNamed(name.c_str()))
            elements.push_back(element);
    }
    // Only a blank target list falls back to the first element; names that match nothing colour
    // nothing.
    if (_targets.find_first_not_of(' ') == std::string::npos && owner->firstElement() != nullptr)
        elements.push_back(owner->firstElement());
    for (LxElement* element : elements) {
        element->foreground(state.foreground);
        element->background(state.background);
        element->blink(state.blink);
    }
    // A state without text of its own shows the common _textValue instead.
    if (!_textTarget.empty()) {
        if (LxElement* element = owner->elementNamed(_textTarget.c_str()))
            element->string(!state.text.empty() ? state.text.c_str() : _textValue.c_str());
    }
}

LxPushButton::LxPushButton(const char* name, LxPrimitive* primitive)
    : LxDynamic(primitive)
    , _name(name != nullptr ? name : "")
{}
