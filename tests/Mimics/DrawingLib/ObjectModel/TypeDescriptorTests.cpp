/*
 * Checks the registry that TypeDescriptor objects join when constructed and leave when destroyed.
 * Four sample classes below Object carry static descriptors which differ in name, alias, factory
 * and base, and the tests look them up by name, list the creatable ones, follow base links and
 * create instances. Descriptors are compared by address, so a match means the same descriptor and
 * not merely an equal name. The registry is shared by the whole process, so tests that add
 * descriptors keep them as locals that are gone when the test ends.
 */
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using namespace Drawing;

// Turns a view into the begin and end pointers the lookup takes; the result is null when nothing
// matches.
const TypeDescriptor* Find(std::u16string_view name)
{
    return TypeDescriptor::FindTypeDescriptorByName(name.data(), name.data() + name.size());
}

// Abstract only through its descriptor: the class has no pure virtual function, but its factory
// argument is null.
class TdAbstractBase : public Object {
public:
    static const TypeDescriptor StaticType;
    // Each sample class must override this, or its instances would report the descriptor of their
    // base.
    const TypeDescriptor* GetType() const override { return &StaticType; }
};
// The first four arguments are class name, display text, base descriptor and factory. Descriptors
// in this file are constructed from top to bottom, so a base stands above the types derived from
// it.
const TypeDescriptor TdAbstractBase::StaticType(u"TdAbstractBase", nullptr, &Object::StaticType, nullptr, nullptr, 0);

class TdConcrete : public TdAbstractBase {
public:
    static const TypeDescriptor StaticType;
    const TypeDescriptor* GetType() const override { return &StaticType; }
};
// The list is handed over without a count, so the null entry has to stay last.
const char16_t* const kConcreteAliases[] = {u"TdOldConcrete", u"TdShared", nullptr};
const TypeDescriptor TdConcrete::StaticType(u"TdConcrete", u"Concrete sample", &TdAbstractBase::StaticType,
                                            &CreateObject<TdConcrete>, nullptr, 0, nullptr, kConcreteAliases);

// Named by nothing: never found, never offered.
class TdUnnamed : public TdAbstractBase {
public:
    static const TypeDescriptor StaticType;
    const TypeDescriptor* GetType() const override { return &StaticType; }
};
// Has a factory and a creatable sibling, so only the missing name can be what keeps it out of the
// results.
const TypeDescriptor TdUnnamed::StaticType(nullptr, nullptr, &TdAbstractBase::StaticType, &CreateObject<TdUnnamed>,
                                           nullptr, 0);

// Its class name equals an alias of TdConcrete: the class name wins.
class TdShared : public Object {
public:
    static const TypeDescriptor StaticType;
    const TypeDescriptor* GetType() const override { return &StaticType; }
};
// Constructed after TdConcrete, so the alias "TdShared" is already registered when the class of
// that name arrives. Its base is Object and not TdAbstractBase, which the tests of derived types
// rely on.
const TypeDescriptor TdShared::StaticType(u"TdShared", nullptr, &Object::StaticType, &CreateObject<TdShared>, nullptr,
                                          0);

TEST(TypeDescriptorTest, FindsByExactClassName)
{
    EXPECT_EQ(Find(u"TdConcrete"), &TdConcrete::StaticType);
    EXPECT_EQ(Find(u"Object"), &Object::StaticType);
    // A match needs the same letter case and the full length: one unit less, one unit more and the
    // empty name all give null.
    EXPECT_EQ(Find(u"tdconcrete"), nullptr);
    EXPECT_EQ(Find(u"TdConcret"), nullptr);
    EXPECT_EQ(Find(u"TdConcreteX"), nullptr);
    EXPECT_EQ(Find(u""), nullptr);
}

TEST(TypeDescriptorTest, NameRangeNeedNotEndTheText)
{
    const std::u16string text = u"TdConcrete attributes";
    // "TdConcrete" has 10 units, so the end pointer stands on the space. The lookup must stop
    // there and not run on to the terminating zero, which would take in " attributes".
    EXPECT_EQ(TypeDescriptor::FindTypeDescriptorByName(text.data(), text.data() + 10), &TdConcrete::StaticType);
}

