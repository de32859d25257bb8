#pragma once

#include "Mimics/DrawingLib/Object.h"
#include "Mimics/DrawingLib/TypeDescriptor.h"

namespace RegistrySample {

// Registered as "RegistrySampleObject", also known by the older name
// "LegacyRegistrySample".
class RegistrySampleObject : public Drawing::Object {
public:
    static const Drawing::TypeDescriptor StaticType;
    const Drawing::TypeDescriptor* GetType() const override { return &StaticType; }
};

} // namespace RegistrySample
