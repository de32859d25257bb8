/*
 * Checks property descriptors against PdGauge, a test object with value, text, child and
 * collection properties. Static descriptors read and write its storage through field, member or
 * free accessors, and the tests compare the results with the public fields, the change
 * notifications and the texts caught by a RecordingFatalReporter. FakeBinding carries values of
 * one traits type to a property found by name, which exercises number conversion, refusal and
 * converters. The later tests create exported descriptors from LevelPD, attach inner bindings to
 * them and follow a value into the bound objects. Inner bindings have to be removed before their
 * exported descriptor is destroyed.
 */
#include "Mimics/DrawingLib/Properties/PropertyDescriptors.h"

#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "TestSupport/LocaleGuard.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Drawing;

// The object type that ChildPD accepts. It adds no properties, because the tests need only its
// identity and its type, which differs from PdGauge.
class PdChild : public Object {
public:
    static const TypeDescriptor StaticType;
    const TypeDescriptor* GetType() const override { return &StaticType; }
};
const TypeDescriptor PdChild::StaticType(u"PdChild", nullptr, &Object::StaticType, &CreateObject<PdChild>, nullptr, 0);

// Target object of the tests. Its descriptors cover the three ways to storage: a pointer to a
// field, a getter and setter pair, and free functions. The fields are public so that a test can
// set up or check a value without passing through the descriptor under test.
class PdGauge : public Object {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<BoolPDTraits> FlagPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> FlashPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> FlashFastPD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> CountPD;
    static StaticValuePropertyDescriptor<Int32PDTraits> OffsetPD;
    static StaticValuePropertyDescriptor<FloatPDTraits> LevelPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> CoordPD;
    static StaticValuePropertyDescriptor<DoublePDTraits> RatioPD;
    static StaticValuePropertyDescriptor<StringPDTraits> LabelPD;
    static TypedObjectPropertyDescriptor<PdChild> ChildPD;
    static TypedValueCollectionPropertyDescriptor<CoordPDTraits> PointsPD;
    // Works on the same _points vector as PointsPD, but is defined without a remove function, so
    // the two differ only in what they let a caller do.
    static TypedValueCollectionPropertyDescriptor<CoordPDTraits> FixedPointsPD;
    const TypeDescriptor* GetType() const override { return &StaticType; }

    uint32_t GetCount() const { return _count; }
    // Writing the value already held returns before any event. Otherwise the changing event goes
    // out while _count still has the old value, and the changed event after the store, so a
    // handler can read the old and then the new count. Both events carry the same change record.
    void SetCount(uint32_t count)
    {
        if (count == _count)
            return;
        const PropertyChange change = PropertyChange::ValueChange(&CountPD);
        RaisePropertyChangingEvent(change);
        _count = count;
        RaisePropertyChangedEvent(change);
    }
    const StringBuffer& GetLabel() const { return _label; }
    void SetLabel(const StringBuffer& label) { _label = label; }

    static double GetRatio(const PdGauge* gauge) { return gauge->_ratio; }
    static void SetRatio(PdGauge* gauge, double ratio) { gauge->_ratio = ratio; }

    // The descriptor's callbacks take a plain Object, so the casts here and in the functions below
    // rely on the object being a PdGauge; nothing checks it at run time.
    static PdChild* GetChild(Object* object) { return static_cast<PdGauge*>(object)->_child.Get(); }
    // A null child empties the reference, which is how the property is cleared.
    static void SetChild(Object* object, PdChild* child) { static_cast<PdGauge*>(object)->_child.Reset(child); }

    static uint32_t PointCount(Object* object)
    {
        return static_cast<uint32_t>(static_cast<PdGauge*>(object)->_points.size());
    }
    // The index must be below the point count, since erasing at end() is undefined.
    static void RemovePoint(Object* object, uint32_t index)
    {
        auto& points = static_cast<PdGauge*>(object)->_points;
        points.erase(points.begin() + index);
    }
    // The index may equal the point count, in which case the value is appended. A larger index is
    // out of range for the vector.
    static void InsertPoint(Object* object, uint32_t index, const float& value)
    {
        auto& points = static_cast<PdGauge*>(object)->_points;
        points.insert(points.begin() + index, value);
    }
    // Requires an index below the point count, because operator[] does no range check.
    static float GetPoint(Object* object, uint32_t index) { return static_cast<PdGauge*>(object)->_points[index]; }

    bool _flag = false;
    bool _flash = false;
    bool _flashFast = false;
    uint32_t _count = 0;
    int32_t _offset = 0;
    float _level = 0.0f;
    float _coord = 0.0f;
    double _ratio = 0.0;
    StringBuffer _label;
    ObjectRef<PdChild> _child;
    std::vector<float> _points;
};

// FlashFast is shown only while Flash reads as "True". Only the address of FlashPD is taken here,
// so it does not matter that FlashPD is defined further down.
const ShowCondition kFlashFastConditions[] = {{&PdGauge::FlashPD, u"True"}};

StaticValuePropertyDescriptor<BoolPDTraits> PdGauge::FlagPD({.name = u"Flag"}, false,
                                                            FieldAccessors<BoolPDTraits, &PdGauge::_flag>());
// The second argument is the default value, which DiffersFromDefault compares with and
// ResetToDefault writes back.
StaticValuePropertyDescriptor<BoolPDTraits> PdGauge::FlashPD({.name = u"Flash"}, false,
                                                             FieldAccessors<BoolPDTraits, &PdGauge::_flash>());
