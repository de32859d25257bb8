#pragma once

// The positions' layout lives with the other record layouts, where the page
// lists read it too.
#include "connection/PageCycleEntry.h"
