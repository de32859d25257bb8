/*
 * Finds the channel number for a binding that names its channel, and writes it to the binding's
 * target. The binding is recognised by its registered class name and its name is read through its
 * property descriptor, so this code doesn't depend on the concrete class. Only a single distinct
 * channel leads to a write.
 */
#include "Mimics/DrawingLib/Bindings/ChannelNameResolution.h"

#include "Mimics/DrawingLib/Bindings/Binding.h"
#include "Mimics/DrawingLib/Bindings/BindingValueTransfer.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/ValuePropertyDescriptor.h"
#include "platform/FatalErrorReporter.h"

#include <optional>
#include <string_view>

namespace Drawing {

bool IsNameLookupBinding(const Binding* binding)
{
    // Types may be registered without a class name; the null test must precede the view, which
    // can't be built from null.
    const char16_t* className = binding->GetType()->GetClassName();
    return className != nullptr && std::u16string_view(className) == u"NameLookupBinding";
}

StringBuffer GetLookupName(Binding& binding)
{
    static constexpr std::u16string_view kNameProperty = u"Name";
    PropertyDescriptor* pd
        = binding.FindPropertyDescriptor(kNameProperty.data(), kNameProperty.data() + kNameProperty.size());
    ValuePropertyDescriptor* namePD = pd != nullptr ? pd->AsValuePropertyDescriptor() : nullptr;
    DRAWING_CHECK_OR_RETURN(namePD != nullptr, StringBuffer());
    return GetValueAsString(namePD, &binding);
}

ChannelNameResolution ResolveChannelName(Binding& binding, const ChannelNameTable& names)
{
    // Without a table of names nothing can match.
    if (names.empty())
        return ChannelNameResolution::Missing;
    const StringBuffer name = GetLookupName(binding);
    std::optional<int32_t> channel;
    const auto [first, last] = names.equal_range(std::u16string(name.View()));
    for (auto it = first; it != last; ++it) {
        // Entries 7 and 7 resolve to 7, while 7 and 9 are ambiguous. The write waits until the
        // loop is over, so an ambiguous name leaves the target alone.
        if (channel.has_value() && *channel != it->second)
            return ChannelNameResolution::Ambiguous;
        channel = it->second;
    }
    if (!channel.has_value())
        return ChannelNameResolution::Missing;
    WriteValueToBinding<ChannelNumberPDTraits>(binding, static_cast<uint32_t>(*channel));
    return ChannelNameResolution::Resolved;
}

} // namespace Drawing
