/*
 * Gives the root of an inner page its own runtime type below RootElement's, with no factory
 * function and no properties added.
 */
#include "Mimics/DrawingLib/Elements/FrameRootElement.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

const TypeDescriptor FrameRootElement::StaticType(u"FrameRootElement", nullptr, &RootElement::StaticType, nullptr,
                                                  nullptr, 0);

const TypeDescriptor* FrameRootElement::GetType() const { return &StaticType; }

} // namespace Drawing
