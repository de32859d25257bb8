/*
 * Feeds hand-written page markup holding older binding forms through XmlProjectReader and checks
 * the bindings that come out, both in memory and after writing them back. A test passes only its
 * binding elements to Read, which wraps them in a page and loads that into a new LegacyTarget.
 * Which property a binding targets matters, since the property's kind can decide which binding
 * class is expected. Read also makes sure a type named FrameBinding can be found before the reader
 * starts.
 */
#include "../Bindings/BindingTestObjects.h"
#include "XmlTestSupport.h"

#include "Mimics/DrawingLib/Bindings/SelectFirstConditionBinding.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"
#include "TestSupport/FakeDrawingApplication.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace Drawing;

namespace DrawingTests {
namespace {

// The registered type of name, or a test stand-in registered on first use
// while the program has none of that name.
const TypeDescriptor* TypeOrStandIn(const char16_t* name, TypeDescriptor::Factory factory,
                                    std::optional<TypeDescriptor>& standIn)
{
    const std::u16string_view view(name);
    // The lookup comes first, so a type the program already has under this name wins and standIn
    // stays empty.
    if (const TypeDescriptor* type = TypeDescriptor::FindTypeDescriptorByName(view.data(), view.data() + view.size()))
        return type;
    // The descriptor is built inside the caller's optional and the returned pointer points into
    // it, so the optional must stay alive and unchanged for as long as the type is in use.
    standIn.emplace(name, nullptr, &Binding::StaticType, factory, nullptr, 0);
    return &*standIn;
}

class StandInFrameBinding : public TestBinding<FloatPDTraits> {
public:
    static const TypeDescriptor* Type();
    static Object* Create() { return new StandInFrameBinding(); }
    const TypeDescriptor* GetType() const override { return Type(); }
    ObjectRef<Object> Clone() const override { return MakeObject<StandInFrameBinding>(*this); }
};

const TypeDescriptor* StandInFrameBinding::Type()
{
    // Static because type may point into it. It is declared before type, whose initializer fills
    // it; both are set up once, so later calls return the same pointer.
    static std::optional<TypeDescriptor> standIn;
    static const TypeDescriptor* type = TypeOrStandIn(u"FrameBinding", &StandInFrameBinding::Create, standIn);
    return type;
}

// A bindable root with one channel-number and one UInt32 property.
class LegacyTarget : public BindableObject {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<ChannelNumberPDTraits> ChannelPD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> CountPD;
    static StaticValuePropertyDescriptor<FloatPDTraits> LevelPD;
    const TypeDescriptor* GetType() const override { return &StaticType; }

