#pragma once

// Whether the machine's own processor architecture is 64-bit (x64 or
// Itanium), whatever this program was built for.
bool IsNative64BitSystem();
