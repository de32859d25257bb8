/*
 * Keeps an object's list of bindings in step with the data provider the object is attached to.
 * Bindings come in through InsertBinding, called from code or by the page reader's callbacks in
 * BindingsPD, or as clones in a copy, and leave through RemoveBindingAt. The shared state is _dp:
 * while it is set, an inserted binding is attached and then registered, and a removed one is
 * unregistered and then detached. A binding aimed at a kept (missing-value) descriptor stays in
 * the list but is not registered.
 */
#include "Mimics/DrawingLib/ObjectModel/BindableObject.h"

#include "Mimics/DrawingLib/Bindings/Binding.h"
#include "Mimics/DrawingLib/Bindings/IDataProvider.h"
#include "Mimics/DrawingLib/ObjectModel/ContentError.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/MissingValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Xml/XmlName.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <memory>
#include <string_view>

namespace Drawing {

namespace {

BindableObject* AsBindable(Object* object)
{
    // The bindings descriptor belongs to BindableObject's type, so the type
    // chain answers at once where a dynamic_cast compares type names.
    if (object != nullptr && TypeDescriptor::IsSameOrDerivedFrom(object->GetType(), &BindableObject::StaticType))
        return static_cast<BindableObject*>(object);
    // Reached by null and by objects whose type chain does not include BindableObject. When the
    // cast fails too, the assert fires and null goes back, which the callers below turn into no
    // action, 0 or null.
    auto* bindable = dynamic_cast<BindableObject*>(object);
    DRAWING_ASSERT(bindable != nullptr);
    return bindable;
}

// The page reader's insertion: a binding whose property the object does not
// know gets a kept descriptor, so it is stored (and written back) but never
// registered.
void InsertBindingFromFile(Object* object, uint32_t index, Object* child)
{
    BindableObject* target = AsBindable(object);
    if (target == nullptr)
        return;
    // A null child fails this cast too and is reported with an empty name.
    auto* binding = dynamic_cast<Binding*>(child);
    if (binding == nullptr) {
        throw ContentError(StringBuffer::MakeFormatted(u"An object '%s' can't be added to property '%s'.",
                                                       child != nullptr ? child->GetDisplayName() : StringBuffer(),
                                                       BindableObject::BindingsPD.GetName()));
    }
    // FindBindingForProperty compares names exactly, so when the lookup finds a descriptor spelled
    // differently, the binding takes over the descriptor's spelling. An empty name skips this
    // block and is refused by InsertBinding.
    const StringBuffer& name = binding->GetTargetPropertyName();
    if (!name.IsEmpty()) {
        const auto [begin, end] = name.GetRange();
        PropertyDescriptor* pd = target->FindPropertyDescriptor(begin, end);
        if (pd == nullptr) {
            // A property the object lacks is kept and written back as an
            // attribute of that name: a name no attribute can have would make
            // the page unwritable.
            if (!IsValidXmlName(std::u16string_view(begin, static_cast<std::size_t>(end - begin)))) {
                throw ContentError(StringBuffer::MakeFormatted(
                    u"Property '%s' of a binding can't be a property of object '%s'.", name, object->GetDisplayName()));
            }
            target->AddMissingPD(std::make_unique<MissingValuePropertyDescriptor>(begin, end));
        } else if (name.NotEqualsCString(pd->GetName()))
            binding->SetTargetPropertyName(StringBuffer(pd->GetName()));
    }
    target->InsertBinding(index, binding);
}

void RemoveBindingFromFile(Object* object, uint32_t index)
{
    if (BindableObject* target = AsBindable(object))
        target->RemoveBindingAt(index);
}

uint32_t CountBindings(Object* object)
{
    BindableObject* target = AsBindable(object);
    return target != nullptr ? target->GetBindingCount() : 0;
}

Object* GetBindingItem(Object* object, uint32_t index)
{
    BindableObject* target = AsBindable(object);
    return target != nullptr ? target->GetBindingAt(index) : nullptr;
}

// False for null as well: a name without any descriptor does not count as missing.
bool IsMissing(PropertyDescriptor* pd) { return dynamic_cast<MissingValuePropertyDescriptor*>(pd) != nullptr; }

PropertyDescriptor* const kBindableObjectPDs[] = {&BindableObject::BindingsPD};

} // namespace

// The callbacks receive a plain Object, so each one goes through AsBindable before it touches the
// list.
ObjectCollectionPropertyDescriptor BindableObject::BindingsPD(PropertyInfo{u"Bindings", nullptr, nullptr, false, true},
                                                              InsertBindingFromFile, RemoveBindingFromFile,
                                                              CountBindings, GetBindingItem, nullptr);

const TypeDescriptor BindableObject::StaticType(u"BindableObject", nullptr, &Object::StaticType, nullptr,
                                                kBindableObjectPDs);

BindableObject::BindableObject() noexcept
    : _dp(nullptr)
{}

BindableObject::BindableObject(const BindableObject& other)
    : Object(other)
    , _dp(nullptr)
{
    _bindings.reserve(other._bindings.size());
    for (const ObjectRef<Binding>& binding : other._bindings) {
        // Going through InsertBinding here would run the virtual hooks in this class's versions,
        // because the derived part of the copy is not built yet.
        const ObjectRef<Object> clone = binding->Clone();
        auto* clonedBinding = dynamic_cast<Binding*>(clone.Get());
        DRAWING_ASSERT(clonedBinding != nullptr);
        if (clonedBinding == nullptr)
            continue;
        // The clone must point at the copy, since RegisterBinding and RemoveBindingAt assert that
        // a binding's target is this object.
        clonedBinding->_targetObject = this;
        _bindings.emplace_back(clonedBinding);
    }
}

BindableObject::~BindableObject()
{
    // Detaching here would be too late: the derived part, whose override extends the detach to its
    // children, is already destroyed.
    DRAWING_ASSERT(_dp == nullptr);
    // A binding referenced from elsewhere can outlive this object, so its back pointer is cleared.
    for (const ObjectRef<Binding>& binding : _bindings)
        binding->_targetObject = nullptr;
}

const TypeDescriptor* BindableObject::GetType() const { return &StaticType; }

void BindableObject::AttachDataProvider(IDataProvider* newDP)
{
    DRAWING_CHECK_OR_RETURN(newDP != nullptr);
    DRAWING_CHECK_OR_RETURN(_dp == nullptr);
    // Set before the loops because RegisterBinding reaches the provider through _dp.
    _dp = newDP;
    // The loops here and in DetachDataProvider go by index and read the size on each pass, so a
    // list that changes during a call leaves no stale iterator behind.
    for (std::size_t i = 0; i < _bindings.size(); ++i)
        _bindings[i]->AttachDataProvider(newDP);
    for (std::size_t i = 0; i < _bindings.size(); ++i)
        RegisterBinding(_bindings[i].Get());
}

void BindableObject::DetachDataProvider(IDataProvider* oldDP)
{
    DRAWING_CHECK_OR_RETURN(oldDP != nullptr);
    DRAWING_CHECK_OR_RETURN(_dp == oldDP);
    for (std::size_t i = 0; i < _bindings.size(); ++i)
        UnregisterBinding(_bindings[i].Get());
    for (std::size_t i = 0; i < _bindings.size(); ++i)
        _bindings[i]->DetachDataProvider(oldDP);
    // Cleared last, as UnregisterBinding still needs it above.
    _dp = nullptr;
}

// The default hooks do nothing; handled stays false, so the insertion goes on.
void BindableObject::OnBindingInserting(uint32_t, Binding*, bool&) {}

void BindableObject::OnBindingInserted(uint32_t, Binding*) {}

void BindableObject::OnBindingRemoving(uint32_t, Binding*) {}

void BindableObject::OnBindingRemoved(uint32_t, Binding*) {}

void BindableObject::RaisePDInsertedEvent(PropertyDescriptor* pd)
{
    // A kept attribute never makes a binding live.
    if (_dp != nullptr && pd != nullptr && !IsMissing(pd)) {
        // Registered before the base call, while RaisePDRemovingEvent unregisters after it, so
        // both base calls run with the binding registered.
        if (Binding* binding = FindBindingForProperty(pd))
            RegisterBinding(binding);
    }
    Object::RaisePDInsertedEvent(pd);
}

void BindableObject::RaisePDRemovingEvent(PropertyDescriptor* pd)
{
    Object::RaisePDRemovingEvent(pd);
    if (_dp != nullptr && pd != nullptr && !IsMissing(pd)) {
        if (Binding* binding = FindBindingForProperty(pd))
            UnregisterBinding(binding);
    }
}

void BindableObject::InsertBinding(uint32_t index, Binding* binding)
{
    // An index equal to the size appends: with 3 bindings, 3 is accepted and 4 fails the check.
    DRAWING_CHECK_OR_RETURN(index <= _bindings.size());
    DRAWING_CHECK_OR_RETURN(binding != nullptr);
    const StringBuffer& name = binding->GetTargetPropertyName();
    if (name.IsEmpty())
        throw ContentError(StringBuffer(u"A binding has no target property."));
    // Names are compared exactly over the whole list, so one property has at most one binding,
    // which lets FindBindingForProperty stop at its first match.
    for (const ObjectRef<Binding>& existing : _bindings) {
        if (existing->GetTargetPropertyName() == name) {
            throw ContentError(StringBuffer::MakeFormatted(u"The property '%s' has more than one binding.", name));
        }
    }
    // A binding belongs to one object at a time; RemoveBindingAt clears this pointer, after which
    // it can be inserted elsewhere.
    DRAWING_CHECK_OR_RETURN(binding->_targetObject == nullptr);
    const auto [begin, end] = name.GetRange();
    if (FindPropertyDescriptor(begin, end) == nullptr)
        throw ContentError(StringBuffer::MakeFormatted(u"A binding names the unknown property '%s'.", name));

    // Up to here nothing has been stored, so a refused binding leaves the list as it was. A hook
    // that sets handled ends the call before any change event, and OnBindingInserted is not
    // called.
    bool handled = false;
    OnBindingInserting(index, binding, handled);
    if (handled)
        return;

    const PropertyChange change{&BindingsPD, PropertyChange::kItemInserted, static_cast<int32_t>(index)};
    RaisePropertyChangingEvent(change);
    _bindings.insert(_bindings.begin() + index, ObjectRef<Binding>(binding));
    // Done before the changed event, so its handlers see the binding with its target set. Provider
    // work follows the event.
    binding->SetTargetObject(this);
    RaisePropertyChangedEvent(change);
    if (_dp != nullptr) {
        binding->AttachDataProvider(_dp);
        RegisterBinding(binding);
    }
    OnBindingInserted(index, binding);
}

void BindableObject::AppendBinding(Binding* binding) { InsertBinding(GetBindingCount(), binding); }

void BindableObject::RemoveBindingAt(uint32_t index)
{
    DRAWING_CHECK_OR_RETURN(index < _bindings.size());
    // Keeps the binding alive until the last hook has seen it.
    const ObjectRef<Binding> binding = _bindings[index];
    DRAWING_ASSERT(binding->_targetObject == this);

    // The hook runs first, while the binding is still listed, registered and attached.
    OnBindingRemoving(index, binding.Get());
    if (_dp != nullptr) {
        // Provider work comes before the target is cleared below, because UnregisterBinding asks
        // the binding for its target's descriptor.
        UnregisterBinding(binding.Get());
        binding->DetachDataProvider(_dp);
    }
    const PropertyChange change{&BindingsPD, PropertyChange::kItemRemoved, static_cast<int32_t>(index)};
    RaisePropertyChangingEvent(change);
    // Handlers above may have changed the list: the index no longer counts.
    const auto it = std::find(_bindings.begin(), _bindings.end(), binding);
    // If a handler puts another binding at 0 while number 2 is being removed, the binding now sits
    // at 3 and is erased there; the event and the last hook still carry 2. If a handler already
    // took it out, nothing is erased.
    if (it != _bindings.end()) {
        binding->_targetObject = nullptr;
        _bindings.erase(it);
    }
    RaisePropertyChangedEvent(change);
    OnBindingRemoved(index, binding.Get());
}

Binding* BindableObject::FindBindingForProperty(const PropertyDescriptor* pd, uint32_t* index) const
{
    if (pd == nullptr || pd->GetName() == nullptr)
        return nullptr;
    // Matches by name, not by descriptor address. index is written only on a match, so callers
    // must test the result before using it.
    for (std::size_t i = 0; i < _bindings.size(); ++i) {
        if (_bindings[i]->GetTargetPropertyName().EqualsCString(pd->GetName())) {
            if (index != nullptr)
                *index = static_cast<uint32_t>(i);
            return _bindings[i].Get();
        }
    }
    return nullptr;
}

Binding* BindableObject::GetBindingAt(uint32_t index) const
{
    DRAWING_CHECK_OR_RETURN(index < _bindings.size(), nullptr);
    return _bindings[index].Get();
}

void BindableObject::RegisterBinding(Binding* binding)
{
    DRAWING_ASSERT(binding->_targetObject == this);
    DRAWING_ASSERT(!binding->GetTargetPropertyName().IsEmpty());
    const auto [begin, end] = binding->GetTargetPropertyName().GetRange();
    // Only a kept descriptor holds the binding back; when the lookup finds none, IsMissing is
    // false and the provider gets the binding. Callers make sure _dp is set.
    if (!IsMissing(FindPropertyDescriptor(begin, end)))
        _dp->RegisterBinding(binding);
}

void BindableObject::UnregisterBinding(Binding* binding)
{
    // Uses the same test as RegisterBinding, so a binding that was held back there is not
    // unregistered, but takes the descriptor from the binding instead of looking up its name.
    if (!IsMissing(binding->GetTargetPropertyDescriptor()))
        _dp->UnregisterBinding(binding);
}

} // namespace Drawing
