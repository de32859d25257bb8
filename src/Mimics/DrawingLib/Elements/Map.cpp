/*
 * Shows child elements through a camera with a position, a rotation and a view width, and paints
 * the trails that moving children leave. Mouse handlers change the camera at once, while the
 * _panning and _zooming flags make the public setters ignore values for what the gesture controls.
 * The result is written to the bound channels when the button is released, or after a timer delay
 * for the wheel. GetChildTransform is the single mapping from map units to element units, used by
 * zooming and trail invalidation. OnChildPositionSample records positions and invalidates the
 * affected segments, which DrawTrails paints below or above the children.
 */
#include "Mimics/DrawingLib/Elements/Map.h"

#include "Mimics/DrawingLib/Bindings/Binding.h"
#include "Mimics/DrawingLib/Bindings/IChannelValueBinding.h"
#include "Mimics/DrawingLib/Elements/DrawContext.h"
#include "Mimics/DrawingLib/Elements/ElementHelpers.h"
#include "Mimics/DrawingLib/Elements/FloatingFrame.h"
#include "Mimics/DrawingLib/Elements/RootElement.h"
#include "Mimics/DrawingLib/Elements/RotatableRectangularElement.h"
#include "Mimics/DrawingLib/Geometry/PathGeometry.h"
#include "Mimics/DrawingLib/Graphics/Brush.h"
#include "Mimics/DrawingLib/Graphics/LightingStyle.h"
#include "Mimics/DrawingLib/Host/IChannelValueWriter.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/Host/IScheduler.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "platform/FatalErrorReporter.h"
#include "platform/SystemMessages.h"

#include <chrono>
#include <cmath>
#include <numbers>
#include <string_view>
#include <utility>
#include <vector>