TEST(TypeDescriptorTest, AliasSelectsTheTypeButAClassNameWins)
{
    EXPECT_EQ(Find(u"TdOldConcrete"), &TdConcrete::StaticType);
    // The same text is an alias in kConcreteAliases, and it still leads to the class that bears it
    // as its name.
    EXPECT_EQ(Find(u"TdShared"), &TdShared::StaticType);
}

TEST(TypeDescriptorTest, UnnamedTypeIsNeitherFoundNorCreatable)
{
    const auto creatable = TypeDescriptor::GetCreatableDerivedTypes(&TdAbstractBase::StaticType);
    // The whole list is compared, so a further named sample type with a factory below
    // TdAbstractBase must be added here. The base itself is missing because it has no factory.
    EXPECT_EQ(creatable, (std::vector<const TypeDescriptor*>{&TdConcrete::StaticType}));
    EXPECT_EQ(std::count(creatable.begin(), creatable.end(), &TdUnnamed::StaticType), 0);
}

TEST(TypeDescriptorTest, CreatableDerivedTypesOfObjectIncludeEveryFactory)
{
    // Membership is tested instead of the full list, because other types linked into the program,
    // such as RegistrySampleObject, may register below Object too.
    const auto creatable = TypeDescriptor::GetCreatableDerivedTypes(&Object::StaticType);
    EXPECT_NE(std::find(creatable.begin(), creatable.end(), &TdConcrete::StaticType), creatable.end());
    EXPECT_NE(std::find(creatable.begin(), creatable.end(), &TdShared::StaticType), creatable.end());
    EXPECT_EQ(std::find(creatable.begin(), creatable.end(), &Object::StaticType), creatable.end());
    EXPECT_EQ(std::find(creatable.begin(), creatable.end(), &TdAbstractBase::StaticType), creatable.end());
}

TEST(TypeDescriptorTest, IsSameOrDerivedFromFollowsTheBaseChain)
{
    // The first argument is the type in question and the second the possible base. A type counts
    // as derived from itself, and the chain may have several links: TdConcrete, TdAbstractBase,
    // Object.
    EXPECT_TRUE(TypeDescriptor::IsSameOrDerivedFrom(&TdConcrete::StaticType, &TdConcrete::StaticType));
    EXPECT_TRUE(TypeDescriptor::IsSameOrDerivedFrom(&TdConcrete::StaticType, &TdAbstractBase::StaticType));
    EXPECT_TRUE(TypeDescriptor::IsSameOrDerivedFrom(&TdConcrete::StaticType, &Object::StaticType));
    EXPECT_FALSE(TypeDescriptor::IsSameOrDerivedFrom(&TdAbstractBase::StaticType, &TdConcrete::StaticType));
    // Both derive directly from Object; a common base does not relate them to each other.
    EXPECT_FALSE(TypeDescriptor::IsSameOrDerivedFrom(&TdShared::StaticType, &TdAbstractBase::StaticType));
}

TEST(TypeDescriptorTest, SecondRegistrationOfANameKeepsTheFirst)
{
    {
        // Differs from the registered type in base and factory, and lives only to the end of the
        // inner block, so the name is looked up once with both alive and once after the duplicate
        // is gone.
        const TypeDescriptor duplicate(u"TdConcrete", nullptr, &Object::StaticType, &CreateObject<TdShared>, nullptr,
                                       0);
        EXPECT_EQ(Find(u"TdConcrete"), &TdConcrete::StaticType);
    }
    // The rejected duplicate's end does not unregister the first one.
    EXPECT_EQ(Find(u"TdConcrete"), &TdConcrete::StaticType);
}