StaticValuePropertyDescriptor<BoolPDTraits> PdGauge::FlashFastPD({.name = u"FlashFast", .category = u"FLASHING"}, false,
                                                                 FieldAccessors<BoolPDTraits, &PdGauge::_flashFast>(),
                                                                 kFlashFastConditions);
// Writes go through SetCount, so it is the setter that decides whether a change is announced.
StaticValuePropertyDescriptor<UInt32PDTraits>
    PdGauge::CountPD({.name = u"Count"}, 0u, MemberAccessors<UInt32PDTraits, &PdGauge::GetCount, &PdGauge::SetCount>());
StaticValuePropertyDescriptor<Int32PDTraits> PdGauge::OffsetPD({.name = u"Offset"}, 0,
                                                               FieldAccessors<Int32PDTraits, &PdGauge::_offset>());
StaticValuePropertyDescriptor<FloatPDTraits> PdGauge::LevelPD({.name = u"Level", .description = u"Fill level"}, 0.0f,
                                                              FieldAccessors<FloatPDTraits, &PdGauge::_level>());
StaticValuePropertyDescriptor<CoordPDTraits> PdGauge::CoordPD({.name = u"Coord"}, 0.0f,
                                                              FieldAccessors<CoordPDTraits, &PdGauge::_coord>());
StaticValuePropertyDescriptor<DoublePDTraits>
    PdGauge::RatioPD({.name = u"Ratio"}, 0.0, FreeAccessors<DoublePDTraits, &PdGauge::GetRatio, &PdGauge::SetRatio>());
// No default value is passed, unlike for the other value properties, so HasDefaultValue() is false
// and asking whether the label differs from its default is reported as an error. It is also the
// one property marked as not browsable.
StaticValuePropertyDescriptor<StringPDTraits>
    PdGauge::LabelPD({.name = u"Label", .browsable = false},
                     MemberAccessors<StringPDTraits, &PdGauge::GetLabel, &PdGauge::SetLabel>());
TypedObjectPropertyDescriptor<PdChild> PdGauge::ChildPD({.name = u"Child"}, nullptr, &PdGauge::GetChild,
                                                        &PdGauge::SetChild);
TypedValueCollectionPropertyDescriptor<CoordPDTraits> PdGauge::PointsPD({.name = u"Points"}, &PdGauge::PointCount,
                                                                        &PdGauge::RemovePoint, u"Point", u"Coord",
                                                                        &PdGauge::InsertPoint, &PdGauge::GetPoint);
// The null pointer stands where PointsPD passes RemovePoint. Without a remove function the
// collection answers false to IsEditable().
TypedValueCollectionPropertyDescriptor<CoordPDTraits> PdGauge::FixedPointsPD({.name = u"FixedPoints"},
                                                                             &PdGauge::PointCount, nullptr, u"Point",
                                                                             u"Coord", &PdGauge::InsertPoint,
                                                                             &PdGauge::GetPoint);

// Property table of the type, handed to StaticType below. It holds addresses only, so the order of
// its entries need not follow the order in which the descriptors are defined.
PropertyDescriptor* const kGaugePDs[]
    = {&PdGauge::FlagPD,   &PdGauge::FlashPD, &PdGauge::FlashFastPD, &PdGauge::CountPD,
       &PdGauge::OffsetPD, &PdGauge::LevelPD, &PdGauge::CoordPD,     &PdGauge::RatioPD,
       &PdGauge::LabelPD,  &PdGauge::ChildPD, &PdGauge::PointsPD,    &PdGauge::FixedPointsPD};
const TypeDescriptor PdGauge::StaticType(u"PdGauge", nullptr, &Object::StaticType, &CreateObject<PdGauge>, kGaugePDs);

// Counts the changing and changed notifications of one object.
class NotificationCounter {
public:
    // Registers this object as the context of both handlers. The counter keeps a plain pointer to
    // the source, so the source must outlive it; the tests ensure this by declaring the counter
    // after the object.
    explicit NotificationCounter(Object* source)
        : _source(source)
    {
        AddEventHandler<PropertyChangingEvent>(_source, &OnChanging, this);
        AddEventHandler<PropertyChangedEvent>(_source, &OnChanged, this);
    }
    // Removes the same function and context pairs that the constructor added. A handler left
    // behind would be called with a pointer to a destroyed counter.
    ~NotificationCounter()
    {
        RemoveEventHandler<PropertyChangingEvent>(_source, &OnChanging, this);
        RemoveEventHandler<PropertyChangedEvent>(_source, &OnChanged, this);
    }
    int changing = 0;
    int changed = 0;
    // Descriptor named by the latest changed event, null until the first one. Changing events do
    // not update it.
    PropertyDescriptor* lastPD = nullptr;

private:
    static void OnChanging(void* context, Object*, const PropertyChange&)
    {
        ++static_cast<NotificationCounter*>(context)->changing;
    }
    // Besides counting, requires each change to be a plain value change with index -1, so a change
    // of another kind on the watched object fails the test.
    static void OnChanged(void* context, Object*, const PropertyChange& change)
    {
        auto* self = static_cast<NotificationCounter*>(context);
        ++self->changed;
        self->lastPD = change.pd;
        EXPECT_EQ(change.kind, PropertyChange::kValueChange);
        EXPECT_EQ(change.index, -1);
    }
    Object* _source;
};

