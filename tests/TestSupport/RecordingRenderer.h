/*
 * Stands in for a real drawing backend so tests can check what an engine asks to have drawn,
 * without producing pixels. Each renderer method appends one entry to a shared call list, copies
 * its arguments into that entry and completes a one-line text form of the call, so a test can
 * compare either fields or text. Transform, clip and update-region calls also act on state kept
 * between calls, and the brush and unit conversion calls return computed values, so the code under
 * test can go on as with a working renderer. A test drives the engine with the recorder, then
 * reads the list by operation name, by drawing order or entry by entry.
 */
#pragma once

#include "Mimics/DrawingLib/Geometry/PathGeometry.h"
#include "Mimics/DrawingLib/Graphics/Gradient.h"
#include "Mimics/DrawingLib/Host/IImage.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/Host/ITextLayout.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

namespace TestSupport {

// One renderer call as RecordingRenderer saw it. text is the whole call
// ("DrawRectangle(FF000000, 0, 1, {0 0 10 10}, 0)"); the fields hold the
// arguments a call has (the others keep their defaults).
struct RendererCall {
    std::string name;
    // Built in two steps: Add writes the name and the opening parenthesis, and the recording
    // method appends the arguments and the closing one. A new method that forgets its part leaves
    // an unfinished text.
    std::string text;
    uint32_t argb = 0;
    uint32_t patternArgb = 0;
    // Enumerations are kept as plain integers, with -1 meaning that the call has no such argument;
    // 0 would look like a real enumerator.
    int lineStyle = -1;
    int lighting = -1;
    // Also carries the alignment of DrawTextLayout and the shadow style of DrawShadow, so read it
    // together with name.
    int pattern = -1;
    // Also carries the frame index of DrawImage and the intensity of CreateImageBrush, which is
    // why it is wider than the 8-bit alpha of FillRectangle.
    uint32_t lightingAlpha = 0;
    // Line width for strokes, but opacity for DrawImage and DrawToolTip, and the shadow size for
    // DrawShadow.
    float width = 0.0f;
    float radius = 0.0f;
    // For PopClip this is the axisAligned argument rather than a closed outline.
    bool closed = false;
    Drawing::Rect rect;
    std::optional<Drawing::Rect> clip;
    // Positions in argument order. Ellipse, sphere and bevel calls store two entries, the center
    // and then the pair of radii, so the second one is not a position there.
    std::vector<Drawing::Vector> points;
    Drawing::LineEnd end0;
    Drawing::LineEnd end1;
    Drawing::Matrix transform;
    Drawing::Brush brush;
    Drawing::StrokeStyle stroke;
    std::optional<Drawing::PathGeometry> geometry;
    std::optional<Drawing::Gradient> gradient;
    // A bare pointer as passed in, which the record does not keep alive. After the call it is good
    // for comparing identity; the text of the layout is copied to string for later checks.
    Drawing::ITextLayout* layout = nullptr;
    Drawing::IImage* image = nullptr;
    std::u16string string;
};

// An IRenderer for engine tests: records every call with its arguments and
// keeps a real transform and clip stack. IsInUpdateRegion answers true
// unless SetUpdateRegion limits it to a window rectangle.
class RecordingRenderer final : public Drawing::IRenderer {
public:
    // Oldest call first. Queries and conversions are listed too, so an index into this list counts
    // more than the visible drawing.
    std::vector<RendererCall> calls;

    // Calls of one operation, in order.
    std::vector<RendererCall> CallsNamed(const std::string& name) const
    {
        // The result holds copies, so it stays usable after Clear or further recording.
        std::vector<RendererCall> result;
        for (const RendererCall& call : calls) {
            if (call.name == name)
                result.push_back(call);
        }
        return result;
    }
    // Names of the drawing calls, without transform, clip and update-region queries.
    std::vector<std::string> DrawingCallNames() const
    {
        // Matched by exact name against what the methods pass to Add, so renaming a call there
        // means renaming it here. Brush creation and unit conversion are not in this list and
        // therefore remain in the result.
        static const char* const kBookkeeping[]
            = {"GetTransform", "SetTransform", "MultiplyTransform", "PushClipRect", "PopClip", "IsInUpdateRegion"};
        std::vector<std::string> result;
        for (const RendererCall& call : calls) {
            bool bookkeeping = false;
            for (const char* name : kBookkeeping)
                bookkeeping = bookkeeping || call.name == name;
            if (!bookkeeping)
                result.push_back(call.name);
        }
        return result;
    }
    // Forgets the calls only: the transform, the clip stack, the update region and dpi carry over
    // into whatever is recorded next.
    void Clear() { calls.clear(); }

