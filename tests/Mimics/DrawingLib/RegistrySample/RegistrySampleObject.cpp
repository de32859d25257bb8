/*
 * Defines the descriptor of a sample object type, tying its name to the base type, a creation
 * function and a list of older names that ends in a null pointer.
 */
#include "RegistrySampleObject.h"

namespace RegistrySample {

namespace {
const char16_t* const kAliases[] = {u"LegacyRegistrySample", nullptr};
}

const Drawing::TypeDescriptor RegistrySampleObject::StaticType(u"RegistrySampleObject", u"Registry sample",
                                                               &Drawing::Object::StaticType,
                                                               &Drawing::CreateObject<RegistrySampleObject>, nullptr, 0,
                                                               nullptr, kAliases);

} // namespace RegistrySample
