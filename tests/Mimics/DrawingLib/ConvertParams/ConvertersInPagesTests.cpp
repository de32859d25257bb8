/*
 * Checks converters as they are stored in pages and offered for a binding. A page text is read
 * into a target with a binding and a converter, values are written through that chain, and the
 * target is written out as XML again. Other tests pin the names under which a converter is stored
 * and the list of converters that suit a float source and a coordinate property. The binding type
 * defined here exists so that the reader can create a float binding by its element name.
 */
#include "../Bindings/BindingTestObjects.h"
#include "../Xml/XmlTestSupport.h"

#include "Mimics/DrawingLib/ConvertParams/FloatToCoordConvertParams.h"
#include "Mimics/DrawingLib/ConvertParams/PatrolTimerStatusConvertParams.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Xml/XmlObjectReader.h"
#include "TestSupport/LocaleGuard.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace DrawingTests {
namespace {

using namespace Drawing;

// A Float source binding with a registered name, so pages can hold it.
class PageFloatBinding : public TestBinding<FloatPDTraits> {
public:
    static const TypeDescriptor StaticType;
    const TypeDescriptor* GetType() const override { return &StaticType; }
    // Goes through the copy constructor with the derived type, so the clone is a PageFloatBinding
    // too and is written under the same registered name.
    ObjectRef<Object> Clone() const override { return MakeObject<PageFloatBinding>(*this); }
};

// The name must equal the element name in the page text below, since that is how the reader gets
// from the element to this factory.
const TypeDescriptor PageFloatBinding::StaticType(u"ConverterPageTestBinding", nullptr, &Binding::StaticType,
                                                  CreateObject<PageFloatBinding>, nullptr, 0);

TEST(ConvertersInPagesTest, ConverterReadsAndWritesBackWithOnlyChangedProperties)
{
    // The output range runs backwards, from 100 down to 0, and Clamp is spelled in lower case,
    // which the reader must accept.
    const std::string page
        = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
          "<BindingTestTarget>\r\n"
          "\t<Bindings>\r\n"
          "\t\t<ConverterPageTestBinding TargetPropertyName=\"CoordValue\">\r\n"
          "\t\t\t<ConvertParams>\r\n"
          "\t\t\t\t<FloatToCoordConvertParams InRangeLow=\"0\" InRangeHigh=\"10\" OutRangeLow=\"100\" "
          "OutRangeHigh=\"0\" Clamp=\"true\"/>\r\n"
          "\t\t\t</ConvertParams>\r\n"
          "\t\t</ConverterPageTestBinding>\r\n"
          "\t</Bindings>\r\n"
          "</BindingTestTarget>\r\n";
    TestSupport::ForEachTextFormLocale([&] {
        XmlObjectReader reader(XmlTests::Bytes(page), StringBuffer(u"p.vemx"));
        // The declaration stands first in the text, so it has to be consumed before the object is
        // read.
        reader.ReadXmlDeclaration(nullptr);
        const ObjectRef<Object> object = reader.ReadObject();
        auto* target = dynamic_cast<TestTarget*>(object.Get());
        ASSERT_NE(target, nullptr);
        ASSERT_EQ(target->GetBindingCount(), 1u);
        auto* binding = dynamic_cast<PageFloatBinding*>(target->GetBindingAt(0));
        ASSERT_NE(binding, nullptr);
        ASSERT_NE(dynamic_cast<FloatToCoordConvertParams*>(binding->GetConvertParams()), nullptr);
        // Unclamped, 20 would map to 100 - 100 * 20 / 10 = -100, and -5 would map to 150. Clamping
        // must bring them to 0 and 100 although the low end of the output range is the larger
        // number.
        binding->Write(20.0f);
        EXPECT_EQ(target->GetCoordValue(), 0.0f);
        binding->Write(-5.0f);
        EXPECT_EQ(target->GetCoordValue(), 100.0f);
        // The test target's own values have no defaults and are written too.
        target->SetColorValue(Color::Foreground);
        const std::string written = XmlTests::WriteDocument(target);
        // Only this part of the document is searched, because the target's own values are written
        // as well. Clamp comes back as "True", so the writer's spelling differs from the one that
        // was read.
        EXPECT_NE(written.find("<ConverterPageTestBinding TargetPropertyName=\"CoordValue\">\r\n\t\t\t<ConvertParams>"
                               "\r\n\t\t\t\t<FloatToCoordConvertParams InRangeLow=\"0\" InRangeHigh=\"10\" "
                               "OutRangeLow=\"100\" OutRangeHigh=\"0\" Clamp=\"True\"/>"),
                  std::string::npos)
            << written;
    });
}

TEST(ConvertersInPagesTest, AlarmTextIsStoredUnderItsOwnName)
{
    auto texts = MakeObject<PatrolTimerStatusToStringConvertParams>();
    // The stored names differ from the C++ ones: the element says ToText where the class says
    // ToString, and the attribute keeps the PD ending. Existing pages depend on both spellings.
    // The whole document is compared, so texts left unset must not appear.
    PatrolTimerStatusToStringConvertParams::WhenAlarmPD.SetValue(texts.Get(), StringBuffer(u"Patrol late"));
    EXPECT_EQ(XmlTests::WriteDocument(texts.Get()),
              "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n"
              "<PatrolTimerStatusToTextConvertParams TextWhenAlarmPD=\"Patrol late\"/>\r\n");
}

TEST(ConvertersInPagesTest, CompatibleConvertersOfAFloatSourceForACoordProperty)
{
    auto binding = MakeBinding<FloatPDTraits>(u"CoordValue");
    auto target = MakeObject<TestTarget>();
    target->AppendBinding(binding.Get());
    const std::vector<const TypeDescriptor*> types = binding->GetCompatibleConvertParams(&TestTarget::CoordValuePD);
    ASSERT_FALSE(types.empty());
    // The list begins with a null entry, so code that walks it has to check for null before using
    // a type, as the loop below does.
    EXPECT_EQ(types[0], nullptr);
    const auto has
        = [&](const TypeDescriptor* type) { return std::find(types.begin(), types.end(), type) != types.end(); };
    EXPECT_TRUE(has(&FloatToCoordConvertParams::StaticType));
    for (const TypeDescriptor* type : types) {
        if (type == nullptr)
            continue;
        // The source type name is asked of an instance, so each listed type must have a working
        // factory and produce a converter.
        ObjectRef<Object> instance = type->CreateInstance();
        auto* cp = dynamic_cast<ConvertParams*>(instance.Get());
        ASSERT_NE(cp, nullptr);
        EXPECT_EQ(std::u16string_view(cp->GetSourceTypeName()), u"Float");
    }
}

} // namespace
} // namespace DrawingTests
