#pragma once

#include <QString>

#include <cstdint>

namespace Drawing::Windows {

// The engine's virtual key of a Qt key (VirtualKeys.h); 0 for a key the
// pages have no code for. keypad selects the numeric-pad codes for digits
// and operators.
int32_t VirtualKeyFromQtKey(int qtKey, bool keypad);
// The Qt key of an engine virtual key; 0 when Qt has none.
int QtKeyFromVirtualKey(int32_t virtualKey);
// What typing the key alone produces; empty for keys without text.
QString TextOfVirtualKey(int32_t virtualKey);
// The kModifier flags of Qt modifiers.
int32_t ModifierFlagsFromQt(Qt::KeyboardModifiers modifiers);

} // namespace Drawing::Windows
