/*
 * Keeps an ordered list of texts in which an entry is itself a property descriptor of the list
 * object, so a binding or the property system can address one sub-string by name. Entries come
 * from InsertAt or SetSubStringCount, change through SetEntryText, which raises the notifications,
 * and are joined by Concatenate. The vector and _count must change together, while _nextNumber
 * supplies the names of new entries.
 */
#include "Mimics/DrawingD2D/WindowsBindings/StringPropertyCollectionObject.h"

#include "Mimics/DrawingLib/Bindings/Binding.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"

namespace Drawing::Windows {

namespace {

PropertyDescriptor* const kPropertyDescriptors[] = {
    &StringPropertyCollectionObject::SubStringCountPD,
};

// Lets StaticType list the entries of one particular instance beside the fixed descriptors. A null
// object or one of another type fails the cast and has no entries.
std::vector<PropertyDescriptor*> EntryDescriptorsOf(Object* object)
{
    auto* collection = dynamic_cast<StringPropertyCollectionObject*>(object);
    return collection != nullptr ? collection->GetEntryDescriptors() : std::vector<PropertyDescriptor*>();
}

} // namespace

StaticValuePropertyDescriptor<UInt32PDTraits> StringPropertyCollectionObject::SubStringCountPD(
    PropertyInfo{u"SubStringCount", u"The size of SubStringList", nullptr, false, true}, 0u,
    MemberAccessors<UInt32PDTraits, &StringPropertyCollectionObject::GetSubStringCount,
                    &StringPropertyCollectionObject::SetSubStringCount>());

const TypeDescriptor StringPropertyCollectionObject::StaticType(u"StringPropertyCollectionObject",
                                                                u"String Property Collection",
                                                                &BindableObject::StaticType,
                                                                &CreateObject<StringPropertyCollectionObject>,
                                                                kPropertyDescriptors, &EntryDescriptorsOf);

StringPropertyCollectionObject::~StringPropertyCollectionObject()
{
    // The bindings on the entries go before the descriptors they name.
    while (GetBindingCount() != 0)
        RemoveBindingAt(GetBindingCount() - 1);
}

const TypeDescriptor* StringPropertyCollectionObject::GetType() const { return &StaticType; }

// An index equal to the size appends. The name comes from _nextNumber and not from the position:
// with SubString0 to SubString2 present, InsertAt(0) puts SubString3 in front, so no two entries
// share a name.
void StringPropertyCollectionObject::InsertAt(uint32_t index)
{
    DRAWING_CHECK_OR_RETURN(index <= _pdCollection.size());
    auto entry = std::make_unique<SubStringProperty>(static_cast<int32_t>(_nextNumber));
    _pdCollection.insert(_pdCollection.begin() + index, std::move(entry));
    ++_nextNumber;
    ++_count;
}

void StringPropertyCollectionObject::RemoveAt(uint32_t index)
{
    DRAWING_CHECK_OR_RETURN(index < _pdCollection.size());
    uint32_t bindingIndex = 0;
    // The binding goes first because it refers to the descriptor that the erase below destroys.
    if (FindBindingForProperty(_pdCollection[index].get(), &bindingIndex) != nullptr)
        RemoveBindingAt(bindingIndex);
    _pdCollection.erase(_pdCollection.begin() + index);
    --_count;
}

void StringPropertyCollectionObject::SetAt(uint32_t index, const StringBuffer& text)
{
    DRAWING_CHECK_OR_RETURN(index < _pdCollection.size());
    SetEntryText(*_pdCollection[index], text);
}

StringBuffer StringPropertyCollectionObject::GetAt(uint32_t index) const
{
    DRAWING_CHECK_OR_RETURN(index < _pdCollection.size(), StringBuffer());
    return _pdCollection[index]->GetText();
}

void StringPropertyCollectionObject::SetSubStringCount(uint32_t count)
{
    if (count == _count)
        return;
    // Numbering starts again at 0 here, even if the list held entries earlier. A count of 3 makes
    // SubString0 to SubString2 and leaves _nextNumber at 3 for the next InsertAt.
    if (_pdCollection.empty()) {
        for (uint32_t i = 0; i < count; ++i)
            _pdCollection.push_back(std::make_unique<SubStringProperty>(static_cast<int32_t>(i)));
        _count = count;
        _nextNumber = count;
        return;
    }
    // On a list in use the count follows the entries: the end grows or goes.
    while (_pdCollection.size() > count)
        RemoveAt(static_cast<uint32_t>(_pdCollection.size() - 1));
    // New entries take fresh numbers: three entries cut to one and grown to two are SubString0 and
    // SubString3.
    while (_pdCollection.size() < count)
        InsertAt(static_cast<uint32_t>(_pdCollection.size()));
}

// The pointers are borrowed from the list, so one is valid only until its entry is removed.
std::vector<PropertyDescriptor*> StringPropertyCollectionObject::GetEntryDescriptors() const
{
    std::vector<PropertyDescriptor*> result;
    result.reserve(_pdCollection.size());
    for (const auto& entry : _pdCollection)
        result.push_back(entry.get());
    return result;
}

void StringPropertyCollectionObject::SetEntryText(SubStringProperty& entry, const StringBuffer& text)
{
    if (entry.GetText() == text)
        return;
    // Raised before the text is stored, so a handler still reads the old text from the entry;
    // OnPropertyChanged follows when the new one is in place.
    OnPropertyChanging(&entry, InvalidationMode::None);
    entry.StoreText(text);
    OnPropertyChanged(&entry, InvalidationMode::None);
}

StringBuffer StringPropertyCollectionObject::Concatenate() const
{
    StringBuffer text;
    for (const auto& entry : _pdCollection)
        text.Append(entry->GetText());
    return text;
}

} // namespace Drawing::Windows