// Passes the text as a begin and end pair, the end being one past the last unit. The result tells
// whether the text was accepted.
bool SetText(ValuePropertyDescriptor& pd, Object* object, std::u16string_view text)
{
    return pd.SetValueFromText(object, text.data(), text.data() + text.size());
}

// Both writes store the 0 that the field already holds, yet each raises a changing and a changed
// event. A field accessor does no comparison; a property that should stay quiet on equal values
// needs a setter such as SetCount.
TEST(PropertyDescriptorTest, FieldPropertyNotifiesOnEveryWrite)
{
    auto gauge = MakeObject<PdGauge>();
    NotificationCounter counter(gauge.Get());
    PdGauge::OffsetPD.SetValue(gauge.Get(), 0);
    PdGauge::OffsetPD.SetValue(gauge.Get(), 0);
    EXPECT_EQ(counter.changing, 2);
    EXPECT_EQ(counter.changed, 2);
    EXPECT_EQ(counter.lastPD, &PdGauge::OffsetPD);
    EXPECT_EQ(PdGauge::OffsetPD.GetAccessorKind(), AccessorKind::Field);
}

// Writing 0 to a new gauge is stopped by the comparison in SetCount, so nothing is counted.
// Writing 4 gives exactly one changed event, which shows that the descriptor adds none of its own
// to those of the setter.
TEST(PropertyDescriptorTest, AccessorPairsAreCalledThroughTheDescriptor)
{
    auto gauge = MakeObject<PdGauge>();
    NotificationCounter counter(gauge.Get());
    PdGauge::CountPD.SetValue(gauge.Get(), 0);
    EXPECT_EQ(counter.changed, 0);
    PdGauge::CountPD.SetValue(gauge.Get(), 4);
    EXPECT_EQ(gauge->_count, 4u);
    EXPECT_EQ(counter.changed, 1);
    EXPECT_EQ(PdGauge::CountPD.GetValue(gauge.Get()), 4u);
    PdGauge::RatioPD.SetValue(gauge.Get(), 0.75);
    EXPECT_EQ(gauge->_ratio, 0.75);
    EXPECT_EQ(PdGauge::RatioPD.GetValue(gauge.Get()), 0.75);
    EXPECT_EQ(PdGauge::RatioPD.GetAccessorKind(), AccessorKind::FreeFunctions);
}

// Runs the same checks under each locale that the helper sets up, because the decimal separator
// has to stay a point whatever the locale says. "2.5" must be read and written back unchanged,
// while "2,5" must be refused.
TEST(PropertyDescriptorTest, TextInAndOut)
{
    TestSupport::ForEachTextFormLocale([] {
        auto gauge = MakeObject<PdGauge>();
        EXPECT_TRUE(SetText(PdGauge::LevelPD, gauge.Get(), u"2.5"));
        EXPECT_EQ(gauge->_level, 2.5f);
        EXPECT_EQ(GetValueAsString(&PdGauge::LevelPD, gauge.Get()), u"2.5");
        EXPECT_TRUE(SetText(PdGauge::CountPD, gauge.Get(), u"17"));
        EXPECT_FALSE(SetText(PdGauge::CountPD, gauge.Get(), u"12abc"));
        EXPECT_FALSE(SetText(PdGauge::LevelPD, gauge.Get(), u"2,5"));
        // The refused texts "12abc" and "2,5" must not leave a partial result such as 12 or 2, so
        // the values from the earlier successful writes are still expected.
        EXPECT_EQ(gauge->_count, 17u);
        EXPECT_EQ(gauge->_level, 2.5f);
        EXPECT_TRUE(SetText(PdGauge::LabelPD, gauge.Get(), u""));
        EXPECT_TRUE(gauge->_label.IsEmpty());
    });
}

TEST(PropertyDescriptorTest, DefaultHandling)
{
    auto gauge = MakeObject<PdGauge>();
    EXPECT_FALSE(PdGauge::LevelPD.DiffersFromDefault(gauge.Get()));
    // NaN compares unequal to the default 0.0f, so it has to count as different, and the reset
    // must replace it with 0.0f.
    gauge->_level = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(PdGauge::LevelPD.DiffersFromDefault(gauge.Get()));
    PdGauge::LevelPD.ResetToDefault(gauge.Get());
    EXPECT_EQ(gauge->_level, 0.0f);

    // Catches fatal reports for the rest of the scope, so the failed check inside
    // DiffersFromDefault is recorded as text and the test can go on to compare it.
    TestSupport::RecordingFatalReporter recorder;
    EXPECT_FALSE(PdGauge::LabelPD.HasDefaultValue());
    PdGauge::LabelPD.DiffersFromDefault(gauge.Get());
    EXPECT_EQ(recorder.Expressions(), (std::vector<std::u16string>{u"_hasDefaultValue"}));
}

// The gauge's _flash starts as false, which hides FlashFast, and setting it to true shows it with
// no change to the descriptor. Flag has no conditions and is shown; Label is hidden by its own
// browsable setting.
TEST(PropertyDescriptorTest, ShowConditionsDecideBrowsability)
{
    auto gauge = MakeObject<PdGauge>();
    EXPECT_FALSE(PdGauge::FlashFastPD.IsBrowsable(gauge.Get()));
    gauge->_flash = true;
    EXPECT_TRUE(PdGauge::FlashFastPD.IsBrowsable(gauge.Get()));
    EXPECT_TRUE(PdGauge::FlagPD.IsBrowsable(gauge.Get()));
    EXPECT_FALSE(PdGauge::LabelPD.IsBrowsable(gauge.Get()));
}

