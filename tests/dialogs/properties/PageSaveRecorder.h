#pragma once

#include "connection/ServerRecords.h"
#include "dialogs/properties/AccessSheetFakes.h"

#include <cstdint>

// What a property page wrote, in order.
using PageSaveRecorder = AccessSheetFakes::ProfileWriter;

// Every protected action requires level 5: users of level 5 or below may edit.
inline RequiredLevelTable PageLevels()
{
    RequiredLevelTable levels{};
    for (int32_t& level : levels.levels)
        level = 5;
    return levels;
}
inline constexpr int32_t kEditingLevel = 5;
inline constexpr int32_t kTooFewRightsLevel = 6;