    // Window rectangle being repainted; none: everything.
    void SetUpdateRegion(std::optional<Drawing::Rect> region) { _updateRegion = region; }
    // Reads the transform without leaving a record, unlike GetTransform, so a test can check it
    // without changing the list it is inspecting.
    const Drawing::Matrix& CurrentTransform() const { return _transform; }
    // Pushes not yet popped; 0 after drawing shows that the engine balanced its clips.
    int ClipDepth() const { return static_cast<int>(_clips.size()); }
    // Used only by the pixel conversions below. At 96 one pixel equals one unit; recorded
    // coordinates are never scaled by it.
    float dpi = 96.0f;

    void DrawLineWithEnds(uint32_t argb, Drawing::LineStyle style, float width, Drawing::Vector p0,
                          Drawing::LineEnd end0, Drawing::Vector p1, Drawing::LineEnd end1) override
    {
        RendererCall& call = Add("DrawLineWithEnds");
        call.argb = argb;
        call.lineStyle = static_cast<int>(style);
        call.width = width;
        call.points = {p0, p1};
        call.end0 = end0;
        call.end1 = end1;
        call.text += Hex(argb) + ", " + Int(call.lineStyle) + ", " + Num(width) + ", " + Pt(p0) + ", " + End(end0)
            + ", " + Pt(p1) + ", " + End(end1) + ")";
    }
    // The text has the same layout as that of DrawLineWithEnds, so the two differ only in the name
    // in front. The loose coordinates and caps are gathered into points, end0 and end1 for the
    // same reason.
    void DrawLine(uint32_t argb, Drawing::LineStyle style, float width, float x0, float y0, Drawing::CapStyle startCap,
                  float startCapSize, float x1, float y1, Drawing::CapStyle endCap, float endCapSize) override
    {
        RendererCall& call = Add("DrawLine");
        call.argb = argb;
        call.lineStyle = static_cast<int>(style);
        call.width = width;
        call.points = {{x0, y0}, {x1, y1}};
        call.end0 = {startCap, startCapSize};
        call.end1 = {endCap, endCapSize};
        call.text += Hex(argb) + ", " + Int(call.lineStyle) + ", " + Num(width) + ", " + Pt({x0, y0}) + ", "
            + End(call.end0) + ", " + Pt({x1, y1}) + ", " + End(call.end1) + ")";
    }
    // Has no style argument, so lineStyle stays -1, and the width comes last in the text,
    // following the parameter order.
    void DrawPlainLine(uint32_t argb, float x1, float y1, float x2, float y2, float width) override
    {
        RendererCall& call = Add("DrawPlainLine");
        call.argb = argb;
        call.points = {{x1, y1}, {x2, y2}};
        call.width = width;
        call.text += Hex(argb) + ", " + Pt({x1, y1}) + ", " + Pt({x2, y2}) + ", " + Num(width) + ")";
    }
    void DrawRectangle(uint32_t argb, Drawing::LineStyle style, float width, const Drawing::Rect& rect,
                       float cornerRadius) override
    {
        RendererCall& call = Add("DrawRectangle");
        call.argb = argb;
        call.lineStyle = static_cast<int>(style);
        call.width = width;
        call.rect = rect;
        call.radius = cornerRadius;
        call.text += Hex(argb) + ", " + Int(call.lineStyle) + ", " + Num(width) + ", " + Rc(rect) + ", "
            + Num(cornerRadius) + ")";
    }
    void DrawPolyline(uint32_t argb, Drawing::LineStyle style, float width, const Drawing::Vector* points,
                      uint32_t count, bool closed, Drawing::LineEnd end0, Drawing::LineEnd end1) override
    {
        RendererCall& call = Add("DrawPolyline");
        call.argb = argb;
        call.lineStyle = static_cast<int>(style);
        call.width = width;
        // Copies the points, since the caller's array need only live for the length of the call. A
        // count of 0 records an empty list, shown as [].
        call.points.assign(points, points + count);
        call.closed = closed;
        call.end0 = end0;
        call.end1 = end1;
        call.text += Hex(argb) + ", " + Int(call.lineStyle) + ", " + Num(width) + ", " + Pts(call.points) + ", "
            + Int(closed) + ", " + End(end0) + ", " + End(end1) + ")";
    }
    void DrawBezier(uint32_t argb, Drawing::LineStyle style, float width, const Drawing::Vector* points, uint32_t count,
                    bool closed) override
    {
        RendererCall& call = Add("DrawBezier");
        call.argb = argb;
        call.lineStyle = static_cast<int>(style);
        call.width = width;
        call.points.assign(points, points + count);
        call.closed = closed;
        call.text += Hex(argb) + ", " + Int(call.lineStyle) + ", " + Num(width) + ", " + Pts(call.points) + ", "
            + Int(closed) + ")";
    }
    void FillRectangle(uint32_t fillArgb, Drawing::LightingStyle lighting, uint8_t lightingAlpha,
                       Drawing::FillPattern pattern, uint32_t patternArgb, const Drawing::Rect& rect,
                       float cornerRadius) override
    {
        RendererCall& call = Add("FillRectangle");
        call.argb = fillArgb;
        call.lighting = static_cast<int>(lighting);
        call.lightingAlpha = lightingAlpha;
        call.pattern = static_cast<int>(pattern);
        call.patternArgb = patternArgb;
        call.rect = rect;
        call.radius = cornerRadius;
        // The 8-bit alpha goes through Int, so it prints as a number and not as a character.
        call.text += Hex(fillArgb) + ", " + Int(call.lighting) + ", " + Int(lightingAlpha) + ", " + Int(call.pattern)
            + ", " + Hex(patternArgb) + ", " + Rc(rect) + ", " + Num(cornerRadius) + ")";
    }
    void FillRectangleWithGradient(const Drawing::Gradient& gradient, const Drawing::Rect& rect,
                                   float cornerRadius) override
    {
        RendererCall& call = Add("FillRectangleWithGradient");
        call.gradient = gradient;
        call.rect = rect;
        call.radius = cornerRadius;
        // The text gives only the direction and the number of stops. Two gradients with different
        // colors can print alike, so a test of the stops has to look at the gradient field.
        call.text += "direction " + Int(gradient.GetDirection()) + " stops "
            + Int(static_cast<int>(gradient.GetStops().size())) + ", " + Rc(rect) + ", " + Num(cornerRadius) + ")";
    }
    void FillRectangleGradient(const Drawing::Gradient& gradient, const Drawing::Rect& rect,
                               float cornerRadius) override
    {
        RendererCall& call = Add("FillRectangleGradient");
        call.gradient = gradient;
        call.rect = rect;
        call.radius = cornerRadius;
        call.text += "direction " + Int(gradient.GetDirection()) + " stops "
            + Int(static_cast<int>(gradient.GetStops().size())) + ", " + Rc(rect) + ", " + Num(cornerRadius) + ")";
    }
    void FillPath(uint32_t fillArgb, int32_t unused, Drawing::FillPattern pattern, uint32_t patternArgb,
                  const Drawing::Vector* points, uint32_t count) override
    {
        // The value of unused reaches the text only; no field holds it.
        RecordFill("FillPath", fillArgb, unused, pattern, patternArgb, points, count);
    }
    void FillBezier(uint32_t fillArgb, int32_t unused, Drawing::FillPattern pattern, uint32_t patternArgb,
                    const Drawing::Vector* points, uint32_t count) override
    {
        RecordFill("FillBezier", fillArgb, unused, pattern, patternArgb, points, count);
    }
    void FillPolygon(uint32_t fillArgb, int32_t unused, Drawing::FillPattern pattern, uint32_t patternArgb,
                     const Drawing::Vector* points, uint32_t count) override
    {
        RecordFill("FillPolygon", fillArgb, unused, pattern, patternArgb, points, count);
    }
    void DrawTextLayout(Drawing::ITextLayout* layout, float x, float y, uint32_t argb, const Drawing::Matrix& transform,
                        const Drawing::Rect* clip, Drawing::HorzAlignment alignment) override
    {
        RendererCall& call = Add("DrawTextLayout");
        call.layout = layout;
        call.points = {{x, y}};
        call.argb = argb;
        call.transform = transform;
        // With no clip given the field stays without a value and the text says none, which keeps
        // it distinct from an empty rectangle.
        if (clip)
            call.clip = *clip;
        call.pattern = static_cast<int>(alignment);
        // A null layout is accepted and recorded with an empty string.
        if (layout)
            call.string = std::u16string(layout->GetText().View());
        call.text += Narrow(call.string) + ", " + Pt({x, y}) + ", " + Hex(argb) + ", " + Mx(transform) + ", "
            + (clip ? Rc(*clip) : std::string("none")) + ", " + Int(call.pattern) + ")";
    }
    void DrawImage(Drawing::IImage* image, uint32_t frameIndex, float x, float y, float width, float height,
                   float opacity) override
    {
        RendererCall& call = Add("DrawImage");
        call.image = image;
        call.lightingAlpha = frameIndex;
        call.rect = {x, y, width, height};
        call.width = opacity;
        // The image itself does not appear in the text; compare the image field to tell two images
        // apart.
        call.text += Int(static_cast<int>(frameIndex)) + ", " + Rc(call.rect) + ", " + Num(opacity) + ")";
    }
    // The two unnamed integers are recorded in neither the fields nor the text, so a test cannot
    // see them.
    void DrawShadow(const Drawing::Rect& rect, int32_t, int32_t, Drawing::ShadowStyle style, float size,
                    uint32_t argb) override
    {
        RendererCall& call = Add("DrawShadow");
        call.rect = rect;
        call.pattern = static_cast<int>(style);
        call.width = size;
        call.argb = argb;
        call.text += Rc(rect) + ", " + Int(call.pattern) + ", " + Num(size) + ", " + Hex(argb) + ")";
    }

