/*
 * Tests the binding that joins a list of sub strings into one text and writes it to a String
 * property. The sub strings live in a collection object that is itself bindable: each entry is a
 * named property, so another binding can feed it, and a change to an entry makes the outer binding
 * write the whole text again. Most tests build the list through Interpolate, start the fixture's
 * page, change entries and compare the target's recorded writes. The others cover the list itself:
 * entry names, XML written and read back, bad indexes, and the bindings that go when their entry
 * goes.
 */
#include "Mimics/DrawingD2D/WindowsBindings/HostBindingTestFixture.h"

#include "Mimics/DrawingD2D/WindowsBindings/StringInterpolateBinding.h"
#include "Mimics/DrawingD2D/WindowsBindings/StringPropertyCollectionObject.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Text/UTF8Encoder.h"
#include "Mimics/DrawingLib/Text/WriteBuffer.h"
#include "Mimics/DrawingLib/Xml/XmlObjectReader.h"
#include "Mimics/DrawingLib/Xml/XmlObjectWriter.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace WindowsBindingsTests {
namespace {

using namespace Drawing;
using Drawing::Windows::StringInterpolateBinding;
using Drawing::Windows::StringPropertyCollectionObject;

// The text passes from the writer through the encoder into the buffer, and the buffer's bytes are
// returned as UTF-8.
std::string WriteXml(Object* object)
{
    auto buffer = MakeObject<WriteBuffer>();
    auto encoder = MakeObject<UTF8Encoder>(buffer.Get());
    XmlObjectWriter writer(encoder.Get());
    writer.WriteXmlDeclaration();
    writer.WriteObject(object);
    // Comes before the bytes are taken, so that nothing still held on the way to the buffer is
    // missing from the result.
    writer.Flush();
    const std::vector<uint8_t> bytes = buffer->GetBytes();
    return std::string(bytes.begin(), bytes.end());
}

ObjectRef<Object> ReadXml(const std::string& text)
{
    const std::vector<uint8_t> bytes(text.begin(), text.end());
    XmlObjectReader reader(bytes, StringBuffer());
    // The declaration is consumed first, which leaves the reader at the root element that
    // ReadObject expects.
    reader.ReadXmlDeclaration(nullptr);
    return reader.ReadObject();
}

// Names in list order, narrowed so that a failed comparison prints readable text.
std::vector<std::string> EntryNames(StringPropertyCollectionObject& list)
{
    std::vector<std::string> names;
    for (PropertyDescriptor* pd : list.GetEntryDescriptors())
        names.push_back(Narrow(pd->GetName()));
    return names;
}

class StringInterpolateBindingTest : public HostTickBindingFixture {
protected:
    // Binds to the String property of the fixture's current target and fills the list. The result
    // is a plain reference, so it must not be used once that target has been replaced.
    StringInterpolateBinding& Interpolate(std::vector<std::u16string> texts)
    {
        ObjectRef<Binding> binding = Bind(u"StringInterpolateBinding", u"String");
        auto* interpolate = dynamic_cast<StringInterpolateBinding*>(binding.Get());
        StringPropertyCollectionObject& list = *interpolate->GetSubStringList();
        for (const std::u16string& text : texts) {
            // Inserting at the count appends an empty entry. The count has then grown by one, so
            // the new entry sits at the count minus one.
            list.InsertAt(list.GetCount());
            list.SetAt(list.GetCount() - 1, StringBuffer(text));
        }
        return *interpolate;
    }
};

TEST_F(StringInterpolateBindingTest, JoinsTheSubStringsInOrderWithNothingBetween)
{
    // The cases with an empty entry and with no entries show that no separator is put in: "Tank ",
    // "" and " m3" give two spaces in a row.
    const struct {
        std::vector<std::u16string> texts;
        std::u16string expected;
    } cases[] = {
        {{u"A", u"B", u"C"}, u"ABC"},
        {{u"Tank ", u"", u" m3"}, u"Tank  m3"},
        {{}, u""},
        {{u"", u""}, u""},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Narrow(test.expected));
        // A fresh target for every case, so that neither the earlier writes nor the earlier
        // binding carry over.
        target = MakeObject<RecordingBindingTarget>();
        Interpolate(test.texts);
        Start();
        // Exactly one write is expected on starting. The list without entries counts too: it
        // writes one empty text, which is not the same as no write.
        EXPECT_EQ(target->strings, std::vector<std::u16string>{test.expected});
        Stop();
    }
}

