#pragma once

#include "Mimics/DrawingLib/Graphics/Color.h"
#include "Mimics/DrawingLib/Graphics/ColorPDTraits.h"
#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/PropertyDescriptors.h"

#include <cstdint>
#include <vector>

namespace XmlTests {

// A page's worth of vocabulary for the reader and writer tests, standing in
// for the real root and shapes.

// "PageTestBase": abstract (no factory), so it can only fill an existing root.
class PageTestBase : public Drawing::Object {
public:
    static const Drawing::TypeDescriptor StaticType;
    const Drawing::TypeDescriptor* GetType() const override { return &StaticType; }
};

class PageTestShape;

// "PageTestRoot": Width, Height, Children (shapes only); ignores "Ignored".
class PageTestRoot : public PageTestBase {
public:
    static const Drawing::TypeDescriptor StaticType;
    static Drawing::StaticValuePropertyDescriptor<Drawing::CoordPDTraits> WidthPD;
    static Drawing::StaticValuePropertyDescriptor<Drawing::CoordPDTraits> HeightPD;
    static Drawing::ObjectCollectionPropertyDescriptor ChildrenPD;

    const Drawing::TypeDescriptor* GetType() const override { return &StaticType; }
    bool IsIgnoredChildElement(const char16_t* begin, const char16_t* end) const override;

    float _width = 100.0f;
    float _height = 100.0f;
    std::vector<Drawing::ObjectRef<PageTestShape>> _children;
};

// "PageTestShape": FillColor, BorderWidth, Label, Image, a Child shape,
// Items of any type, Points and Paths.
class PageTestShape : public Drawing::Object {
public:
    static const Drawing::TypeDescriptor StaticType;
    static Drawing::StaticValuePropertyDescriptor<Drawing::ColorPDTraits> FillColorPD;
    static Drawing::StaticValuePropertyDescriptor<Drawing::CoordPDTraits> BorderWidthPD;
    static Drawing::StaticValuePropertyDescriptor<Drawing::StringPDTraits> LabelPD;
    static Drawing::StaticValuePropertyDescriptor<Drawing::PathPDTraits> ImagePD;
    static Drawing::TypedObjectPropertyDescriptor<PageTestShape> ChildPD;
    static Drawing::ObjectCollectionPropertyDescriptor ItemsPD;
    static Drawing::TypedValueCollectionPropertyDescriptor<Drawing::CoordPDTraits> PointsPD;
    static Drawing::TypedValueCollectionPropertyDescriptor<Drawing::PathPDTraits> PathsPD;

    PageTestShape()
        : _fillColor(Drawing::Color::Background)
        , _borderWidth(1.0f)
    {}
    const Drawing::TypeDescriptor* GetType() const override { return &StaticType; }

    Drawing::Color _fillColor;
    float _borderWidth;
    Drawing::StringBuffer _label;
    Drawing::StringBuffer _image;
    Drawing::ObjectRef<PageTestShape> _child;
    std::vector<Drawing::ObjectRef<Drawing::Object>> _items;
    std::vector<float> _points;
    std::vector<Drawing::StringBuffer> _paths;
};

} // namespace XmlTests
