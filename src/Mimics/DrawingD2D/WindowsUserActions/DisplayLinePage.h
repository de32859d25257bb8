#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing::Windows {

// The pages a button can ask the main window for; stored in page files by
// name.
enum class DisplayLinePage : int32_t {
    AlarmPage = 0,
    GroupOverviewPage = 1,
    GroupPage = 2,
    MimicOverviewPage = 3,
    ChannelPage = 4,
    DiagnosticPage = 5,
    SkipPage = 6,
    InhibitPage = 7,
    ActiveInhibitPage = 8,
    UnavailablePage = 9,
};

inline constexpr EnumNameValuePair kDisplayLinePageNames[] = {
    {u"AlarmPage", 0},         {u"GroupOverviewPage", 1}, {u"GroupPage", 2}, {u"MimicOverviewPage", 3},
    {u"ChannelPage", 4},       {u"DiagnosticPage", 5},    {u"SkipPage", 6},  {u"InhibitPage", 7},
    {u"ActiveInhibitPage", 8}, {u"UnavailablePage", 9},   {nullptr, 0},
};
inline constexpr char16_t kDisplayLinePageTypeName[] = u"ShowPage";
using DisplayLinePagePDTraits = EnumPDTraits<DisplayLinePage, kDisplayLinePageNames, kDisplayLinePageTypeName>;

// The main window's number of a built-in list page (-6 to -14); 0 for the
// alarm page, which has a call of its own, and for values without a page.
constexpr int32_t BuiltInPageNumber(DisplayLinePage page) noexcept
{
    const auto value = static_cast<int32_t>(page);
    return value >= 1 && value <= 9 ? -5 - value : 0;
}

} // namespace Drawing::Windows