TEST(TypeDescriptorTest, DescriptorLeavesTheRegistryWhenDestroyed)
{
    {
        // A null factory does not hinder lookup by name; it only makes the type not creatable.
        const TypeDescriptor temporary(u"TdTemporary", nullptr, &Object::StaticType, nullptr, nullptr, 0);
        EXPECT_EQ(Find(u"TdTemporary"), &temporary);
    }
    EXPECT_EQ(Find(u"TdTemporary"), nullptr);
}

// A name found before, again and again, follows the registry as it changes:
// a removed type is not found, a later one of the same name is.
TEST(TypeDescriptorTest, RepeatedLookupsFollowRegistrationAndRemoval)
{
    {
        const TypeDescriptor first(u"TdReplaced", nullptr, &Object::StaticType, nullptr, nullptr, 0);
        EXPECT_EQ(Find(u"TdReplaced"), &first);
        // The second lookup of the same name would expose an answer remembered wrongly from the
        // first.
        EXPECT_EQ(Find(u"TdReplaced"), &first);
    }
    // A remembered answer would now point to a destroyed descriptor, so removal has to discard it
    // as well.
    EXPECT_EQ(Find(u"TdReplaced"), nullptr);
    {
        // May occupy the same stack address as the first descriptor, which is why the null result
        // between the two blocks matters.
        const TypeDescriptor second(u"TdReplaced", nullptr, &Object::StaticType, &CreateObject<TdShared>, nullptr, 0);
        EXPECT_EQ(Find(u"TdReplaced"), &second);
    }
    // Names alike in length, first and middle unit, one after the other.
    const TypeDescriptor sameShapeA(u"TdShapeXaZ", nullptr, &Object::StaticType, nullptr, nullptr, 0);
    // The two names have 10 units each and differ only in the ninth, so a shortcut that looks at
    // length and a few units must still compare the whole name.
    const TypeDescriptor sameShapeB(u"TdShapeXbZ", nullptr, &Object::StaticType, nullptr, nullptr, 0);
    // The second round repeats each name after lookups of its near twins, including one that is
    // not registered.
    for (int round = 0; round < 2; ++round) {
        EXPECT_EQ(Find(u"TdShapeXaZ"), &sameShapeA);
        EXPECT_EQ(Find(u"TdShapeXbZ"), &sameShapeB);
        EXPECT_EQ(Find(u"TdShapeXcZ"), nullptr);
    }
}

TEST(TypeDescriptorTest, FactoryCreatesTheTypeWithOneReference)
{
    ObjectRef<Object> created = TdConcrete::StaticType.CreateInstance();
    // Stops the test here when nothing was created, since the next lines dereference the
    // reference.
    ASSERT_TRUE(created);
    EXPECT_EQ(created->GetType(), &TdConcrete::StaticType);
    EXPECT_EQ(created->GetDisplayName(), u"Concrete sample");
    // Without a factory the result is an empty reference, not a failure.
    EXPECT_FALSE(TdAbstractBase::StaticType.CreateInstance());
}

TEST(TypeDescriptorTest, DisplayNameFallsBackToTheClassName)
{
    auto shared = MakeObject<TdShared>();
    // The descriptor was given null as display text, so the class name takes its place.
    EXPECT_EQ(shared->GetDisplayName(), u"TdShared");
    auto plain = MakeObject<Object>();
    EXPECT_EQ(plain->GetDisplayName(), u"Object");
}

// The sample type lives in a registering library that no test source names:
// only the whole-archive link keeps its registration.
TEST(TypeDescriptorTest, RegistrationSurvivesStaticLinkingOfAnUnreferencedLibrary)
{
    const TypeDescriptor* byName = Find(u"RegistrySampleObject");
    ASSERT_NE(byName, nullptr);
    // The alias must lead to the same descriptor, so objects named by their older text still find
    // their type.
    EXPECT_EQ(Find(u"LegacyRegistrySample"), byName);
    ObjectRef<Object> created = byName->CreateInstance();
    ASSERT_TRUE(created);
    EXPECT_EQ(created->GetType(), byName);
    EXPECT_EQ(created->GetDisplayName(), u"Registry sample");
}

} // namespace