TEST_F(StringInterpolateBindingTest, EveryChangedSubStringWritesTheWholeTextOnlyWhilePlaying)
{
    StringInterpolateBinding& binding = Interpolate({u"Tank ", u"", u" m3"});
    StringPropertyCollectionObject& list = *binding.GetSubStringList();
    // Before the start the entry changes but nothing is written; the new text first appears in the
    // write that starting brings.
    list.SetAt(1, StringBuffer(u"1.0"));
    EXPECT_TRUE(target->strings.empty());
    Start();
    list.SetAt(1, StringBuffer(u"12.5"));
    list.SetAt(1, StringBuffer(u"12.5")); // unchanged: no event, no write
    list.SetAt(2, StringBuffer(u" M3"));
    // Three writes: the start with 1.0, the change to 12.5 and the change to M3. The repeated 12.5
    // leaves no trace.
    EXPECT_EQ(target->strings, (std::vector<std::u16string>{u"Tank 1.0 m3", u"Tank 12.5 m3", u"Tank 12.5 M3"}));
    Stop();
    list.SetAt(0, StringBuffer(u"Silo "));
    EXPECT_EQ(target->strings.size(), 3u);
}

TEST_F(StringInterpolateBindingTest, ASubStringFedByItsOwnBindingRegistersWithThePage)
{
    // The inner interpolation stands for any binding that writes a String.
    StringInterpolateBinding& outer = Interpolate({u"Tank ", u"", u" m3"});
    StringPropertyCollectionObject& list = *outer.GetSubStringList();
    auto inner = MakeObject<StringInterpolateBinding>();
    // The target property is the name of the entry at index 1, the empty one between "Tank " and "
    // m3".
    inner->SetTargetPropertyName(StringBuffer(u"SubString1"));
    inner->GetSubStringList()->InsertAt(0);
    inner->GetSubStringList()->SetAt(0, StringBuffer(u"7"));
    // The inner binding belongs to the list, not to the page's target, so it runs only if starting
    // the page reaches the list as well.
    list.AppendBinding(inner.Get());
    Start();
    EXPECT_EQ(list.GetAt(1).View(), u"7");
    // Looks at the last write only, since the order in which the two bindings start may add an
    // earlier one with the entry still empty.
    EXPECT_EQ(target->GetString().View(), u"Tank 7 m3");
    inner->GetSubStringList()->SetAt(0, StringBuffer(u"12.5"));
    EXPECT_EQ(target->GetString().View(), u"Tank 12.5 m3");
    Stop();
    // The list must let go of the provider with the page, or the inner binding would stay
    // registered.
    EXPECT_EQ(list.GetDataProvider(), nullptr);
}

TEST_F(StringInterpolateBindingTest, ClonesShareTheirSubStrings)
{
    StringInterpolateBinding& binding = Interpolate({u"a", u"b"});
    ObjectRef<Object> clone = binding.Clone();
    auto* copy = dynamic_cast<StringInterpolateBinding*>(clone.Get());
    ASSERT_NE(copy, nullptr);
    // The same list object, not an equal copy, so editing it through one binding changes what the
    // other shows.
    EXPECT_EQ(copy->GetSubStringList(), binding.GetSubStringList());
    auto other = MakeObject<RecordingBindingTarget>();
    other->AppendBinding(copy);
    Start();
    // The clone sits on a target of its own that the fixture does not know, so the test starts and
    // stops it by hand.
    copy->Activate();
    binding.GetSubStringList()->SetAt(0, StringBuffer(u"x"));
    EXPECT_EQ(target->GetString().View(), u"xb");
    EXPECT_EQ(other->GetString().View(), u"xb");
    copy->Deactivate();
}

