#pragma once

#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace RegistrySample {

// Registered as "RegistrySampleObject", also known by the older name
// "LegacyRegistrySample".
class RegistrySampleObject : public Drawing::Object {
public:
    static const Drawing::TypeDescriptor StaticType;
    const Drawing::TypeDescriptor* GetType() const override { return &StaticType; }
};

} // namespace RegistrySample
