#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

namespace Drawing {

class Object;
class PropertyDescriptor;
class TypeDescriptor;

// The property names of one type's chain, gathered once per type so that a
// lookup costs one hash probe instead of a walk over every descriptor of the
// type and its bases. Dynamic providers are still asked per object, in their
// place in the chain. Immutable once built.
class PropertyLookup {
public:
    explicit PropertyLookup(const TypeDescriptor* type);
    PropertyLookup(const PropertyLookup&) = delete;
    PropertyLookup& operator=(const PropertyLookup&) = delete;

    // The descriptor a walk of the chain finds first: own type before its
    // bases, a type's static descriptors before its dynamic ones. Null when
    // none has that name (kept unknown attributes are not looked at).
    PropertyDescriptor* Find(Object* object, std::u16string_view name) const;
    // Every descriptor of the chain in the order a page is written: root
    // type first, each type's static descriptors before its dynamic ones.
    void AppendInOrder(Object* object, std::vector<PropertyDescriptor*>& result) const;
    // The chain's static descriptors in that order: without dynamic
    // providers, exactly what AppendInOrder gives.
    const std::vector<PropertyDescriptor*>& GetStaticDescriptorsInOrder() const noexcept { return _inOrder; }
    bool HasDynamicProviders() const noexcept { return !_providerSlots.empty(); }
    // Whether every dynamic provider gives object nothing: Find then
    // answers it as an object of the chain without providers.
    bool GivesNoDynamicDescriptors(Object* object) const
    {
        // Inline for the usual chain of one provider that can tell.
        if (_onlyPresence != nullptr)
            return !_onlyPresence(object);
        return ListsNoDynamicDescriptors(object);
    }

private:
    using DynamicProvider = std::vector<PropertyDescriptor*> (*)(Object* object);
    using DynamicPresence = bool (*)(const Object* object);

    // level: how many steps up the chain from the type itself. An empty
    // slot has no descriptor.
    struct StaticEntry {
        std::u16string_view name;
        PropertyDescriptor* pd = nullptr;
        uint32_t level = 0;
    };
    struct ProviderEntry {
        DynamicProvider provider;
        uint32_t level;
        DynamicPresence presence;
    };

    // A provider's list goes after the first position descriptors of _inOrder.
    struct ProviderSlot {
        DynamicProvider provider;
        std::size_t position;
    };

    // Names are short and few per chain: a cheap hash over the length and
    // three units, and linear probing in a table at most half full.
    static std::size_t SlotHash(std::u16string_view name) noexcept;
    void Insert(const StaticEntry& entry);
    // The static descriptor of that name first in walk order, or null.
    const StaticEntry* FindStatic(std::u16string_view name) const;
    // Find's rest when a dynamic provider comes before hit (or there is none).
    PropertyDescriptor* FindWithProviders(Object* object, std::u16string_view name, const StaticEntry* hit) const;
    bool ListsNoDynamicDescriptors(Object* object) const;

    std::vector<StaticEntry> _statics;
    std::size_t _mask = 0;
    std::vector<ProviderEntry> _providers;
    std::vector<PropertyDescriptor*> _inOrder;
    std::vector<ProviderSlot> _providerSlots;
    DynamicPresence _onlyPresence = nullptr;
};

} // namespace Drawing
