#include "Mimics/DrawingLib/Bindings/BackgroundDataProvider.h"

#include "Mimics/DrawingLib/Bindings/Binding.h"
#include "Mimics/DrawingLib/Bindings/BindingValueTransfer.h"
#include "Mimics/DrawingLib/Bindings/IBindingToExportedPD.h"
#include "Mimics/DrawingLib/Bindings/IBindingToIoServerChannel.h"
#include "Mimics/DrawingLib/Bindings/IChannelCollector.h"
#include "Mimics/DrawingLib/Bindings/IFormulaBinding.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/ValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <utility>

namespace Drawing {

namespace {

bool IsNameLookupBinding(const Binding* binding)
{
    const char16_t* className = binding->GetType()->GetClassName();
    return className != nullptr && std::u16string_view(className) == u"NameLookupBinding";
}

} // namespace

ObjectRef<BackgroundDataProvider> BackgroundDataProvider::Create(IChannelCollector* channelCollector)
{
    return ObjectRef<BackgroundDataProvider>::Adopt(new BackgroundDataProvider(channelCollector));
}

BackgroundDataProvider::BackgroundDataProvider(IChannelCollector* channelCollector)
    : _refCount(1)
    , _channelCollector(channelCollector)
{
}

BackgroundDataProvider::~BackgroundDataProvider()
{
    DRAWING_ASSERT(_registeredBindings.empty());
}

void BackgroundDataProvider::AddRef()
{
    DRAWING_ASSERT(_refCount > 0);
    ++_refCount;
}

void BackgroundDataProvider::Release()
{
    DRAWING_ASSERT(_refCount > 0);
    if (--_refCount == 0)
        delete this;
}

void BackgroundDataProvider::RegisterBinding(Binding* binding)
{
    DRAWING_CHECK_OR_RETURN(_registeredBindings.count(binding) == 0);
    if (binding == nullptr)
        return;
    _registeredBindings.insert(binding);
    if (auto* channelBinding = dynamic_cast<IBindingToIoServerChannel*>(binding)) {
        if (_channelCollector != nullptr)
            _channelCollector->RegisterBinding(binding, channelBinding);
    } else if (auto* formulaBinding = dynamic_cast<IFormulaBinding*>(binding)) {
        formulaBinding->Activate();
    } else if (dynamic_cast<IBindingToExportedPD*>(binding) != nullptr) {
        // Fed by its frame's exported property.
    } else if (IsNameLookupBinding(binding)) {
        bool ambiguous = false;
        if (!ResolveName(binding, ambiguous))
            _unresolved.emplace_back(binding, ambiguous);
    } else {
        DRAWING_ASSERT_TEXT("false");
    }
}

void BackgroundDataProvider::UnregisterBinding(Binding* binding)
{
    auto it = _registeredBindings.find(binding);
    DRAWING_CHECK_OR_RETURN(it != _registeredBindings.end());
    if (auto* channelBinding = dynamic_cast<IBindingToIoServerChannel*>(binding)) {
        if (_channelCollector != nullptr)
            _channelCollector->UnregisterBinding(binding, channelBinding);
    } else if (auto* formulaBinding = dynamic_cast<IFormulaBinding*>(binding)) {
        formulaBinding->Deactivate();
    } else if (IsNameLookupBinding(binding)) {
        auto unresolved = std::find_if(_unresolved.begin(), _unresolved.end(),
                                       [binding](const auto& entry) { return entry.first == binding; });
        if (unresolved != _unresolved.end())
            _unresolved.erase(unresolved);
    }
    _registeredBindings.erase(binding);
}

void BackgroundDataProvider::SetChannelNameTable(ChannelNameTable names)
{
    _channelNames = std::move(names);
}

bool BackgroundDataProvider::ResolveName(Binding* binding, bool& ambiguous) const
{
    ambiguous = false;
    // Without a table of names nothing can match.
    if (_channelNames.empty())
        return false;
    static constexpr std::u16string_view kNameProperty = u"Name";
    PropertyDescriptor* pd = binding->FindPropertyDescriptor(kNameProperty.data(),
                                                             kNameProperty.data() + kNameProperty.size());
    ValuePropertyDescriptor* namePD = pd != nullptr ? pd->AsValuePropertyDescriptor() : nullptr;
    DRAWING_CHECK_OR_RETURN(namePD != nullptr, false);
    const StringBuffer name = GetValueAsString(namePD, binding);
    // Several entries of one name count once when they name the same channel.
    std::optional<int32_t> channel;
    const auto [first, last] = _channelNames.equal_range(std::u16string(name.View()));
    for (auto it = first; it != last; ++it) {
        if (channel.has_value() && *channel != it->second) {
            ambiguous = true;
            return false;
        }
        channel = it->second;
    }
    if (!channel.has_value())
        return false;
    WriteValueToBinding<ChannelNumberPDTraits>(*binding, static_cast<uint32_t>(*channel));
    return true;
}

bool BackgroundDataProvider::AnyBindingRegistered() const
{
    return !_registeredBindings.empty() || !_unresolved.empty();
}

} // namespace Drawing
