// The reader keeps the last element name's type: its answers must stay those
// of the registry, whatever the order of the names and whatever registers
// or goes meanwhile.

#include "XmlTestSupport.h"
#include "XmlTestTypes.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Xml/XmlObjectReader.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using namespace Drawing;
using namespace XmlTests;

namespace {

const std::string kDeclaration = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\r\n";

// Names of one length that differ in one unit only, at the end or in the
// first group of four, and a name that is another's start.
class NameCacheAaaa : public Object {};
class NameCacheAaab : public Object {};
class NameCacheBaaa : public Object {};
class NameCacheAaa : public Object {};

// Constructing a descriptor registers its name, and these four stay registered for the whole run.
// The class behind each factory is what shows which name the reader matched.
const TypeDescriptor kAaaa(u"NameCacheAaaa", nullptr, &Object::StaticType, &CreateObject<NameCacheAaaa>, nullptr, 0);
const TypeDescriptor kAaab(u"NameCacheAaab", nullptr, &Object::StaticType, &CreateObject<NameCacheAaab>, nullptr, 0);
const TypeDescriptor kBaaa(u"NameCacheBaaa", nullptr, &Object::StaticType, &CreateObject<NameCacheBaaa>, nullptr, 0);
const TypeDescriptor kAaa(u"NameCacheAaa", nullptr, &Object::StaticType, &CreateObject<NameCacheAaa>, nullptr, 0);

// These two take turns under one registered name during a single test, so they have no descriptor
// at namespace scope.
class LateFirst : public Object {};
class LateSecond : public Object {};

template <class T>
bool Is(const ObjectRef<Object>& object)
{
    // An empty reference casts to null and so counts as not of the type, instead of failing.
    return dynamic_cast<T*>(object.Get()) != nullptr;
}

TEST(ElementTypeCacheTest, EveryItemGetsTheTypeItsOwnNameRegistered)
{
    struct Item {
        std::string name;
        bool (*isOfType)(const ObjectRef<Object>&);
    };
    // The sequence repeats a name, changes its last unit, returns to the earlier one, changes the
    // middle, then shortens it. Each step would show a kept type that was reused after comparing
    // too little of the name.
    const std::vector<Item> expected = {
        {"NameCacheAaaa", &Is<NameCacheAaaa>}, {"NameCacheAaaa", &Is<NameCacheAaaa>},
        {"NameCacheAaab", &Is<NameCacheAaab>}, {"NameCacheAaaa", &Is<NameCacheAaaa>},
        {"NameCacheBaaa", &Is<NameCacheBaaa>}, {"NameCacheAaa", &Is<NameCacheAaa>},
        {"NameCacheAaa", &Is<NameCacheAaa>},   {"NameCacheAaaa", &Is<NameCacheAaaa>},
        {"PageTestShape", &Is<PageTestShape>}, {"NameCacheAaab", &Is<NameCacheAaab>},
        {"NameCacheAaab", &Is<NameCacheAaab>},
    };
    std::string text = kDeclaration + "<PageTestRoot><Children><PageTestShape><Items>";
    for (const Item& item : expected)
        text += "<" + item.name + "/>";
    text += "</Items></PageTestShape></Children></PageTestRoot>";

    auto root = MakeObject<PageTestRoot>();
    XmlProjectReader reader(Bytes(text), StringBuffer(u"p.vemx"), root.Get());
    reader.ReadProject(StringBuffer(u"p.vemx"));
    ASSERT_EQ(root->_children.size(), 1u);
    const std::vector<ObjectRef<Object>>& items = root->_children[0]->_items;
    // The sizes are asserted first, since the loop indexes both lists together.
    ASSERT_EQ(items.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_TRUE(expected[i].isOfType(items[i]));
    }
}

TEST(ElementTypeCacheTest, AnUnknownNameAfterAKnownOneIsStillAnError)
{
    const std::string text = kDeclaration
        + "<PageTestRoot><Children><PageTestShape><Items><NameCacheAaaa/>\n"
          "<NameCacheAaac/></Items></PageTestShape></Children></PageTestRoot>";
    auto root = MakeObject<PageTestRoot>();
    const std::optional<uint32_t> line = FailingLine([&] {
        XmlProjectReader reader(Bytes(text), StringBuffer(u"p.vemx"), root.Get());
        reader.ReadProject(StringBuffer(u"p.vemx"));
    });
    EXPECT_EQ(line, 3u);
}

TEST(ElementTypeCacheTest, ANameRegisteredAnewIsFoundAnewBySameReader)
{
    // The optional holds the descriptor in its own storage, so the second type is built at the
    // address of the first. An answer recognised by address alone would look valid still.
    std::optional<TypeDescriptor> late;
    late.emplace(u"NameCacheLate", nullptr, &Object::StaticType, &CreateObject<LateFirst>, nullptr, 0);

    // One reader serves all three elements, so what it learnt from the first is still there when
    // the name changes hands.
    XmlObjectReader reader(Bytes(kDeclaration + "<NameCacheLate/>\n<NameCacheLate/>\n<NameCacheLate/>"),
                           StringBuffer());
    reader.ReadXmlDeclaration(nullptr);
    EXPECT_TRUE(Is<LateFirst>(reader.ReadObject()));

    // The name now belongs to another type.
    late.reset();
    late.emplace(u"NameCacheLate", nullptr, &Object::StaticType, &CreateObject<LateSecond>, nullptr, 0);
    EXPECT_TRUE(Is<LateSecond>(reader.ReadObject()));

    // And then to none.
    late.reset();
    const std::optional<uint32_t> line = FailingLine([&] { reader.ReadObject(); });
    EXPECT_EQ(line, 4u);
}

} // namespace