    Drawing::Matrix GetTransform() override
    {
        Add("GetTransform").text += ")";
        return _transform;
    }
    void SetTransform(const Drawing::Matrix& transform) override
    {
        RendererCall& call = Add("SetTransform");
        // Keeps the matrix passed in, and here that is also the resulting transform; for
        // MultiplyTransform the record holds only the factor.
        call.transform = transform;
        call.text += Mx(transform) + ")";
        _transform = transform;
    }
    void MultiplyTransform(const Drawing::Matrix& transform) override
    {
        RendererCall& call = Add("MultiplyTransform");
        call.transform = transform;
        call.text += Mx(transform) + ")";
        // Matrix products depend on order: the new factor goes on the left of the current
        // transform. Swapping the operands would change the result of nested transforms and,
        // through it, IsInUpdateRegion.
        _transform = transform * _transform;
    }
    void PushClipRect(const Drawing::Rect& rect, bool* axisAligned) override
    {
        RendererCall& call = Add("PushClipRect");
        call.rect = rect;
        call.text += Rc(rect) + ")";
        const float angle = _transform.GetRotationAngle();
        // The comparison is exact, so the angle has to come out as one of these four values; a
        // rotation of 45 degrees reports false. Without an out pointer the entry is pushed as
        // false whatever the angle.
        const bool aligned
            = axisAligned != nullptr && (angle == 0.0f || angle == 90.0f || angle == -90.0f || angle == -179.99998f);
        if (axisAligned)
            *axisAligned = aligned;
        // Only the number of entries is read back, by ClipDepth. The rectangle is kept in the call
        // record and does not narrow what IsInUpdateRegion answers.
        _clips.push_back(aligned);
    }
    void PopClip(bool axisAligned) override
    {
        RendererCall& call = Add("PopClip");
        call.closed = axisAligned;
        call.text += Int(axisAligned) + ")";
        // A pop without a matching push is still recorded, but the depth stays at 0, as popping an
        // empty vector is undefined behavior.
        if (!_clips.empty())
            _clips.pop_back();
    }
    bool IsInUpdateRegion(const Drawing::Vector* points, uint32_t count) override
    {
        RendererCall& call = Add("IsInUpdateRegion");
        call.points.assign(points, points + count);
        call.text += Pts(call.points) + ")";
        // Comes before the region check, so fewer than two points answer false even when no region
        // is set.
        if (count < 2)
            return false;
        if (!_updateRegion)
            return true;
        // The transform works in place and the caller's points are const, so it is given a copy.
        // The region is in window coordinates, hence the mapping before the comparison.
        std::vector<Drawing::Vector> mapped(points, points + count);
        _transform.TransformPoints(mapped.data(), count);
        const Drawing::Rect box = Drawing::Rect::FromPoints(mapped.data(), count);
        // Rounds outward to whole pixels, so a partly covered pixel counts as touched: a box from
        // 10.2 to 19.5 becomes 10 to 20.
        const Drawing::Rect pixels = Drawing::Rect::FromCorners(std::floor(box.x), std::floor(box.y),
                                                                std::ceil(box.GetRight()), std::ceil(box.GetBottom()));
        // Strict comparisons, so shapes that only share an edge do not overlap: a box starting at
        // 10 is outside a region ending at 10. A flat line at y 5 still counts in a region from 0
        // to 10, as 5 < 10 and 0 < 5.
        return pixels.x < _updateRegion->GetRight() && _updateRegion->x < pixels.GetRight()
            && pixels.y < _updateRegion->GetBottom() && _updateRegion->y < pixels.GetBottom();
    }

