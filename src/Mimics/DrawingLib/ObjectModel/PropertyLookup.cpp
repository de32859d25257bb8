/*
 * Answers name lookups and ordered listings over a type and its bases from tables that the
 * constructor fills in two walks. The root-first walk builds the listing order and notes where
 * each provider's list belongs; the walk from the type itself fills the hash table and the
 * provider list, both ordered by level. Find probes the table first and turns to the providers
 * only when one of them sits at a lower level than the hit. Provider results are fetched anew on
 * each call and not kept.
 */
#include "Mimics/DrawingLib/ObjectModel/PropertyLookup.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/PropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/SameUnits.h"

#include <cstddef>
#include <cstdint>
#include <limits>

namespace Drawing {

namespace {

bool SameName(std::u16string_view a, std::u16string_view b) noexcept
{
    return a.size() == b.size() && SameUnits(a.data(), b.data(), a.size());
}

} // namespace

PropertyLookup::PropertyLookup(const TypeDescriptor* type)
{
    std::vector<const TypeDescriptor*> chain;
    for (const TypeDescriptor* t = type; t != nullptr; t = t->GetBase())
        chain.push_back(t);
    for (auto t = chain.rbegin(); t != chain.rend(); ++t) {
        const auto descriptors = (*t)->GetDescriptors();
        _inOrder.insert(_inOrder.end(), descriptors.begin(), descriptors.end());
        // The position is taken after this type's own descriptors were added, so its dynamic ones
        // follow them. With 3 root descriptors and a provider on the root, the position is 3.
        if ((*t)->GetDynamicProvider() != nullptr)
            _providerSlots.push_back(ProviderSlot{(*t)->GetDynamicProvider(), _inOrder.size()});
    }

    // A power of two, so that _mask can stand in for a modulo. 4 descriptors keep 8 slots; 5 need
    // 10 and get 16, mask 15. At least half the slots stay empty, which is what ends the probe
    // loops.
    std::size_t slots = 8;
    while (slots < 2 * _inOrder.size())
        slots *= 2;
    _statics.resize(slots);
    _mask = slots - 1;

    // This walk must start at the type itself: Insert keeps the first entry of a name, so a
    // derived type's descriptor hides its base's.
    uint32_t level = 0;
    for (; type != nullptr; type = type->GetBase(), ++level) {
        for (PropertyDescriptor* pd : type->GetDescriptors()) {
            // The entry only views the descriptor's name, so that string must stay in place and
            // unchanged while the lookup exists.
            if (pd->GetName() != nullptr)
                Insert(StaticEntry{std::u16string_view(pd->GetName()), pd, level});
        }
        if (type->GetDynamicProvider() != nullptr)
            _providers.push_back(ProviderEntry{type->GetDynamicProvider(), level, type->GetDynamicPresence()});
    }
    // With no provider or several, this stays null and GivesNoDynamicDescriptors goes through the
    // loop instead.
    if (_providers.size() == 1)
        _onlyPresence = _providers.front().presence;
}

// Inline: every attribute of a page is looked up, and the call cost as much
// as the hash.
inline std::size_t PropertyLookup::SlotHash(std::u16string_view name) noexcept
{
    // front, back and the middle unit need at least one character.
    if (name.empty())
        return 0;
    std::size_t hash = name.size();
    hash = hash * 31 + name.front();
    hash = hash * 31 + name[name.size() / 2];
    hash = hash * 31 + name.back();
    return hash ^ (hash >> 7);
}

void PropertyLookup::Insert(const StaticEntry& entry)
{
    std::size_t slot = SlotHash(entry.name) & _mask;
    for (; _statics[slot].pd != nullptr; slot = (slot + 1) & _mask) {
        // The first of a name in walk order wins; later ones are hidden.
        if (_statics[slot].name == entry.name)
            return;
    }
    _statics[slot] = entry;
}

inline const PropertyLookup::StaticEntry* PropertyLookup::FindStatic(std::u16string_view name) const
{
    // An empty slot proves the name absent, since Insert would have used it; entries are never
    // removed.
    for (std::size_t slot = SlotHash(name) & _mask; _statics[slot].pd != nullptr; slot = (slot + 1) & _mask) {
        if (SameName(_statics[slot].name, name))
            return &_statics[slot];
    }
    return nullptr;
}

PropertyDescriptor* PropertyLookup::Find(Object* object, std::u16string_view name) const
{
    const StaticEntry* const hit = FindStatic(name);
    // Most chains have no provider below the hit: answered without asking
    // any, and without the frame that asking needs.
    if (_providers.empty() || (hit != nullptr && _providers.front().level >= hit->level))
        return hit != nullptr ? hit->pd : nullptr;
    return FindWithProviders(object, name, hit);
}

PropertyDescriptor* PropertyLookup::FindWithProviders(Object* object, std::u16string_view name,
                                                      const StaticEntry* hit) const
{
    // Without a hit the limit is the largest value, so no provider is cut off by its level.
    const uint32_t foundLevel = hit != nullptr ? hit->level : std::numeric_limits<uint32_t>::max();
    // Only the providers of types below the static hit come before it.
    for (const ProviderEntry& entry : _providers) {
        // _providers is in ascending level order, so the rest can be skipped too.
        if (entry.level >= foundLevel)
            break;
        for (PropertyDescriptor* pd : entry.provider(object)) {
            if (pd->GetName() != nullptr && std::u16string_view(pd->GetName()) == name)
                return pd;
        }
    }
    return hit != nullptr ? hit->pd : nullptr;
}

bool PropertyLookup::ListsNoDynamicDescriptors(Object* object) const
{
    for (const ProviderEntry& entry : _providers) {
        // The presence function is preferred because it spares building the list; without one, the
        // list itself has to be empty.
        if (entry.presence != nullptr ? entry.presence(object) : !entry.provider(object).empty())
            return false;
    }
    return true;
}

void PropertyLookup::AppendInOrder(Object* object, std::vector<PropertyDescriptor*>& result) const
{
    result.reserve(result.size() + _inOrder.size());
    std::size_t position = 0;
    // Copies the static descriptors up to each slot, then that provider's list. With a slot at 3
    // and 5 static descriptors, the result is 3 static, the dynamic ones, then the last 2.
    for (const ProviderSlot& slot : _providerSlots) {
        result.insert(result.end(), _inOrder.begin() + static_cast<std::ptrdiff_t>(position),
                      _inOrder.begin() + static_cast<std::ptrdiff_t>(slot.position));
        position = slot.position;
        const std::vector<PropertyDescriptor*> dynamic = slot.provider(object);
        result.insert(result.end(), dynamic.begin(), dynamic.end());
    }
    result.insert(result.end(), _inOrder.begin() + static_cast<std::ptrdiff_t>(position), _inOrder.end());
}

} // namespace Drawing
