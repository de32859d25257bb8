#pragma once

#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMimicObject.h"
#include "Mimics/DrawingLib/Host/HeldControls.h"

#include <cstdint>
#include <memory>
#include <string>

class CMOSliderInteractor;
class LxElement;
class LxSimpleContainer;

// What the horizontal and vertical sliders share: the bar follows the
// channel's value between the range ends, coloured against two limits, and
// a writable slider's bar is dragged by the operator and written once on
// release. The axis is the only difference. GUI thread.
class CMOSlider : public CMimicObject {
public:
    ~CMOSlider() override;

    bool Refresh(MimicRefreshContext* context, bool force) override;
    bool ApplyColorScheme() override;
    // (x, y) in client pixels.
    bool OnButtonDown(int32_t x, int32_t y) override;
    bool OnButtonUp(int32_t x, int32_t y) override;
    // A drag whose release will not come (its page left, a modal window
    // took the release, the station let go) ends unwritten; the bar follows
    // its channel again. The drag is a hold of the station's until then.
    void EndDragUnwritten();
    // The pointer's coordinate along the axis, client pixels.
    void Drag(int32_t at);
    void Draw(double value);

    bool IsSetUp() const { return _setUp; }
    bool IsDragging() const { return _dragging; }
    double DragValue() const { return _dragValue; }
    int32_t Flags() const { return _flags; }

protected:
    CMOSlider(std::u16string_view code, bool vertical);
    CMOSlider(std::u16string_view code, bool vertical, CMimic* page, LxPrimitive* primitive,
              MimicRefreshContext* context);

private:
    bool SetUp(MimicRefreshContext* context);
    LxElement* Bar() const;
    // A client pixel coordinate in page units, through the page's zoom.
    double ToPageUnits(int32_t pixels) const;
    double Position(const LxElement* element) const;
    double Length(const LxElement* element) const;
    void SetPosition(LxElement* element, double value) const;
    void SetLength(LxElement* element, double value) const;

    bool _vertical;
    int32_t _channel = 0;
    uint32_t _pageColors[3]{};
    uint32_t _normalColor = 0;
    uint32_t _lowColor = 0;
    uint32_t _highColor = 0;
    double _rangeLow = 0;
    double _rangeHigh = 0;
    double _lowLimit = 0;
    double _highLimit = 0;
    double _full = 0;
    double _dragValue = 0;
    int32_t _writable = 0;
    int32_t _direction = 0;
    int32_t _flags = 0;
    bool _setUp = false;
    bool _dragging = false;
    // The bar shows a value its channel sent.
    bool _valueShown = false;
    // Page units, as the bar's length is.
    double _last = 0;
    std::unique_ptr<LxSimpleContainer> _area;
    std::unique_ptr<CMOSliderInteractor> _interactor;
    CMOClientEditorInterface _facade;
    Drawing::HeldControls::Hold _hold;
};

class CMOHorizontalSlider : public CMOSlider {
public:
    CMOHorizontalSlider();
    CMOHorizontalSlider(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context);
    CMimicObject* Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view) override;
};

class CMOVerticalSlider : public CMOSlider {
public:
    CMOVerticalSlider();
    CMOVerticalSlider(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context);
    CMimicObject* Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view) override;
};

// A page's printf format with one floating conversion applied to the value;
// any other format becomes "%g". The text is bounded.
std::string FormatSliderValue(const std::string& format, double value);
