#pragma once

#include <cstdint>
#include <string>
#include <string_view>

class CMOClientEditorInterface;

// One operator action on one channel: set, step, percentage step, toggle or
// this client's application number. The pick-action dialog also keeps the
// data behind its controls in it. The record is read, changed and written
// back to every usable server through the client facade. GUI thread.
class CVariable {
public:
    static constexpr int32_t kOperationSet = 0;
    static constexpr int32_t kOperationIncrease = 1;
    static constexpr int32_t kOperationDecrease = 2;
    static constexpr int32_t kOperationPercentIncrease = 3;
    static constexpr int32_t kOperationPercentDecrease = 4;
    static constexpr int32_t kOperationToggleDigital = 5;
    static constexpr int32_t kOperationToggleAnalogue = 6;

    static constexpr int32_t kClassButton = 0;
    static constexpr int32_t kClassPushLike = 1;
    static constexpr int32_t kClassEdit = 2;
    static constexpr int32_t kClassCheckBox = 3;
    static constexpr int32_t kClassColour = 4;
    static constexpr int32_t kClassCombo = 5;
    static constexpr int32_t kClassMessage = 6;

    static constexpr int32_t kKindDigitalButton = 12;
    static constexpr int32_t kKindValueButton = 13;

    CVariable() = default;
    CVariable(int32_t controlId, int32_t actionCode, int32_t controlClass);
    CVariable(int32_t controlId, int32_t actionCode, int32_t controlClass, int32_t controlKind, int32_t optionSet,
              int32_t option, int32_t relatedControl, std::u16string valueText);
    virtual ~CVariable() = default;

    // True when at least one server took the write. A set of an unread
    // value writes nothing.
    bool Execute(const CMOClientEditorInterface& facade);
    // Kinds 12 and 13: the option becomes operation and value; phase 0 the
    // press, 1 the release of a momentary button.
    void Configure(int32_t phase);
    // The current value (also kept as this variable's value) and the
    // channel's value format; false, the text emptied, when a read fails.
    bool ReadValue(const CMOClientEditorInterface& facade, double& value, std::u16string& format);
    std::u16string GetOperationText() const;

    static std::u16string OperationName(int32_t operation);
    // The number at the start of the text, blanks before it skipped, with a
    // point as decimal mark whatever the locale; false when none.
    static bool ReadNumber(std::u16string_view text, double& number);

    int32_t channelNumber = 0;
    double value = 0;
    int32_t controlId = 0;
    int32_t controlClass = 0;
    int32_t controlKind = 0;
    int32_t actionCode = 0;
    int32_t option = 0;
    int32_t bindingKind = -1;
    int32_t bindingNumber = -1;
    int32_t optionSet = 0;
    int32_t relatedControl = 0;
    int32_t operation = kOperationSet;
    std::u16string valueText;
    // The channel's read failed and the operator has entered nothing since:
    // the value is no one's, and a set does not write it.
    bool unread = false;
    // The value came from the operator, not from a read.
    bool entered = false;

    // A value the operator entered or the control gives.
    void Enter(double next)
    {
        value = next;
        unread = false;
        entered = true;
    }
};
