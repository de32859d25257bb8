#pragma once

#include "platform/LogFont.h"

#include <QFont>

namespace platform {

// The Qt font a Windows font description asks for: a negative height is the
// character height and a positive one the cell height, both in pixels of the
// device drawn on; a width narrows or widens the characters to that average
// width. Needs the Qt GUI application. GUI thread.
QFont ToQFont(const LogFont& font);

} // namespace platform
