#pragma once

#include "Mimics/DrawingLib/Variables/TypedVariable.h"

namespace Drawing {

class TypeDescriptor;

// A text the host keeps for the whole installation, without the length
// limit of page variables.
class SystemVariable : public StringVariable {
public:
    static const TypeDescriptor StaticType; // "SystemVariable"

    SystemVariable() noexcept;

    const TypeDescriptor* GetType() const override;
};

} // namespace Drawing
