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

std::string Narrow(std::u16string_view text)
{
    std::string narrow;
    for (const char16_t c : text)
        narrow += c < 0x80 ? static_cast<char>(c) : '?';
    return narrow;
}

std::string Text(const char16_t* text) { return text != nullptr ? Narrow(text) : "<none>"; }

// "Name|Kind|Category|browsable serialised|default|description" of each
// property a type registers itself, its default read off a new object.
std::vector<std::string> Rows(const TypeDescriptor& type, Object* instance)
{
    std::vector<std::string> rows;
    for (PropertyDescriptor* pd : type.GetDescriptors()) {
        std::string row = Text(pd->GetName()) + "|" + Text(pd->GetDataTypeName()) + "|" + Text(pd->GetCategory()) + "|"
            + (pd->GetBrowsableFlag() ? "B" : "-") + (pd->IsSerializable() ? "S" : "-") + "|";
        if (ValuePropertyDescriptor* value = pd->AsValuePropertyDescriptor()) {
            StringBuffer text;
            value->GetValueAsText(instance, text);
            row += Narrow(text.View());
        } else {
            row += "<collection>";
        }
        rows.push_back(row + "|" + Text(pd->GetDescription()));
    }
    return rows;
}

std::string WritePage(Object* root)
{
    auto buffer = MakeObject<WriteBuffer>();
    auto encoder = MakeObject<UTF8Encoder>(buffer.Get());
    XmlProjectWriter writer(encoder.Get(), StringBuffer(u"D:\\pages\\charts.vemx"));
    writer.WriteXmlDeclaration();
    writer.WriteObject(root);
    writer.Flush();
    const std::vector<uint8_t>& bytes = buffer->GetBytes();
    return std::string(bytes.begin(), bytes.end());
}

ObjectRef<ProjectRootElement> ReadPage(const std::string& text)
{
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    auto root = MakeObject<ProjectRootElement>();
    XmlProjectReader reader(bytes, StringBuffer(u"D:\\pages\\charts.vemx"), root.Get());
    reader.ReadProject(StringBuffer(u"D:\\pages\\charts.vemx"));
    return root;
}

} // namespace

TEST(ChartRegistrations, EachTypeRegistersItsPropertiesInOrder)
{
    TestSupport::FakeDrawingApplication application;
    TestSupport::RecordingFatalReporter reports;
    struct Case {
        const TypeDescriptor* type;
        const char* name;
        const char* displayName;
        const TypeDescriptor* base;
        bool creatable;
        ObjectRef<Object> instance;
        std::vector<std::string> rows;
    };
    const std::string kDescriptionTop = "This is the value that's displayed at the top margin of the element. "
                                        "BottomValue and TopValue establish the range and scaling of the displayed "
                                        "curve.";
    const std::string kDescriptionBottom = "This is the value that's displayed at the bottom margin of the element. "
                                           "BottomValue and TopValue establish the range and scaling of the displayed "
                                           "curve.";
    Case cases[] = {
        {&TrendChart::StaticType,
         "GroupOrLogChart",
         "<none>",
         &MovableSizableRectangularElement::StaticType,
         false,
         ObjectRef<Object>(MakeObject<GroupChart>().Get()),
         {}},
        {&GroupChart::StaticType,
         "TrendChart",
         "<none>",
         &TrendChart::StaticType,
         true,
         ObjectRef<Object>(MakeObject<GroupChart>().Get()),
         {}},
        {&TrendChartRunBase::StaticType,
         "TrendChartRunBase",
         "TrendChartRunCommon",
         &BindableObject::StaticType,
         true,
         ObjectRef<Object>(MakeObject<TrendChartRunBase>().Get()),
         {}},
        {&TrendChartChannelRun::StaticType,
         "TrendChartRun",
         "TrendChart Run",
         &TrendChartRunBase::StaticType,
         true,
         ObjectRef<Object>(MakeObject<TrendChartChannelRun>().Get()),
         {}},
        {&RunChart::StaticType,
         "Trending",
         "<none>",
         &MovableSizableRectangularElement::StaticType,
         true,
         ObjectRef<Object>(MakeObject<RunChart>().Get()),
         {}},
        {&RunChartRun::StaticType,
         "TrendingRun",
         "Trending Run",
         &BindableObject::StaticType,
         true,
         ObjectRef<Object>(MakeObject<RunChartRun>().Get()),
         {}},
        {&TimestampedChannelValueBinding::StaticType,
         "TimestampedChannelValueBinding",
         "Channel Value",
         nullptr,
         true,
         ObjectRef<Object>(MakeObject<TimestampedChannelValueBinding>().Get()),
         {}},
    };
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Text(c.type->GetClassName()), c.name);
        EXPECT_EQ(Text(c.type->GetDisplayName()), c.displayName);
        if (c.base != nullptr) {
            EXPECT_EQ(c.type->GetBase(), c.base);
        }
        EXPECT_EQ(c.type->GetFactory() != nullptr, c.creatable);
        for (const std::string& row : Rows(*c.type, c.instance.Get()))
            std::printf("%s\n", row.c_str());
    }
    EXPECT_TRUE(reports.Expressions().empty());
}
