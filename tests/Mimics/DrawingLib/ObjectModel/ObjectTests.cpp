/*
 * Tests the base object: its reference count, the lookup of property descriptors by name, the
 * keeping of unknown attributes and the notifications around a change. Two small classes, one
 * derived from the other, share property names, and results are compared by descriptor address, so
 * it is clear which declaration won. Lifetime is observed from outside, through flags and counters
 * that destructors write to and that must outlive the objects. Where an operation is expected to
 * fail, a recording reporter collects the failed conditions so that the test can compare them.
 */
#include "Mimics/DrawingLib/ObjectModel/Object.h"

#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/MissingValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Drawing;

// The lookup takes a begin and an end pointer, so the name needs no terminating zero.
PropertyDescriptor* Find(Object& object, std::u16string_view name)
{
    return object.FindPropertyDescriptor(name.data(), name.data() + name.size());
}

// Base of the test hierarchy, with an integer "Width" and a string "Name" bound to plain fields.
class ObShape : public Object {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<Int32PDTraits> WidthPD;
    static StaticValuePropertyDescriptor<StringPDTraits> NamePD;
    // Lets code that holds only an Object reach the description of the real class; a derived class
    // with its own type has to override it again, as ObBox does.
    const TypeDescriptor* GetType() const override { return &StaticType; }

    // The default argument allows creation without arguments, as in MakeObject<ObShape>().
    explicit ObShape(bool* destroyed = nullptr)
        : _destroyed(destroyed)
    {}
    ~ObShape() override
    {
        if (_destroyed)
            *_destroyed = true;
    }

    int32_t _width = 0;
    StringBuffer _name;
    // Set to true by the destructor when not null. The implicit copy constructor copies this
    // pointer, so a copy reports to the same flag until it is redirected.
    bool* _destroyed;
};

// The descriptors are defined before the type that refers to them: within one source file such
// statics are initialised in the order of their definitions.
StaticValuePropertyDescriptor<Int32PDTraits> ObShape::WidthPD({.name = u"Width"}, 0,
                                                              FieldAccessors<Int32PDTraits, &ObShape::_width>());
StaticValuePropertyDescriptor<StringPDTraits> ObShape::NamePD({.name = u"Name"},
                                                              FieldAccessors<StringPDTraits, &ObShape::_name>());
// The order here is the order in which GetPropertyDescriptors lists them.
PropertyDescriptor* const kShapePDs[] = {&ObShape::WidthPD, &ObShape::NamePD};
const TypeDescriptor ObShape::StaticType(u"ObShape", nullptr, &Object::StaticType, &CreateObject<ObShape>, kShapePDs);

// Redeclares "Width" and adds per-instance descriptors.
class ObBox : public ObShape {
public:
    static const TypeDescriptor StaticType;
    // A separate float property with its own field; the integer width of the base class still
    // exists beside it, and only the name is shared.
    static StaticValuePropertyDescriptor<FloatPDTraits> WidthPD;
    // Not part of the static list below, so an object has "Depth" only after a test puts this
    // descriptor into its dynamic list.
    static StaticValuePropertyDescriptor<FloatPDTraits> DepthPD;
    // Per-instance descriptors named like static ones.
    static StaticValuePropertyDescriptor<FloatPDTraits> DynamicWidthPD;
    static StaticValuePropertyDescriptor<FloatPDTraits> DynamicNamePD;
    const TypeDescriptor* GetType() const override { return &StaticType; }

    // Handed to the type as its source of per-instance descriptors. The cast relies on being
    // called for an ObBox only. It returns a copy of the list as it stands at that moment, so
    // tests can change the list after the object has been created.
    static std::vector<PropertyDescriptor*> Dynamic(Object* object) { return static_cast<ObBox*>(object)->_dynamic; }

    float _boxWidth = 0.0f;
    float _depth = 0.0f;
    // Points at the static descriptors above and does not own them; a new box starts with none.
    std::vector<PropertyDescriptor*> _dynamic;
};

