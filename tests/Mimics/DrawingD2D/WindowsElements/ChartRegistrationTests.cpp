/*
 * Pins how the chart types describe themselves to the property system and how pages holding them
 * are stored as XML. The first test flattens each type's descriptor and its property descriptors
 * into text rows and compares them with a literal table, so a renamed, reordered or re-defaulted
 * property shows up as a text difference. The others go through a writer and a reader over
 * in-memory bytes: one saves a built page, loads it and saves it again, the other loads
 * hand-written XML with an attribute name no longer in the table. Each test sets up the fake
 * application before it creates an element.
 */
#include "Mimics/DrawingD2D/WindowsBindings/TimestampedChannelValueBinding.h"
#include "Mimics/DrawingD2D/WindowsElements/GroupChart.h"
#include "Mimics/DrawingD2D/WindowsElements/RunChart.h"
#include "Mimics/DrawingD2D/WindowsElements/RunChartRun.h"
#include "Mimics/DrawingD2D/WindowsElements/TrendChartRun.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Properties/ValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/UTF8Encoder.h"
#include "Mimics/DrawingLib/Text/WriteBuffer.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"
#include "Mimics/DrawingLib/Xml/XmlProjectWriter.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace Drawing;
using namespace Drawing::Windows;

namespace {

// Turns UTF-16 text into plain ASCII for comparison and messages. Each code unit from 0x80 up
// becomes one '?', so a surrogate pair gives two. A '?' in an expected row can therefore stand for
// either a real question mark or some other character; the rows cannot tell the two apart.
std::string RegistrationNarrow(std::u16string_view text)
{
    std::string narrow;
    for (const char16_t c : text)
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

std::string RegistrationText(const char16_t* text) { return text != nullptr ? RegistrationNarrow(text) : "<none>"; }

// "Name|Kind|Category|browsable serialised|default|description" of each
// property a type registers itself, its default read off a new object.
std::vector<std::string> RegistrationRows(const TypeDescriptor& type, Object* instance)
{
    std::vector<std::string> rows;
    // Rows follow the order in which the descriptor list hands the properties out, so the order is
    // part of what gets compared. Inherited properties are not repeated: GroupChart's expected
    // rows hold just its own two, and those of its base are checked in the entry for TrendChart.
    for (PropertyDescriptor* pd : type.GetDescriptors()) {
        // A null result marks a property that holds no single value, such as RunChart's Runs. Such
        // a property gets the fixed word "collection" as its kind and has no default to read.
        ValuePropertyDescriptor* value = pd->AsValuePropertyDescriptor();
        // The flags make a two-letter field, with '-' for one that is off: "BS" is browsable and
        // serialised, "-S" (TAGName) is saved but not browsable, and "--" (a run's Value) is
        // neither. The bars are not escaped, as the row is only compared whole and never split
        // again.
        std::string row = RegistrationText(pd->GetName()) + "|"
            + (value != nullptr ? RegistrationText(pd->GetDataTypeName()) : "collection") + "|"
            + RegistrationText(pd->GetCategory()) + "|" + (pd->GetBrowsableFlag() ? "B" : "-")
            + (pd->IsSerializable() ? "S" : "-") + "|";
        // The default is not taken from the descriptor but read from the instance, so it is
        // whatever the object's construction left there. The instance must be of the described
        // type or of one derived from it.
        if (value != nullptr) {
            StringBuffer text;
            value->GetValueAsText(instance, text);
            row += RegistrationNarrow(text.View());
        } else {
            row += "<collection>";
        }
        rows.push_back(row + "|" + RegistrationText(pd->GetDescription()));
    }
    return rows;
}

// Saves an object tree to a string. The writer puts its text through the UTF-8 encoder, which
// fills the buffer, so the result holds the exact bytes of the page and two results can be
// compared with ==.
std::string WriteChartPage(Object* root)
{
    auto buffer = MakeObject<WriteBuffer>();
    auto encoder = MakeObject<UTF8Encoder>(buffer.Get());
    XmlProjectWriter writer(encoder.Get(), StringBuffer(u"D:\\pages\\charts.vemx"));
    writer.WriteXmlDeclaration();
    writer.WriteObject(root);
    // Flushing has to come before the bytes are taken, or text still held back on the way to the
    // buffer could be missing from the end of the page.
    writer.Flush();
    const std::vector<uint8_t>& bytes = buffer->GetBytes();
    // Copies the bytes out, because the reference points into the buffer object, which this
    // function lets go of on return.
    return std::string(bytes.begin(), bytes.end());
}

// Loads a page from memory into a fresh root element, which the caller then owns. Nothing here
// reports whether the reading worked, so callers check the number of children before they index
// them.
ObjectRef<ProjectRootElement> ReadChartPage(const std::string& text)
{
    // A named local declared before the reader, so the bytes outlive it whether or not the reader
    // keeps its own copy.
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    auto root = MakeObject<ProjectRootElement>();
    XmlProjectReader reader(bytes, StringBuffer(u"D:\\pages\\charts.vemx"), root.Get());
    reader.ReadProject(StringBuffer(u"D:\\pages\\charts.vemx"));
    return root;
}

} // namespace

// Compares name, display name, base, factory and property rows of each listed type with literal
// text. A deliberate change to a registration needs the same change in the table, since the saved
// pages use these names.
TEST(ChartRegistrations, EachTypeRegistersItsPropertiesInOrder)
{
    // Declared first, so it exists before the table creates its objects and is destroyed after
    // they are gone.
    TestSupport::FakeDrawingApplication application;
    TestSupport::RecordingFatalReporter reports;
    struct Case {
        const TypeDescriptor* type;
        const char* name;
        const char* displayName;
        // Compared by address with the descriptor's base. Null means the base is not checked for
        // this entry; it does not say that the type has none.
        const TypeDescriptor* base;
        // Whether the descriptor has a factory, which is what lets an object be created from the
        // type's registered name.
        bool creatable;
        // Holds a reference for as long as the table lives, so the raw pointer passed on in the
        // loop stays valid.
        ObjectRef<Object> instance;
        std::vector<std::string> rows;
    };
    const std::string kDescriptionTop = "This is the value that's displayed at the top margin of the element. "
                                        "BottomValue and TopValue establish the range and scaling of the displayed "
                                        "curve.";
    const std::string kDescriptionBottom = "This is the value that's displayed at the bottom margin of the element. "
                                           "BottomValue and TopValue establish the range and scaling of the displayed "
                                           "curve.";
    // The registered names differ from the C++ ones in places: the class TrendChart registers as
    // "GroupOrLogChart", and "TrendChart" is the name of GroupChart. As TrendChart has no factory,
    // its entry reads the defaults off a GroupChart, which derives from it. Long rows are split
    // into adjacent literals that the compiler joins, so only a comma starts a new row; a
    // forgotten one would merge two properties into a single row.
    Case cases[] = {
        {&TrendChart::StaticType,
         "GroupOrLogChart",
         "<none>",
         &MovableSizableRectangularElement::StaticType,
         false,
         ObjectRef<Object>(MakeObject<GroupChart>().Get()),
         {"UseStartEnd|Bool|COMMON|BS|False|If true data to display from Start Date Time to End Date Time if false "
          "Last DurationShown seconds are displayed untill last data collected. This only can be used with File Trend "
          "Display",
          "ShowMemoryTrending|Bool|COMMON|BS|True|Specifies what data to display true: from the Group Memory Trending "
          "or false: from the Group Log file(s).",
          "StartTime|UInt32|COMMON|BS|0|Start Time to be displayed Only used for FileTrending. The user can change "
          "this by zooming with the mouse wheel.",
          "StartDate|UInt32|COMMON|BS|0|Start Date to be displayed Only used for FileTrending. The user can change "
          "this by zooming with the mouse wheel.",
          "EndTime|UInt32|COMMON|BS|0|End Time to be displayed Only used for FileTrending. The user can change this by "
          "zooming with the mouse wheel.",
          "EndDate|UInt32|COMMON|BS|0|End Date to be displayed Only used for FileTrending. The user can change this by "
          "zooming with the mouse wheel.",
          "BorderColor|Color|COMMON|BS|ColorTrendBorderLine|<none>",
          "VerticalLineColor|Color|COLOR|BS|ColorVerticalTrendLines|If the Vertical Line color needs to be changed "
          "Edit the 'ColorVerticalTrendLines', the color is also used to display the time on bottom of the vertical "
          "Line, this is common for all trend charts",
          "TrendBackGroundColor|Color|COLOR|BS|ColorTrendBackGround|If the Background color needs to be changed Edit "
          "the 'ColorTrendBackGround' this is common for all trend charts",
          "ShowLegend|Bool|COMMON|BS|True|<none>",
          "LegendFontSize|Coord|COMMON|BS|12|<none>",
          "ShowDate|Bool|COMMON|BS|False|If true the date will be displayed at bottom side of Vertical Lines, if false "
          "this space is used to display trend info",
          "ShowTime|Bool|COMMON|BS|True|If true the time will be displayed at bottom side of Vertical Lines, if false "
          "this space is used to display trend info",
          "ScrollBarSize|Coord|COMMON|BS|16|Height of the horizontal scroll bar. Set to zero to hide it.",
          "SmoothScrolling|Bool|COMMON|BS|False|Set True for faster updates (half pixel motion instead of at least a "
          "whole pixel) at the expense of higher CPU usage.",
          "TopOverrideValue|Float|COMMON|BS|----|This value overrides each run value that's displayed at the top "
          "margin of the element. BottomValue and TopValue establish the range and scaling of the displayed curve. Use "
          "NaN or 4 dashes to disable it.",
          "BottomOverrideValue|Float|COMMON|BS|----|This value overrides each run value that's are displayed at the "
          "bottom margin of the element. BottomValue and TopValue establish the range and scaling of the displayed "
          "curve. Use NaN or 4 dashes to disable it.",
          "ScrollBarFillColor|Color|COLOR|BS|InactivePanelFace|<none>",
          "ScrollButtonFillColor|Color|COLOR|BS|ButtonFill|<none>",
          "ScrollArrowFillColor|Color|COLOR|BS|Foreground|<none>"}},
        {&GroupChart::StaticType,
         "TrendChart",
         "<none>",
         &TrendChart::StaticType,
         true,
         ObjectRef<Object>(MakeObject<GroupChart>().Get()),
         {"DurationShown|UInt32|COMMON|BS|1000|The number of seconds to show by default on the horizontal axis Only "
          "Used for MemoryTrending!. The user can change this by zooming with the mouse wheel.",
          "GroupNumber|UInt32|COMMON|BS|0|Group Number to show in the List 1 - 255"}},
        {&TrendChartRunBase::StaticType,
         "TrendChartRunBase",
         "TrendChartRunCommon",
         &BindableObject::StaticType,
         true,
         ObjectRef<Object>(MakeObject<TrendChartRunBase>().Get()),
         {"Title|TranslatableString|<none>|BS|(title)|The title of the run. This will be used in a legend area.",
          "LineColor|Color|<none>|BS|Foreground|<none>", "LineWidth|Coord|<none>|BS|1|<none>",
          "FillColor|Color|<none>|BS|Transparent|<none>", "FillPattern|FillPattern|<none>|BS|Solid|<none>",
          "FillPatternColor|Color|<none>|BS|Foreground|<none>",
          "TopValue|Float|<none>|BS|100|This is the value that's displayed at the top margin of the element. "
          "BottomValue and TopValue establish the range and scaling of the displayed curve.",
          "BottomValue|Float|<none>|BS|-100|This is the value that's displayed at the bottom margin of the element. "
          "BottomValue and TopValue establish the range and scaling of the displayed curve.",
          "ShowYAxisInterval|Bool|<none>|BS|False|When this is true, the interval on Y Axis is shown.",
          "AutoScale|Bool|<none>|BS|False|When this is true and BindToRange is false, The top/bottom value will be "
          "changed to cover all points."}},
        {&TrendChartChannelRun::StaticType,
         "TrendChartRun",
         "TrendChart Run",
         &TrendChartRunBase::StaticType,
         true,
         ObjectRef<Object>(MakeObject<TrendChartChannelRun>().Get()),
         {"TAGName|TranslatableString|<none>|-S||<none>", "ChannelNumber|ChannelNumber|<none>|BS|0|<none>"}},
        {&RunChart::StaticType,
         "Trending",
         "<none>",
         &MovableSizableRectangularElement::StaticType,
         true,
         ObjectRef<Object>(MakeObject<RunChart>().Get()),
         {"DurationShown|UInt32|COMMON|BS|30|The number of seconds to show by default on the horizontal axis. The user "
          "can change this by zooming with the mouse wheel.",
          "DurationStored|UInt32|COMMON|BS|300|Specifies how long the application keeps samples in memory. Samples "
          "older than this number of seconds are discarded.",
          "BorderColor|Color|COLOR|BS|Grid|<none>", "FillColor|Color|COLOR|BS|Background|<none>",
          "ShowLegend|Bool|COMMON|BS|True|<none>", "LegendFontSize|Coord|COMMON|BS|12|<none>",
          "ShowTime|Bool|COMMON|BS|True|<none>",
          "ScrollBarSize|Coord|COMMON|BS|16|Height of the horizontal scroll bar. Set to zero to hide it.",
          "SmoothScrolling|Bool|COMMON|BS|False|Set True for faster updates (half pixel motion instead of at least a "
          "whole pixel) at the expense of higher CPU usage.",
          "Runs|collection|COMMON|BS|<collection>|<none>", "ScrollBarFillColor|Color|COLOR|BS|InactivePanelFace|<none>",
          "ScrollButtonFillColor|Color|COLOR|BS|ButtonFill|<none>",
          "ScrollArrowFillColor|Color|COLOR|BS|Foreground|<none>"}},
        {&RunChartRun::StaticType,
         "TrendingRun",
         "Trending Run",
         &BindableObject::StaticType,
         true,
         ObjectRef<Object>(MakeObject<RunChartRun>().Get()),
         {"RunShown|Bool|<none>|BS|True|Setting this property to False will hide the line in the chart and the legend. "
          "This can be used to dynamically hide and unhide certain lines.The data will still be processed in the "
          "background, even if the line is not shown.",
          "Title|TranslatableString|<none>|BS|(title)|The title of the run. This will be used in a legend area.",
          "TAGName|TranslatableString|<none>|-S||<none>", "LineColor|Color|<none>|BS|Foreground|<none>",
          "LineWidth|Coord|<none>|BS|3|<none>", "FillColor|Color|<none>|BS|Transparent|<none>",
          "FillPattern|FillPattern|<none>|BS|Solid|<none>", "FillPatternColor|Color|<none>|BS|Foreground|<none>",
          "Value|TimestampedFloat|<none>|--|0|The current value, which you normally bind to a data source such as a "
          "channel value.",
          "BottomValue|Float|<none>|BS|-100|This is the value that's displayed at the bottom margin of the element. "
          "BottomValue and TopValue establish the range and scaling of the displayed curve.",
          "TopValue|Float|<none>|BS|100|This is the value that's displayed at the top margin of the element. "
          "BottomValue and TopValue establish the range and scaling of the displayed curve.",
          "ChannelNumber|ChannelNumber|<none>|BS|0|<none>",
          "SamplingInterval|UInt32|<none>|-S|250|The interval between successive samples, in milliseconds.",
          "PredictNextValue|Bool|<none>|BS|False|When True, the present-time value (drawn rightmost) is predicted from "
          "the most recent samples. When False, the present-time value is considered equal to the last sample.",
          "AnglePlot|Bool|<none>|BS|False|This can be used when plotting an angle that fluctuates around 360? / 0? and "
          "wraps around from a 'big' to a 'small' value, or visa versa. Normally this will cause lines across the "
          "whole chart from top to bottom. This feature makes use of two other properties and use the user defaults "
          "(Black Text) and the binding (Green Text) of ?TopValue? and ?BottomValue?. For example, the user default of "
          "?BottomValue? is set to 0 and the current binding value is -10 and the user default ?Top Value? is 360 and "
          "the current binding is 10. This feature will do the following: The to be plotted value will be checked if "
          "it can be plotted inside the range of the chart (between -10 and 10). If it can?t be plotted it will be "
          "added or subtracted with 360. For example, 355 is the to be plotted value. This cannot be plotted in the "
          "-10 and 10 range, so 355 will be subtracted with 360, and this value can be plotted in this range. ",
          "ShowYAxisInterval|Bool|<none>|BS|False|When this is true, the interval on Y Axis is shown.",
          "AutoScale|Bool|<none>|BS|False|When this is true and BindToRange is false, The top/bottom value will be "
          "changed to cover all points."}},
        {&TimestampedChannelValueBinding::StaticType,
         "TimestampedChannelValueBinding",
         "Channel Value",
         nullptr,
         true,
         ObjectRef<Object>(MakeObject<TimestampedChannelValueBinding>().Get()),
         {"ChannelNumber|ChannelNumber|<none>|BS|0|<none>"}},
    };
    for (Case& c : cases) {
        // Adds the type's registered name to each failure below, since the same checks run for all
        // entries.
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RegistrationText(c.type->GetClassName()), c.name);
        EXPECT_EQ(RegistrationText(c.type->GetDisplayName()), c.displayName);
        if (c.base != nullptr) {
            EXPECT_EQ(c.type->GetBase(), c.base);
        }
        EXPECT_EQ(c.type->GetFactory() != nullptr, c.creatable);
        // Comparing whole vectors covers the count, the order and the text at once, so an added
        // property fails here even if the others are unchanged.
        EXPECT_EQ(RegistrationRows(*c.type, c.instance.Get()), c.rows);
    }
    // Turns each report made while the objects were created and read into a test failure of its
    // own, with its text.
    for (const std::u16string& expression : reports.Expressions())
        ADD_FAILURE() << RegistrationNarrow(expression);
}