// Each cast function returns the descriptor itself when the kind matches and null otherwise, so
// callers can branch on the result without a dynamic_cast. Float and Coord both store a float here
// but keep separate type names.
TEST(PropertyDescriptorTest, KindsAnswerTheirCasts)
{
    EXPECT_EQ(PdGauge::LevelPD.AsValuePropertyDescriptor(), &PdGauge::LevelPD);
    EXPECT_EQ(PdGauge::LevelPD.AsObjectPropertyDescriptor(), nullptr);
    EXPECT_EQ(PdGauge::ChildPD.AsObjectPropertyDescriptor(), &PdGauge::ChildPD);
    EXPECT_EQ(PdGauge::ChildPD.AsValuePropertyDescriptor(), nullptr);
    EXPECT_EQ(PdGauge::PointsPD.AsValueCollectionPropertyDescriptor(), &PdGauge::PointsPD);
    EXPECT_EQ(PdGauge::PointsPD.AsObjectCollectionPropertyDescriptor(), nullptr);
    EXPECT_EQ(std::u16string_view(PdGauge::LevelPD.GetDataTypeName()), u"Float");
    EXPECT_EQ(std::u16string_view(PdGauge::CoordPD.GetDataTypeName()), u"Coord");
}

// An object property has no data type name. The call reports the fact together with the property's
// name and returns null, so a caller must not build a string from the result.
TEST(PropertyDescriptorTest, DataTypeNameOfAnObjectPropertyIsReported)
{
    TestSupport::RecordingFatalReporter recorder;
    EXPECT_EQ(PdGauge::ChildPD.GetDataTypeName(), nullptr);
    EXPECT_EQ(recorder.Expressions(),
              (std::vector<std::u16string>{u"GetDataTypeName() is not implemented for PD Child."}));
}

// A descriptor for an attribute that matches no known property keeps the text as it is: the spaces
// at both ends, the comma and the markup characters must all come back unit for unit.
TEST(PropertyDescriptorTest, MissingDescriptorKeepsTheExactText)
{
    auto gauge = MakeObject<PdGauge>();
    const std::u16string name = u"OldAttr=";
    // The range covers the first 7 units and stops before '=', so the name has to be taken from
    // the two pointers and not read on to the terminating zero.
    auto missing = std::make_unique<MissingValuePropertyDescriptor>(name.data(), name.data() + 7);
    EXPECT_EQ(std::u16string_view(missing->GetName()), u"OldAttr");
    EXPECT_TRUE(SetText(*missing, gauge.Get(), u" 1,5 & <x> "));
    EXPECT_EQ(GetValueAsString(missing.get(), gauge.Get()), u" 1,5 & <x> ");
    EXPECT_EQ(std::u16string_view(missing->GetDataTypeName()), u"Missing");
    EXPECT_FALSE(missing->HasDefaultValue());
    EXPECT_TRUE(missing->IsSerializable());

    TestSupport::RecordingFatalReporter recorder;
    missing->ResetToDefault(gauge.Get());
    EXPECT_EQ(missing->CreateExportedPD(u"X", gauge.Get()), nullptr);
    // One entry for each of the two calls above: resetting and exporting are both reported as
    // unsupported, and the export returns null as well.
    EXPECT_EQ(recorder.Expressions(), (std::vector<std::u16string>{u"false", u"false"}));
}

// The stranger is an Object but no PdChild, so the descriptor throws before its setter runs. The
// child set earlier must therefore still be in place afterwards. Null is a valid argument and
// clears the property.
TEST(PropertyDescriptorTest, ChildOfAnotherClassIsAContentError)
{
    auto gauge = MakeObject<PdGauge>();
    auto child = MakeObject<PdChild>();
    PdGauge::ChildPD.SetChild(gauge.Get(), child.Get());
    EXPECT_EQ(PdGauge::ChildPD.GetChild(gauge.Get()), child.Get());
    auto stranger = MakeObject<PdGauge>();
    EXPECT_THROW(PdGauge::ChildPD.SetChild(gauge.Get(), stranger.Get()), ContentError);
    EXPECT_EQ(PdGauge::ChildPD.GetChild(gauge.Get()), child.Get());
    PdGauge::ChildPD.SetChild(gauge.Get(), nullptr);
    EXPECT_EQ(PdGauge::ChildPD.GetChild(gauge.Get()), nullptr);
}

TEST(PropertyDescriptorTest, ValueCollectionReadsAndWritesItems)
{
    TestSupport::ForEachTextFormLocale([] {
        auto gauge = MakeObject<PdGauge>();
        ValueCollectionPropertyDescriptor& points = PdGauge::PointsPD;
        const std::u16string first = u"1.5";
        const std::u16string bad = u"1,5";
        EXPECT_TRUE(points.InsertFromText(gauge.Get(), 0, first.data(), first.data() + first.size()));
        // Index 1 equals the count at this point and would be a valid place to append, so the
        // refusal can come only from the text "1,5". The count of 1 checked next confirms that
        // nothing was inserted.
        EXPECT_FALSE(points.InsertFromText(gauge.Get(), 1, bad.data(), bad.data() + bad.size()));
        ASSERT_EQ(points.GetCount(gauge.Get()), 1u);
        StringBuffer text;
        points.GetItemAsText(gauge.Get(), 0, text);
        EXPECT_EQ(text, u"1.5");
        EXPECT_EQ(std::u16string_view(points.GetItemDataTypeName()), u"Coord");
        EXPECT_EQ(std::u16string_view(points.GetEntryXmlAttributeName()), u"Coord");
        EXPECT_TRUE(points.IsEditable());
        EXPECT_FALSE(PdGauge::FixedPointsPD.IsEditable());
        points.Remove(gauge.Get(), 0);
        EXPECT_EQ(points.GetCount(gauge.Get()), 0u);
    });
}

