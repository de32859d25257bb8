#pragma once

// Every kind of property descriptor, the value traits and the typed write
// and read-back of bindings, for code that declares or walks properties.

#include "Mimics/DrawingLib/BindingValueTransfer.h"
#include "Mimics/DrawingLib/DynamicValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/ExportedValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/MissingValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/ObjectCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/PDTraits.h"
#include "Mimics/DrawingLib/PathPropertyDescriptor.h"
#include "Mimics/DrawingLib/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/TypedObjectPropertyDescriptor.h"
#include "Mimics/DrawingLib/TypedValueCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/TypedValuePropertyDescriptor.h"

namespace Drawing {

using BoolPropertyDescriptor = TypedValuePropertyDescriptor<BoolPDTraits>;
using UInt32PropertyDescriptor = TypedValuePropertyDescriptor<UInt32PDTraits>;
using Int32PropertyDescriptor = TypedValuePropertyDescriptor<Int32PDTraits>;
using FloatPropertyDescriptor = TypedValuePropertyDescriptor<FloatPDTraits>;
using CoordPropertyDescriptor = TypedValuePropertyDescriptor<CoordPDTraits>;
using DoublePropertyDescriptor = TypedValuePropertyDescriptor<DoublePDTraits>;
using StringPropertyDescriptor = TypedValuePropertyDescriptor<StringPDTraits>;

} // namespace Drawing
