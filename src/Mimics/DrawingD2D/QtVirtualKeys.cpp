/*
 * Translates between Qt key codes and the engine's virtual keys in both directions, and gives the
 * text and modifier flags that go with them. Digits, letters and function keys are computed as an
 * offset within their range; the remaining keys are looked up in constant tables that both
 * directions share. The way back loses detail, because several Qt keys can map to one virtual key.
 * The functions keep no state, so they can be called in any order.
 */
#include "Mimics/DrawingD2D/QtVirtualKeys.h"

#include "Mimics/DrawingLib/Host/VirtualKeys.h"

#include <array>
#include <utility>

namespace Drawing::Windows {

namespace {

namespace VK = Drawing::VirtualKeys;

// Keys whose codes do not follow from a range.
constexpr std::array<std::pair<int, int32_t>, 20> kNamedKeys{{
    {Qt::Key_Backspace, VK::kBack}, {Qt::Key_Tab, VK::kTab},          {Qt::Key_Backtab, VK::kTab},
    {Qt::Key_Clear, VK::kClear},    {Qt::Key_Return, VK::kReturn},    {Qt::Key_Enter, VK::kReturn},
    {Qt::Key_Shift, VK::kShift},    {Qt::Key_Control, VK::kControl},  {Qt::Key_Alt, VK::kMenu},
    {Qt::Key_Pause, VK::kPause},    {Qt::Key_CapsLock, VK::kCapital}, {Qt::Key_Escape, VK::kEscape},
    {Qt::Key_Space, VK::kSpace},    {Qt::Key_PageUp, VK::kPrior},     {Qt::Key_PageDown, VK::kNext},
    {Qt::Key_End, VK::kEnd},        {Qt::Key_Home, VK::kHome},        {Qt::Key_Print, VK::kSnapshot},
    {Qt::Key_Insert, VK::kInsert},  {Qt::Key_Delete, VK::kDelete},
}};

// Searched whatever the keypad flag says, so an arrow on the pad gives the same code as a separate
// arrow key.
constexpr std::array<std::pair<int, int32_t>, 4> kArrows{{
    {Qt::Key_Left, VK::kLeft},
    {Qt::Key_Up, VK::kUp},
    {Qt::Key_Right, VK::kRight},
    {Qt::Key_Down, VK::kDown},
}};

// Operators that the numeric pad has keys of its own for.
constexpr std::array<std::pair<int, int32_t>, 6> kPadOperators{{
    {Qt::Key_Asterisk, VK::kMultiply},
    {Qt::Key_Plus, VK::kAdd},
    {Qt::Key_Comma, VK::kSeparator},
    {Qt::Key_Minus, VK::kSubtract},
    {Qt::Key_Period, VK::kDecimal},
    {Qt::Key_Slash, VK::kDivide},
}};

} // namespace

int32_t VirtualKeyFromQtKey(int qtKey, bool keypad)
{
    // Relies on both sides numbering the digits consecutively: Key_7 gives k0 + 7, or kNumpad0 + 7
    // from the pad.
    if (qtKey >= Qt::Key_0 && qtKey <= Qt::Key_9)
        return (keypad ? VK::kNumpad0 : VK::k0) + (qtKey - Qt::Key_0);
    if (qtKey >= Qt::Key_A && qtKey <= Qt::Key_Z)
        return VK::kA + (qtKey - Qt::Key_A);
    if (qtKey >= Qt::Key_F1 && qtKey <= Qt::Key_F24)
        return VK::kF1 + (qtKey - Qt::Key_F1);
    for (const auto& [qt, vk] : kNamedKeys)
        if (qt == qtKey)
            return vk;
    for (const auto& [qt, vk] : kArrows)
        if (qt == qtKey)
            return vk;
    // Without the keypad flag these keys fall through to 0: a minus from the main keyboard has no
    // code here, one from the pad gives kSubtract.
    if (keypad)
        for (const auto& [qt, vk] : kPadOperators)
            if (qt == qtKey)
                return vk;
    return 0;
}

int QtKeyFromVirtualKey(int32_t virtualKey)
{
    if (virtualKey >= VK::k0 && virtualKey <= VK::k9)
        return Qt::Key_0 + (virtualKey - VK::k0);
    // Pad digits return the plain digit key, so the caller must carry the keypad flag itself if it
    // needs the same code back.
    if (virtualKey >= VK::kNumpad0 && virtualKey <= VK::kNumpad9)
        return Qt::Key_0 + (virtualKey - VK::kNumpad0);
    if (virtualKey >= VK::kA && virtualKey <= VK::kZ)
        return Qt::Key_A + (virtualKey - VK::kA);
    if (virtualKey >= VK::kF1 && virtualKey <= VK::kF24)
        return Qt::Key_F1 + (virtualKey - VK::kF1);
    // The first match wins, so the order of kNamedKeys matters: kTab gives Key_Tab rather than
    // Key_Backtab, and kReturn gives Key_Return rather than Key_Enter.
    for (const auto& [qt, vk] : kNamedKeys)
        if (vk == virtualKey)
            return qt;
    for (const auto& [qt, vk] : kArrows)
        if (vk == virtualKey)
            return qt;
    for (const auto& [qt, vk] : kPadOperators)
        if (vk == virtualKey)
            return qt;
    return 0;
}

QString TextOfVirtualKey(int32_t virtualKey)
{
    if (virtualKey >= VK::k0 && virtualKey <= VK::k9)
        return QString(QChar(u'0' + (virtualKey - VK::k0)));
    if (virtualKey >= VK::kNumpad0 && virtualKey <= VK::kNumpad9)
        return QString(QChar(u'0' + (virtualKey - VK::kNumpad0)));
    // Lower case, since no Shift state is passed in: kA + 2 gives "c".
    if (virtualKey >= VK::kA && virtualKey <= VK::kZ)
        return QString(QChar(u'a' + (virtualKey - VK::kA)));
    switch (virtualKey) {
    case VK::kSpace:
        return QStringLiteral(" ");
    case VK::kReturn:
        return QStringLiteral("\r");
    case VK::kTab:
        return QStringLiteral("\t");
    case VK::kBack:
        return QStringLiteral("\b");
    case VK::kMultiply:
        return QStringLiteral("*");
    case VK::kAdd:
        return QStringLiteral("+");
    case VK::kSubtract:
        return QStringLiteral("-");
    case VK::kDecimal:
        return QStringLiteral(".");
    case VK::kDivide:
        return QStringLiteral("/");
    // An empty string tells the caller that the key types nothing, as with arrows and function
    // keys.
    default:
        return {};
    }
}

// Other Qt modifiers, such as Meta and the keypad flag, are dropped; the keypad state reaches
// VirtualKeyFromQtKey as its own argument.
int32_t ModifierFlagsFromQt(Qt::KeyboardModifiers modifiers)
{
    int32_t flags = 0;
    if (modifiers & Qt::ShiftModifier)
        flags |= VK::kModifierShift;
    if (modifiers & Qt::ControlModifier)
        flags |= VK::kModifierControl;
    if (modifiers & Qt::AltModifier)
        flags |= VK::kModifierAlt;
    return flags;
}

} // namespace Drawing::Windows
