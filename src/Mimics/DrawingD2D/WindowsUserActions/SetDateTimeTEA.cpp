/*
 * Stores a typed date or time as one number in three kinds of target: a channel, a retained value
 * or a page variable. Each Execute passes the owner's text to the base class's ParseText, which
 * throws on bad input, and only then turns to its target, so a bad text changes nothing there. The
 * channel receives the number as a double, the other two as decimal text. The target is each
 * class's own property, while the date format comes from the base class.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/SetDateTimeTEA.h"

#include "Mimics/DrawingD2D/WindowsBindings/ILocalRetainService.h"
#include "Mimics/DrawingD2D/WindowsBindings/IVariableManager.h"
#include "Mimics/DrawingD2D/WindowsBindings/RetainValue.h"
#include "Mimics/DrawingD2D/WindowsUserActions/ActionValueObjects.h"
#include "Mimics/DrawingD2D/WindowsUserActions/UserActionFailures.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

namespace {

// Shared by the retained value and the variable, which both take text. A typed time of 13:45
// arrives as "49500".
StringBuffer SignedText(int32_t value) { return StringBuffer::MakeFormatted(u"%d", value); }

// These two free functions serve as the accessors of VariablePD. The cast is unchecked, so the
// object passed in must be a SetDateTimeToVariableTEA.
IVariable* GetDateTimeVariable(Object* object) { return static_cast<SetDateTimeToVariableTEA*>(object)->GetVariable(); }
void SetDateTimeVariable(Object* object, IVariable* variable)
{
    static_cast<SetDateTimeToVariableTEA*>(object)->SetVariable(variable);
}

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits> SetDateTimeToChannelValueTEA::ChannelNumberPD(
    PropertyInfo{.name = u"ChannelNumber"},
    MemberAccessors<ChannelNumberPDTraits, &SetDateTimeToChannelValueTEA::GetChannelNumber,
                    &SetDateTimeToChannelValueTEA::SetChannelNumber>());
// The default key "VAR" is also what the constructor puts into a new action, so a new action
// starts out equal to the property's default.
StaticValuePropertyDescriptor<StringPDTraits> SetDateTimeToRetainValueTEA::RetainKeyPD(
    PropertyInfo{.name = u"RetainKey", .description = u"The key of the retain value.", .browsable = false},
    StringBuffer(u"VAR"),
    MemberAccessors<StringPDTraits, &SetDateTimeToRetainValueTEA::GetRetainKey,
                    &SetDateTimeToRetainValueTEA::SetRetainKey>());
// PageVariableTypes is handed over by address, as are the two accessors above, which take a plain
// Object.
TypedObjectPropertyDescriptor<IVariable> SetDateTimeToVariableTEA::VariablePD(PropertyInfo{.name = u"Variable"},
                                                                              &PageVariableTypes, &GetDateTimeVariable,
                                                                              &SetDateTimeVariable);

namespace {
// Each list names only what its class adds. DateTimeFormat is listed by SetDateTimeTEABase, whose
// descriptor is given as the parent type below.
PropertyDescriptor* const kDateTimeToChannelPDs[] = {&SetDateTimeToChannelValueTEA::ChannelNumberPD};
PropertyDescriptor* const kDateTimeToRetainPDs[] = {&SetDateTimeToRetainValueTEA::RetainKeyPD};
PropertyDescriptor* const kDateTimeToVariablePDs[] = {&SetDateTimeToVariableTEA::VariablePD};
} // namespace

const TypeDescriptor SetDateTimeToChannelValueTEA::StaticType(u"SetDateTimeToChannelValueTEA",
                                                              u"Set Date/Time to Channel value",
                                                              &SetDateTimeTEABase::StaticType,
                                                              &CreateObject<SetDateTimeToChannelValueTEA>,
                                                              kDateTimeToChannelPDs);
const TypeDescriptor SetDateTimeToRetainValueTEA::StaticType(u"SetDateTimeToRetainValueTEA",
                                                             u"Set Date/Time to Retain value (Obsolete)",
                                                             &SetDateTimeTEABase::StaticType,
                                                             &CreateObject<SetDateTimeToRetainValueTEA>,
                                                             kDateTimeToRetainPDs);
const TypeDescriptor SetDateTimeToVariableTEA::StaticType(u"SetDateTimeToVariableTEA",
                                                          u"Set Date/Time to Variable value",
                                                          &SetDateTimeTEABase::StaticType,
                                                          &CreateObject<SetDateTimeToVariableTEA>,
                                                          kDateTimeToVariablePDs);

const TypeDescriptor* SetDateTimeToChannelValueTEA::GetType() const { return &StaticType; }

ObjectRef<Object> SetDateTimeToChannelValueTEA::Clone() const
{
    return MakeObject<SetDateTimeToChannelValueTEA>(*this);
}

void SetDateTimeToChannelValueTEA::GetDescription(StringBuffer& description) const
{
    // Shows the owner's text as typed, without parsing it, so a description can be made even for a
    // text that Execute would refuse.
    description = StringBuffer::MakeFormatted(u"Set Channel: %u DateTime: %s", _channelNumber, OwnerText(*this));
}

void SetDateTimeToChannelValueTEA::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    const int32_t parsed = ParseText(OwnerText(*this));
    // ParseText yields no negative number, so the step through unsigned keeps the value, and a
    // double holds every 32-bit integer exactly. For 15 March 2024 the channel receives 15 + 96 +
    // 1036288 = 1036399.
    const auto value = static_cast<double>(static_cast<uint32_t>(parsed));
    IEditorZentavialApplication& host = ZentavialHostOf(application);
    // Reached only after the text has parsed; a parse error leaves the method before the host is
    // asked for.
    const HRESULT hr = host.SetChannelValueDouble(static_cast<int32_t>(_channelNumber), value);
    ThrowIfWriteFailed(hr, value, _channelNumber);
}

void SetDateTimeToChannelValueTEA::SetChannelNumber(uint32_t channelNumber)
{
    SetNotified(_channelNumber, channelNumber, &ChannelNumberPD, InvalidationMode::None);
}

// Reads the default from the descriptor, which must therefore be constructed before the first
// action of this class.
SetDateTimeToRetainValueTEA::SetDateTimeToRetainValueTEA()
    : _retainKey(RetainKeyPD.GetDefaultValue())
{}

const TypeDescriptor* SetDateTimeToRetainValueTEA::GetType() const { return &StaticType; }

ObjectRef<Object> SetDateTimeToRetainValueTEA::Clone() const { return MakeObject<SetDateTimeToRetainValueTEA>(*this); }

void SetDateTimeToRetainValueTEA::GetDescription(StringBuffer& description) const
{
    description = StringBuffer::MakeFormatted(u"Set Retain: %s DateTime: %s", _retainKey, OwnerText(*this));
}

void SetDateTimeToRetainValueTEA::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    const int32_t parsed = ParseText(OwnerText(*this));
    // The entry is requested by key as a Float. If the store returns null, nothing is written and
    // no error is raised.
    if (RetainValue* item = RetainStoreOf(application).GetOrCreate(_retainKey, RetainValueType::Float))
        item->SetValueFromText(SignedText(parsed));
}

void SetDateTimeToRetainValueTEA::SetRetainKey(const StringBuffer& key)
{
    SetNotified(_retainKey, key, &RetainKeyPD, InvalidationMode::None);
}

const TypeDescriptor* SetDateTimeToVariableTEA::GetType() const { return &StaticType; }

ObjectRef<Object> SetDateTimeToVariableTEA::Clone() const { return MakeObject<SetDateTimeToVariableTEA>(*this); }

void SetDateTimeToVariableTEA::GetDescription(StringBuffer& description) const
{
    // Without a variable there is no display name to ask for, so a fixed text stands in and the
    // owner's text is left out.
    if (!_variable) {
        description = StringBuffer(u"No Target Variable");
        return;
    }
    description
        = StringBuffer::MakeFormatted(u"Set Variable: %s DateTime: %s", _variable->GetDisplayName(), OwnerText(*this));
}

void SetDateTimeToVariableTEA::Execute(IDrawingApplication* application, IPlayWindow*, IProjectOrFrame*)
{
    // Parsed before the variable is looked at, so a bad text throws even when no target is set,
    // while a good text without a target has no effect.
    const int32_t parsed = ParseText(OwnerText(*this));
    if (_variable)
        VariableManagerOf(application).WriteValue(_variable.Get(), SignedText(parsed));
}

void SetDateTimeToVariableTEA::SetVariable(IVariable* variable)
{
    // Setting the same variable again sends no notifications. Identity counts here, not the
    // content of the variable.
    if (variable == _variable.Get())
        return;
    // The two notifications must enclose the assignment: at the first one GetVariable still
    // returns the old variable, at the second one the new. Null is accepted and leaves the action
    // without a target.
    OnPropertyChanging(&VariablePD, InvalidationMode::None);
    _variable = ObjectRef<IVariable>(variable);
    OnPropertyChanged(&VariablePD, InvalidationMode::None);
}

} // namespace Drawing::Windows
