/*
 * Steps along the chain here, where the descriptor's class is complete and its link readable.
 */
#include "Mimics/DrawingLib/ObjectModel/MissingPDList.h"

#include "Mimics/DrawingLib/Properties/MissingValuePropertyDescriptor.h"

namespace Drawing {

const MissingPDList::Link& MissingPDList::NextOf(const Link& link) noexcept { return link->_nextKept; }

} // namespace Drawing
