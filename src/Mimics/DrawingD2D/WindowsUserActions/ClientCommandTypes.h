/*
 * Defines the values that the client command actions can take, each enumeration paired with a
 * table of names and a type name. EnumPDTraits joins the three into the traits a property
 * descriptor needs, and EnumValueName uses those traits to turn a value into text. The numbers
 * appear twice, in the enumeration and in its table, and nothing here checks that they agree, so
 * both must be changed together.
 */
#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace Drawing::Windows {

// The enumerations of the client command actions; page files store them by name.

// The client's general commands, as the host numbers them.
enum class ZentavialCommandType : int32_t {
    ExitZentavial = 0,
    ToggleLanguage = 1,
    EnglishLanguage = 2,
    AltLanguage = 3,
    ToggleDateTime = 4,
    LocalDateTime = 5,
    GmtDateTime = 6,
    SetDateTime = 7,
    ToggleServer = 8,
    ConnectToServer1 = 9,
    ConnectToServer2 = 10,
    ConnectToServer3 = 11,
};
// The null name marks the end of the table; its 0 is no value, since 0 already belongs to the
// first entry. A new command goes before it. Being inline, the table is one object across the
// program, so EnumPDTraits built on it is the same type in every source file.
inline constexpr EnumNameValuePair kZentavialCommandTypeNames[] = {
    {u"Exit Zentavial", 0},
    {u"Toggle Language", 1},
    {u"English Language", 2},
    {u"Alt Language", 3},
    {u"Toggle Date Time", 4},
    {u"Local Date Time", 5},
    {u"GMT Date Time", 6},
    {u"Set Date Time", 7},
    {u"Toggle Server", 8},
    {u"Connect To Server 1", 9},
    {u"Connect To Server 2", 10},
    {u"Connect To Server 3", 11},
    {nullptr, 0},
};
inline constexpr char16_t kZentavialCommandTypeTypeName[] = u"ZentavialCommandType";
using ZentavialCommandTypePDTraits
    = EnumPDTraits<ZentavialCommandType, kZentavialCommandTypeNames, kZentavialCommandTypeTypeName>;

enum class DimmingThemes : int32_t { DayTheme = 0, DawnTheme = 1, DuskTheme = 2, NightTheme = 3 };
// These names have no spaces, unlike those of the other tables here. Page files hold the exact
// spelling, so making them uniform would leave stored themes without a match.
inline constexpr EnumNameValuePair kDimmingThemesNames[] = {
    {u"DayTheme", 0}, {u"DawnTheme", 1}, {u"DuskTheme", 2}, {u"NightTheme", 3}, {nullptr, 0},
};
inline constexpr char16_t kDimmingThemesTypeName[] = u"DimmingThemes";
using DimmingThemesPDTraits = EnumPDTraits<DimmingThemes, kDimmingThemesNames, kDimmingThemesTypeName>;

// The server's print kinds.
enum class PrintPageType : int32_t {
    AlarmPage = 0,
    AlarmPageEmergencys = 1,
    AlarmPageAlarms = 2,
    AlarmPageWarnings = 3,
    AlarmPageCautions = 4,
    AlarmsChannelsOfGroup = 5,
    DiagnosticPage = 6,
    InhibitPage = 7,
    ActiveInhibitPage = 8,
    SkipPage = 9,
    GroupPage = 10,
    AlarmsSummaryPage = 11,
    DemandLog = 12,
};
// The spelling "Emergencys" is part of the stored name and has to stay as it is for existing
// pages.
inline constexpr EnumNameValuePair kPrintPageTypeNames[] = {
    {u"Alarm Page", 0},          {u"Alarm Page Emergencys", 1},
    {u"Alarm Page Alarms", 2},   {u"Alarm Page Warnings", 3},
    {u"Alarm Page Cautions", 4}, {u"Alarms Channels of Group", 5},
    {u"Diagnostic Page", 6},     {u"Inhibit Page", 7},
    {u"Active Inhibit Page", 8}, {u"Skip Page", 9},
    {u"Group Page", 10},         {u"Alarms Summary Page", 11},
    {u"Demand Log", 12},         {nullptr, 0},
};
inline constexpr char16_t kPrintPageTypeTypeName[] = u"PrintPageType";
using PrintPageTypePDTraits = EnumPDTraits<PrintPageType, kPrintPageTypeNames, kPrintPageTypeTypeName>;

enum class SkipActions : int32_t { SkipChannel = 0, UnskipChannel = 1 };
inline constexpr EnumNameValuePair kSkipActionNames[] = {
    {u"Skip Channel", 0},
    {u"Unskip Channel", 1},
    {nullptr, 0},
};
// Singular, while the enumeration is called SkipActions: the text is independent of the C++ name,
// and renaming one does not change the other.
inline constexpr char16_t kSkipActionTypeName[] = u"SkipAction";
using SkipActionPDTraits = EnumPDTraits<SkipActions, kSkipActionNames, kSkipActionTypeName>;

// The name of an enumerated value as page authors see it.
template <class Traits, class E>
StringBuffer EnumValueName(E value)
{
    // The caller names the traits and the value's type is deduced:
    // EnumValueName<SkipActionPDTraits>(SkipActions::UnskipChannel) gives "Unskip Channel".
    StringBuffer name;
    Traits::Format(value, name);
    return name;
}

} // namespace Drawing::Windows
