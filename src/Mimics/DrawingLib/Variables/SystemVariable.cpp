/*
 * Registers a creatable string variable type that reports System as its value type; storage,
 * parsing, formatting and the choice of setter are inherited from StringVariable.
 */
#include "Mimics/DrawingLib/Variables/SystemVariable.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

const TypeDescriptor SystemVariable::StaticType(u"SystemVariable", nullptr, &StringVariable::StaticType,
                                                &CreateObject<SystemVariable>, nullptr, 0);

SystemVariable::SystemVariable() noexcept
    : StringVariable(VariableValueType::System)
{}

const TypeDescriptor* SystemVariable::GetType() const { return &StaticType; }

} // namespace Drawing
