#pragma once

#include "Mimics/DrawingLib/Text/TextRange.h"
#include "Mimics/DrawingLib/Xml/XmlValue.h"

namespace Drawing {

// One attribute of a start tag; the name points into the file's text.
struct XmlAttribute {
    TextRange name;
    XmlValue value;
};

} // namespace Drawing