    void FillEllipse(Drawing::Vector center, float radiusX, float radiusY, const Drawing::Brush& brush) override
    {
        RendererCall& call = Add("FillEllipse");
        call.points = {center, {radiusX, radiusY}};
        call.brush = brush;
        // Repeats the brush color so tests can check argb the same way for brush and plain color
        // calls. The pattern color of a brush is found only in brush.patternArgb.
        call.argb = brush.argb;
        call.text += Pt(center) + ", " + Pt({radiusX, radiusY}) + ", " + Br(brush) + ")";
    }
    void DrawEllipse(Drawing::Vector center, float radiusX, float radiusY, const Drawing::Brush& brush, float width,
                     Drawing::StrokeStyle stroke) override
    {
        RendererCall& call = Add("DrawEllipse");
        call.points = {center, {radiusX, radiusY}};
        call.brush = brush;
        call.argb = brush.argb;
        call.width = width;
        call.stroke = stroke;
        call.text += Pt(center) + ", " + Pt({radiusX, radiusY}) + ", " + Br(brush) + ", " + Num(width) + ", "
            + St(stroke) + ")";
    }
    void FillGeometry(const Drawing::PathGeometry& geometry, const Drawing::Brush& brush) override
    {
        RendererCall& call = Add("FillGeometry");
        call.geometry = geometry;
        call.brush = brush;
        call.argb = brush.argb;
        // Only the number of figures is printed; the shape itself is in the geometry field.
        call.text += "figures " + Int(static_cast<int>(geometry.GetFigures().size())) + ", " + Br(brush) + ")";
    }
    void DrawGeometry(const Drawing::PathGeometry& geometry, const Drawing::Brush& brush, float width,
                      Drawing::StrokeStyle stroke) override
    {
        RendererCall& call = Add("DrawGeometry");
        call.geometry = geometry;
        call.brush = brush;
        call.argb = brush.argb;
        call.width = width;
        call.stroke = stroke;
        call.text += "figures " + Int(static_cast<int>(geometry.GetFigures().size())) + ", " + Br(brush) + ", "
            + Num(width) + ", " + St(stroke) + ")";
    }

