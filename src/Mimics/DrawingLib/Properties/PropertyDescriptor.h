#pragma once

namespace Drawing {

class Object;
class ValuePropertyDescriptor;
class ObjectPropertyDescriptor;
class ObjectCollectionPropertyDescriptor;
class ValueCollectionPropertyDescriptor;

// Name, editor data and flags shared by every kind of descriptor.
struct PropertyInfo {
    const char16_t* name = nullptr;
    const char16_t* description = nullptr;
    const char16_t* category = nullptr;
    bool browsable = true;
    bool serializable = true;
};

// One property of a class: how the page reader and writer, the editors and
// the bindings reach it on any object of that class. The names are the page
// file's attribute and element names, compared exactly.
class PropertyDescriptor {
public:
    explicit PropertyDescriptor(const PropertyInfo& info);
    virtual ~PropertyDescriptor();
    PropertyDescriptor(const PropertyDescriptor&) = delete;
    PropertyDescriptor& operator=(const PropertyDescriptor&) = delete;

    virtual ValuePropertyDescriptor* AsValuePropertyDescriptor();
    virtual ObjectPropertyDescriptor* AsObjectPropertyDescriptor();
    virtual ObjectCollectionPropertyDescriptor* AsObjectCollectionPropertyDescriptor();
    virtual ValueCollectionPropertyDescriptor* AsValueCollectionPropertyDescriptor();
    // The same for every object of a class: readers keep it by the class.
    virtual const char16_t* GetDataTypeName() const;
    virtual bool IsBrowsable(Object* object) const;

    const char16_t* GetName() const noexcept { return _name; }
    const char16_t* GetDescription() const noexcept { return _description; }
    const char16_t* GetCategory() const noexcept { return _category; }
    bool GetBrowsableFlag() const noexcept { return _browsable; }
    bool IsSerializable() const noexcept { return _serializable; }

protected:
    // For descriptors that keep their own copy of the name.
    void SetName(const char16_t* name) noexcept { _name = name; }

private:
    const char16_t* _name;
    const char16_t* _description;
    const char16_t* _category;
    bool _browsable;
    bool _serializable;
};

} // namespace Drawing
