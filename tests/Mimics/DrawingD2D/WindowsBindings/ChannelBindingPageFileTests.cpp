/*
 * Sends bindings through the XML writer and reader in memory and checks that their type and
 * settings survive. Write turns an object into UTF-8 bytes and Read builds a new object from such
 * bytes, so the round trip needs no file on disk. A second test reads hand-written XML that uses
 * an older element name and expects the present class.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelBindingTestSupport.h"

#include "Mimics/DrawingLib/Text/UTF8Encoder.h"
#include "Mimics/DrawingLib/Text/WriteBuffer.h"
#include "Mimics/DrawingLib/Xml/XmlObjectReader.h"
#include "Mimics/DrawingLib/Xml/XmlObjectWriter.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace WindowsBindingsTests {
namespace {

using namespace Drawing;

std::vector<uint8_t> Write(Object* object)
{
    auto buffer = MakeObject<WriteBuffer>();
    auto encoder = MakeObject<UTF8Encoder>(buffer.Get());
    XmlObjectWriter writer(encoder.Get());
    writer.WriteXmlDeclaration();
    writer.WriteObject(object);
    // Flushed before the bytes are taken, so that nothing the writer may still hold is missing
    // from them.
    writer.Flush();
    return buffer->GetBytes();
}

ObjectRef<Object> Read(const std::vector<uint8_t>& bytes)
{
    XmlObjectReader reader(bytes, StringBuffer());
    reader.ReadXmlDeclaration(nullptr);
    return reader.ReadObject();
}

TEST(ChannelBindingPageFileTest, BindingsOfEachFamilyComeBackWithTheirSettings)
{
    const struct {
        const char16_t* type;
        // Property names with their values as page-file texts. With an empty list only the type
        // and the target property name are checked.
        std::vector<std::pair<std::u16string, std::u16string>> settings;
    } cases[] = {
        {u"ChannelSensFailBinding", {{u"ChannelNumber", u"2105"}, {u"InvertCondition", u"True"}}},
        {u"ChannelLockBinding", {{u"ChannelNumber", u"17"}, {u"AllowLocalWorkstationLock", u"True"}}},
        {u"ChannelGeoBinding",
         {{u"ChannelNumber", u"3001"}, {u"InputType", u"Longitude (DMS)"}, {u"DecimalPlaces", u"1"}}},
        {u"ChannelAlarmNotAckBinding", {{u"ChannelNumber", u"9"}, {u"InvertCondition", u"True"}}},
        {u"ChannelValueBinding", {{u"ChannelNumber", u"4"}}},
        {u"AlarmCountBinding", {{u"AlarmGroup", u"12"}, {u"AlarmAcknowledgedFilter", u"UnAcknowledgedAlarms"}}},
        {u"AllowanceCheckBinding", {{u"AllowWhat", u"Mouse Menu Allowed"}}},
        {u"PatrolTimerStatusBinding", {}},
        {u"PatrolTimerValueBinding", {{u"TimerValueType", u"MaxValue"}}},
        {u"TOPButtonDescriptionBinding", {{u"TOPButtonNumber", u"14"}}},
        {u"TOPButtonStatusBinding", {{u"TOPButtonNumber", u"3"}, {u"ButtonType", u"New Alarm Status"}}},
        {u"ScreenResolutionBinding", {{u"ReturnType", u"Aspect Ratio"}}},
        {u"MiscellaneousStringBinding", {{u"StringType", u"ZVDateTime"}, {u"ItemIndex", u"4"}}},
        {u"NameLookupBinding", {{u"Name", u"TT2105"}}},
        {u"ZentavialApplicationNumberBinding", {}},
        {u"ZentavialStringBinding", {{u"StringType", u"ActiveLanguage"}}},
        {u"ChannelOffsetBinding", {{u"BaseChannel", u"1200"}, {u"ChannelOffset", u"5"}}},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Narrow(test.type));
        auto target = MakeObject<BindingTarget>();
        ObjectRef<Binding> binding = BindByName(*target, test.type, u"Text");
        // A fatal assertion leaves the whole test, so the cases after a failing one do not run.
        ASSERT_TRUE(binding);
        for (const auto& [name, text] : test.settings)
            SetText(binding.Get(), name, text);
        const std::vector<uint8_t> bytes = Write(binding.Get());
        const std::string document(bytes.begin(), bytes.end());
        EXPECT_NE(document.find("<" + Narrow(test.type)), std::string::npos) << document;

        ObjectRef<Object> copy = Read(bytes);
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->GetType(), binding->GetType());
        // The expected text is read back from the original binding, not taken from the table, so a
        // text that the setter puts into another form still compares equal.
        for (const auto& [name, text] : test.settings)
            EXPECT_EQ(Narrow(GetText(copy.Get(), name)), Narrow(GetText(binding.Get(), name))) << Narrow(name);
        // The target property is given to BindByName and is not among the settings, so it needs
        // its own check.
        EXPECT_EQ(Narrow(GetText(copy.Get(), u"TargetPropertyName")), "Text");
    }
}

TEST(ChannelBindingPageFileTest, OldNamesOfTheLimitBindingsStillRead)
{
    const std::string document = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
                                 "<ChannelLowerLimitBinding ChannelNumber=\"12\" TargetPropertyName=\"Float\"/>";
    ObjectRef<Object> binding = Read(std::vector<uint8_t>(document.begin(), document.end()));
    ASSERT_TRUE(binding);
    // The element says ChannelLowerLimitBinding, but the object reports ChannelFirstLimitBinding:
    // the old name selects the present class and does not live on as a type of its own.
    EXPECT_EQ(Narrow(binding->GetType()->GetClassName()), "ChannelFirstLimitBinding");
    EXPECT_EQ(Narrow(GetText(binding.Get(), u"ChannelNumber")), "12");
}

} // namespace
} // namespace WindowsBindingsTests
