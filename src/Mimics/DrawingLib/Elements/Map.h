#pragma once

#include "Mimics/DrawingLib/Elements/ContainerElement.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "Mimics/DrawingLib/Elements/ProjectionType.h"
#include "Mimics/DrawingLib/Graphics/FillPattern.h"
#include "Mimics/DrawingLib/Graphics/LineStyle.h"
#include "Mimics/DrawingLib/Host/ITimerHandle.h"

#include <cstdint>
#include <memory>

namespace Drawing {

class IPlayWindow;
class IProjectOrFrame;
class RotatableRectangularElement;

// A container that shows its children, placed in map coordinates, through a
// camera: the camera point lies at the element's centre and the camera's
// view width fills its width. In play mode the operator pans it by dragging
// and zooms it with the wheel; afterwards the camera values go back to the
// channels they are bound to. Rotatable children leave position trails on
// it. GUI thread only.
class Map : public MovableSizableRectangularElement, public IContainer {
public:
    using ClockFunction = int64_t (*)();

    static constexpr uint32_t kZoomWriteBackDelayMs = 500;
    static constexpr float kZoomInFactor = 2.0f / 3.0f;
    static constexpr float kZoomOutFactor = 1.5f;

    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<UInt32PDTraits> IdentifierPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> CameraXPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> CameraYPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> CameraRotationPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> CameraViewWidthPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> CameraLockXPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> CameraLockYPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> CameraLockRotationPD;
    static StaticValuePropertyDescriptor<BoolPDTraits> CameraLockViewWidthPD;
    static StaticValuePropertyDescriptor<ProjectionTypePDTraits> ProjectionTypePD;
    static StaticValuePropertyDescriptor<CoordPDTraits> BorderWidthPD;
    static StaticValuePropertyDescriptor<ColorPDTraits> BorderColorPD;
    static StaticValuePropertyDescriptor<LineStylePDTraits> BorderStylePD;
    static StaticValuePropertyDescriptor<ColorPDTraits> FillColorPD;
    static StaticValuePropertyDescriptor<FillPatternPDTraits> FillPatternPD;

    static Object* Create();

    Map();
    ~Map() override;
    Map(const Map&) = delete;
    Map& operator=(const Map&) = delete;

    const TypeDescriptor* GetType() const override;
    // "OutlineWidth", "OutlineStyle" and "OutlineColor" of older pages name
    // the border properties.
    PropertyDescriptor* FindPropertyDescriptor(const char16_t* nameBegin, const char16_t* nameEnd) override;
    void Draw(IRenderer& renderer, const DrawContext& context) override;
    void Invalidate() override;
    // Pans while the button is down after a press on the map in play mode.
    void OnMouseMove(IPlayWindow* window, bool playMode, float x, float y) override;
    // Presses are not passed to the children.
    void OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut) override;
    // Ends the pan and writes CameraX and CameraY back to their channels;
    // throws Drawing::Exception when a write fails (the pan ends anyway).
    void OnMouseUp(IPlayWindow* window, bool playMode, float x, float y) override;
    // A pan without its release ends unwritten: the camera follows its
    // channels again.
    void OnCaptureLost(IPlayWindow* window) override;
    // Zooms about the pointer; always handled.
    bool OnMouseWheel(IPlayWindow* window, bool playMode, float x, float y, int32_t wheelDelta) override;
    IContainer* AsContainer() override { return this; }
    void OnGeometryChanging() override;
    void OnGeometryChanged() override;

    ContainerElement& GetContainerElement() override { return _containerElement; }
    Element* GetElement() override { return this; }
    // Trails of the children below them, then those on top of them; the
    // renderer's transform is the child transform.
    void DrawBeforeChildren(IRenderer& renderer, const DrawContext& context) override;
    void DrawAfterChildren(IRenderer& renderer, const DrawContext& context) override;
    // Map coordinates to the element's: the camera point to the centre.
    Matrix GetChildTransform() const override;
    bool GetClipToBounds() const override { return true; }
    Rect GetClipRect() const override;
    // A camera that sees no width (or a width that gives no finite scale)
    // shows no children and no trails.
    bool ShowsChildren() const override;
    void OnChildPositionSample(Element* child) override;

