#pragma once

// Every kind of property descriptor, the value traits and the typed write
// and read-back of bindings, for code that declares or walks properties.

#include "Mimics/DrawingLib/Bindings/BindingValueTransfer.h"
#include "Mimics/DrawingLib/Properties/DynamicValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/ExportedValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/MissingValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/ObjectCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/PathPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/TypedObjectPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/TypedValueCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/TypedValuePropertyDescriptor.h"

namespace Drawing {

using BoolPropertyDescriptor = TypedValuePropertyDescriptor<BoolPDTraits>;
using UInt32PropertyDescriptor = TypedValuePropertyDescriptor<UInt32PDTraits>;
using Int32PropertyDescriptor = TypedValuePropertyDescriptor<Int32PDTraits>;
using FloatPropertyDescriptor = TypedValuePropertyDescriptor<FloatPDTraits>;
using CoordPropertyDescriptor = TypedValuePropertyDescriptor<CoordPDTraits>;
using DoublePropertyDescriptor = TypedValuePropertyDescriptor<DoublePDTraits>;
using StringPropertyDescriptor = TypedValuePropertyDescriptor<StringPDTraits>;

} // namespace Drawing
