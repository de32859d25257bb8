#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/ObjectModel/PropertyLookup.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <string_view>
#include <unordered_map>

namespace Drawing {

namespace {

using Registry = std::unordered_map<StringBuffer, const TypeDescriptor*, StringBufferViewHash, StringBufferViewEqual>;

// Created by the first registration, whichever translation unit's static
// initialiser runs first; destroyed after the last static descriptor.
Registry& GetRegistry()
{
    static Registry registry;
    return registry;
}

// A page names the same few types again and again: each thread remembers its
// recent hits, so that most lookups compare one name instead of hashing it.
// name views the registry's own key, which stays put while the entry lives.
struct RecentType {
    uint64_t generation = ~uint64_t(0);
    std::u16string_view name;
    const TypeDescriptor* type = nullptr;
};
constexpr std::size_t kRecentTypeSlots = 16;
thread_local constinit std::array<RecentType, kRecentTypeSlots> recentTypes{};

std::size_t RecentTypeSlot(std::u16string_view name) noexcept
{
    if (name.empty())
        return 0;
    return (name.size() * 7 + name.front() + name[name.size() / 2] * 3) & (kRecentTypeSlots - 1);
}

bool NameEquals(const char16_t* name, std::u16string_view range)
{
    return name != nullptr && std::u16string_view(name) == range;
}

} // namespace

TypeDescriptor::TypeDescriptor(const char16_t* className, const char16_t* displayName, const TypeDescriptor* base,
                               Factory factory, PropertyDescriptor* const* descriptors, uint32_t descriptorCount,
                               DynamicProvider dynamicProvider, const char16_t* const* aliasNames,
                               DynamicPresence dynamicPresence)
    : _className(className)
    , _displayName(displayName)
    , _base(base)
    , _factory(factory)
    , _descriptors(descriptors)
    , _descriptorCount(descriptorCount)
    , _dynamicProvider(dynamicProvider)
    , _aliasNames(aliasNames)
    , _dynamicPresence(dynamicPresence)
{
    if (_className == nullptr)
        return;
    // A name registered twice keeps its first type.
    GetRegistry().emplace(StringBuffer(_className), this);
    _registryGeneration.fetch_add(1, std::memory_order_relaxed);
}

TypeDescriptor::~TypeDescriptor()
{
    // Whatever its name: a later type may be built at this address, and
    // answers kept by address must not hold for it.
    _registryGeneration.fetch_add(1, std::memory_order_relaxed);
    if (_className == nullptr)
        return;
    // Only our own entry: a rejected duplicate must not take the first one along.
    Registry& registry = GetRegistry();
    auto it = registry.find(StringBuffer(_className));
    if (it != registry.end() && it->second == this)
        registry.erase(it);
}

const PropertyLookup& TypeDescriptor::GetPropertyLookup() const
{
    if (const PropertyLookup* built = _builtPropertyLookup.load(std::memory_order_acquire))
        return *built;
    std::call_once(_propertyLookupOnce, [this] {
        _propertyLookup = std::make_unique<const PropertyLookup>(this);
        _builtPropertyLookup.store(_propertyLookup.get(), std::memory_order_release);
    });
    return *_propertyLookup;
}

ObjectRef<Object> TypeDescriptor::CreateInstance() const
{
    if (_factory == nullptr)
        return nullptr;
    return ObjectRef<Object>::Adopt(_factory());
}

const TypeDescriptor* TypeDescriptor::FindTypeDescriptorByName(const char16_t* begin, const char16_t* end)
{
    const Registry& registry = GetRegistry();
    const std::u16string_view name(begin, static_cast<std::size_t>(end - begin));
    const uint64_t generation = _registryGeneration.load(std::memory_order_relaxed);
    RecentType& recent = recentTypes[RecentTypeSlot(name)];
    if (recent.generation == generation && recent.name.size() == name.size()
        && std::memcmp(recent.name.data(), name.data(), name.size() * sizeof(char16_t)) == 0)
        return recent.type;
    auto it = registry.find(name);
    if (it != registry.end()) {
        recent = {generation, it->first.View(), it->second};
        return it->second;
    }
    for (const auto& entry : registry) {
        const char16_t* const* aliases = entry.second->_aliasNames;
        if (aliases == nullptr)
            continue;
        for (; *aliases != nullptr; ++aliases) {
            if (NameEquals(*aliases, name))
                return entry.second;
        }
    }
    return nullptr;
}

bool TypeDescriptor::IsSameOrDerivedFrom(const TypeDescriptor* type, const TypeDescriptor* other)
{
    for (; type != nullptr; type = type->_base) {
        if (type == other)
            return true;
    }
    return false;
}

std::vector<const TypeDescriptor*> TypeDescriptor::GetCreatableDerivedTypes(const TypeDescriptor* type)
{
    std::vector<const TypeDescriptor*> result;
    for (const auto& entry : GetRegistry()) {
        if (entry.second->_factory != nullptr && IsSameOrDerivedFrom(entry.second, type))
            result.push_back(entry.second);
    }
    return result;
}

} // namespace Drawing
