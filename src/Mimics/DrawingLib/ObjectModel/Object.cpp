/*
 * Runs the shared life of a page object: it starts with one reference, finds and lists its
 * descriptors, and announces changes on the event bus with itself as the source. Declared
 * properties come from the type's lookup; unknown attributes sit in a chain that the object owns,
 * linked through _nextKept. Searches and listings ask the type first and walk the chain second.
 * Adding or removing a kept attribute changes the chain between a before and an after event.
 */
#include "Mimics/DrawingLib/ObjectModel/Object.h"

#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/PropertyLookup.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/MissingValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/PropertyDescriptor.h"
#include "platform/FatalErrorReporter.h"

#include <string_view>

namespace Drawing {

const TypeDescriptor Object::StaticType(u"Object", nullptr, nullptr, nullptr, nullptr, 0);

namespace {

bool NameEquals(const PropertyDescriptor* pd, std::u16string_view name)
{
    // The null test comes first because a string view cannot be built from a null pointer; a
    // descriptor without a name matches nothing, not even an empty name.
    return pd->GetName() != nullptr && std::u16string_view(pd->GetName()) == name;
}

} // namespace

// Out of line: the kept attributes' list is complete only here.
Object::Object() noexcept
    : _refCount(1)
{}

// Nothing is taken from the source: copying an object with 3 references and 2 kept attributes
// gives one with 1 reference, no kept attributes and quiet reading off.
Object::Object(const Object&) noexcept
    : IRefCounted()
    , _refCount(1)
{}

Object::~Object()
{
    DRAWING_ASSERT(_refCount == 0);
    // The bus knows a source by its address alone, so handlers left behind would answer for a
    // later object allocated at the same place.
    EventBus::RemoveAllEventHandlers(this);
    // Taken out first so the descriptors die in list order, silently; one
    // at a time, so that a long chain takes no deep recursion.
    std::unique_ptr<MissingValuePropertyDescriptor> pd = std::move(_missingPDs._first);
    while (pd) {
        // The successor is detached before pd is replaced, so each descriptor dies with an empty
        // link and its destructor has no chain to follow.
        std::unique_ptr<MissingValuePropertyDescriptor> next = std::move(pd->_nextKept);
        pd = std::move(next);
    }
}

void Object::ReportCountNotPositive() { DRAWING_ASSERT_TEXT("_refCount > 0"); }

const TypeDescriptor* Object::GetType() const { return &StaticType; }

StringBuffer Object::GetDisplayName() const
{
    const TypeDescriptor* type = GetType();
    if (type->GetDisplayName() != nullptr)
        return StringBuffer(type->GetDisplayName());
    return StringBuffer(type->GetClassName());
}

void Object::RaisePDInsertingEvent(PropertyDescriptor* pd) { RaiseEvent<PDInsertingEvent>(this, this, pd); }

void Object::RaisePDInsertedEvent(PropertyDescriptor* pd) { RaiseEvent<PDInsertedEvent>(this, this, pd); }

void Object::RaisePDRemovingEvent(PropertyDescriptor* pd) { RaiseEvent<PDRemovingEvent>(this, this, pd); }

void Object::RaisePDRemovedEvent(PropertyDescriptor* pd) { RaiseEvent<PDRemovedEvent>(this, this, pd); }

void Object::RaisePropertyChangingEvent(const PropertyChange& change)
{
    RaiseEvent<PropertyChangingEvent>(this, this, change);
}

void Object::RaisePropertyChangedEvent(const PropertyChange& change)
{
    RaiseEvent<PropertyChangedEvent>(this, this, change);
}

void Object::OnPropertyChanging(PropertyDescriptor* pd, InvalidationMode)
{
    RaisePropertyChangingEvent(PropertyChange::ValueChange(pd));
}

void Object::OnPropertyChanged(PropertyDescriptor* pd, InvalidationMode)
{
    RaisePropertyChangedEvent(PropertyChange::ValueChange(pd));
}

PropertyDescriptor* Object::FindPropertyDescriptor(const char16_t* nameBegin, const char16_t* nameEnd)
{
    // The name is the half-open range from nameBegin up to nameEnd, so it needs no terminator.
    const std::u16string_view name(nameBegin, static_cast<std::size_t>(nameEnd - nameBegin));
    if (PropertyDescriptor* pd = GetType()->GetPropertyLookup().Find(this, name))
        return pd;
    // Reached when the type has no such property, so a declared property hides a kept attribute of
    // the same name; among kept duplicates the one added first wins.
    for (const auto& pd : _missingPDs) {
        if (NameEquals(pd.get(), name))
            return pd.get();
    }
    return nullptr;
}

bool Object::IsIgnoredChildElement(const char16_t*, const char16_t*) const { return false; }

void Object::OnAttributesRead(AttributeList&) {}

bool Object::TakesAttributeList() const { return true; }

bool Object::ReadsQuietly() const { return false; }

std::vector<PropertyDescriptor*> Object::GetPropertyDescriptors()
{
    std::vector<PropertyDescriptor*> result;
    GetPropertyDescriptors(result);
    return result;
}

void Object::GetPropertyDescriptors(std::vector<PropertyDescriptor*>& result)
{
    result.clear();
    GetType()->GetPropertyLookup().AppendInOrder(this, result);
    for (const auto& pd : _missingPDs)
        result.push_back(pd.get());
}

bool Object::HasMissingPDs() const { return _missingPDs._first != nullptr; }

const MissingPDList* Object::GetMissingPDs() const { return HasMissingPDs() ? &_missingPDs : nullptr; }

void Object::AddMissingPD(std::unique_ptr<MissingValuePropertyDescriptor> pd)
{
    // Nearly every kept attribute is added while its object is read, when
    // nothing can hear of it.
    const bool heard = EventBus::MayHaveHandlers(this);
    // Ownership moves into the chain before the inserted event is raised, when pd is already
    // empty.
    MissingValuePropertyDescriptor* raw = pd.get();
    if (heard)
        RaisePDInsertingEvent(raw);
    // Points at the owning link, not at a descriptor, so an empty chain needs no special case:
    // with A and B kept, it stops at B's empty _nextKept. The walk starts after the inserting
    // event, so attributes added by a handler are passed over, not overwritten.
    std::unique_ptr<MissingValuePropertyDescriptor>* last = &_missingPDs._first;
    while (*last)
        last = &(*last)->_nextKept;
    *last = std::move(pd);
    if (heard)
        RaisePDInsertedEvent(raw);
}

std::unique_ptr<MissingValuePropertyDescriptor> Object::RemoveMissingPD(MissingValuePropertyDescriptor* pd)
{
    // The link that holds pd, or the empty one at the end.
    const auto linkOf = [this, pd] {
        std::unique_ptr<MissingValuePropertyDescriptor>* link = &_missingPDs._first;
        while (*link && link->get() != pd)
            link = &(*link)->_nextKept;
        return link;
    };
    if (!HasMissingPDs()) {
        DRAWING_ASSERT_TEXT("it != _missingPDs.end()");
        return nullptr;
    }
    if (*linkOf() == nullptr) {
        DRAWING_ASSERT_TEXT("it1 != it->second.end()");
        return nullptr;
    }

    RaisePDRemovingEvent(pd);
    // A handler may have changed the list: look for it again.
    std::unique_ptr<MissingValuePropertyDescriptor>* const link = linkOf();
    std::unique_ptr<MissingValuePropertyDescriptor> removed;
    if (*link) {
        // With A, B, C kept and B removed, link is A's _nextKept: B moves out to removed, then its
        // own link to C moves into A's. The caller gets B detached from the chain, and owns it.
        removed = std::move(*link);
        *link = std::move(removed->_nextKept);
    }
    RaisePDRemovedEvent(pd);
    return removed;
}

// Only a frame has exported properties of its own; it overrides this.
ValuePropertyDescriptor* Object::ResolveExportedPD(ValuePropertyDescriptor* pd) { return pd; }

} // namespace Drawing
