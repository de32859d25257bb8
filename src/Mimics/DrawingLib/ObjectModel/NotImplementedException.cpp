/*
 * Hands the base class either a fixed default message or the thrower's own text.
 */
#include "Mimics/DrawingLib/ObjectModel/NotImplementedException.h"

namespace Drawing {

NotImplementedException::NotImplementedException()
    : Exception(u"Not Implemented")
{}

NotImplementedException::NotImplementedException(const char16_t* message)
    : Exception(message)
{}

} // namespace Drawing