StaticValuePropertyDescriptor<FloatPDTraits> ObBox::WidthPD({.name = u"Width"},
                                                            FieldAccessors<FloatPDTraits, &ObBox::_boxWidth>());
StaticValuePropertyDescriptor<FloatPDTraits> ObBox::DepthPD({.name = u"Depth"},
                                                            FieldAccessors<FloatPDTraits, &ObBox::_depth>());
// This one and the next both use the depth field. The tests compare only the addresses of these
// descriptors, so sharing a field does no harm.
StaticValuePropertyDescriptor<FloatPDTraits> ObBox::DynamicWidthPD({.name = u"Width"},
                                                                   FieldAccessors<FloatPDTraits, &ObBox::_depth>());
StaticValuePropertyDescriptor<FloatPDTraits> ObBox::DynamicNamePD({.name = u"Name"},
                                                                  FieldAccessors<FloatPDTraits, &ObBox::_depth>());
PropertyDescriptor* const kBoxPDs[] = {&ObBox::WidthPD};
const TypeDescriptor ObBox::StaticType(u"ObBox", nullptr, &ObShape::StaticType, &CreateObject<ObBox>, kBoxPDs,
                                       &ObBox::Dynamic);

TEST(ObjectTest, NewObjectIsDestroyedByTheReleaseThatEndsItsCount)
{
    bool destroyed = false;
    auto* shape = new ObShape(&destroyed);
    // A new object already counts one reference: this makes it two, the first release leaves one
    // and the second destroys the object.
    shape->AddRef();
    shape->Release();
    EXPECT_FALSE(destroyed);
    shape->Release();
    EXPECT_TRUE(destroyed);
}

TEST(ObjectTest, CopyStartsWithItsOwnReference)
{
    bool originalDestroyed = false;
    bool copyDestroyed = false;
    auto original = MakeObject<ObShape>(&originalDestroyed);
    // The original now counts two. If the copy took over that count, the single release below
    // would not destroy it.
    original->AddRef();
    auto* copy = new ObShape(*original);
    // Has to come before the release, or the death of the copy would be noted as that of the
    // original.
    copy->_destroyed = &copyDestroyed;
    copy->Release();
    EXPECT_TRUE(copyDestroyed);
    EXPECT_FALSE(originalDestroyed);
    // Gives back only the extra reference; the ObjectRef still holds the object.
    original->Release();
    EXPECT_FALSE(originalDestroyed);
}

TEST(ObjectTest, DestroyingWithoutReleaseIsReported)
{
    TestSupport::RecordingFatalReporter recorder;
    {
        // Nobody releases this object, so its count is still one when the block ends and its
        // destructor reports the failed condition.
        ObShape onStack;
    }
    EXPECT_EQ(recorder.Expressions(), (std::vector<std::u16string>{u"_refCount == 0"}));
}

TEST(ObjectTest, ObjectRefHoldsAndReleases)
{
    bool destroyed = false;
    ObjectRef<ObShape> first = MakeObject<ObShape>(&destroyed);
    {
        ObjectRef<Object> second = first;
        // Moving hands the reference over without changing the count, which stays at two: one for
        // first, one for third.
        ObjectRef<Object> third = std::move(second);
        EXPECT_FALSE(second);
        // Resetting to the pointer already held must leave the count as it was. If a reference
        // were lost here, clearing first would destroy the object too early.
        third.Reset(third.Get());
        first = nullptr;
        EXPECT_FALSE(destroyed);
    }
    EXPECT_TRUE(destroyed);
}

