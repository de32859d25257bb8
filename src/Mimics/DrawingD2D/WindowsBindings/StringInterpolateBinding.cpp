/*
 * Writes the concatenation of a list of strings to the bound property and repeats this whenever
 * the list reports a property change. The list is a child object that gets the same data provider
 * as the binding. Activation connects to the list's change event and writes once, and deactivation
 * drops the connection. That connection also serves as the record of being active, which lets a
 * list be swapped during play.
 */
#include "Mimics/DrawingD2D/WindowsBindings/StringInterpolateBinding.h"

#include "Mimics/DrawingLib/Bindings/BindingValueTransfer.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <vector>

namespace Drawing::Windows {

namespace {

// The descriptor's callbacks receive a plain Object. The unchecked cast relies on this descriptor
// being used with StringInterpolateBinding objects only.
IPropertyCollectionObject* GetSubStringListChild(Object* object)
{
    return static_cast<StringInterpolateBinding*>(object)->GetSubStringList();
}

void SetSubStringListChild(Object* object, IPropertyCollectionObject* child)
{
    static_cast<StringInterpolateBinding*>(object)->SetSubStringList(child);
}

// The one type offered is the same one that SetSubStringList accepts.
std::vector<const TypeDescriptor*> SubStringListTypes(Object*) { return {&StringPropertyCollectionObject::StaticType}; }

PropertyDescriptor* const kPropertyDescriptors[] = {
    &StringInterpolateBinding::SubStringListPD,
};

} // namespace

TypedObjectPropertyDescriptor<IPropertyCollectionObject>
    StringInterpolateBinding::SubStringListPD(PropertyInfo{u"SubStringList", nullptr, nullptr, true, true},
                                              &SubStringListTypes, &GetSubStringListChild, &SetSubStringListChild);

const TypeDescriptor StringInterpolateBinding::StaticType(u"StringInterpolateBinding", u"String Interpolate Binding",
                                                          &Binding::StaticType, &CreateObject<StringInterpolateBinding>,
                                                          kPropertyDescriptors);

StringInterpolateBinding::StringInterpolateBinding()
    : _subStrings(MakeObject<StringPropertyCollectionObject>())
{}

// The copy refers to the same list object, so an edit to the list shows in both bindings. The
// change connection is not copied, and the copy starts inactive.
StringInterpolateBinding::StringInterpolateBinding(const StringInterpolateBinding& other)
    : TypedBinding<StringPDTraits>(other)
    , _subStrings(other._subStrings)
{}

const TypeDescriptor* StringInterpolateBinding::GetType() const { return &StaticType; }

StringBuffer StringInterpolateBinding::GetDisplayName() const { return StringBuffer(u"String Interpolate"); }

const char16_t* StringInterpolateBinding::GetDescription() const
{
    return u"Binds property to String Interpolate which is a method of concatenating, formatting and manipulating "
           u"strings.";
}

ObjectRef<Object> StringInterpolateBinding::Clone() const { return MakeObject<StringInterpolateBinding>(*this); }

void StringInterpolateBinding::AttachDataProvider(IDataProvider* provider)
{
    if (_subStrings)
        _subStrings->AttachDataProvider(provider);
    Binding::AttachDataProvider(provider);
}

void StringInterpolateBinding::DetachDataProvider(IDataProvider* provider)
{
    if (_subStrings)
        _subStrings->DetachDataProvider(provider);
    Binding::DetachDataProvider(provider);
}

void StringInterpolateBinding::Activate()
{
    // Write uses the list without a check, so a binding without one must not connect or write.
    if (!_subStrings)
        return;
    _changed = ConnectEventHandler<PropertyChangedEvent>(
        static_cast<Object*>(_subStrings.Get()),
        [](void* context, Object*, const PropertyChange&) { static_cast<StringInterpolateBinding*>(context)->Write(); },
        this);
    // The event covers later changes only; this puts the initial text in place.
    Write();
}

void StringInterpolateBinding::Deactivate() { _changed = EventConnection(); }

void StringInterpolateBinding::SetSubStringList(IPropertyCollectionObject* list)
{
    // A collection of another type becomes null here and so clears the list, just as passing null
    // does.
    auto* strings = dynamic_cast<StringPropertyCollectionObject*>(list);
    if (strings == _subStrings.Get())
        return;
    // A list replaced while the page plays takes over the old one's place.
    IDataProvider* provider = GetDataProvider();
    // Has to be read before _changed is emptied below, or the new list would never be activated.
    const bool active = _changed.IsConnected();
    if (provider != nullptr && _subStrings)
        _subStrings->DetachDataProvider(provider);
    _changed = EventConnection();
    _subStrings = ObjectRef<StringPropertyCollectionObject>(strings);
    // The new list gets its provider before Activate, whose first write already concatenates the
    // strings.
    if (provider != nullptr && _subStrings)
        _subStrings->AttachDataProvider(provider);
    if (active)
        Activate();
}

// Requires a list. Activate checks for one, and SetSubStringList disconnects the handler before it
// replaces the list.
void StringInterpolateBinding::Write() { WriteValueToBinding<StringPDTraits>(*this, _subStrings->Concatenate()); }

} // namespace Drawing::Windows