// A binding of source traits T onto one property of a target object.
template <class T>
class FakeBinding : public IBindingToExportedPD {
public:
    // Keeps plain pointers to the target, the property name and the converter, so all of them must
    // outlive the binding. Without a converter, values are written directly.
    FakeBinding(Object* target, const char16_t* property, Object* convertParams = nullptr)
        : _target(target)
        , _property(property)
        , _convertParams(convertParams)
    {}

    // Looks the property up by name on each call and stores nothing.
    PropertyDescriptor* GetTargetPropertyDescriptor() override
    {
        const std::u16string_view name(_property);
        return _target->FindPropertyDescriptor(name.data(), name.data() + name.size());
    }
    Object* GetTargetObject() override { return _target; }
    Object* GetConvertParams() override { return _convertParams; }
    // A converter makes this true without a look at its source type, so a converter for another
    // type is noticed only when the value is written. Without one, the answer depends on whether T
    // can be written to the kind of the target property.
    bool CanWrite() override { return _convertParams != nullptr || CanWriteDirectly<T>(GetTargetPropertyDescriptor()); }
    void SetParentExportedPD(IExportedPD* parent) override { parentExportedPD = parent; }
    // Only the parent that was set may clear itself, and a mismatch fails the test.
    void ClearParentExportedPD(IExportedPD* parent) override
    {
        EXPECT_EQ(parentExportedPD, parent);
        parentExportedPD = nullptr;
    }

    IExportedPD* parentExportedPD = nullptr;

private:
    Object* _target;
    const char16_t* _property;
    Object* _convertParams;
};

// Sends the value through a temporary binding without a converter, so a target that cannot take
// the type is skipped quietly.
template <class T>
void Write(Object* target, const char16_t* property, typename T::ValueType value)
{
    FakeBinding<T> binding(target, property);
    WriteValueToBinding<T>(binding, value);
}

// The value starts out as zero, false or empty, and that is what comes back if the read stores
// nothing.
template <class T>
typename T::ValueType Read(Object* target, const char16_t* property)
{
    FakeBinding<T> binding(target, property);
    typename T::ValueType value{};
    ReadValueFromBinding<T>(binding, value);
    return value;
}

