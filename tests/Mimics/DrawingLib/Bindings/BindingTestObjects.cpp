/*
 * Defines the property and type descriptors through which the binding tests reach their sample
 * target and converters by name. A type descriptor ties a class name and base type to a factory
 * and a table of static descriptors; the sample target also passes a function that lists its
 * run-time descriptors. ShowLevel and HideLevel change that run-time list and raise one event
 * before and one after the change, so listeners can follow it.
 */
#include "Mimics/DrawingLib/Bindings/BindingTestObjects.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace DrawingTests {

using namespace Drawing;

namespace {

// Holds addresses of static objects that are defined further down. Taking an address does not need
// a constructed object, so the table is valid before the descriptors are.
PropertyDescriptor* const kTestTargetPDs[]
    = {&TestTarget::FloatValuePD, &TestTarget::BoolValuePD, &TestTarget::ColorValuePD, &TestTarget::CoordValuePD};
PropertyDescriptor* const kBoolToColorPDs[] = {&TestBoolToColorConvertParams::TrueColorPD};

// "Level" stores its value in the descriptor: one target at a time.
class LevelDescriptor : public DynamicValuePropertyDescriptor<FloatPDTraits> {
public:
    LevelDescriptor()
        : DynamicValuePropertyDescriptor<FloatPDTraits>(PropertyInfo{u"Level", nullptr, nullptr, true, true})
    {}
    // The object argument is ignored, so two targets asked through the same descriptor would
    // report the same number.
    float GetValue(Object*) const override { return _value; }
    void SetValue(Object*, const float& value) override { _value = value; }

private:
    float _value = 0.0f;
};

} // namespace

std::string NameOf(Binding* binding)
{
    // Cuts each UTF-16 unit down to one char. That is exact for ASCII names such as the ones used
    // here; other characters would be mangled in the log.
    std::string name;
    for (char16_t c : binding->GetTargetPropertyName().View())
        name.push_back(static_cast<char>(c));
    return name;
}

StaticValuePropertyDescriptor<FloatPDTraits>
    TestTarget::FloatValuePD(PropertyInfo{u"FloatValue"},
                             MemberAccessors<FloatPDTraits, &TestTarget::GetFloatValue, &TestTarget::SetFloatValue>());
StaticValuePropertyDescriptor<BoolPDTraits>
    TestTarget::BoolValuePD(PropertyInfo{u"BoolValue"},
                            MemberAccessors<BoolPDTraits, &TestTarget::GetBoolValue, &TestTarget::SetBoolValue>());
StaticValuePropertyDescriptor<ColorPDTraits>
    TestTarget::ColorValuePD(PropertyInfo{u"ColorValue"},
                             MemberAccessors<ColorPDTraits, &TestTarget::GetColorValue, &TestTarget::SetColorValue>());
StaticValuePropertyDescriptor<CoordPDTraits>
    TestTarget::CoordValuePD(PropertyInfo{u"CoordValue"},
                             MemberAccessors<CoordPDTraits, &TestTarget::GetCoordValue, &TestTarget::SetCoordValue>());

const TypeDescriptor TestTarget::StaticType(u"BindingTestTarget", nullptr, &BindableObject::StaticType,
                                            CreateObject<TestTarget>, kTestTargetPDs, TestTarget::DynamicPDs);

TestTarget::TestTarget() = default;
// Level is not copied: _levelPD keeps its null default, so the copy of a target that shows Level
// starts without it.
TestTarget::TestTarget(const TestTarget& other)
    : BindableObject(other)
    , _floatValue(other._floatValue)
    , _boolValue(other._boolValue)
    , _colorValue(other._colorValue)
    , _coordValue(other._coordValue)
{}
TestTarget::~TestTarget() = default;

const TypeDescriptor* TestTarget::GetType() const { return &StaticType; }

void TestTarget::ShowLevel()
{
    auto pd = std::make_unique<LevelDescriptor>();
    // The first event goes out while DynamicPDs still omits the descriptor, the second once it is
    // listed. Call this only while Level is hidden, since assigning over a shown descriptor would
    // destroy it without removal events.
    RaisePDInsertingEvent(pd.get());
    _levelPD = std::move(pd);
    RaisePDInsertedEvent(_levelPD.get());
}

void TestTarget::HideLevel()
{
    RaisePDRemovingEvent(_levelPD.get());
    // Moving the descriptor into a local takes it off the list but keeps it alive until the
    // handlers of the removed event have returned.
    auto pd = std::move(_levelPD);
    RaisePDRemovedEvent(pd.get());
}

std::vector<PropertyDescriptor*> TestTarget::DynamicPDs(Object* object)
{
    // The cast is unchecked; it holds because this function is handed only to TestTarget's own
    // type descriptor.
    auto* target = static_cast<TestTarget*>(object);
    if (target->_levelPD)
        return {target->_levelPD.get()};
    return {};
}

StaticValuePropertyDescriptor<ColorPDTraits> TestBoolToColorConvertParams::TrueColorPD(
    PropertyInfo{u"TrueColor"},
    MemberAccessors<ColorPDTraits, &TestBoolToColorConvertParams::GetTrueColor,
                    &TestBoolToColorConvertParams::SetTrueColor>());

const TypeDescriptor TestBoolToColorConvertParams::StaticType(u"TestBoolToColorConvertParams", u"Test colors",
                                                              &ConvertParams::StaticType,
                                                              CreateObject<TestBoolToColorConvertParams>,
                                                              kBoolToColorPDs);

const TypeDescriptor* TestBoolToColorConvertParams::GetType() const { return &StaticType; }

ObjectRef<Object> TestBoolToColorConvertParams::Clone() const
{
    // Copy-constructs from this object, so both colours carry over, including falseColor, which
    // has no descriptor.
    return MakeObject<TestBoolToColorConvertParams>(*this);
}

// The null table with count 0 means this converter adds no properties to those it inherits.
const TypeDescriptor TestFloatToCoordConvertParams::StaticType(u"TestFloatToCoordConvertParams", u"Test range",
                                                               &ConvertParams::StaticType,
                                                               CreateObject<TestFloatToCoordConvertParams>, nullptr, 0);

const TypeDescriptor* TestFloatToCoordConvertParams::GetType() const { return &StaticType; }

ObjectRef<Object> TestFloatToCoordConvertParams::Clone() const
{
    return MakeObject<TestFloatToCoordConvertParams>(*this);
}

} // namespace DrawingTests
