#pragma once

#include "Mimics/DrawingLib/Bindings/BindingValueTransfer.h"
#include "Mimics/DrawingLib/Bindings/IBindingToExportedPD.h"
#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/Properties/DynamicValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/IExportedPD.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace Drawing {

// A property that a frame's inner page exports: it holds the value itself
// and feeds it to the inner page's bindings. Asked on an object other than
// its owner, it works on that object's own exported property of the same
// name (Object::ResolveExportedPD).
template <class T>
class ExportedValuePropertyDescriptorBase : public DynamicValuePropertyDescriptor<T>, public IExportedPD {
public:
    using Value = typename T::ValueType;

    ExportedValuePropertyDescriptorBase(const char16_t* name, Object* owner)
        : DynamicValuePropertyDescriptor<T>(
            PropertyInfo{name, u"Property exported by the mimic placed inside the frame.", u"EXPORTED", true, true})
        , _owner(owner)
        , _value(T::Zero())
    {}
    ~ExportedValuePropertyDescriptorBase() override { DRAWING_ASSERT(_innerBindings.empty()); }

    Object* GetOwner() const noexcept { return _owner; }

    Value GetValue(Object* object) const override { return Resolve(object)->_value; }

    void SetValue(Object* object, const Value& value) override
    {
        ExportedValuePropertyDescriptorBase* target = Resolve(object);
        if (T::Equals(value, target->_value))
            return;
        // The object hears of its own exported property, not of the one asked.
        const PropertyChange change = PropertyChange::ValueChange(target);
        object->RaisePropertyChangingEvent(change);
        target->_value = value;
        // A binding may add or remove inner bindings while it writes.
        const std::vector<IBindingToExportedPD*> bindings = target->_innerBindings;
        for (IBindingToExportedPD* binding : bindings)
            WriteValueToBinding<T>(*binding, target->_value);
        object->RaisePropertyChangedEvent(change);
    }

    const std::vector<IBindingToExportedPD*>& GetInnerBindings() const override { return _innerBindings; }

    bool CanWriteDirectly(PropertyDescriptor* targetPD) const override
    {
        return Drawing::CanWriteDirectly<T>(targetPD);
    }

    bool IsCompatibleConvertParams(Object* convertParams) const override
    {
        return dynamic_cast<ITypedSourceConvertParams<T>*>(convertParams) != nullptr;
    }

    void AddInnerBinding(IBindingToExportedPD* binding) override
    {
        auto existing = std::find(_innerBindings.begin(), _innerBindings.end(), binding);
        DRAWING_ASSERT(existing == _innerBindings.end());
        _innerBindings.push_back(binding);
        binding->SetParentExportedPD(this);
        // The inner page's value becomes the exported value; later bindings follow it.
        if (_innerBindings.size() == 1)
            ReadValueFromBinding<T>(*binding, _value);
        else
            WriteValueToBinding<T>(*binding, _value);
    }

    void RemoveInnerBinding(IBindingToExportedPD* binding) override
    {
        auto existing = std::find(_innerBindings.begin(), _innerBindings.end(), binding);
        DRAWING_CHECK_OR_RETURN(existing != _innerBindings.end());
        binding->ClearParentExportedPD(this);
        _innerBindings.erase(existing);
    }

private:
    ExportedValuePropertyDescriptorBase* Resolve(Object* object) const
    {
        auto* self = const_cast<ExportedValuePropertyDescriptorBase*>(this);
        if (object == _owner)
            return self;
        auto* resolved = dynamic_cast<ExportedValuePropertyDescriptorBase*>(object->ResolveExportedPD(self));
        return resolved != nullptr ? resolved : self;
    }

    Object* _owner;
    std::vector<IBindingToExportedPD*> _innerBindings;
    Value _value;
};

template <class T>
class ExportedValuePropertyDescriptor : public ExportedValuePropertyDescriptorBase<T> {
public:
    using ExportedValuePropertyDescriptorBase<T>::ExportedValuePropertyDescriptorBase;
};

template <class T>
std::unique_ptr<ValuePropertyDescriptor> TypedValuePropertyDescriptor<T>::CreateExportedPD(const char16_t* name,
                                                                                           Object* owner) const
{
    return std::make_unique<ExportedValuePropertyDescriptor<T>>(name, owner);
}

} // namespace Drawing
