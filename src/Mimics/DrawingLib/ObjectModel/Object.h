#pragma once

#include "Mimics/DrawingLib/ObjectModel/IRefCounted.h"
#include "Mimics/DrawingLib/ObjectModel/InvalidationMode.h"
#include "Mimics/DrawingLib/ObjectModel/MissingPDList.h"
#include "Mimics/DrawingLib/ObjectModel/PropertyChange.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace Drawing {

class Object;
class TypeDescriptor;
class PropertyDescriptor;
class ValuePropertyDescriptor;
class MissingValuePropertyDescriptor;

// Event types of the descriptor and property notifications (see EventBus.h).
struct PDInsertingEvent {
    using Handler = void (*)(void* context, Object* sender, PropertyDescriptor* pd);
};
struct PDInsertedEvent {
    using Handler = void (*)(void* context, Object* sender, PropertyDescriptor* pd);
};
struct PDRemovingEvent {
    using Handler = void (*)(void* context, Object* sender, PropertyDescriptor* pd);
};
struct PDRemovedEvent {
    using Handler = void (*)(void* context, Object* sender, PropertyDescriptor* pd);
};
struct PropertyChangingEvent {
    using Handler = void (*)(void* context, Object* sender, const PropertyChange& change);
};
struct PropertyChangedEvent {
    using Handler = void (*)(void* context, Object* sender, const PropertyChange& change);
};

// The (name, value) attributes of an object's element, as the page reader
// read them.
using AttributeList = std::vector<std::pair<StringBuffer, StringBuffer>>;

// Base of every page-engine object: intrusive count, type, property lookup,
// kept unknown attributes and the change notifications. GUI thread only.
// Objects live on the heap and die through Release; hold them with ObjectRef.
// The event handlers registered on an object go when it dies.
class Object : public IRefCounted {
public:
    static const TypeDescriptor StaticType;

    Object() noexcept;
    // A copy is a new object with its own first reference.
    Object(const Object& other) noexcept;
    Object& operator=(const Object&) = delete;

    // Final and inline: holders of any object class count without a call.
    void AddRef() final
    {
        if (_refCount <= 0) [[unlikely]]
            ReportCountNotPositive();
        ++_refCount;
    }
    void Release() final
    {
        if (_refCount <= 0) [[unlikely]]
            ReportCountNotPositive();
        if (--_refCount == 0)
            delete this;
    }
    virtual ~Object();

    virtual const TypeDescriptor* GetType() const;
    virtual StringBuffer GetDisplayName() const;

    // An override does nothing more for a kept unknown attribute: one added
    // to an object without handlers raises neither (see AddMissingPD).
    virtual void RaisePDInsertingEvent(PropertyDescriptor* pd);
    virtual void RaisePDInsertedEvent(PropertyDescriptor* pd);
    virtual void RaisePDRemovingEvent(PropertyDescriptor* pd);
    virtual void RaisePDRemovedEvent(PropertyDescriptor* pd);
    virtual void RaisePropertyChangingEvent(const PropertyChange& change);
    virtual void RaisePropertyChangedEvent(const PropertyChange& change);

    // The one change-notifying setter of a property of this object: an
    // equal value raises nothing; otherwise the value is stored between
    // OnPropertyChanging and OnPropertyChanged. Answers whether it changed.
    template <class T>
    bool SetNotified(T& member, const T& value, PropertyDescriptor* pd, InvalidationMode mode)
    {
        if (member == value)
            return false;
        if (_readingQuietly) {
            member = value;
            return true;
        }
        OnPropertyChanging(pd, mode);
        member = value;
        OnPropertyChanged(pd, mode);
        return true;
    }

    // Exact, case-sensitive match of the whole name; own type first, then the
    // bases, then the kept unknown attributes.
    virtual PropertyDescriptor* FindPropertyDescriptor(const char16_t* nameBegin, const char16_t* nameEnd);
    virtual bool IsIgnoredChildElement(const char16_t* nameBegin, const char16_t* nameEnd) const;
    // Called with the element's attributes before they are applied, only
    // for a type answering true below.
    virtual void OnAttributesRead(AttributeList& attributes);
    // Whether the page reader gathers the attributes into a list for
    // OnAttributesRead; otherwise it applies them as it reads them, without
    // copying their texts. A type overriding OnAttributesRead answers true.
    virtual bool TakesAttributeList() const;
    // The page reader applies the attributes of an object it has just
    // created before anything can hold, show or listen to it. A type whose
    // notifications then only redraw and raise events may answer true: its
    // values are stored without them while the reader has it quiet. Such a
    // type answers false to TakesAttributeList.
    virtual bool ReadsQuietly() const;
    bool IsReadingQuietly() const noexcept { return _readingQuietly; }
    void SetReadingQuietly(bool quiet) noexcept { _readingQuietly = quiet; }

    // Root type's descriptors first, the kept unknown attributes last: the
    // order in which a page is written.
    std::vector<PropertyDescriptor*> GetPropertyDescriptors();
    // The same into result, whose room is reused.
    void GetPropertyDescriptors(std::vector<PropertyDescriptor*>& result);
    // Whether any unknown attribute is kept on the object.
    bool HasMissingPDs() const;
    // The kept unknown attributes in the order they were added; null when
    // there are none. Valid until one is added or removed.
    const MissingPDList* GetMissingPDs() const;
    void AddMissingPD(std::unique_ptr<MissingValuePropertyDescriptor> pd);
    std::unique_ptr<MissingValuePropertyDescriptor> RemoveMissingPD(MissingValuePropertyDescriptor* pd);
    // A frame answers its own exported descriptor of pd's name.
    virtual ValuePropertyDescriptor* ResolveExportedPD(ValuePropertyDescriptor* pd);

    // Objects start zero-filled, as the classes' constructors expect. Inline,
    // so that a class's own size is known where it is created and the clearing
    // needs no call.
    static void* operator new(std::size_t size)
    {
        void* memory = ::operator new(size);
        std::memset(memory, 0, size);
        return memory;
    }
    static void operator delete(void* memory) noexcept { ::operator delete(memory); }

protected:
    // SetNotified's halves: they raise the notifications; elements also
    // redraw as mode asks.
    virtual void OnPropertyChanging(PropertyDescriptor* pd, InvalidationMode mode);
    virtual void OnPropertyChanged(PropertyDescriptor* pd, InvalidationMode mode);

private:
    [[gnu::cold]] static void ReportCountNotPositive();

    int32_t _refCount;
    bool _readingQuietly = false;
    // The kept unknown attributes: most objects have none. Held by the
    // object itself, so that a page of thousands reads, writes and dies
    // without a shared table's look-ups.
    MissingPDList _missingPDs;
};

} // namespace Drawing
