/*
 * Checks how the writer numbers the strings of a collection and renames the bindings that target
 * them. The test class takes the type name StringPropertyCollectionObject and has a count and two
 * string properties, each string with a binding. Writing the collection also changes the bindings,
 * whose target names are read back afterwards. If the program already has a type of that name, the
 * test is skipped.
 */
#include "../Bindings/BindingTestObjects.h"
#include "XmlTestSupport.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

using namespace Drawing;

namespace DrawingTests {
namespace {

// Stands in for the host's string collection while the program has none.
class StandInStringCollection : public BindableObject {
public:
    static StaticValuePropertyDescriptor<UInt32PDTraits> CountPD;
    static StaticValuePropertyDescriptor<StringPDTraits> FirstPD;
    static StaticValuePropertyDescriptor<StringPDTraits> SecondPD;

    static const TypeDescriptor* Type()
    {
        static PropertyDescriptor* const pds[] = {&CountPD, &FirstPD, &SecondPD};
        static std::optional<TypeDescriptor> standIn;
        static const TypeDescriptor* type = [] {
            const std::u16string_view name = u"StringPropertyCollectionObject";
            if (TypeDescriptor::FindTypeDescriptorByName(name.data(), name.data() + name.size()) != nullptr)
                return static_cast<const TypeDescriptor*>(nullptr);
            // The optional is static so that the descriptor stays at one address for the rest of
            // the program, as the returned pointer requires.
            standIn.emplace(name.data(), nullptr, &BindableObject::StaticType, nullptr, pds, 3u);
            return static_cast<const TypeDescriptor*>(&*standIn);
        }();
        return type;
    }
    const TypeDescriptor* GetType() const override { return Type(); }

    // A fixed number that does not follow the strings. It differs from the descriptor's default of
    // 0, so it is written.
    uint32_t count = 2;
    StringBuffer first;
    StringBuffer second;
};

StaticValuePropertyDescriptor<UInt32PDTraits>
    StandInStringCollection::CountPD({.name = u"SubStringCount", .browsable = false}, 0u,
                                     FieldAccessors<UInt32PDTraits, &StandInStringCollection::count>());
StaticValuePropertyDescriptor<StringPDTraits>
    StandInStringCollection::FirstPD({.name = u"First"}, StringBuffer(),
                                     FieldAccessors<StringPDTraits, &StandInStringCollection::first>());
StaticValuePropertyDescriptor<StringPDTraits>
    StandInStringCollection::SecondPD({.name = u"Second"}, StringBuffer(),
                                      FieldAccessors<StringPDTraits, &StandInStringCollection::second>());

// A string binding with a registered name, so that it can be written.
class NamedStringBinding : public TestBinding<StringPDTraits> {
public:
    static const TypeDescriptor StaticType;
    const TypeDescriptor* GetType() const override { return &StaticType; }
};

const TypeDescriptor NamedStringBinding::StaticType(u"SubStringTestBinding", nullptr, &Binding::StaticType,
                                                    CreateObject<NamedStringBinding>, nullptr, 0);

// Only the target name is set; the test attaches the binding to the collection itself.
ObjectRef<NamedStringBinding> Bind(const char16_t* name)
{
    auto binding = MakeObject<NamedStringBinding>();
    binding->SetTargetPropertyName(StringBuffer(name));
    return binding;
}

TEST(SubStringWriterTest, SubStringsAreNumberedByWhatIsWritten)
{
    // Asked before a collection is made, because GetType of an instance would return null in this
    // case.
    if (StandInStringCollection::Type() == nullptr)
        GTEST_SKIP() << "the program registers its own string collection";
    auto collection = MakeObject<StandInStringCollection>();
    // Only the second string is set. The first stays empty, which is its default.
    collection->second = StringBuffer(u"b");
    auto onFirst = Bind(u"First");
    auto onSecond = Bind(u"Second");
    collection->AppendBinding(onFirst.Get());
    collection->AppendBinding(onSecond.Get());

    const std::string written = XmlTests::WriteDocument(collection.Get());
    // First keeps its default and is not written, so Second takes number 0.
    EXPECT_NE(written.find("<StringPropertyCollectionObject SubStringCount=\"2\" SubString0=\"b\">"), std::string::npos)
        << written;
    // The number goes up only when a string is written. First is met at 0 and writes nothing, so
    // Second is met at 0 as well, and both bindings end up with the same target name.
    EXPECT_EQ(onFirst->GetTargetPropertyName().View(), u"SubString0");
    EXPECT_EQ(onSecond->GetTargetPropertyName().View(), u"SubString0");
    EXPECT_NE(written.find("<SubStringTestBinding TargetPropertyName=\"SubString0\"/>"), std::string::npos) << written;
    // The old property name must not appear anywhere, neither as an attribute nor as a binding's
    // target.
    EXPECT_EQ(written.find("First"), std::string::npos) << written;
}

} // namespace
} // namespace DrawingTests
