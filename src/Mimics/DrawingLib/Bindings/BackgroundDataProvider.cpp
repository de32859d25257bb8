/*
 * Holds the registered bindings and connects each to its data by kind: channel bindings go to the
 * collector, formula bindings are activated, and name-lookup bindings are resolved against the
 * channel name table. Unregistering undoes that step. The provider is reference counted and
 * deletes itself on the last Release, by which time its users must have unregistered their
 * bindings.
 */
#include "Mimics/DrawingLib/Bindings/BackgroundDataProvider.h"

#include "Mimics/DrawingLib/Bindings/Binding.h"
#include "Mimics/DrawingLib/Bindings/ChannelNameResolution.h"
#include "Mimics/DrawingLib/Bindings/IBindingToExportedPD.h"
#include "Mimics/DrawingLib/Bindings/IBindingToIoServerChannel.h"
#include "Mimics/DrawingLib/Bindings/IChannelCollector.h"
#include "Mimics/DrawingLib/Bindings/IFormulaBinding.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <utility>

namespace Drawing {

ObjectRef<BackgroundDataProvider> BackgroundDataProvider::Create(IChannelCollector* channelCollector)
{
    // The constructor starts the count at 1 and Adopt takes over that reference, so no AddRef
    // belongs here.
    return ObjectRef<BackgroundDataProvider>::Adopt(new BackgroundDataProvider(channelCollector));
}

BackgroundDataProvider::BackgroundDataProvider(IChannelCollector* channelCollector)
    : _refCount(1)
    , _channelCollector(channelCollector)
{}

BackgroundDataProvider::~BackgroundDataProvider() { DRAWING_ASSERT(_registeredBindings.empty()); }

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
    // A second registration is refused before it can reach the collector or activate a formula
    // twice.
    DRAWING_CHECK_OR_RETURN(_registeredBindings.count(binding) == 0);
    if (binding == nullptr)
        return;
    _registeredBindings.insert(binding);
    // The first matching kind wins. UnregisterBinding tests channel, formula and name lookup in
    // the same order, which keeps the two symmetrical for a binding that implements several
    // interfaces.
    if (auto* channelBinding = dynamic_cast<IBindingToIoServerChannel*>(binding)) {
        if (_channelCollector != nullptr)
            _channelCollector->RegisterBinding(binding, channelBinding);
    } else if (auto* formulaBinding = dynamic_cast<IFormulaBinding*>(binding)) {
        formulaBinding->Activate();
    } else if (dynamic_cast<IBindingToExportedPD*>(binding) != nullptr) {
        // Fed by its frame's exported property.
    } else if (IsNameLookupBinding(binding)) {
        // A name that cannot be resolved does not undo the registration. The binding is also noted
        // in _unresolved, with true when the name was ambiguous and false for other failures.
        const ChannelNameResolution resolution = ResolveChannelName(*binding, _channelNames);
        if (resolution != ChannelNameResolution::Resolved)
            _unresolved.emplace_back(binding, resolution == ChannelNameResolution::Ambiguous);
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
        // Not finding an entry is normal: a binding whose name was resolved on registration was
        // not added to this list.
        auto unresolved = std::find_if(_unresolved.begin(), _unresolved.end(),
                                       [binding](const auto& entry) { return entry.first == binding; });
        if (unresolved != _unresolved.end())
            _unresolved.erase(unresolved);
    }
    _registeredBindings.erase(binding);
}

// RegisterBinding consults the table at registration, so it should be set first; this call looks
// no names up again.
void BackgroundDataProvider::SetChannelNameTable(ChannelNameTable names) { _channelNames = std::move(names); }

bool BackgroundDataProvider::AnyBindingRegistered() const
{
    return !_registeredBindings.empty() || !_unresolved.empty();
}

} // namespace Drawing
