/*
 * Gives every format error one fixed text; GetLine() carries the line.
 */
#include "Mimics/DrawingLib/Xml/LineNumberError.h"

namespace Drawing {

const char* LineNumberError::what() const noexcept { return "XML format error"; }

} // namespace Drawing