    Drawing::Brush CreateFillBrush(uint32_t fillArgb, Drawing::FillPattern pattern, uint32_t patternArgb) override
    {
        // A solid brush is made without the pattern color, yet the call still records the
        // patternArgb it was given.
        const Drawing::Brush brush = pattern == Drawing::FillPattern::Solid
            ? Drawing::Brush::MakeSolid(fillArgb)
            : Drawing::Brush::MakePattern(fillArgb, pattern, patternArgb);
        RendererCall& call = Add("CreateFillBrush");
        call.argb = fillArgb;
        call.pattern = static_cast<int>(pattern);
        call.patternArgb = patternArgb;
        call.brush = brush;
        call.text += Hex(fillArgb) + ", " + Int(call.pattern) + ", " + Hex(patternArgb) + ")";
        return brush;
    }
    Drawing::Brush CreateImageBrush(uint8_t intensity, float cx, float cy, float rx, float ry) override
    {
        const Drawing::Brush brush = Drawing::Brush::MakeSphere(intensity, cx, cy, rx, ry);
        RendererCall& call = Add("CreateImageBrush");
        call.lightingAlpha = intensity;
        call.points = {{cx, cy}, {rx, ry}};
        call.brush = brush;
        call.text += Int(intensity) + ", " + Pt({cx, cy}) + ", " + Pt({rx, ry}) + ")";
        return brush;
    }
    std::optional<Drawing::Brush> CreateBevelBrush(float cx, float cy, float rx, float ry,
                                                   Drawing::LineStyle style) override
    {
        // Recorded before the style is checked, so a request that gets no brush shows up in the
        // list as well.
        RendererCall& call = Add("CreateBevelBrush");
        call.lineStyle = static_cast<int>(style);
        call.points = {{cx, cy}, {rx, ry}};
        call.text += Pt({cx, cy}) + ", " + Pt({rx, ry}) + ", " + Int(call.lineStyle) + ")";
        // Only raised and sunken styles have a bevel brush. For others the caller gets no value
        // and the brush field of the record keeps its default.
        if (style != Drawing::LineStyle::Raised && style != Drawing::LineStyle::Sunken)
            return std::nullopt;
        call.brush = Drawing::Brush::MakeBevel(cx, cy, rx, ry, style);
        return call.brush;
    }