    uint32_t GetIdentifier() const noexcept { return _identifier; }
    void SetIdentifier(uint32_t identifier);
    float GetCameraX() const noexcept { return _cameraX; }
    // CameraX and CameraY ignore writes while a pan or a zoom lasts.
    void SetCameraX(float x);
    float GetCameraY() const noexcept { return _cameraY; }
    void SetCameraY(float y);
    float GetCameraRotation() const noexcept { return _cameraRotation; }
    void SetCameraRotation(float degrees);
    float GetCameraViewWidth() const noexcept { return _cameraViewWidth; }
    // Ignores writes while a zoom lasts.
    void SetCameraViewWidth(float width);
    bool GetCameraLockX() const noexcept { return _cameraLockX; }
    void SetCameraLockX(bool locked);
    bool GetCameraLockY() const noexcept { return _cameraLockY; }
    void SetCameraLockY(bool locked);
    bool GetCameraLockRotation() const noexcept { return _cameraLockRotation; }
    void SetCameraLockRotation(bool locked);
    bool GetCameraLockViewWidth() const noexcept { return _cameraLockViewWidth; }
    void SetCameraLockViewWidth(bool locked);
    ProjectionType GetProjectionType() const noexcept { return _projectionType; }
    void SetProjectionType(ProjectionType type);
    float GetBorderWidth() const noexcept { return _borderWidth; }
    void SetBorderWidth(float width);
    Color GetBorderColor() const noexcept { return _borderColor; }
    void SetBorderColor(Color color);
    LineStyle GetBorderStyle() const noexcept { return _borderStyle; }
    void SetBorderStyle(LineStyle style);
    Color GetFillColor() const noexcept { return _fillColor; }
    void SetFillColor(Color color);
    FillPattern GetFillPattern() const noexcept { return _fillPattern; }
    void SetFillPattern(FillPattern pattern);

    bool IsPanning() const noexcept { return _panning; }
    bool IsZooming() const noexcept { return _zooming; }

    // The map among the owner's siblings whose centre lies nearest to the
    // owner's (the first of equal ones); throws Drawing::Exception when the
    // owner's container holds no map.
    static Map* FindNearestMap(Element* owner);
    // The first map with this identifier in the project's page, frames
    // included; throws Drawing::Exception when there is none.
    static Map* FindMapByIdentifier(uint32_t identifier, IPlayWindow* window, IProjectOrFrame* project);
    // What map actions steer: a negative identifier takes the nearest map.
    static Map* FindMapForAction(int32_t identifier, Element* owner, IPlayWindow* window, IProjectOrFrame* project);

    // The clock trail samples are timed with, in milliseconds; null puts
    // the steady clock back. For tests.
    static void SetClock(ClockFunction clock) noexcept;

private:
    static void OnWriteBackTimer(void* context, bool final);
    static int64_t NowMs();
    void SetCameraValue(float& field, float value, PropertyDescriptor* pd, bool locked);
    void InvalidateRectangle();
    // Throws Drawing::Exception when the host refuses the write.
    void WriteCameraValueToChannel(float value, PropertyDescriptor* pd);
    void InvalidateTrailSegment(Vector a, Vector b);
    void DrawTrails(IRenderer& renderer, const DrawContext& context, bool onTop);
    void DrawTrail(IRenderer& renderer, const DrawContext& context, RotatableRectangularElement& child,
                   bool wholeTrail);

    ContainerElement _containerElement;
    ProjectionType _projectionType;
    uint32_t _identifier;
    float _cameraX;
    float _cameraY;
    float _cameraRotation;
    float _cameraViewWidth;
    float _borderWidth;
    LineStyle _borderStyle;
    Color _borderColor;
    Color _fillColor;
    FillPattern _fillPattern;
    uint8_t _fullTrailPasses;
    bool _cameraLockX;
    bool _cameraLockY;
    bool _cameraLockRotation;
    bool _cameraLockViewWidth;
    bool _panning;
    bool _zooming;
    Vector _lastPointer;
    // The camera where the pan began.
    Vector _cameraAtPress;
    std::unique_ptr<ITimerHandle> _writeBackTimer;
};

} // namespace Drawing
