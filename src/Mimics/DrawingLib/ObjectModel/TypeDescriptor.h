#pragma once

#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

namespace Drawing {

class Object;
class PropertyDescriptor;
class PropertyLookup;

// The static description of one engine class. A descriptor with a class name
// enters the process-wide registry when it is constructed, so the page reader
// can create the class by its element name. Construct them as static objects;
// they are immutable afterwards.
class TypeDescriptor {
public:
    // A new default-constructed instance holding its first reference.
    using Factory = Object* (*)();
    // Further descriptors of one instance, computed on demand.
    using DynamicProvider = std::vector<PropertyDescriptor*> (*)(Object* object);
    // Whether the provider gives the instance anything: asked for every
    // attribute a page sets, so it answers without building the list.
    using DynamicPresence = bool (*)(const Object* object);

    TypeDescriptor(const char16_t* className, const char16_t* displayName, const TypeDescriptor* base, Factory factory,
                   PropertyDescriptor* const* descriptors, uint32_t descriptorCount,
                   DynamicProvider dynamicProvider = nullptr, const char16_t* const* aliasNames = nullptr,
                   DynamicPresence dynamicPresence = nullptr);
    template <std::size_t N>
    TypeDescriptor(const char16_t* className, const char16_t* displayName, const TypeDescriptor* base, Factory factory,
                   PropertyDescriptor* const (&descriptors)[N], DynamicProvider dynamicProvider = nullptr,
                   const char16_t* const* aliasNames = nullptr, DynamicPresence dynamicPresence = nullptr)
        : TypeDescriptor(className, displayName, base, factory, descriptors, static_cast<uint32_t>(N), dynamicProvider,
                         aliasNames, dynamicPresence)
    {}
    ~TypeDescriptor();
    TypeDescriptor(const TypeDescriptor&) = delete;
    TypeDescriptor& operator=(const TypeDescriptor&) = delete;

    const char16_t* GetClassName() const noexcept { return _className; }
    const char16_t* GetDisplayName() const noexcept { return _displayName; }
    const TypeDescriptor* GetBase() const noexcept { return _base; }
    Factory GetFactory() const noexcept { return _factory; }
    std::span<PropertyDescriptor* const> GetDescriptors() const noexcept { return {_descriptors, _descriptorCount}; }
    DynamicProvider GetDynamicProvider() const noexcept { return _dynamicProvider; }
    // Null when only the provider's list tells.
    DynamicPresence GetDynamicPresence() const noexcept { return _dynamicPresence; }

    // Null when the type has no factory.
    ObjectRef<Object> CreateInstance() const;
    // The property names of this type and its bases, gathered on first use.
    const PropertyLookup& GetPropertyLookup() const;

    // By class name, then by alias; exact and case-sensitive.
    static const TypeDescriptor* FindTypeDescriptorByName(const char16_t* begin, const char16_t* end);
    // Changes with every registration and removal: a name's answer kept
    // under one value holds while the value stays.
    static uint64_t GetRegistryGeneration() noexcept { return _registryGeneration.load(std::memory_order_relaxed); }
    static bool IsSameOrDerivedFrom(const TypeDescriptor* type, const TypeDescriptor* other);
    // Registered types with a factory that are type itself or derive from it.
    static std::vector<const TypeDescriptor*> GetCreatableDerivedTypes(const TypeDescriptor* type);

private:
    static inline constinit std::atomic<uint64_t> _registryGeneration{0};

    const char16_t* _className;
    const char16_t* _displayName;
    const TypeDescriptor* _base;
    Factory _factory;
    PropertyDescriptor* const* _descriptors;
    uint32_t _descriptorCount;
    DynamicProvider _dynamicProvider;
    const char16_t* const* _aliasNames;
    DynamicPresence _dynamicPresence;
    // Built once, by whichever thread asks first.
    mutable std::once_flag _propertyLookupOnce;
    mutable std::unique_ptr<const PropertyLookup> _propertyLookup;
    // Set once the lookup is built, so that later lookups skip call_once.
    mutable std::atomic<const PropertyLookup*> _builtPropertyLookup{nullptr};
};

// The factory of a default-constructible class.
template <class T>
Object* CreateObject()
{
    return new T();
}

} // namespace Drawing