    void DrawOverlayText(Drawing::StringBuffer text, const Drawing::Rect& box) override
    {
        RendererCall& call = Add("DrawOverlayText");
        call.string = std::u16string(text.View());
        call.rect = box;
        call.text += Narrow(call.string) + ", " + Rc(box) + ")";
    }
    void DrawToolTip(const char16_t* text, float x, float y, float opacity) override
    {
        RendererCall& call = Add("DrawToolTip");
        // A null text is recorded as an empty string, because constructing a string from a null
        // pointer is undefined behavior.
        call.string = text ? std::u16string(text) : std::u16string();
        call.points = {{x, y}};
        call.width = opacity;
        call.text += Narrow(call.string) + ", " + Pt({x, y}) + ", " + Num(opacity) + ")";
    }

    Drawing::Vector PixelsToDipsSize(int32_t width, int32_t height) override
    {
        // The conversions fill in no argument fields; their input can be read from the text alone.
        Add("PixelsToDipsSize").text += Int(width) + ", " + Int(height) + ")";
        // At a dpi of 192, a width of 100 pixels gives 100 * 96 / 192 = 50.
        return {width * 96.0f / dpi, height * 96.0f / dpi};
    }
    Drawing::Vector PixelsToDips(int32_t x, int32_t y) override
    {
        Add("PixelsToDips").text += Int(x) + ", " + Int(y) + ")";
        return {x * 96.0f / dpi, y * 96.0f / dpi};
    }
    Drawing::PixelPoint DipsToPixels(float x, float y) override
    {
        Add("DipsToPixels").text += Pt({x, y}) + ")";
        // The cast drops the fraction toward zero: at a dpi of 144, 10.5 gives 15.75 and so 15,
        // and -10.5 gives -15.
        return {static_cast<int32_t>(x / 96.0f * dpi), static_cast<int32_t>(y / 96.0f * dpi)};
    }
    Drawing::EdgeRect PixelsToDipsRect(const Drawing::PixelRect& rect) override
    {
        Add("PixelsToDipsRect").text
            += Int(rect.left) + " " + Int(rect.top) + " " + Int(rect.right) + " " + Int(rect.bottom) + ")";
        const float f = 96.0f / dpi;
        return {rect.left * f, rect.top * f, rect.right * f, rect.bottom * f};
    }
    Drawing::PixelRect DipsToPixelsRect(const Drawing::EdgeRect& rect) override
    {
        Add("DipsToPixelsRect").text += Edge(rect) + ")";
        const float f = dpi / 96.0f;
        // Rounds outward, unlike DipsToPixels, so the pixel rectangle covers the whole input: at a
        // dpi of 144, a left and a right edge at 10.5 both scale to 15.75 and become 15 and 16.
        return {static_cast<int32_t>(std::floor(rect.left * f)), static_cast<int32_t>(std::floor(rect.top * f)),
                static_cast<int32_t>(std::ceil(rect.right * f)), static_cast<int32_t>(std::ceil(rect.bottom * f))};
    }

private:
    // The returned reference points into the vector and holds only until the next Add, which may
    // move the entries. A method must therefore finish its entry before it calls anything that
    // records.
    RendererCall& Add(const char* name)
    {
        RendererCall call;
        call.name = name;
        call.text = std::string(name) + "(";
        calls.push_back(std::move(call));
        return calls.back();
    }
    // Shared by the three point-list fills, which differ only in the name they pass, so their
    // records stay alike.
    void RecordFill(const char* name, uint32_t fillArgb, int32_t unused, Drawing::FillPattern pattern,
                    uint32_t patternArgb, const Drawing::Vector* points, uint32_t count)
    {
        RendererCall& call = Add(name);
        call.argb = fillArgb;
        call.pattern = static_cast<int>(pattern);
        call.patternArgb = patternArgb;
        call.points.assign(points, points + count);
        call.text += Hex(fillArgb) + ", " + Int(unused) + ", " + Int(call.pattern) + ", " + Hex(patternArgb) + ", "
            + Pts(call.points) + ")";
    }

