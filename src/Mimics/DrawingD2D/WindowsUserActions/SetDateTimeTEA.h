/*
 * Declares three text box actions that differ in where the parsed number goes. Parsing, the format
 * setting and the parts last read live in SetDateTimeTEABase; each class here adds one target
 * field, the property that exposes it, and its own Execute and description. The copy constructors
 * are defaulted, so a clone carries the target together with the base class's format.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsUserActions/SetDateTimeTEABase.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/TypedObjectPropertyDescriptor.h"
#include "Mimics/DrawingLib/Variables/IVariable.h"

#include <cstdint>

namespace Drawing::Windows {

// The typed date or time as an unsigned number into a channel.
class SetDateTimeToChannelValueTEA : public SetDateTimeTEABase {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelNumberPD; // "ChannelNumber"

    SetDateTimeToChannelValueTEA() noexcept = default;
    SetDateTimeToChannelValueTEA(const SetDateTimeToChannelValueTEA& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    uint32_t GetChannelNumber() const noexcept { return _channelNumber; }
    void SetChannelNumber(uint32_t channelNumber);

private:
    // Zero until set; Execute passes it to the host as a signed number.
    uint32_t _channelNumber = 0;
};

// The typed date or time into a Float retained value; kept for the pages
// that have it.
class SetDateTimeToRetainValueTEA : public SetDateTimeTEABase {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<StringPDTraits> RetainKeyPD; // "RetainKey"

    // Not defaulted like its siblings, because the key has to start as the default of RetainKeyPD.
    SetDateTimeToRetainValueTEA();
    SetDateTimeToRetainValueTEA(const SetDateTimeToRetainValueTEA& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    const StringBuffer& GetRetainKey() const noexcept { return _retainKey; }
    void SetRetainKey(const StringBuffer& key);

private:
    // Looked up in the store on every Execute, so a new key takes effect with the next one.
    StringBuffer _retainKey;
};

// The typed date or time into a page variable through the manager. A copy
// shares the variable.
class SetDateTimeToVariableTEA : public SetDateTimeTEABase {
public:
    static const TypeDescriptor StaticType;
    static TypedObjectPropertyDescriptor<IVariable> VariablePD; // "Variable"

    SetDateTimeToVariableTEA() noexcept = default;
    SetDateTimeToVariableTEA(const SetDateTimeToVariableTEA& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    // Returns a plain pointer; the action keeps its own reference. Null means no target is set.
    IVariable* GetVariable() const noexcept { return _variable.Get(); }
    void SetVariable(IVariable* variable);

private:
    // Null at first, which Execute and GetDescription both allow for.
    ObjectRef<IVariable> _variable;
};

} // namespace Drawing::Windows
