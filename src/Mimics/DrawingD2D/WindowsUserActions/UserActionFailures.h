#pragma once

#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "platform/Win32Constants.h"

#include <cstdint>

namespace Drawing {
class IDrawingApplication;
class IEditorZentavialApplication;
} // namespace Drawing

namespace Drawing::Windows {

// What the operator actions share for their failures: a failed host call
// becomes a Drawing::Exception whose message the control shows.

// The system's text for an HRESULT.
StringBuffer HResultMessage(HRESULT hr);

// Throws Drawing::Exception with the system's text of a negative hr.
void ThrowIfFailed(HRESULT hr);

// Throws "Could not write <value> to channel <number> (<system text>)." for a
// negative hr.
void ThrowIfWriteFailed(HRESULT hr, double value, uint32_t channelNumber);

// The host of the operator actions; reports and throws when the engine's
// host is another.
IEditorZentavialApplication& ZentavialHostOf(IDrawingApplication* application);

} // namespace Drawing::Windows
