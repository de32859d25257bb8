/*
 * Describes the test page types to the object model, so that the XML reader and writer can make,
 * fill and list them by name. Each property has a static descriptor that reaches the object's
 * field, through FieldAccessors for single values and through lambdas for the child and the
 * collections. A table per type gathers the descriptors, and the TypeDescriptor ties that table to
 * the type's name, its base and its factory. The collection lambdas cast the object without a
 * check, so a descriptor has to be used with an object of its own type.
 */
#include "XmlTestTypes.h"

#include "Mimics/DrawingLib/ObjectModel/ContentError.h"

#include <string_view>

using namespace Drawing;

namespace XmlTests {

// The last two arguments are an empty property table and its length: this type adds no properties
// to those of Object.
const TypeDescriptor PageTestBase::StaticType(u"PageTestBase", nullptr, &Object::StaticType, nullptr, nullptr, 0);

bool PageTestRoot::IsIgnoredChildElement(const char16_t* begin, const char16_t* end) const
{
    // The name is the range from begin up to, but not including, end, so its length comes from the
    // pointers and no terminator is needed. The match is exact: "ignored" or "Ignored2" is not
    // skipped.
    return std::u16string_view(begin, static_cast<std::size_t>(end - begin)) == u"Ignored";
}

// The default of 100 is repeated as the initialiser of _width in the class. Nothing ties the two
// together, so change both at once; the same goes for Height.
StaticValuePropertyDescriptor<CoordPDTraits>
    PageTestRoot::WidthPD({.name = u"Width"}, 100.0f, FieldAccessors<CoordPDTraits, &PageTestRoot::_width>());
StaticValuePropertyDescriptor<CoordPDTraits>
    PageTestRoot::HeightPD({.name = u"Height"}, 100.0f, FieldAccessors<CoordPDTraits, &PageTestRoot::_height>());
ObjectCollectionPropertyDescriptor PageTestRoot::ChildrenPD(
    {.name = u"Children"},
    [](Object* object, uint32_t index, Object* child) {
        // The cast gives null for an object of another type and for a null child alike, so both
        // are refused. The error is raised before the list is touched, which leaves the root as it
        // was.
        auto* shape = dynamic_cast<PageTestShape*>(child);
        if (shape == nullptr)
            throw ContentError(u"Only shapes are children.");
        auto& children = static_cast<PageTestRoot*>(object)->_children;
        // The child goes in front of the one at index, and an index equal to the size appends.
        // Putting c at 1 into a, b gives a, c, b.
        children.insert(children.begin() + index, ObjectRef<PageTestShape>(shape));
    },
    [](Object* object, uint32_t index) {
        auto& children = static_cast<PageTestRoot*>(object)->_children;
        // The index has to be below the size. The children behind it move down by one.
        children.erase(children.begin() + index);
    },
    [](Object* object) { return static_cast<uint32_t>(static_cast<PageTestRoot*>(object)->_children.size()); },
    [](Object* object, uint32_t index) -> Object* {
        return static_cast<PageTestRoot*>(object)->_children[index].Get();
    },
    nullptr);

// The table holds addresses, which are fixed before any descriptor is constructed, so the order of
// the definitions does not matter to it. A new property has to be entered here to belong to the
// type.
PropertyDescriptor* const kRootPDs[] = {&PageTestRoot::WidthPD, &PageTestRoot::HeightPD, &PageTestRoot::ChildrenPD};
const TypeDescriptor PageTestRoot::StaticType(u"PageTestRoot", nullptr, &PageTestBase::StaticType,
                                              &CreateObject<PageTestRoot>, kRootPDs);

StaticValuePropertyDescriptor<ColorPDTraits>
    PageTestShape::FillColorPD({.name = u"FillColor"}, Color::Background,
                               FieldAccessors<ColorPDTraits, &PageTestShape::_fillColor>());
StaticValuePropertyDescriptor<CoordPDTraits>
    PageTestShape::BorderWidthPD({.name = u"BorderWidth"}, 1.0f,
                                 FieldAccessors<CoordPDTraits, &PageTestShape::_borderWidth>());
StaticValuePropertyDescriptor<StringPDTraits>
    PageTestShape::LabelPD({.name = u"Label"}, StringBuffer(),
                           FieldAccessors<StringPDTraits, &PageTestShape::_label>());
// Image is stored in a StringBuffer just like Label, but goes through PathPDTraits instead of
// StringPDTraits.
StaticValuePropertyDescriptor<PathPDTraits>
    PageTestShape::ImagePD({.name = u"Image"}, StringBuffer(), FieldAccessors<PathPDTraits, &PageTestShape::_image>());
// The setter receives a PageTestShape already, so it needs no cast of its own. Reset replaces the
// child held before.
TypedObjectPropertyDescriptor<PageTestShape> PageTestShape::ChildPD(
    {.name = u"Child"}, nullptr, [](Object* object) { return static_cast<PageTestShape*>(object)->_child.Get(); },
    [](Object* object, PageTestShape* child) { static_cast<PageTestShape*>(object)->_child.Reset(child); });
ObjectCollectionPropertyDescriptor PageTestShape::ItemsPD(
    {.name = u"Items"},
    [](Object* object, uint32_t index, Object* child) {
        auto& items = static_cast<PageTestShape*>(object)->_items;
        // Unlike Children of the root, this takes an object of any type and raises no
        // ContentError.
        items.insert(items.begin() + index, ObjectRef<Object>(child));
    },
    [](Object* object, uint32_t index) {
        auto& items = static_cast<PageTestShape*>(object)->_items;
        items.erase(items.begin() + index);
    },
    [](Object* object) { return static_cast<uint32_t>(static_cast<PageTestShape*>(object)->_items.size()); },
    [](Object* object, uint32_t index) -> Object* { return static_cast<PageTestShape*>(object)->_items[index].Get(); },
    nullptr);
// The elements are plain floats, not objects, so the getter answers a copy and there is no
// reference to hold.
TypedValueCollectionPropertyDescriptor<CoordPDTraits> PageTestShape::PointsPD(
    {.name = u"Points"},
    [](Object* object) { return static_cast<uint32_t>(static_cast<PageTestShape*>(object)->_points.size()); }, nullptr,
    u"Point", u"Coord",
    [](Object* object, uint32_t index, const float& value) {
        auto& points = static_cast<PageTestShape*>(object)->_points;
        points.insert(points.begin() + index, value);
    },
    [](Object* object, uint32_t index) { return static_cast<PageTestShape*>(object)->_points[index]; });
TypedValueCollectionPropertyDescriptor<PathPDTraits> PageTestShape::PathsPD(
    {.name = u"Paths"},
    [](Object* object) { return static_cast<uint32_t>(static_cast<PageTestShape*>(object)->_paths.size()); }, nullptr,
    u"File", u"Path",
    [](Object* object, uint32_t index, const StringBuffer& value) {
        auto& paths = static_cast<PageTestShape*>(object)->_paths;
        paths.insert(paths.begin() + index, value);
    },
    [](Object* object, uint32_t index) { return static_cast<PageTestShape*>(object)->_paths[index]; });

PropertyDescriptor* const kShapePDs[]
    = {&PageTestShape::FillColorPD, &PageTestShape::BorderWidthPD, &PageTestShape::LabelPD,  &PageTestShape::ImagePD,
       &PageTestShape::ChildPD,     &PageTestShape::ItemsPD,       &PageTestShape::PointsPD, &PageTestShape::PathsPD};
const TypeDescriptor PageTestShape::StaticType(u"PageTestShape", nullptr, &Object::StaticType,
                                               &CreateObject<PageTestShape>, kShapePDs);

} // namespace XmlTests