// Covers the conversions between number kinds on a direct write. The recorder is created first and
// must still be empty at the end, so a conversion that gives the right value but also reports an
// error fails too.
TEST(PropertyDescriptorTest, DirectWritesConvertNumbers)
{
    TestSupport::RecordingFatalReporter recorder;
    auto gauge = MakeObject<PdGauge>();
    Object* g = gauge.Get();

    Write<UInt32PDTraits>(g, u"Level", 7u);
    EXPECT_EQ(gauge->_level, 7.0f);
    // The largest unsigned value keeps its 32 bits and reads as -1 in the signed field; it is not
    // clamped.
    Write<UInt32PDTraits>(g, u"Offset", 4294967295u);
    EXPECT_EQ(gauge->_offset, -1);

    Write<FloatPDTraits>(g, u"Count", 2.5f);
    EXPECT_EQ(gauge->_count, 3u);
    // Halves go up, not away from zero: 2.5 became 3 above, while -2.5 becomes -2. This matches
    // adding 0.5 and rounding down, as -2.5 + 0.5 = -2.
    Write<FloatPDTraits>(g, u"Offset", -2.5f);
    EXPECT_EQ(gauge->_offset, -2);
    Write<FloatPDTraits>(g, u"Offset", 2.49f);
    EXPECT_EQ(gauge->_offset, 2);
    Write<FloatPDTraits>(g, u"Flag", 0.49f);
    EXPECT_FALSE(gauge->_flag);
    // A bool target follows the same rounding: 0.49 gives 0 and so false, 0.5 gives 1 and so true.
    Write<FloatPDTraits>(g, u"Flag", 0.5f);
    EXPECT_TRUE(gauge->_flag);
    Write<FloatPDTraits>(g, u"Coord", 12.25f);
    EXPECT_EQ(gauge->_coord, 12.25f);
    // The offset is 2 from the write of 2.49 above, so the 0 expected next shows that NaN was
    // written as 0 and not skipped.
    Write<FloatPDTraits>(g, u"Offset", std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(gauge->_offset, 0);

    Write<DoublePDTraits>(g, u"Count", 2.5);
    EXPECT_EQ(gauge->_count, 3u);
    Write<DoublePDTraits>(g, u"Level", 0.25);
    EXPECT_EQ(gauge->_level, 0.25f);
    Write<DoublePDTraits>(g, u"Flag", 0.2);
    EXPECT_FALSE(gauge->_flag);

    Write<BoolPDTraits>(g, u"Count", true);
    EXPECT_EQ(gauge->_count, 1u);
    Write<BoolPDTraits>(g, u"Offset", false);
    EXPECT_EQ(gauge->_offset, 0);

    Write<StringPDTraits>(g, u"Label", StringBuffer(u"Pump"));
    EXPECT_EQ(gauge->_label, u"Pump");
    EXPECT_TRUE(recorder.Expressions().empty());
}

// The same conversions in the other direction, from the target back to the source type: 2.5 rounds
// up to 3, true becomes 1, and a nonzero integer such as 5 becomes true.
TEST(PropertyDescriptorTest, ReadBackConvertsNumbers)
{
    auto gauge = MakeObject<PdGauge>();
    Object* g = gauge.Get();
    gauge->_level = 2.5f;
    EXPECT_EQ(Read<UInt32PDTraits>(g, u"Level"), 3u);
    gauge->_flag = true;
    EXPECT_EQ(Read<FloatPDTraits>(g, u"Flag"), 1.0f);
    EXPECT_EQ(Read<DoublePDTraits>(g, u"Flag"), 1.0);
    gauge->_offset = 5;
    EXPECT_TRUE(Read<BoolPDTraits>(g, u"Offset"));
    // Integers reach a Double source through a 32-bit float.
    gauge->_count = 16777217u;
    // 16777217 is 2^24 + 1, the first whole number that a 32-bit float cannot hold, so it arrives
    // as 16777216.
    EXPECT_EQ(Read<DoublePDTraits>(g, u"Count"), 16777216.0);
    gauge->_ratio = 0.1;
    // From one Double to another there is no step through float, which would change 0.1 in its
    // later digits.
    EXPECT_EQ(Read<DoublePDTraits>(g, u"Ratio"), 0.1);
}

TEST(PropertyDescriptorTest, IncompatibleTargetsWriteNothing)
{
    TestSupport::RecordingFatalReporter recorder;
    auto gauge = MakeObject<PdGauge>();
    gauge->_label = u"keep";

    // Through a binding CanWrite refuses quietly.
    Write<UInt32PDTraits>(gauge.Get(), u"Label", 5u);
    EXPECT_EQ(gauge->_label, u"keep");
    EXPECT_TRUE(recorder.Expressions().empty());

    // Called by themselves the direct writes report.
    DirectValueTransfer<UInt32PDTraits>::Write(&PdGauge::LabelPD, gauge.Get(), 5u);
    DirectValueTransfer<FloatPDTraits>::Write(&PdGauge::LabelPD, gauge.Get(), 5.0f);
    DirectValueTransfer<Int32PDTraits>::Write(&PdGauge::LevelPD, gauge.Get(), 5);
    EXPECT_EQ(gauge->_label, u"keep");
    EXPECT_EQ(gauge->_level, 0.0f);
    // The entries follow the order of the three calls, and each source type reports its refusal
    // with a different text. The fields checked above show that none of the calls wrote a value.
    EXPECT_EQ(recorder.Expressions(),
              (std::vector<std::u16string>{u"Not implemented.", u"false", u"typedTargetPD != nullptr"}));

    // Direct writing is not symmetric. Double can go to Bool, but Bool cannot go to Float;
    // likewise Float was written to Coord in an earlier test, while Coord cannot go to Float.
    EXPECT_TRUE(CanWriteDirectly<DoublePDTraits>(&PdGauge::FlagPD));
    EXPECT_FALSE(CanWriteDirectly<BoolPDTraits>(&PdGauge::LevelPD));
    EXPECT_FALSE(CanWriteDirectly<Int32PDTraits>(&PdGauge::CountPD));
    EXPECT_FALSE(CanWriteDirectly<CoordPDTraits>(&PdGauge::LevelPD));
    // Only a Double source reaches a Double target.
    EXPECT_TRUE(CanWriteDirectly<DoublePDTraits>(&PdGauge::RatioPD));
    EXPECT_FALSE(CanWriteDirectly<FloatPDTraits>(&PdGauge::RatioPD));
}

// Converter from Bool to text. The write casts the target to a string property without a check, so
// it may be used only with targets such as Label. Reading back ignores the target and gives true.
class FakeBoolConverter : public Object, public ITypedSourceConvertParams<BoolPDTraits> {
public:
    void WriteConverted(PropertyDescriptor* targetPD, Object* targetObject, const bool& value) override
    {
        static_cast<TypedValuePropertyDescriptor<StringPDTraits>*>(targetPD)->SetValue(
            targetObject, StringBuffer(value ? u"on" : u"off"));
    }
    void ReadBack(PropertyDescriptor*, Object*, bool& value) override { value = true; }
};

TEST(PropertyDescriptorTest, ConverterTakesTheWriteOfItsSourceKind)
{
    TestSupport::RecordingFatalReporter recorder;
    auto gauge = MakeObject<PdGauge>();
    auto converter = MakeObject<FakeBoolConverter>();

    FakeBinding<BoolPDTraits> boolBinding(gauge.Get(), u"Label", converter.Get());
    WriteValueToBinding<BoolPDTraits>(boolBinding, true);
    EXPECT_EQ(gauge->_label, u"on");
    // Starts as false so that the true expected below can come only from the converter.
    bool readBack = false;
    ReadValueFromBinding<BoolPDTraits>(boolBinding, readBack);
    EXPECT_TRUE(readBack);

    // With a converter present, CanWrite lets the Float value through, but the converter handles
    // only Bool sources. The write then reports the missing interface and leaves "on" from the
    // earlier write in the label.
    FakeBinding<FloatPDTraits> floatBinding(gauge.Get(), u"Label", converter.Get());
    WriteValueToBinding<FloatPDTraits>(floatBinding, 1.0f);
    EXPECT_EQ(gauge->_label, u"on");
    EXPECT_EQ(recorder.Expressions(), (std::vector<std::u16string>{u"tscp != nullptr"}));
}

using ExportedFloat = ExportedValuePropertyDescriptor<FloatPDTraits>;

// Creates an exported copy of LevelPD and returns it under its concrete type, or null if the
// descriptor created is of another class. The owner is the object that gets the new property.
std::unique_ptr<ExportedFloat> ExportLevel(const char16_t* name, Object* owner)
{
    std::unique_ptr<ValuePropertyDescriptor> created = PdGauge::LevelPD.CreateExportedPD(name, owner);
    auto* exported = dynamic_cast<ExportedFloat*>(created.get());
    if (exported == nullptr)
        return nullptr;
    // Ownership is given up here and taken over by the new pointer on the next line, so there is
    // one owner throughout. On the early return above, the first pointer still owns the object and
    // deletes it.
    created.release();
    return std::unique_ptr<ExportedFloat>(exported);
}

TEST(PropertyDescriptorTest, ExportedDescriptorIsCreatedWithItsOwnName)
{
    auto frame = MakeObject<PdGauge>();
    std::u16string name = u"TankLevel";
    auto exported = ExportLevel(name.c_str(), frame.Get());
    ASSERT_NE(exported, nullptr);
    // The source string changes after the export, so the name expected next can be right only if
    // the descriptor keeps its own copy.
    name = u"Overwritten";
    EXPECT_EQ(std::u16string_view(exported->GetName()), u"TankLevel");
    EXPECT_EQ(std::u16string_view(exported->GetCategory()), u"EXPORTED");
    EXPECT_EQ(std::u16string_view(exported->GetDescription()),
              u"Property exported by the mimic placed inside the frame.");
    // LevelPD has a default value, but the exported property does not take it over; its value
    // simply starts at 0.
    EXPECT_FALSE(exported->HasDefaultValue());
    EXPECT_TRUE(exported->IsSerializable());
    EXPECT_EQ(std::u16string_view(exported->GetDataTypeName()), u"Float");
    EXPECT_EQ(exported->GetValue(frame.Get()), 0.0f);
    EXPECT_EQ(exported->GetOwner(), frame.Get());
}

// Unlike a field property, an exported one compares first: writing the initial 0 raises nothing,
// and writing 5 raises one event of each kind, naming the exported descriptor and not LevelPD.
TEST(PropertyDescriptorTest, ExportedValueNotifiesOnlyOnChange)
{
    auto frame = MakeObject<PdGauge>();
    auto exported = ExportLevel(u"TankLevel", frame.Get());
    NotificationCounter counter(frame.Get());
    exported->SetValue(frame.Get(), 0.0f);
    EXPECT_EQ(counter.changed, 0);
    exported->SetValue(frame.Get(), 5.0f);
    EXPECT_EQ(counter.changing, 1);
    EXPECT_EQ(counter.changed, 1);
    EXPECT_EQ(counter.lastPD, exported.get());
    EXPECT_EQ(exported->GetValue(frame.Get()), 5.0f);
    // The text "----" is accepted and stands for NaN.
    EXPECT_TRUE(SetText(*exported, frame.Get(), u"----"));
    EXPECT_TRUE(std::isnan(exported->GetValue(frame.Get())));
}

// Follows a value between an exported property and two inner objects. The first binding supplies
// the value, and later bindings and writes receive it, so the order of the AddInnerBinding calls
// matters.
TEST(PropertyDescriptorTest, ExportedValueFeedsItsInnerBindings)
{
    auto frame = MakeObject<PdGauge>();
    auto innerA = MakeObject<PdGauge>();
    auto innerB = MakeObject<PdGauge>();
    innerA->_level = 7.0f;
    innerB->_count = 1;
    auto exported = ExportLevel(u"TankLevel", frame.Get());
    FakeBinding<FloatPDTraits> first(innerA.Get(), u"Level");
    FakeBinding<FloatPDTraits> second(innerB.Get(), u"Count");

    // The exported value is still 0 here and is replaced by the 7 that the inner gauge already
    // holds. The binding is also told its new parent.
    exported->AddInnerBinding(&first);
    EXPECT_EQ(first.parentExportedPD, exported.get());
    EXPECT_EQ(exported->GetValue(frame.Get()), 7.0f);
    // Now the value flows the other way: the 1 in the second gauge is overwritten by the 7 taken
    // from the first.
    exported->AddInnerBinding(&second);
    EXPECT_EQ(innerB->_count, 7u);
    EXPECT_EQ(exported->GetInnerBindings().size(), 2u);

    exported->SetValue(frame.Get(), 9.4f);
    EXPECT_EQ(innerA->_level, 9.4f);
    // Each binding converts for its own target, so 9.4 reaches the float field unchanged and the
    // integer count as 9.
    EXPECT_EQ(innerB->_count, 9u);

    EXPECT_TRUE(exported->CanWriteDirectly(&PdGauge::FlagPD));
    EXPECT_FALSE(exported->CanWriteDirectly(&PdGauge::LabelPD));
    auto converter = MakeObject<FakeBoolConverter>();
    EXPECT_FALSE(exported->IsCompatibleConvertParams(converter.Get()));

    // The bindings are declared after the exported descriptor and so are destroyed before it. They
    // have to be detached while both sides still exist.
    exported->RemoveInnerBinding(&first);
    exported->RemoveInnerBinding(&second);
    EXPECT_EQ(first.parentExportedPD, nullptr);
    EXPECT_TRUE(exported->GetInnerBindings().empty());
}

// A frame that has its own exported property of a name.
class ExportingGauge : public PdGauge {
public:
    // Answers with this frame's own descriptor if it has the same name as the one passed in, and
    // otherwise returns the argument unchanged.
    ValuePropertyDescriptor* ResolveExportedPD(ValuePropertyDescriptor* pd) override
    {
        const bool same = exported != nullptr && std::u16string_view(pd->GetName()) == exported->GetName();
        return same ? exported : pd;
    }
    // Not owned. The test that sets it keeps the descriptor in a unique_ptr.
    ValuePropertyDescriptor* exported = nullptr;
};

// A descriptor exported for one frame may be used with another frame that has a property of the
// same name. The call is resolved through the frame passed in, so 4 is stored in the second
// frame's descriptor, and only the second frame sends events, naming its own descriptor. The first
// frame stays at 0.
TEST(PropertyDescriptorTest, ExportedValueSetOnAnotherFrameIsThatFramesOwn)
{
    auto first = MakeObject<ExportingGauge>();
    auto second = MakeObject<ExportingGauge>();
    auto firstPD = ExportLevel(u"TankLevel", first.Get());
    auto secondPD = ExportLevel(u"TankLevel", second.Get());
    first->exported = firstPD.get();
    second->exported = secondPD.get();
    NotificationCounter firstCounter(first.Get());
    NotificationCounter secondCounter(second.Get());
    firstPD->SetValue(second.Get(), 4.0f);
    EXPECT_EQ(secondPD->GetValue(second.Get()), 4.0f);
    EXPECT_EQ(firstPD->GetValue(second.Get()), 4.0f);
    EXPECT_EQ(firstPD->GetValue(first.Get()), 0.0f);
    EXPECT_EQ(firstCounter.changed, 0);
    EXPECT_EQ(secondCounter.changing, 1);
    EXPECT_EQ(secondCounter.changed, 1);
    EXPECT_EQ(secondCounter.lastPD, secondPD.get());
}

// Two misuses are reported, in this order: removing a binding that is no longer attached, and
// destroying the descriptor while one is. The binding is added again after the double removal so
// that the list is not empty at the reset.
TEST(PropertyDescriptorTest, ExportedDescriptorMustLoseItsBindingsFirst)
{
    TestSupport::RecordingFatalReporter recorder;
    auto frame = MakeObject<PdGauge>();
    auto inner = MakeObject<PdGauge>();
    auto exported = ExportLevel(u"TankLevel", frame.Get());
    FakeBinding<FloatPDTraits> binding(inner.Get(), u"Level");
    exported->AddInnerBinding(&binding);
    exported->RemoveInnerBinding(&binding);
    exported->RemoveInnerBinding(&binding);
    exported->AddInnerBinding(&binding);
    exported.reset();
    EXPECT_EQ(recorder.Expressions(),
              (std::vector<std::u16string>{u"existing != _innerBindings.end()", u"_innerBindings.empty()"}));
}

TEST(PropertyDescriptorTest, DynamicDescriptorOwnsItsName)
{
    // Keeps its value in the descriptor and ignores the object, which is why the test can pass
    // null as the object throughout.
    class Stored : public DynamicValuePropertyDescriptor<Int32PDTraits> {
    public:
        using DynamicValuePropertyDescriptor<Int32PDTraits>::DynamicValuePropertyDescriptor;
        int32_t GetValue(Object*) const override { return _value; }
        void SetValue(Object*, const int32_t& value) override { _value = value; }
        int32_t _value = 0;
    };
    std::u16string name = u"ConditionValue0";
    // The default of 3 belongs to the descriptor and is not copied into _value, which starts at 0
    // and becomes 3 only through ResetToDefault.
    Stored pd(PropertyInfo{.name = name.c_str()}, 3);
    // The PropertyInfo pointed into this string, so changing it shows whether the descriptor made
    // a copy of the name.
    name = u"xxxxxxxxxxxxxxx";
    EXPECT_EQ(std::u16string_view(pd.GetName()), u"ConditionValue0");
    EXPECT_TRUE(SetText(pd, nullptr, u"-4"));
    EXPECT_EQ(pd._value, -4);
    EXPECT_TRUE(pd.DiffersFromDefault(nullptr));
    pd.ResetToDefault(nullptr);
    EXPECT_EQ(pd._value, 3);
}

TEST(PropertyDescriptorTest, PageFileFilter)
{
    const FileFilter& filter = GetPageFileFilter();
    // Stops the test on a wrong count, so that the entries below are not read past the end of the
    // list.
    ASSERT_EQ(filter.count, 2u);
    EXPECT_EQ(std::u16string_view(filter.entries[0].description), u"Drawing Files");
    EXPECT_EQ(std::u16string_view(filter.entries[0].pattern), u"*.vemx");
    EXPECT_EQ(std::u16string_view(filter.entries[1].pattern), u"*.*");
    EXPECT_EQ(std::u16string_view(filter.defaultExtension), u"vemx");
}

} // namespace