TEST_F(StringInterpolateBindingTest, EntriesKeepTheirNamesAndFilesNumberThemByPosition)
{
    StringInterpolateBinding& binding = Interpolate({u"A", u"B", u"C"});
    StringPropertyCollectionObject& list = *binding.GetSubStringList();
    EXPECT_EQ(EntryNames(list), (std::vector<std::string>{"SubString0", "SubString1", "SubString2"}));
    // The remaining entries keep their names, so bindings that aim at SubString2 still find it
    // although it is now at index 1.
    list.RemoveAt(1);
    EXPECT_EQ(EntryNames(list), (std::vector<std::string>{"SubString0", "SubString2"}));
    list.InsertAt(0);
    // The new entry takes 3, neither its position 0 nor the freed 1. The count, 2, would have
    // clashed with an entry that exists.
    EXPECT_EQ(EntryNames(list), (std::vector<std::string>{"SubString3", "SubString0", "SubString2"}));
    EXPECT_EQ(list.GetCount(), 3u);

    const std::string written = WriteXml(&binding);
    // In the file the numbers follow the position: the entries named 3, 0 and 2 are written as 0,
    // 1 and 2.
    EXPECT_NE(written.find("<StringPropertyCollectionObject SubStringCount=\"3\" SubString0=\"\" SubString1=\"A\" "
                           "SubString2=\"C\""),
              std::string::npos)
        << written;
    ObjectRef<Object> copy = ReadXml(written);
    auto* read = dynamic_cast<StringInterpolateBinding*>(copy.Get());
    ASSERT_NE(read, nullptr);
    StringPropertyCollectionObject& readList = *read->GetSubStringList();
    // The names in memory are therefore not the same after a round trip; only the order and the
    // texts are kept.
    EXPECT_EQ(EntryNames(readList), (std::vector<std::string>{"SubString0", "SubString1", "SubString2"}));
    EXPECT_EQ(readList.Concatenate().View(), u"AC");
}

TEST_F(StringInterpolateBindingTest, AFileWithTwoSubStringsReadsBackIntoTwoEntries)
{
    const std::string file
        = "<?xml version=\"1.0\" encoding=\"utf-8\"?>"
          "<StringInterpolateBinding TargetPropertyName=\"String\"><SubStringList>"
          "<StringPropertyCollectionObject SubStringCount=\"2\" SubString0=\"Pump \" SubString1=\"on\"/>"
          "</SubStringList></StringInterpolateBinding>";
    ObjectRef<Object> object = ReadXml(file);
    auto* binding = dynamic_cast<StringInterpolateBinding*>(object.Get());
    ASSERT_NE(binding, nullptr);
    // Must stop the test on failure, because the reads below need both entries.
    ASSERT_EQ(binding->GetSubStringList()->GetCount(), 2u);
    EXPECT_EQ(binding->GetSubStringList()->GetAt(0).View(), u"Pump ");
    EXPECT_EQ(binding->GetSubStringList()->GetAt(1).View(), u"on");
    // An empty list leaves the count out.
    auto empty = MakeObject<StringInterpolateBinding>();
    EXPECT_EQ(WriteXml(empty.Get()).find("SubStringCount"), std::string::npos);
}

