#include "Mimics/DrawingLib/ObjectModel/NotImplementedException.h"

namespace Drawing {

NotImplementedException::NotImplementedException()
    : Exception(u"Not Implemented")
{}

} // namespace Drawing