TEST(ObjectTest, DerivedDescriptorHidesTheBaseOneOfTheSameName)
{
    auto box = MakeObject<ObBox>();
    EXPECT_EQ(Find(*box, u"Width"), &ObBox::WidthPD);
    EXPECT_EQ(Find(*box, u"Name"), &ObShape::NamePD);
    auto shape = MakeObject<ObShape>();
    EXPECT_EQ(Find(*shape, u"Width"), &ObShape::WidthPD);
    // The list runs from the base type to the derived one and keeps both "Width" entries; hiding
    // applies to the lookup by name only.
    EXPECT_EQ(box->GetPropertyDescriptors(),
              (std::vector<PropertyDescriptor*>{&ObShape::WidthPD, &ObShape::NamePD, &ObBox::WidthPD}));
}

TEST(ObjectTest, LookupIsExactAndCaseSensitive)
{
    auto shape = MakeObject<ObShape>();
    EXPECT_EQ(Find(*shape, u"Widt"), nullptr);
    EXPECT_EQ(Find(*shape, u"width"), nullptr);
    EXPECT_EQ(Find(*shape, u"Width "), nullptr);
    const std::u16string text = u"Width=\"3\"";
    // The name is the first five characters of a longer text, so the lookup has to stop at the end
    // pointer and not read on to the equals sign.
    EXPECT_EQ(shape->FindPropertyDescriptor(text.data(), text.data() + 5), &ObShape::WidthPD);
}

TEST(ObjectTest, DynamicDescriptorsFollowTheirTypesStaticOnes)
{
    auto box = MakeObject<ObBox>();
    box->_dynamic = {&ObBox::DepthPD};
    EXPECT_EQ(Find(*box, u"Depth"), &ObBox::DepthPD);
    EXPECT_EQ(
        box->GetPropertyDescriptors(),
        (std::vector<PropertyDescriptor*>{&ObShape::WidthPD, &ObShape::NamePD, &ObBox::WidthPD, &ObBox::DepthPD}));
}

TEST(ObjectTest, DynamicDescriptorsHideOnlyTheBaseTypesStaticOnes)
{
    auto box = MakeObject<ObBox>();
    // The names repeat one static descriptor of the box and one of the shape, which shows the
    // search order: the box's static ones, then its dynamic ones, then those of the base type.
    box->_dynamic = {&ObBox::DynamicWidthPD, &ObBox::DynamicNamePD};
    // The box's own static "Width" comes first; its dynamic "Name" comes
    // before the shape's static one.
    EXPECT_EQ(Find(*box, u"Width"), &ObBox::WidthPD);
    EXPECT_EQ(Find(*box, u"Name"), &ObBox::DynamicNamePD);
    // Dynamic descriptors belong to one object, not to its type.
    auto other = MakeObject<ObBox>();
    EXPECT_EQ(Find(*other, u"Name"), &ObShape::NamePD);
    EXPECT_EQ(Find(*other, u"Depth"), nullptr);
    // The lookup of "Depth" on this same object has just failed; the next one must see the new
    // list and not remember the miss.
    other->_dynamic = {&ObBox::DepthPD};
    EXPECT_EQ(Find(*other, u"Depth"), &ObBox::DepthPD);
}

// Records the four notifications about descriptors by name, in the order they arrive.
struct PDEventLog {
    std::vector<std::string> events;
    static void OnInserting(void* context, Object*, PropertyDescriptor*) { Push(context, "inserting"); }
    static void OnInserted(void* context, Object*, PropertyDescriptor*) { Push(context, "inserted"); }
    static void OnRemoving(void* context, Object*, PropertyDescriptor*) { Push(context, "removing"); }
    static void OnRemoved(void* context, Object*, PropertyDescriptor*) { Push(context, "removed"); }
    static void Push(void* context, const char* text) { static_cast<PDEventLog*>(context)->events.push_back(text); }