namespace Drawing {

using ElementHelpers::EqualsName;

namespace {

// Half of kTrailDotSize, so a segment's box grown by this margin just covers the dots at its ends.
constexpr float kTrailSegmentMargin = 1.5f;
constexpr float kTrailDotSize = 3.0f;
constexpr int64_t kMsPerSecond = 1000;

// Shared by all maps; while it is null, NowMs uses the steady clock.
Map::ClockFunction g_clock = nullptr;

const char16_t kBorderWidthDescription[]
    = u"The width of the border, in pixels. This value is scaled by zooming in the application and by the Windows DPI "
      u"setting.";

Rect BoundingBox(const Vector* points, uint32_t count) { return Rect::FromPoints(points, count); }

// Touching edges count as overlap: a box ending at x = 10 meets one starting at x = 10. Boxes
// without width or height, such as a straight trail segment, can therefore still match.
bool Overlaps(const Rect& a, const Rect& b)
{
    return a.x <= b.GetRight() && b.x <= a.GetRight() && a.y <= b.GetBottom() && b.y <= a.GetBottom();
}

// The dot is a square around the point: a centre of (10, 10) gives a corner at (8.5, 8.5) and
// sides of 3.
void AddDot(PathGeometry& geometry, Vector center)
{
    geometry.AddRectangle({center.x - kTrailDotSize / 2.0f, center.y - kTrailDotSize / 2.0f},
                          {kTrailDotSize, kTrailDotSize});
}

} // namespace

// The defaults given to these descriptors also initialise the fields in the constructor, so a
// changed default needs changing here only. The lock flags are the exception: the constructor sets
// them to false itself.
StaticValuePropertyDescriptor<UInt32PDTraits>
    Map::IdentifierPD({.name = u"Identifier",
                       .description = u"Identifier of the Map. Based on a index starting with zero.",
                       .category = u"COMMON"},
                      0u, MemberAccessors<UInt32PDTraits, &Map::GetIdentifier, &Map::SetIdentifier>());
StaticValuePropertyDescriptor<CoordPDTraits>
    Map::CameraXPD({.name = u"CameraX",
                    .description = u"The X coordinate of the point on the map where the camera is aimed.",
                    .category = u"CAMERA"},
                   0.0f, MemberAccessors<CoordPDTraits, &Map::GetCameraX, &Map::SetCameraX>());
StaticValuePropertyDescriptor<CoordPDTraits>
    Map::CameraYPD({.name = u"CameraY",
                    .description = u"The Y coordinate of the point on the map where the camera is aimed.",
                    .category = u"CAMERA"},
                   0.0f, MemberAccessors<CoordPDTraits, &Map::GetCameraY, &Map::SetCameraY>());
StaticValuePropertyDescriptor<CoordPDTraits> Map::CameraRotationPD(
    {.name = u"CameraRotation",
     .description = u"Camera rotation in degrees. Increasing this value will rotate the camera counterclockwise, so "
                    u"the map content will rotate on screen clockwise.",
     .category = u"CAMERA"},
    0.0f, MemberAccessors<CoordPDTraits, &Map::GetCameraRotation, &Map::SetCameraRotation>());
StaticValuePropertyDescriptor<CoordPDTraits> Map::CameraViewWidthPD(
    {.name = u"CameraViewWidth",
     .description = u"The width \"seen\" by the camera. Lowering this value has the same effect as moving the camera "
                    u"closer.",
     .category = u"CAMERA"},
    1000.0f, MemberAccessors<CoordPDTraits, &Map::GetCameraViewWidth, &Map::SetCameraViewWidth>());
StaticValuePropertyDescriptor<BoolPDTraits>
    Map::CameraLockXPD({.name = u"CameraLockX",
                        .description = u"Locks the camera on the X axis where the camera is currently aimed.",
                        .category = u"CAMERA"},
                       false, MemberAccessors<BoolPDTraits, &Map::GetCameraLockX, &Map::SetCameraLockX>());
StaticValuePropertyDescriptor<BoolPDTraits>
    Map::CameraLockYPD({.name = u"CameraLockY",
                        .description = u"Locks the camera on the Y axis where the camera is currently aimed.",
                        .category = u"CAMERA"},
                       false, MemberAccessors<BoolPDTraits, &Map::GetCameraLockY, &Map::SetCameraLockY>());
StaticValuePropertyDescriptor<BoolPDTraits> Map::CameraLockRotationPD(
    {.name = u"CameraLockRotation",
     .description = u"Locks the camera rotation where the camera is currently set at.",
     .category = u"CAMERA"},
    false, MemberAccessors<BoolPDTraits, &Map::GetCameraLockRotation, &Map::SetCameraLockRotation>());
StaticValuePropertyDescriptor<BoolPDTraits> Map::CameraLockViewWidthPD(
    {.name = u"CameraLockViewWidth",
     .description = u"Locks the camera width where the camera is currently set at.",
     .category = u"CAMERA"},
    false, MemberAccessors<BoolPDTraits, &Map::GetCameraLockViewWidth, &Map::SetCameraLockViewWidth>());
StaticValuePropertyDescriptor<ProjectionTypePDTraits>
    Map::ProjectionTypePD({.name = u"ProjectionType", .category = u"CAMERA", .browsable = false},
                          ProjectionType::Orthographic,
                          MemberAccessors<ProjectionTypePDTraits, &Map::GetProjectionType, &Map::SetProjectionType>());
StaticValuePropertyDescriptor<CoordPDTraits>
    Map::BorderWidthPD({.name = u"BorderWidth", .description = kBorderWidthDescription, .category = u"COMMON"}, 2.0f,
                       MemberAccessors<CoordPDTraits, &Map::GetBorderWidth, &Map::SetBorderWidth>());
StaticValuePropertyDescriptor<ColorPDTraits>
    Map::BorderColorPD({.name = u"BorderColor", .category = u"COMMON"}, Color::Foreground,
                       MemberAccessors<ColorPDTraits, &Map::GetBorderColor, &Map::SetBorderColor>());
StaticValuePropertyDescriptor<LineStylePDTraits>
    Map::BorderStylePD({.name = u"BorderStyle", .category = u"COMMON"}, LineStyle::Flat,
                       MemberAccessors<LineStylePDTraits, &Map::GetBorderStyle, &Map::SetBorderStyle>());
StaticValuePropertyDescriptor<ColorPDTraits>
    Map::FillColorPD({.name = u"FillColor", .category = u"COMMON"}, Color::Background,
                     MemberAccessors<ColorPDTraits, &Map::GetFillColor, &Map::SetFillColor>());
StaticValuePropertyDescriptor<FillPatternPDTraits>
    Map::FillPatternPD({.name = u"FillPattern", .category = u"COMMON"}, FillPattern::Solid,
                       MemberAccessors<FillPatternPDTraits, &Map::GetFillPattern, &Map::SetFillPattern>());

namespace {
// The ContainerElement descriptors are listed by hand because the type's declared base is
// MovableSizableRectangularElement, which leads the lookup along another chain.
PropertyDescriptor* const kMapPDs[] = {
    &Map::IdentifierPD,
    &ContainerElement::ChildrenPD,
    &ContainerElement::GridSpacingPD,
    &Map::CameraXPD,
    &Map::CameraYPD,
    &Map::CameraRotationPD,
    &Map::CameraViewWidthPD,
    &Map::CameraLockXPD,
    &Map::CameraLockYPD,
    &Map::CameraLockRotationPD,
    &Map::CameraLockViewWidthPD,
    &Map::ProjectionTypePD,
    &Map::BorderWidthPD,
    &Map::BorderColorPD,
    &Map::BorderStylePD,
    &Map::FillColorPD,
    &Map::FillPatternPD,
    &ContainerElement::BackgroundProcessingPD,
    &ContainerElement::PermissionLevelRequestedPD,
    &ContainerElement::UserActionPasswordTimeoutPD,
};
} // namespace

const TypeDescriptor Map::StaticType(u"Map", nullptr, &MovableSizableRectangularElement::StaticType, &Map::Create,
                                     kMapPDs);

Object* Map::Create() { return CreateObject<Map>(); }

Map::Map()
    : _containerElement(this)
    , _projectionType(ProjectionTypePD.GetDefaultValue())
    , _identifier(IdentifierPD.GetDefaultValue())
    , _cameraX(CameraXPD.GetDefaultValue())
    , _cameraY(CameraYPD.GetDefaultValue())
    , _cameraRotation(CameraRotationPD.GetDefaultValue())
    , _cameraViewWidth(CameraViewWidthPD.GetDefaultValue())
    , _borderWidth(BorderWidthPD.GetDefaultValue())
    , _borderStyle(BorderStylePD.GetDefaultValue())
    , _borderColor(BorderColorPD.GetDefaultValue())
    , _fillColor(FillColorPD.GetDefaultValue())
    , _fillPattern(FillPatternPD.GetDefaultValue())
    , _fullTrailPasses(0)
    , _cameraLockX(false)
    , _cameraLockY(false)
    , _cameraLockRotation(false)
    , _cameraLockViewWidth(false)
    , _panning(false)
    , _zooming(false)
{}

Map::~Map()
{
    // The timer was given a raw pointer to this map, so it goes before anything else is taken
    // apart.
    _writeBackTimer.reset();
    // While the element is still whole, so the children can leave it cleanly.
    _containerElement.RemoveAllChildren();
}

const TypeDescriptor* Map::GetType() const { return &StaticType; }

// The three Outline names are aliases: a value stored under OutlineWidth ends up in the same field
// as BorderWidth. Other names go on to the base class.
PropertyDescriptor* Map::FindPropertyDescriptor(const char16_t* nameBegin, const char16_t* nameEnd)
{
    if (EqualsName(nameBegin, nameEnd, u"OutlineWidth"))
        return &BorderWidthPD;
    if (EqualsName(nameBegin, nameEnd, u"OutlineStyle"))
        return &BorderStylePD;
    if (EqualsName(nameBegin, nameEnd, u"OutlineColor"))
        return &BorderColorPD;
    return MovableSizableRectangularElement::FindPropertyDescriptor(nameBegin, nameEnd);
}

// Replaces the time source of every map at once; null brings the steady clock back.
void Map::SetClock(ClockFunction clock) noexcept { g_clock = clock; }

// Milliseconds from an arbitrary start, so only differences mean anything. The steady clock keeps
// a change of the system time from ageing trail samples.
int64_t Map::NowMs()
{
    if (g_clock != nullptr)
        return g_clock();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

namespace {

// Map units to element units: Width / CameraViewWidth, or 0 when that has no
// finite value other than 0.
float ChildScale(float width, float cameraViewWidth)
{
    // Handled before the division; the check after it catches a tiny view width that overflows,
    // and NaN. A width of 500 and a view width of 1000 give 0.5.
    if (cameraViewWidth == 0.0f)
        return 0.0f;
    const float scale = width / cameraViewWidth;
    return std::isfinite(scale) ? scale : 0.0f;
}

} // namespace

// False for a zero width as well as for an unusable view width. Panning relies on this before
// dividing by the width, and zooming before inverting the child transform.
bool Map::ShowsChildren() const { return ChildScale(GetWidth(), _cameraViewWidth) != 0.0f; }

Matrix Map::GetChildTransform() const
{
    // Without a view the children shrink to the centre rather than to
    // infinite coordinates.
    const float scale = ChildScale(GetWidth(), _cameraViewWidth);
    const Vector center = GetRect().GetCenter();
    // The factors apply from left to right: the camera point moves to the origin, is scaled and
    // rotated there, and then moves to the element's centre. With camera (100, 50), scale 0.5, no
    // rotation and centre (250, 200), the map point (300, 50) becomes (200, 0), then (100, 0),
    // then (350, 200). In another order the camera point would no longer land on the centre.
    return Matrix::Translation(-_cameraX, -_cameraY) * Matrix::Scale(scale, scale) * Matrix::Rotation(_cameraRotation)
        * Matrix::Translation(center.x, center.y);
}

Rect Map::GetClipRect() const
{
    // The border is left out of the clip area so that children can't paint over it; without a
    // border the whole rectangle is used.
    const Rect rect = GetRect();
    return _borderWidth > 0.0f ? rect.Inflated(-_borderWidth) : rect;
}

void Map::Draw(IRenderer& renderer, const DrawContext& context)
{
    const auto corners = GetRect().GetCorners();
    if (!renderer.IsInUpdateRegion(corners.data(), 4))
        return;
    // Only the map's own background and border are painted here; the trails have their own hooks
    // before and after the children.
    FillBackground(renderer, context, _borderWidth, _fillColor, _fillPattern, Color::Foreground, LightingStyle::None,
                   0.0f);
    DrawBorder(renderer, context, _borderWidth, _borderColor, _borderStyle, 0.0f);
}

void Map::InvalidateRectangle()
{
    const auto corners = GetRect().GetCorners();
    InvalidatePolygon(0.0f, corners.data(), 4);
}

// Unlike InvalidateRectangle, this also asks for complete trails. The counter is 2 because one
// frame calls DrawTrails twice, below and above the children, and each call uses up one.
void Map::Invalidate()
{
    InvalidateRectangle();
    _fullTrailPasses = 2;
}

// Children are placed relative to the map's centre and width, so a move or resize shifts them too.
// They are invalidated here at their old places and in OnGeometryChanged at their new ones.
void Map::OnGeometryChanging()
{
    MovableSizableRectangularElement::OnGeometryChanging();
    InvalidateChildren();
}

void Map::OnGeometryChanged()
{
    MovableSizableRectangularElement::OnGeometryChanged();
    InvalidateChildren();
}

// The common path for camera changes from setters and gestures. An equal or locked value raises no
// event and causes no redraw; otherwise the changing event is raised while the old value is still
// in the field. Gestures call this directly, because the public setters refuse values while a
// gesture runs, but the locks hold for both.
void Map::SetCameraValue(float& field, float value, PropertyDescriptor* pd, bool locked)
{
    if (field == value || locked)
        return;
    RaisePropertyChangingEvent(PropertyChange::ValueChange(pd));
    field = value;
    RaisePropertyChangedEvent(PropertyChange::ValueChange(pd));
    InvalidateRectangle();
}

void Map::SetCameraX(float x)
{
    // While the user drags or zooms, a value arriving from a binding would pull the camera away,
    // so it is dropped rather than kept for later.
    if (_panning || _zooming)
        return;
    SetCameraValue(_cameraX, x, &CameraXPD, _cameraLockX);
}

void Map::SetCameraY(float y)
{
    if (_panning || _zooming)
        return;
    SetCameraValue(_cameraY, y, &CameraYPD, _cameraLockY);
}

// Neither gesture changes the rotation, so bound values are accepted even during one.
void Map::SetCameraRotation(float degrees)
{
    SetCameraValue(_cameraRotation, degrees, &CameraRotationPD, _cameraLockRotation);
}

void Map::SetCameraViewWidth(float width)
{
    // Panning leaves the view width alone, so only a running zoom blocks it.
    if (_zooming)
        return;
    SetCameraValue(_cameraViewWidth, width, &CameraViewWidthPD, _cameraLockViewWidth);
}

// A lock freezes the value the camera has now and changes nothing on screen, hence no
// invalidation.
void Map::SetCameraLockX(bool locked) { SetNotified(_cameraLockX, locked, &CameraLockXPD, InvalidationMode::None); }
void Map::SetCameraLockY(bool locked) { SetNotified(_cameraLockY, locked, &CameraLockYPD, InvalidationMode::None); }
void Map::SetCameraLockRotation(bool locked)
{
    SetNotified(_cameraLockRotation, locked, &CameraLockRotationPD, InvalidationMode::None);
}
void Map::SetCameraLockViewWidth(bool locked)
{
    SetNotified(_cameraLockViewWidth, locked, &CameraLockViewWidthPD, InvalidationMode::None);
}

void Map::SetIdentifier(uint32_t identifier)
{
    // SetNotified is told not to invalidate; its result says whether the value changed, and only
    // then is the rectangle redrawn. The setters below follow the same pattern.
    if (SetNotified(_identifier, identifier, &IdentifierPD, InvalidationMode::None))
        InvalidateRectangle();
}

void Map::SetProjectionType(ProjectionType type)
{
    if (SetNotified(_projectionType, type, &ProjectionTypePD, InvalidationMode::None))
        InvalidateRectangle();
}

void Map::SetBorderWidth(float width)
{
    if (SetNotified(_borderWidth, width, &BorderWidthPD, InvalidationMode::None))
        InvalidateRectangle();
}

void Map::SetBorderColor(Color color)
{
    if (SetNotified(_borderColor, color, &BorderColorPD, InvalidationMode::None))
        InvalidateRectangle();
}

void Map::SetBorderStyle(LineStyle style)
{
    if (SetNotified(_borderStyle, style, &BorderStylePD, InvalidationMode::None))
        InvalidateRectangle();
}

void Map::SetFillColor(Color color)
{
    if (SetNotified(_fillColor, color, &FillColorPD, InvalidationMode::None))
        InvalidateRectangle();
}

void Map::SetFillPattern(FillPattern pattern)
{
    if (SetNotified(_fillPattern, pattern, &FillPatternPD, InvalidationMode::None))
        InvalidateRectangle();
}

void Map::OnMouseDown(IPlayWindow*, bool playMode, float x, float y, Element*& capturingElementOut)
{
    if (!playMode || !GetRect().Contains(x, y))
        return;
    _lastPointer = {x, y};
    // Kept so that OnCaptureLost can undo the pan.
    _cameraAtPress = {_cameraX, _cameraY};
    _panning = true;
    capturingElementOut = this;
}

void Map::OnMouseMove(IPlayWindow*, bool, float x, float y)
{
    if (!_panning)
        return;
    // Without a view a distance on screen has no length on the map. The pointer is still followed,
    // so the camera doesn't jump if a view comes back during the drag.
    if (!ShowsChildren()) {
        _lastPointer = {x, y};
        return;
    }
    // Map units per element unit, the inverse of the child scale. With a view width of 1000 and a
    // width of 500 it is 2, so a drag of 10 to the right gives dx = -20: the camera moves left and
    // the content follows the pointer.
    const float k = _cameraViewWidth / GetWidth();
    const float dx = (_lastPointer.x - x) * k;
    const float dy = (_lastPointer.y - y) * k;
    // The drag is measured on screen, so it is turned back by the camera rotation before it is
    // added. At 90 degrees the cosine is 0 and the sine 1: the dx of -20 leaves X alone and adds
    // 20 to Y.
    const float r = _cameraRotation * std::numbers::pi_v<float> / 180.0f;
    SetCameraValue(_cameraX, _cameraX + dx * std::cos(r) + dy * std::sin(r), &CameraXPD, _cameraLockX);
    SetCameraValue(_cameraY, _cameraY + dy * std::cos(r) - dx * std::sin(r), &CameraYPD, _cameraLockY);
    // Each move adds only the distance since the last one, so the reference point has to advance
    // with it.
    _lastPointer = {x, y};
}

void Map::OnMouseUp(IPlayWindow*, bool playMode, float, float)
{
    // A failed write still ends the pan: a map left panning would ignore
    // its bound camera values from then on.
    struct EndPan {
        bool& panning;
        ~EndPan() { panning = false; }
    } endPan{_panning};
    if (!playMode)
        return;
    // _panning is still set during both writes, so a bound value that comes back in the meantime
    // can't move the camera. If the first write throws, the second is skipped.
    WriteCameraValueToChannel(_cameraX, &CameraXPD);
    WriteCameraValueToChannel(_cameraY, &CameraYPD);
}

void Map::OnCaptureLost(IPlayWindow*)
{
    // After a normal release OnMouseUp has already cleared the flag, so losing the capture then
    // leaves the panned camera in place.
    if (!std::exchange(_panning, false))
        return;
    // Nothing was written: the camera goes back to where the pan began, as
    // a slider's thumb does.
    SetCameraValue(_cameraX, _cameraAtPress.x, &CameraXPD, _cameraLockX);
    SetCameraValue(_cameraY, _cameraAtPress.y, &CameraYPD, _cameraLockY);
}

bool Map::OnMouseWheel(IPlayWindow*, bool playMode, float x, float y, int32_t wheelDelta)
{
    // No map point lies under the pointer without a view to zoom from.
    if (!playMode || _cameraLockViewWidth || !ShowsChildren())
        return true;
    // Set before the camera changes and kept until the timer callback, so bound values stay out
    // between wheel steps.
    _zooming = true;
    // Both points are taken in the old view, so this has to come before the view width changes.
    const Matrix toMap = GetChildTransform().Inverted();
    const Vector p = toMap.TransformPoint({x, y});
    const Vector c = toMap.TransformPoint(GetRect().GetCenter());
    // Only the sign of the delta counts, not its size; zero zooms in.
    const float f = wheelDelta >= 0 ? kZoomInFactor : kZoomOutFactor;
    SetCameraValue(_cameraViewWidth, _cameraViewWidth * f, &CameraViewWidthPD, _cameraLockViewWidth);
    // Keeps the map point under the pointer where it is. With centre 100, pointer 300 and a factor
    // of 0.5 the camera moves to 200: the point is then 100 units away instead of 200, at twice
    // the scale, so its distance on screen is unchanged.
    SetCameraValue(_cameraX, p.x - (p.x - c.x) * f, &CameraXPD, _cameraLockX);
    SetCameraValue(_cameraY, p.y - (p.y - c.y) * f, &CameraYPD, _cameraLockY);
    // Each wheel step replaces the pending timer, so a quick run of steps leads to one write after
    // the last of them.
    _writeBackTimer.reset();
    if (IScheduler* scheduler = Application != nullptr ? Application->GetScheduler() : nullptr)
        _writeBackTimer = scheduler->CreateTimer(&Map::OnWriteBackTimer, this, kZoomWriteBackDelayMs, false);
    return true;
}

void Map::OnWriteBackTimer(void* context, bool final)
{
    auto* self = static_cast<Map*>(context);
    // Released in every case, a failed write included.
    const std::unique_ptr<ITimerHandle> timer = std::move(self->_writeBackTimer);
    // The zoom ends whatever happens: a page left within the pause would
    // keep a map shared by the next load from taking its camera values.
    if (final || !self->IsPlaying()) {
        self->_zooming = false;
        return;
    }
    // The message box below lets the page go while it is shown.
    const ObjectRef<Map> keepAlive(self);
    // Declared after keepAlive and therefore destroyed before it, so the flag is cleared while the
    // map still exists.
    struct EndZoom {
        bool& zooming;
        ~EndZoom() { zooming = false; }
    } endZoom{self->_zooming};
    // The first failure skips the remaining writes, so the user sees one message instead of up to
    // three.
    try {
        self->WriteCameraValueToChannel(self->_cameraViewWidth, &CameraViewWidthPD);
        self->WriteCameraValueToChannel(self->_cameraX, &CameraXPD);
        self->WriteCameraValueToChannel(self->_cameraY, &CameraYPD);
    } catch (const Exception& error) {
        // A timer has no caller to tell: the window that shows the page does.
        IProjectOrFrame* page = self->TryGetProjectOrFrame();
        const std::vector<IPlayWindow*> windows
            = page != nullptr ? page->GetPlayWindows() : std::vector<IPlayWindow*>{};
        // Without a play window the error is dropped.
        if (!windows.empty())
            windows.front()->ShowError(error.GetMessage());
    }
}

// Does nothing when the property isn't bound to a channel or the application can't write channels;
// the camera change then stays local. A failed write throws: OnMouseUp passes that on to its
// caller, the zoom timer catches it.
void Map::WriteCameraValueToChannel(float value, PropertyDescriptor* pd)
{
    Binding* binding = FindBindingForProperty(pd);
    auto* channelBinding = dynamic_cast<IChannelValueBinding*>(binding);
    if (channelBinding == nullptr)
        return;
    auto* writer = dynamic_cast<IChannelValueWriter*>(Application);
    if (writer == nullptr)
        return;
    const int32_t channel = channelBinding->GetChannelNumber();
    const HRESULT hr = writer->SetChannelValue(channel, static_cast<double>(value));
    if (SUCCEEDED(hr))
        return;
    const std::u16string reason = platform::HResultErrorText(static_cast<uint32_t>(hr));
    throw Exception(StringBuffer::MakeFormatted(u"Could not write %g to channel %d (%s).", static_cast<double>(value),
                                                channel, reason.c_str()));
}

void Map::OnChildPositionSample(Element* child)
{
    DRAWING_ASSERT(child);
    auto* element = dynamic_cast<RotatableRectangularElement*>(child);
    if (element == nullptr)
        return;
    // The trail follows the element's origin, given as a fraction of its size: offset 0.5, width
    // 40 and X 100 give 120. The point is in map units, so samples stay valid when the camera
    // moves.
    const Vector p{element->GetOriginOffsetX() * element->GetWidth() + element->GetX(),
                   element->GetOriginOffsetY() * element->GetHeight() + element->GetY()};
    const int64_t now = NowMs();
    // The trail length is in seconds: 5 becomes 5000. It is widened before the multiplication, so
    // a large length can't overflow 32 bits.
    const int64_t lengthMs = static_cast<int64_t>(element->GetTrailLength()) * kMsPerSecond;
    auto isOld = [&](const RotatableRectangularElement::TrailSample& sample) {
        // A sample exactly as old as the trail is long is still kept. The stored time is made
        // signed first, so the subtraction can't wrap around.
        return now - static_cast<int64_t>(sample.timeMs) > lengthMs;
    };
    std::deque<RotatableRectangularElement::TrailSample>& history = element->GetHistory();
    // Hidden trails and maps working in the background keep their samples
    // without asking for redraws.
    const bool quiet = element->GetTrailHidden() || (!IsPlaying() && GetBackgroundProcessing());
    // Samples are in time order, so the loop can stop at the first young one. The segment leading
    // from the expired sample is invalidated before the pop, while both of its ends are known.
    while (!history.empty() && isOld(history.front())) {
        if (!quiet && history.size() >= 2)
            InvalidateTrailSegment(history[0].position, history[1].position);
        history.pop_front();
    }
    // An element standing still renews its last sample instead of adding equal ones, so the
    // history doesn't grow and the trail's newest end doesn't expire.
    if (!history.empty() && history.back().position == p) {
        history.back().timeMs = static_cast<uint64_t>(now);
        return;
    }
    // Comes before the push, while back() is still the previous position.
    if (!quiet && !history.empty())
        InvalidateTrailSegment(history.back().position, p);
    history.push_back({p, static_cast<uint64_t>(now)});
}

void Map::InvalidateTrailSegment(Vector a, Vector b)
{
    const Vector ends[] = {a, b};
    // The margin is added in map units and so scales with the zoom, as the dots do. With a rotated
    // camera the transformed corners form a tilted box, which is why a polygon is invalidated.
    auto corners = BoundingBox(ends, 2).Inflated(kTrailSegmentMargin).GetCorners();
    GetChildTransform().TransformPoints(corners.data(), 4);
    // Tests the upright box around the tilted one. That may let through a segment just outside the
    // map but doesn't drop one that reaches into it.
    if (!Overlaps(BoundingBox(corners.data(), 4), GetRect()))
        return;
    InvalidatePolygon(0.0f, corners.data(), 4);
}

void Map::DrawBeforeChildren(IRenderer& renderer, const DrawContext& context) { DrawTrails(renderer, context, false); }

void Map::DrawAfterChildren(IRenderer& renderer, const DrawContext& context) { DrawTrails(renderer, context, true); }

void Map::DrawTrails(IRenderer& renderer, const DrawContext& context, bool onTop)
{
    bool wholeTrails = false;
    // The pass is used up even if no child has a trail to paint in this layer, so the count stays
    // in step with the two calls per frame.
    if (_fullTrailPasses > 0) {
        --_fullTrailPasses;
        wholeTrails = true;
    }
    for (const ObjectRef<Element>& child : GetChildren()) {
        auto* element = dynamic_cast<RotatableRectangularElement*>(child.Get());
        // A zero period or length switches the trail off. DrawTrail asserts at least two samples,
        // so shorter histories are left out here.
        if (element == nullptr || !element->GetVisible() || element->GetTrailHidden() || element->GetTrailPeriod() == 0
            || element->GetTrailLength() == 0 || element->GetHistory().size() <= 1 || element->GetTrailOnTop() != onTop)
            continue;
        DrawTrail(renderer, context, *element, wholeTrails);
    }
}

void Map::DrawTrail(IRenderer& renderer, const DrawContext& context, RotatableRectangularElement& child,
                    bool wholeTrail)
{
    const std::deque<RotatableRectangularElement::TrailSample>& history = child.GetHistory();
    DRAWING_ASSERT(1 < history.size());
    const uint32_t argb = LookUpArgb(context, child.GetTrailColor(), context.dimmed);
    if ((argb & 0xFF000000u) == 0)
        return;
    const TrailType type = child.GetTrailType();
    const bool lines = type == TrailType::Lines || type == TrailType::LinesWithDot;
    const bool dots = type == TrailType::Dots || type == TrailType::LinesWithDot;
    // Any other trail type draws nothing.
    if (!lines && !dots)
        return;
    const float scale = renderer.GetTransform().GetScaleFactors().x;
    // One unit on screen whatever the zoom.
    const float width = scale > 0.0f ? 1.0f / scale : 1.0f;
    const Brush brush = Brush::MakeSolid(argb);

    // The complete trail takes one polyline call and one fill for all its dots, without testing
    // the update region for each segment.
    if (wholeTrail) {
        std::vector<Vector> points;
        points.reserve(history.size());
        for (const RotatableRectangularElement::TrailSample& sample : history)
            points.push_back(sample.position);
        if (lines && points.size() >= 2)
            renderer.DrawPolyline(argb, LineStyle::Flat, width, points.data(), static_cast<uint32_t>(points.size()),
                                  false, LineEnd{}, LineEnd{});
        if (dots) {
            PathGeometry geometry;
            for (const Vector& point : points)
                AddDot(geometry, point);
            renderer.FillGeometry(geometry, brush);
        }
        return;
    }

    // Runs from the newest segment to the oldest; the index is unsigned, so it stops before i - 1
    // could wrap. Three samples give the pairs (1, 2) and (0, 1).
    for (std::size_t i = history.size() - 1; i > 0; --i) {
        const Vector segment[] = {history[i - 1].position, history[i].position};
        // A plain line can be tested by its two ends, while dots reach beyond the segment and need
        // the enlarged box below.
        if (!dots) {
            if (renderer.IsInUpdateRegion(segment, 2))
                renderer.DrawPlainLine(argb, segment[0].x, segment[0].y, segment[1].x, segment[1].y, width);
            continue;
        }
        const auto box = BoundingBox(segment, 2).Inflated(kTrailSegmentMargin).GetCorners();
        if (!renderer.IsInUpdateRegion(box.data(), 4))
            continue;
        if (lines)
            renderer.DrawPlainLine(argb, segment[0].x, segment[0].y, segment[1].x, segment[1].y, width);
        PathGeometry dot;
        // Each segment paints only the dot at its older end, so a point shared by two segments
        // isn't painted twice.
        AddDot(dot, segment[0]);
        renderer.FillGeometry(dot, brush);
    }
}

// Looks only at direct children of the owner's own container and compares centres. It throws
// instead of returning null, so callers may use the result unchecked.
Map* Map::FindNearestMap(Element* owner)
{
    auto* ownerRect = dynamic_cast<RectangularElement*>(owner);
    IContainer* container = owner != nullptr ? owner->GetContainer() : nullptr;
    Map* nearest = nullptr;
    if (ownerRect != nullptr && container != nullptr) {
        const Vector from = ownerRect->GetRect().GetCenter();
        float nearestDistance = 0.0f;
        for (const ObjectRef<Element>& child : container->GetChildren()) {
            auto* map = dynamic_cast<Map*>(child.Get());
            if (map == nullptr)
                continue;
            const Vector to = map->GetRect().GetCenter();
            // The squared distance is enough for comparing: offsets of 3 and 4 give 25. On a tie
            // the earlier child wins.
            const float distance = (to.x - from.x) * (to.x - from.x) + (to.y - from.y) * (to.y - from.y);
            if (nearest == nullptr || distance < nearestDistance) {
                nearest = map;
                nearestDistance = distance;
            }
        }
    }
    if (nearest == nullptr)
        throw Exception(u"Couldn't find a nearby Map element. The button that initiates this action must be placed "
                        u"in the same container with a Map (\"container\" = Panel, TabPage etc.)");
    return nearest;
}

Map* Map::FindMapByIdentifier(uint32_t identifier, IPlayWindow* window, IProjectOrFrame* project)
{
    const auto findIn = [identifier](RootElement* root) -> Map* {
        if (root == nullptr)
            return nullptr;
        Map* found = nullptr;
        bool stop = false;
        root->VisitChildren(
            true,
            [&](Element* element, bool* stopOut) {
                // Compares the exact type, which is what makes the static_cast below valid; a type
                // derived from Map would not be found.
                if (element->GetType() != &Map::StaticType)
                    return;
                auto* map = static_cast<Map*>(element);
                if (map->GetIdentifier() == identifier) {
                    found = map;
                    *stopOut = true;
                }
            },
            &stop);
        return found;
    };
    // The page is searched first, so its map wins over one with the same identifier in a pop-up.
    Map* found = project != nullptr ? findIn(project->GetRootElement()) : nullptr;
    // A map may sit in a pop-up the page opened.
    if (found == nullptr && window != nullptr && project != nullptr && project->IsPlaying()) {
        for (FloatingFrame* frame : window->GetFloatingFrames()) {
            found = findIn(frame->GetInnerRootElement());
            if (found != nullptr)
                break;
        }
    }
    if (found == nullptr)
        throw Exception(u"Could not find a Map with the corresponding identifier.");
    return found;
}

Map* Map::FindMapForAction(int32_t identifier, Element* owner, IPlayWindow* window, IProjectOrFrame* project)
{
    // A negative identifier asks for the nearest map. Zero is a real identifier, and the default
    // one, so it goes through the search by identifier. Both ways throw when no map is found.
    if (identifier < 0)
        return FindNearestMap(owner);
    return FindMapByIdentifier(static_cast<uint32_t>(identifier), window, project);
}

} // namespace Drawing