    // channel and count are both plain uint32_t. Only the traits of their descriptors tell them
    // apart, and the SelectFirst test depends on that difference.
    uint32_t channel = 0;
    uint32_t count = 0;
    float level = 0.0f;
};

StaticValuePropertyDescriptor<ChannelNumberPDTraits>
    LegacyTarget::ChannelPD({.name = u"Channel"}, 0u, FieldAccessors<ChannelNumberPDTraits, &LegacyTarget::channel>());
StaticValuePropertyDescriptor<UInt32PDTraits>
    LegacyTarget::CountPD({.name = u"Count"}, 0u, FieldAccessors<UInt32PDTraits, &LegacyTarget::count>());
StaticValuePropertyDescriptor<FloatPDTraits>
    LegacyTarget::LevelPD({.name = u"Level"}, 0.0f, FieldAccessors<FloatPDTraits, &LegacyTarget::level>());
// Defined after the descriptors and before StaticType, because statics in one source file that
// need run-time construction are initialized in the order of their definitions.
PropertyDescriptor* const kLegacyTargetPDs[]
    = {&LegacyTarget::ChannelPD, &LegacyTarget::CountPD, &LegacyTarget::LevelPD};
const TypeDescriptor LegacyTarget::StaticType(u"LegacyBindingTestTarget", nullptr, &BindableObject::StaticType,
                                              CreateObject<LegacyTarget>, kLegacyTargetPDs);

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

ObjectRef<LegacyTarget> Read(const std::string& bindings)
{
    // Called for its side effect: the name FrameBinding has to resolve before the reader meets an
    // older name for it.
    StandInFrameBinding::Type();
    auto root = MakeObject<LegacyTarget>();
    const std::string page = kDeclaration + "<LegacyBindingTestTarget>\r\n\t<Bindings>\r\n" + bindings
        + "\t</Bindings>\r\n</LegacyBindingTestTarget>\r\n";
    XmlProjectReader reader(XmlTests::Bytes(page), StringBuffer(u"/p.vemx"), root.Get());
    reader.ReadProject(StringBuffer(u"/p.vemx"));
    return root;
}

std::u16string ClassOf(Object* object) { return object->GetType()->GetClassName(); }

class LegacyBindingFormsTest : public testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the application exists before the test
    // body runs and is destroyed after it.
    TestSupport::FakeDrawingApplication application;
};

TEST_F(LegacyBindingFormsTest, OlderFrameBindingNamesLoadAsFrameBindingWithoutConverter)
{
    for (const char* name :
         {"CoordFrameBinding", "FloatFrameBinding", "UInt32FrameBinding", "StringFrameBinding", "BoolFrameBinding"}) {
        SCOPED_TRACE(name);
        // The binding carries a converter on purpose, so that the null check below shows it was
        // dropped rather than absent from the start.
        const ObjectRef<LegacyTarget> root
            = Read(std::string("\t\t<") + name
                   + " TargetPropertyName=\"Level\" ExportedPropertyName=\"Speed\">\r\n"
                     "\t\t\t<ConvertParams>\r\n"
                     "\t\t\t\t<TestFloatToCoordConvertParams/>\r\n\t\t\t</ConvertParams>\r\n\t\t</"
                   + name + ">\r\n");
        ASSERT_EQ(root->GetBindingCount(), 1u);
        Binding* binding = root->GetBindingAt(0);
        EXPECT_EQ(ClassOf(binding), u"FrameBinding");
        EXPECT_EQ(binding->GetConvertParams(), nullptr);
        // Written back in today's form.
        const std::string written = XmlTests::WriteDocument(root.Get());
        // The exported name has no default and is always written.
        EXPECT_NE(written.find("<FrameBinding TargetPropertyName=\"Level\" ExportedPropertyName=\"Speed\"/>"),
                  std::string::npos)
            << written;
        // Searches for the full older name, such as FloatFrameBinding, which the shorter
        // FrameBinding in the output cannot match.
        EXPECT_EQ(written.find(name), std::string::npos) << written;
    }
}

TEST_F(LegacyBindingFormsTest, SelectFirstUInt32OnAChannelNumberBecomesTheChannelForm)
{
    // Two bindings of the same older class differ in their target: Channel takes channel numbers,
    // Count takes plain UInt32 values. The first also holds a nested binding on its own
    // SelectedValue0.
    const ObjectRef<LegacyTarget> root
        = Read("\t\t<SelectFirstUInt32Binding TargetPropertyName=\"Channel\" ConditionValue0=\"true\" "
               "SelectedValue0=\"1203\" DefaultValue=\"7\">\r\n\t\t\t<Bindings>\r\n"
               "\t\t\t\t<SelectFirstUInt32Binding TargetPropertyName=\"SelectedValue0\"/>\r\n"
               "\t\t\t</Bindings>\r\n\t\t</SelectFirstUInt32Binding>\r\n"
               "\t\t<SelectFirstUInt32Binding TargetPropertyName=\"Count\" SelectedValue0=\"5\"/>\r\n");
    ASSERT_EQ(root->GetBindingCount(), 2u);
    Binding* channel = root->GetBindingAt(0);
    EXPECT_EQ(ClassOf(channel), u"SelectFirstChannelNumberBinding");
    EXPECT_EQ(channel->GetTargetPropertyName().View(), u"Channel");
    // The class name alone would not prove the C++ type; the cast does, and it gives access to the
    // values that must survive the change of class: true, 1203 and 7.
    auto* channelForm = dynamic_cast<SelectFirstChannelNumberBinding*>(channel);
    ASSERT_NE(channelForm, nullptr);
    EXPECT_TRUE(channelForm->GetConditionValue(0));
    EXPECT_EQ(channelForm->GetSelectedValue(0), 1203u);
    EXPECT_EQ(channelForm->GetDefaultValue(), 7u);
    // Bound rules stay bound.
    ASSERT_EQ(channel->GetBindingCount(), 1u);
    EXPECT_EQ(channel->GetBindingAt(0)->GetTargetPropertyName().View(), u"SelectedValue0");

    // On a UInt32 property it stays as it is.
    EXPECT_EQ(ClassOf(root->GetBindingAt(1)), u"SelectFirstUInt32Binding");

    const std::string written = XmlTests::WriteDocument(root.Get());
    EXPECT_NE(written.find("<SelectFirstChannelNumberBinding TargetPropertyName=\"Channel\""), std::string::npos)
        << written;
}

// A binding to a property the object lacks keeps that property, written back
// as an attribute of its name; a name no attribute can have is the page's
// error at the binding's line, so nothing unwritable is kept.
TEST_F(LegacyBindingFormsTest, ABindingToAMissingPropertyIsKeptOnlyUnderAWritableName)
{
    struct Case {
        const char* name;
        bool kept;
    };
    // The kept names show that dots, hyphens and later digits are allowed. The others fail on a
    // space, a leading digit, the xml prefix that XML reserves, and a quote character, which is
    // what the entity becomes once parsed.
    const Case cases[] = {
        {"Legacy", true}, {"Legacy.Level-2", true}, {"a b", false},
        {"2nd", false},   {"xmlLevel", false},      {"Level&quot;", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ObjectRef<LegacyTarget> root;
        const std::optional<uint32_t> line = XmlTests::FailingLine(
            [&] { root = Read(std::string("\t\t<ValueCompareBinding TargetPropertyName=\"") + c.name + "\"/>\r\n"); });
        if (!c.kept) {
            EXPECT_EQ(line, std::optional<uint32_t>(4u));
            continue;
        }
        ASSERT_EQ(line, std::nullopt);
        ASSERT_EQ(root->GetBindingCount(), 1u);
        const std::string written = XmlTests::WriteDocument(root.Get());
        // The raw name can be searched for as it stands, since the kept names contain nothing that
        // XML would escape.
        EXPECT_NE(written.find(std::string("TargetPropertyName=\"") + c.name + "\""), std::string::npos) << written;
    }
}

} // namespace
} // namespace DrawingTests