TEST_F(StringInterpolateBindingTest, EveryListOfAPageReadsIntoItsOwnEntries)
{
    // The entries are made while the list's own attributes are read, so an
    // answer the reader keeps for one list must not reach the next.
    std::string file = "<?xml version=\"1.0\" encoding=\"utf-8\"?><ProjectRootElement><Children>";
    // The counts differ, 2, then 3, then 1, so a list that took over its neighbour's entries would
    // show a wrong text.
    const char* const lists[] = {"SubStringCount=\"2\" SubString0=\"Pump \" SubString1=\"on\"",
                                 "SubStringCount=\"3\" SubString0=\"Fan\" SubString1=\" \" SubString2=\"off\"",
                                 "SubStringCount=\"1\" SubString0=\"Valve\""};
    for (const char* list : lists)
        file += std::string("<TextBox><Bindings><StringInterpolateBinding TargetPropertyName=\"Text\"><SubStringList>"
                            "<StringPropertyCollectionObject ")
            + list + "/></SubStringList></StringInterpolateBinding></Bindings></TextBox>";
    file += "</Children></ProjectRootElement>";
    const std::vector<uint8_t> bytes(file.begin(), file.end());
    auto root = MakeObject<ProjectRootElement>();
    XmlProjectReader reader(bytes, StringBuffer(u"lists.vemx"), root.Get());
    reader.ReadProject(StringBuffer(u"lists.vemx"));

    std::vector<std::u16string> texts;
    for (const ObjectRef<Element>& child : root->GetChildren()) {
        // One binding for each text box, so the texts gathered below match the lists one to one
        // and in file order.
        ASSERT_EQ(child->GetBindingCount(), 1u);
        auto* binding = dynamic_cast<StringInterpolateBinding*>(child->GetBindingAt(0));
        ASSERT_NE(binding, nullptr);
        texts.emplace_back(binding->GetSubStringList()->Concatenate().View());
    }
    EXPECT_EQ(texts, (std::vector<std::u16string>{u"Pump on", u"Fan off", u"Valve"}));
}

TEST_F(StringInterpolateBindingTest, IndexesOutsideTheListAreReportedAndChangeNothing)
{
    StringInterpolateBinding& binding = Interpolate({u"A"});
    StringPropertyCollectionObject& list = *binding.GetSubStringList();
    TestSupport::RecordingFatalReporter reports;
    // Inserting at the count is allowed, as it appends. With one entry, 2 is therefore the first
    // bad index here, while 1 is already bad for the calls below.
    list.InsertAt(2);
    EXPECT_TRUE(reports.HasExpression(u"index <= _pdCollection.size()"));
    list.RemoveAt(1);
    list.SetAt(1, StringBuffer(u"x"));
    // A read outside the list still has to return something, and that is an empty text.
    EXPECT_TRUE(list.GetAt(5).IsEmpty());
    EXPECT_TRUE(reports.HasExpression(u"index < _pdCollection.size()"));
    EXPECT_EQ(list.GetCount(), 1u);
    EXPECT_EQ(list.Concatenate().View(), u"A");
}

TEST_F(StringInterpolateBindingTest, RemovingAnEntryRemovesTheBindingThatFedIt)
{
    StringInterpolateBinding& binding = Interpolate({u"A", u"B"});
    StringPropertyCollectionObject& list = *binding.GetSubStringList();
    auto feed = MakeObject<StringInterpolateBinding>();
    feed->SetTargetPropertyName(StringBuffer(u"SubString1"));
    list.AppendBinding(feed.Get());
    // Removes SubString0. The feed aims at SubString1, which moves to index 0 but keeps its name,
    // so the feed stays.
    list.RemoveAt(0);
    EXPECT_EQ(list.GetBindingCount(), 1u);
    // The same index now means SubString1, and its binding goes with it.
    list.RemoveAt(0);
    EXPECT_EQ(list.GetBindingCount(), 0u);
}

TEST_F(StringInterpolateBindingTest, OnlyAStringCollectionIsTakenAsTheList)
{
    auto binding = MakeObject<StringInterpolateBinding>();
    auto list = MakeObject<StringPropertyCollectionObject>();
    binding->SetSubStringList(list.Get());
    EXPECT_EQ(binding->GetSubStringList(), list.Get());
    // Null is taken as well and clears the list, unlike a list without entries, which still writes
    // an empty text on starting.
    binding->SetSubStringList(nullptr);
    EXPECT_EQ(binding->GetSubStringList(), nullptr);
    // Without a list it starts, writes and stops as nothing.
    binding->SetTargetPropertyName(StringBuffer(u"String"));
    target->AppendBinding(binding.Get());
    Start();
    EXPECT_TRUE(target->strings.empty());
}

} // namespace
} // namespace WindowsBindingsTests