// Builds a page with three charts, saves it, loads it and saves it again. Equal texts show that
// nothing the first save wrote was lost or altered by loading.
TEST(ChartRegistrations, APageHoldingTheChartsRoundTripsByteForByte)
{
    TestSupport::FakeDrawingApplication application;
    TestSupport::RecordingFatalReporter reports;
    const auto root = MakeObject<ProjectRootElement>();
    const auto memory = MakeObject<GroupChart>();
    // The values set on this chart differ from the registered defaults, such as 600 against 1000
    // for DurationShown and 12 against 16 for ScrollBarSize. A value the reader dropped would fall
    // back to its default and change the second text.
    memory->SetBounds({10.0f, 400.0f, 620.0f, 390.0f}, false);
    memory->SetGroupNumber(3);
    memory->SetDurationShown(600);
    memory->SetTopOverrideValue(50.0f);
    memory->SetScrollBarSize(12.0f);
    root->AppendChild(memory.Get());
    const auto files = MakeObject<GroupChart>();
    // The second chart takes the other branch of the settings: log files instead of memory, with a
    // fixed start and end. Both flags are the reverse of their defaults.
    files->SetShowMemoryTrending(false);
    files->SetUseStartEnd(true);
    // A date is packed into one number: the year from bit 9 up, the month in the four bits from
    // bit 5, the day in the low five. Here that is 2026 * 512 + 1 * 32 + 14 = 1037358.
    files->SetStartDate((2026u << 9) | (1u << 5) | 14u);
    // Times are counted in seconds, so 6 * 3600 gives 21600, and the end below is 64800.
    files->SetStartTime(6 * 3600);
    files->SetEndDate((2026u << 9) | (1u << 5) | 14u);
    files->SetEndTime(18 * 3600);
    files->SetShowDate(true);
    files->SetBorderColor(Color::ColorTrendLine03);
    root->AppendChild(files.Get());
    const auto trending = MakeObject<RunChart>();
    const auto run = MakeObject<RunChartRun>();
    run->SetChannelNumber(1001);
    run->SetTitle(StringBuffer(u"Inlet"));
    // Puts the run into the chart's Runs collection, so the page also has to carry a nested object
    // and not just attributes of the charts.
    trending->InsertRun(0, run.Get());
    root->AppendChild(trending.Get());

    const std::string written = WriteChartPage(root.Get());
    // The element takes the registered class name, not the C++ one. The trailing space keeps
    // longer names such as TrendChartRun from matching.
    EXPECT_NE(written.find("<TrendChart "), std::string::npos);
    // Comparing the two texts cannot notice a property that neither save writes, so the presence
    // of one is checked directly here, and two loaded values are checked further down.
    EXPECT_NE(written.find("StartDate=\""), std::string::npos);
    const ObjectRef<ProjectRootElement> read = ReadChartPage(written);
    EXPECT_EQ(WriteChartPage(read.Get()), written);
    // Stops the test on a wrong count, as the next line indexes the children. They keep the order
    // of appending, so index 1 is the chart with the fixed start and end.
    ASSERT_EQ(read->GetChildren().size(), 3u);
    auto* readFiles = dynamic_cast<GroupChart*>(read->GetChildren()[1].Get());
    ASSERT_NE(readFiles, nullptr);
    EXPECT_EQ(readFiles->GetStartTime(), 6u * 3600u);
    EXPECT_EQ(readFiles->GetEndDate(), (2026u << 9) | (1u << 5) | 14u);
    EXPECT_TRUE(reports.Expressions().empty());
}

