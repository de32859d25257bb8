/*
 * Holds the static data of the three patrol-timer converters, for colours, texts and booleans.
 * Each has four property descriptors, one per state, that give a stored name, a default and the
 * accessors to one slot of the converter's value array. The descriptors are then gathered into a
 * list that goes into the converter's type descriptor, next to the function that creates an
 * instance. The converters' constructor takes its starting values from these defaults, so a
 * default changed here changes what a new converter shows.
 */
#include "Mimics/DrawingLib/ConvertParams/PatrolTimerStatusConvertParams.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

using ColorCPs = PatrolTimerStatusToColorConvertParams;
using TextCPs = PatrolTimerStatusToStringConvertParams;
using BoolCPs = PatrolTimerStatusToBoolConvertParams;

// The accessor index is the state's enum number, because Convert picks its slot by that number.
// With Set<1> here, editing the Off colour would overwrite the Running one.
template <>
StaticValuePropertyDescriptor<ColorPDTraits>
    ColorCPs::WhenOffPD({.name = u"ColorWhenOff"}, Color::Gray,
                        MemberAccessors<ColorPDTraits, &ColorCPs::Get<0>, &ColorCPs::Set<0>>());
template <>
StaticValuePropertyDescriptor<ColorPDTraits>
    ColorCPs::WhenRunningPD({.name = u"ColorWhenRunning"}, Color::NoAlarmGreen,
                            MemberAccessors<ColorPDTraits, &ColorCPs::Get<1>, &ColorCPs::Set<1>>());
template <>
StaticValuePropertyDescriptor<ColorPDTraits>
    ColorCPs::WhenWarningPD({.name = u"ColorWhenWarning"}, Color::Yellow,
                            MemberAccessors<ColorPDTraits, &ColorCPs::Get<2>, &ColorCPs::Set<2>>());
template <>
StaticValuePropertyDescriptor<ColorPDTraits>
    ColorCPs::WhenAlarmPD({.name = u"ColorWhenAlarm"}, Color::AlarmRed,
                          MemberAccessors<ColorPDTraits, &ColorCPs::Get<3>, &ColorCPs::Set<3>>());

// The default texts equal the enum's names. Reading back compares with the current texts, so two
// states given the same text cannot be told apart.
template <>
StaticValuePropertyDescriptor<TranslatableStringPDTraits>
    TextCPs::WhenOffPD({.name = u"TextWhenOff"}, StringBuffer(u"Off"),
                       MemberAccessors<TranslatableStringPDTraits, &TextCPs::Get<0>, &TextCPs::Set<0>>());
template <>
StaticValuePropertyDescriptor<TranslatableStringPDTraits>
    TextCPs::WhenRunningPD({.name = u"TextWhenRunning"}, StringBuffer(u"Running"),
                           MemberAccessors<TranslatableStringPDTraits, &TextCPs::Get<1>, &TextCPs::Set<1>>());
template <>
StaticValuePropertyDescriptor<TranslatableStringPDTraits>
    TextCPs::WhenWarningPD({.name = u"TextWhenWarning"}, StringBuffer(u"Warning"),
                           MemberAccessors<TranslatableStringPDTraits, &TextCPs::Get<2>, &TextCPs::Set<2>>());
// Page files store the alarm text under this name.
template <>
StaticValuePropertyDescriptor<TranslatableStringPDTraits>
    TextCPs::WhenAlarmPD({.name = u"TextWhenAlarmPD"}, StringBuffer(u"Alarm"),
                         MemberAccessors<TranslatableStringPDTraits, &TextCPs::Get<3>, &TextCPs::Set<3>>());

// Off alone defaults to false. As ConvertBack takes the first equal slot, true reads back as
// Running under these defaults, even when Warning or Alarm produced it.
template <>
StaticValuePropertyDescriptor<BoolPDTraits>
    BoolCPs::WhenOffPD({.name = u"StatusWhenOff"}, false,
                       MemberAccessors<BoolPDTraits, &BoolCPs::Get<0>, &BoolCPs::Set<0>>());
template <>
StaticValuePropertyDescriptor<BoolPDTraits>
    BoolCPs::WhenRunningPD({.name = u"StatusWhenRunning"}, true,
                           MemberAccessors<BoolPDTraits, &BoolCPs::Get<1>, &BoolCPs::Set<1>>());
template <>
StaticValuePropertyDescriptor<BoolPDTraits>
    BoolCPs::WhenWarningPD({.name = u"StatusWhenWarning"}, true,
                           MemberAccessors<BoolPDTraits, &BoolCPs::Get<2>, &BoolCPs::Set<2>>());
template <>
StaticValuePropertyDescriptor<BoolPDTraits>
    BoolCPs::WhenAlarmPD({.name = u"StatusWhenAlarm"}, true,
                         MemberAccessors<BoolPDTraits, &BoolCPs::Get<3>, &BoolCPs::Set<3>>());

namespace {
// Same order as the states. A descriptor gets into the type's property list by standing here.
PropertyDescriptor* const kColorPDs[]
    = {&ColorCPs::WhenOffPD, &ColorCPs::WhenRunningPD, &ColorCPs::WhenWarningPD, &ColorCPs::WhenAlarmPD};
PropertyDescriptor* const kTextPDs[]
    = {&TextCPs::WhenOffPD, &TextCPs::WhenRunningPD, &TextCPs::WhenWarningPD, &TextCPs::WhenAlarmPD};
PropertyDescriptor* const kBoolPDs[]
    = {&BoolCPs::WhenOffPD, &BoolCPs::WhenRunningPD, &BoolCPs::WhenWarningPD, &BoolCPs::WhenAlarmPD};
} // namespace

template <>
const TypeDescriptor ColorCPs::StaticType(u"PatrolTimerStatusToColorConvertParams", u"Patrol Timer Status colors",
                                          &ConvertParams::StaticType, CreateObject<ColorCPs>, kColorPDs);
// The registered name says Text where the C++ alias says String, so a search for one does not find
// the other.
template <>
const TypeDescriptor TextCPs::StaticType(u"PatrolTimerStatusToTextConvertParams", u"Patrol Timer Status Texts",
                                         &ConvertParams::StaticType, CreateObject<TextCPs>, kTextPDs);
template <>
const TypeDescriptor BoolCPs::StaticType(u"PatrolTimerStatusToBoolConvertParams", u"Patrol Timer Status",
                                         &ConvertParams::StaticType, CreateObject<BoolCPs>, kBoolPDs);

} // namespace Drawing
