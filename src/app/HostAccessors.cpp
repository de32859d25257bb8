/*
 * Defines the defaulted constructor and virtual destructor out of line.
 */
#include "app/HostAccessors.h"

HostAccessors::HostAccessors() = default;
HostAccessors::~HostAccessors() = default;