// Loads a page whose TrendChart carries BorderLineColor, a name that is not among the registered
// properties, and expects its value in BorderColor.
TEST(ChartRegistrations, AnOlderPagesBorderLineColorSetsTheBorderColor)
{
    TestSupport::FakeDrawingApplication application;
    const std::string page = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n"
                             "<ProjectRootElement><Children><TrendChart BorderLineColor=\"ColorTrendLine05\" "
                             "GroupNumber=\"2\"/></Children></ProjectRootElement>\n";
    const ObjectRef<ProjectRootElement> read = ReadChartPage(page);
    ASSERT_EQ(read->GetChildren().size(), 1u);
    // The cast also shows that the element name TrendChart creates a GroupChart, the type
    // registered under that name.
    auto* chart = dynamic_cast<GroupChart*>(read->GetChildren()[0].Get());
    ASSERT_NE(chart, nullptr);
    // The registered default is ColorTrendBorderLine, so this colour can only have come from the
    // attribute.
    EXPECT_EQ(chart->GetBorderColor(), Color::ColorTrendLine05);
    // GroupNumber stands after the old attribute and defaults to 0, so reading 2 shows that the
    // old name did not stop the rest of the element from loading.
    EXPECT_EQ(chart->GetGroupNumber(), 2u);
}
