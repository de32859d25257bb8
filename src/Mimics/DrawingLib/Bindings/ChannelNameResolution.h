#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>
#include <string>
#include <unordered_map>

namespace Drawing {

class Binding;

// Channel numbers by tag name; a name may stand for several channels.
using ChannelNameTable = std::unordered_multimap<std::u16string, int32_t>;

enum class ChannelNameResolution : uint8_t {
    Resolved,  // exactly one channel: its number was written to the binding
    Missing,   // no channel has the name
    Ambiguous, // several different channels have the name
};

bool IsNameLookupBinding(const Binding* binding);
// The name a name-lookup binding looks for.
StringBuffer GetLookupName(Binding& binding);
// The one rule every data provider uses for name-lookup bindings. Several
// entries of one name count once when they name the same channel.
ChannelNameResolution ResolveChannelName(Binding& binding, const ChannelNameTable& names);

} // namespace Drawing