    // Registers this log's own address as the context, so the log must stay in place until
    // Unsubscribe.
    void Subscribe(Object* object)
    {
        AddEventHandler<PDInsertingEvent>(object, &OnInserting, this);
        AddEventHandler<PDInsertedEvent>(object, &OnInserted, this);
        AddEventHandler<PDRemovingEvent>(object, &OnRemoving, this);
        AddEventHandler<PDRemovedEvent>(object, &OnRemoved, this);
    }
    // Must mirror Subscribe exactly, since removing a registration the bus does not know is
    // reported as an error.
    void Unsubscribe(Object* object)
    {
        RemoveEventHandler<PDInsertingEvent>(object, &OnInserting, this);
        RemoveEventHandler<PDInsertedEvent>(object, &OnInserted, this);
        RemoveEventHandler<PDRemovingEvent>(object, &OnRemoving, this);
        RemoveEventHandler<PDRemovedEvent>(object, &OnRemoved, this);
    }
};

// Counts its deletions in a counter outside itself, which shows who owned the descriptor and when
// it was let go.
class CountedMissingPD : public MissingValuePropertyDescriptor {
public:
    CountedMissingPD(const char16_t* name, int* deletions)
        : MissingValuePropertyDescriptor(name)
        , _deletions(deletions)
    {}
    ~CountedMissingPD() override { ++*_deletions; }

private:
    int* _deletions;
};

TEST(ObjectTest, UnknownAttributeIsKeptFoundAndDeletedWithItsObject)
{
    int deletions = 0;
    PDEventLog log;
    {
        auto shape = MakeObject<ObShape>();
        log.Subscribe(shape.Get());
        auto pd = std::make_unique<CountedMissingPD>(u"Legacy", &deletions);
        // Kept because the move below empties the smart pointer; it serves to recognise the
        // descriptor later.
        MissingValuePropertyDescriptor* raw = pd.get();
        shape->AddMissingPD(std::move(pd));
        EXPECT_EQ(log.events, (std::vector<std::string>{"inserting", "inserted"}));
        EXPECT_EQ(Find(*shape, u"Legacy"), raw);
        EXPECT_EQ(shape->GetPropertyDescriptors().back(), raw);
        // A static descriptor of the same name wins over a kept attribute.
        shape->AddMissingPD(std::make_unique<CountedMissingPD>(u"Width", &deletions));
        EXPECT_EQ(Find(*shape, u"Width"), &ObShape::WidthPD);
        log.Unsubscribe(shape.Get());
        log.events.clear();
    }
    // Both kept descriptors, "Legacy" and the hidden "Width", were owned by the shape and went
    // with it.
    EXPECT_EQ(deletions, 2);
    EXPECT_TRUE(log.events.empty());
}

TEST(ObjectTest, RemovingTheLastMissingDescriptorHandsItBack)
{
    TestSupport::RecordingFatalReporter recorder;
    int deletions = 0;
    PDEventLog log;
    auto shape = MakeObject<ObShape>();
    log.Subscribe(shape.Get());
    auto pd = std::make_unique<CountedMissingPD>(u"Legacy", &deletions);
    auto* raw = pd.get();
    shape->AddMissingPD(std::move(pd));
    log.events.clear();

    // Ownership comes back to the caller, which is why the deletion count is still zero at the end
    // and the raw pointer stays valid for the second removal.
    std::unique_ptr<MissingValuePropertyDescriptor> back = shape->RemoveMissingPD(raw);
    EXPECT_EQ(back.get(), raw);
    EXPECT_EQ(log.events, (std::vector<std::string>{"removing", "removed"}));
    EXPECT_EQ(Find(*shape, u"Legacy"), nullptr);
    EXPECT_TRUE(recorder.Expressions().empty());

    log.events.clear();
    // With its last descriptor gone the object has no entry at all, so the outer search fails. The
    // result is null and neither notification is raised.
    EXPECT_EQ(shape->RemoveMissingPD(raw), nullptr);
    EXPECT_EQ(recorder.Expressions(), (std::vector<std::u16string>{u"it != _missingPDs.end()"}));
    EXPECT_TRUE(log.events.empty());
    EXPECT_EQ(deletions, 0);
    log.Unsubscribe(shape.Get());
}