    // Shortest round-trip form, whatever the process locale.
    static std::string Num(float value)
    {
        // Whole numbers print without a decimal point, as in 10 for 10.0f, and the exponent form
        // is used where it is shorter: 100000 prints as 1e+05. Expected texts in tests have to
        // follow this.
        char buffer[32];
        auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, value);
        return error == std::errc() ? std::string(buffer, end) : std::string("?");
    }
    static std::string Int(int value) { return std::to_string(value); }
    static std::string Hex(uint32_t value)
    {
        static const char kDigits[] = "0123456789ABCDEF";
        // Fills eight places from the right, four bits a step, so leading zeros stay: 0x1A writes
        // A, then 1, and gives 0000001A.
        std::string text(8, '0');
        for (int i = 7; i >= 0; --i, value >>= 4)
            text[i] = kDigits[value & 15];
        return text;
    }
    static std::string Pt(const Drawing::Vector& p) { return "(" + Num(p.x) + " " + Num(p.y) + ")"; }
    static std::string Pts(const std::vector<Drawing::Vector>& points)
    {
        // Separators go between the points only: two points give [(0 0) (1 2)].
        std::string text = "[";
        for (size_t i = 0; i < points.size(); ++i)
            text += (i ? " " : "") + Pt(points[i]);
        return text + "]";
    }
    static std::string Rc(const Drawing::Rect& r)
    {
        // The last two numbers are width and height, while Edge prints right and bottom in the
        // same braces. A box from 10 to 30 both ways reads {10 10 20 20} here and {10 10 30 30}
        // there.
        return "{" + Num(r.x) + " " + Num(r.y) + " " + Num(r.width) + " " + Num(r.height) + "}";
    }
    static std::string Edge(const Drawing::EdgeRect& r)
    {
        return "{" + Num(r.left) + " " + Num(r.top) + " " + Num(r.right) + " " + Num(r.bottom) + "}";
    }
    static std::string Mx(const Drawing::Matrix& m)
    {
        return "[" + Num(m.m11) + " " + Num(m.m12) + " " + Num(m.m21) + " " + Num(m.m22) + " " + Num(m.dx) + " "
            + Num(m.dy) + "]";
    }
    static std::string End(const Drawing::LineEnd& end)
    {
        return "cap " + Int(static_cast<int>(end.style)) + " " + Num(end.size);
    }
    static std::string Br(const Drawing::Brush& b)
    {
        // Each kind prints only the members it uses. There is no default case; a value outside the
        // four kinds falls through to the question mark.
        switch (b.kind) {
        case Drawing::Brush::Kind::Solid:
            return "solid " + Hex(b.argb);
        case Drawing::Brush::Kind::Pattern:
            return "pattern " + Hex(b.argb) + " " + Int(static_cast<int>(b.pattern)) + " " + Hex(b.patternArgb);
        case Drawing::Brush::Kind::Sphere:
            return "sphere " + Int(b.opacity) + " " + Pt(b.center) + " " + Pt(b.radius);
        case Drawing::Brush::Kind::Bevel:
            return "bevel " + Pt(b.center) + " " + Pt(b.radius) + " " + Int(static_cast<int>(b.bevelStyle));
        }
        return "?";
    }
    static std::string St(const Drawing::StrokeStyle& s)
    {
        return std::string(s.dashed ? "dashed" : "solid") + (s.fixedWidth ? " fixed" : "");
    }
    static std::string Narrow(const std::u16string& text)
    {
        std::string result;
        // Replaces each UTF-16 unit beyond ASCII, so a character stored as a surrogate pair gives
        // two question marks. Check the string field when the exact text matters.
        for (char16_t c : text)
            result.push_back(c < 0x80 ? static_cast<char>(c) : '?');
        return result;
    }

    // Changed only by SetTransform and MultiplyTransform. Popping a clip does not restore it, so
    // the code under test has to put back an earlier transform itself.
    Drawing::Matrix _transform;
    std::vector<bool> _clips;
    // Compared with points after they pass through the current transform, so a test gives it in
    // window coordinates, not in those of the drawing code.
    std::optional<Drawing::Rect> _updateRegion;
};

} // namespace TestSupport
