#include "Mimics/DrawingLib/ObjectModel/Object.h"

#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/PropertyLookup.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/MissingValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/PropertyDescriptor.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <string_view>
#include <unordered_map>

namespace Drawing {

const TypeDescriptor Object::StaticType(u"Object", nullptr, nullptr, nullptr, nullptr, 0);

namespace {

using MissingPDList = std::vector<std::unique_ptr<MissingValuePropertyDescriptor>>;

// Kept unknown attributes by object; an entry exists only while its list is
// non-empty, so objects without any cost nothing.
std::unordered_map<const Object*, MissingPDList>& MissingPDs()
{
    static std::unordered_map<const Object*, MissingPDList> missingPDs;
    return missingPDs;
}

bool NameEquals(const PropertyDescriptor* pd, std::u16string_view name)
{
    return pd->GetName() != nullptr && std::u16string_view(pd->GetName()) == name;
}

} // namespace

Object::Object(const Object&) noexcept
    : IRefCounted()
    , _refCount(1)
{}

Object::~Object()
{
    DRAWING_ASSERT(_refCount == 0);
    EventBus::RemoveAllEventHandlers(this);
    if (!_mayHaveMissingPDs)
        return;
    auto& missingPDs = MissingPDs();
    auto it = missingPDs.find(this);
    if (it != missingPDs.end()) {
        // Taken out first so the descriptors die in list order, silently.
        MissingPDList list = std::move(it->second);
        missingPDs.erase(it);
        for (auto& pd : list)
            pd.reset();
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
    const std::u16string_view name(nameBegin, static_cast<std::size_t>(nameEnd - nameBegin));
    if (PropertyDescriptor* pd = GetType()->GetPropertyLookup().Find(this, name))
        return pd;
    if (!_mayHaveMissingPDs)
        return nullptr;
    auto& missingPDs = MissingPDs();
    auto it = missingPDs.find(this);
    if (it != missingPDs.end()) {
        for (auto& pd : it->second) {
            if (NameEquals(pd.get(), name))
                return pd.get();
        }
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
    if (!_mayHaveMissingPDs)
        return;
    auto& missingPDs = MissingPDs();
    auto it = missingPDs.find(this);
    if (it != missingPDs.end()) {
        for (auto& pd : it->second)
            result.push_back(pd.get());
    }
}

bool Object::HasMissingPDs() const
{
    if (!_mayHaveMissingPDs)
        return false;
    const auto& missingPDs = MissingPDs();
    const auto it = missingPDs.find(this);
    return it != missingPDs.end() && !it->second.empty();
}

const std::vector<std::unique_ptr<MissingValuePropertyDescriptor>>* Object::GetMissingPDs() const
{
    if (!_mayHaveMissingPDs)
        return nullptr;
    const auto& missingPDs = MissingPDs();
    const auto it = missingPDs.find(this);
    return it != missingPDs.end() && !it->second.empty() ? &it->second : nullptr;
}

void Object::AddMissingPD(std::unique_ptr<MissingValuePropertyDescriptor> pd)
{
    MissingValuePropertyDescriptor* raw = pd.get();
    RaisePDInsertingEvent(raw);
    MissingPDs()[this].push_back(std::move(pd));
    _mayHaveMissingPDs = true;
    RaisePDInsertedEvent(raw);
}

std::unique_ptr<MissingValuePropertyDescriptor> Object::RemoveMissingPD(MissingValuePropertyDescriptor* pd)
{
    auto& missingPDs = MissingPDs();
    auto it = missingPDs.find(this);
    if (it == missingPDs.end()) {
        DRAWING_ASSERT_TEXT("it != _missingPDs.end()");
        return nullptr;
    }
    auto it1 = std::find_if(it->second.begin(), it->second.end(), [pd](const auto& held) { return held.get() == pd; });
    if (it1 == it->second.end()) {
        DRAWING_ASSERT_TEXT("it1 != it->second.end()");
        return nullptr;
    }

    RaisePDRemovingEvent(pd);
    // A handler may have changed the map: look the entry up again.
    it = missingPDs.find(this);
    std::unique_ptr<MissingValuePropertyDescriptor> removed;
    if (it != missingPDs.end()) {
        it1 = std::find_if(it->second.begin(), it->second.end(), [pd](const auto& held) { return held.get() == pd; });
        if (it1 != it->second.end()) {
            removed = std::move(*it1);
            it->second.erase(it1);
        }
        if (it->second.empty())
            missingPDs.erase(it);
    }
    RaisePDRemovedEvent(pd);
    return removed;
}

// Only a frame has exported properties of its own; it overrides this.
ValuePropertyDescriptor* Object::ResolveExportedPD(ValuePropertyDescriptor* pd) { return pd; }

} // namespace Drawing