TEST(ObjectTest, RemovingADescriptorTheObjectDoesNotHaveIsReported)
{
    TestSupport::RecordingFatalReporter recorder;
    auto shape = MakeObject<ObShape>();
    shape->AddMissingPD(std::make_unique<MissingValuePropertyDescriptor>(u"Kept"));
    MissingValuePropertyDescriptor stranger(u"Stranger");
    // Here the object does have a kept descriptor, just not this one, so the inner search fails
    // instead. The stranger lives on the stack and must not be taken over by the object.
    EXPECT_EQ(shape->RemoveMissingPD(&stranger), nullptr);
    EXPECT_EQ(recorder.Expressions(), (std::vector<std::u16string>{u"it1 != it->second.end()"}));
    EXPECT_NE(Find(*shape, u"Kept"), nullptr);
}

TEST(ObjectTest, ResolveExportedPDOfANonFrameAnswersTheDescriptorGiven)
{
    auto shape = MakeObject<ObShape>();
    EXPECT_EQ(shape->ResolveExportedPD(&ObShape::WidthPD), &ObShape::WidthPD);
}

// The width as each notification saw it.
struct SeenWidths {
    std::vector<std::string> seen;
    static void OnChanging(void* context, Object* sender, const PropertyChange& change)
    {
        Push(context, "changing", sender, change);
    }
    static void OnChanged(void* context, Object* sender, const PropertyChange& change)
    {
        Push(context, "changed", sender, change);
    }
    // Reads the field at the moment of the notification, which reveals whether the new value was
    // already stored. The cast requires the sender to be an ObShape.
    static void Push(void* context, const std::string& what, Object* sender, const PropertyChange& change)
    {
        EXPECT_EQ(change.pd, &ObShape::WidthPD);
        EXPECT_EQ(change.kind, PropertyChange::kValueChange);
        static_cast<SeenWidths*>(context)->seen.push_back(what + " "
                                                          + std::to_string(static_cast<ObShape*>(sender)->_width));
    }
};

TEST(ObjectTest, SetNotifiedStoresBetweenTheNotificationsInEveryMode)
{
    auto shape = MakeObject<ObShape>();
    // Declared before the connections, so it is destroyed after them and no handler is left
    // pointing at a dead log.
    SeenWidths widths;
    const EventConnection changing
        = ConnectEventHandler<PropertyChangingEvent>(shape.Get(), &SeenWidths::OnChanging, &widths);
    const EventConnection changed
        = ConnectEventHandler<PropertyChangedEvent>(shape.Get(), &SeenWidths::OnChanged, &widths);
    int32_t next = 1;
    for (const InvalidationMode mode : {InvalidationMode::None, InvalidationMode::Element, InvalidationMode::Subtree}) {
        SCOPED_TRACE(static_cast<int>(mode));
        widths.seen.clear();
        // In the first round the field holds 0 and next is 1, so the log reads "changing 0",
        // "changed 1": the store lies between the two notifications.
        EXPECT_TRUE(shape->SetNotified(shape->_width, next, &ObShape::WidthPD, mode));
        EXPECT_EQ(
            widths.seen,
            (std::vector<std::string>{"changing " + std::to_string(next - 1), "changed " + std::to_string(next)}));
        widths.seen.clear();
        // Setting the value the field already has returns false and notifies nobody.
        EXPECT_FALSE(shape->SetNotified(shape->_width, next, &ObShape::WidthPD, mode));
        EXPECT_TRUE(widths.seen.empty());
        // Each mode needs a value that differs from the stored one, or its first call would count
        // as no change.
        ++next;
    }
}

TEST(ObjectTest, BaseObjectDefaults)
{
    auto object = MakeObject<Object>();
    EXPECT_EQ(object->GetType(), &Object::StaticType);
    // The base type declares no descriptors, so what the other tests list comes from the derived
    // types and the kept attributes.
    EXPECT_TRUE(object->GetPropertyDescriptors().empty());
    const std::u16string name = u"Themes";
    EXPECT_FALSE(object->IsIgnoredChildElement(name.data(), name.data() + name.size()));
}

} // namespace
