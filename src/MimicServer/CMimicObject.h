#pragma once

#include "MimicServer/MimicRefreshContext.h"

#include <array>
#include <cstdint>
#include <string>

class CMimic;
class CMimicChannel;
class CMimicView;
class LxPrimitive;

// The base of every live object of an older page: binds one Loox primitive
// whose first element is named MO:<code>:... to the page's CMimic, which
// owns it. One static prototype per code (no primitive, no page) registers
// in the CMimic registry and makes the objects of its code. GUI thread.
class CMimicObject {
public:
    // A prototype: registers itself.
    explicit CMimicObject(std::u16string_view code);
    // An instance: names a nameless primitive and joins the page's list,
    // which owns it from then on.
    CMimicObject(std::u16string_view code, CMimic* page, LxPrimitive* primitive);
    CMimicObject(const CMimicObject&) = delete;
    CMimicObject& operator=(const CMimicObject&) = delete;

    virtual CMimicObject* Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view);
    virtual ~CMimicObject();
    // A text "MO" over a white rectangle as the object's primitive; false
    // without a page.
    virtual bool CreateDefaultPrimitive();
    // Once for every object after all objects of the page exist.
    virtual void ResolveReferences() {}
    // The main frame's flash phase, for the visible objects.
    virtual void SetFlashState(int32_t /*state*/) {}
    virtual void Blink(int32_t /*phase*/) {}
    // The base shows the time (UTC) in the primitive's "text" element.
    virtual bool Refresh(MimicRefreshContext* context, bool force);
    virtual bool ApplyColorScheme() { return true; }
    // The same object of the page as read before, for what it gathered that
    // the reading does not give back (the page read anew for a colour scheme).
    virtual void CarryOver(const CMimicObject& /*before*/) {}
    virtual bool OnButtonDown(int32_t /*x*/, int32_t /*y*/) { return false; }
    virtual bool ReservedHook1(int32_t /*x*/, int32_t /*y*/) { return false; }
    virtual bool OnButtonUp(int32_t /*x*/, int32_t /*y*/) { return false; }
    virtual bool ReservedHook2(int32_t /*x*/, int32_t /*y*/) { return false; }
    virtual bool OnPick(int32_t /*x*/, int32_t /*y*/) { return false; }
    virtual bool GetToolTip(MimicRect& /*rect*/, std::u16string& /*text*/) { return false; }
    // Characters 3 to 5 of the first element's name are the code and ':'.
    virtual bool Matches(LxPrimitive* primitive) const;
    virtual void CenterAt(const double* x, const double* y);
    // While the view's channel cycle is stopped.
    virtual bool IdleRefresh(MimicRefreshContext* /*context*/, bool /*force*/) { return false; }
    virtual void GetCenter(double& x, double& y) const;
    // Two test values 0..65535 on a triangle wave over the period, spread
    // by noise percent.
    virtual std::array<int32_t, 2>& MakeSimulatedValue(std::array<int32_t, 2>& values, int32_t period,
                                                       uint8_t noise) const;
    virtual std::u16string FormatChannelKey(int32_t channelNumber) const;
    virtual int32_t GetChannelText(MimicRefreshContext* context, int32_t channelNumber, std::u16string& text) const;
    virtual int32_t FindChannel(MimicRefreshContext* context, CMimicChannel*& channel, uint32_t channelNumber) const;
    virtual int32_t GetChannelInt(MimicRefreshContext* context, int32_t channelNumber, int32_t& value) const;
    virtual int32_t GetChannelDouble(MimicRefreshContext* context, int32_t channelNumber, double& value) const;
    virtual int32_t IsVisible() const { return _visible; }
    // Only the area's width and height count.
    virtual void UpdateVisibility(const MimicRect& area);
    virtual void RegisterChannelTexts(MimicRefreshContext* context, const std::u16string& name, int32_t channelNumber,
                                      bool both) const;
    virtual MimicRangeRecord* OrderRange(MimicRangeRecord* range) const;

    std::u16string MakeObjectName() const;
    std::u16string GetCode() const { return _code; }
    std::u16string GetName() const { return _name; }
    int32_t IsClosing() const { return _closing; }
    void SetClosing(int32_t closing) { _closing = closing; }
    bool IsPrototype() const { return _isPrototype; }
    int32_t Sequence() const { return _sequence; }
    LxPrimitive* Primitive() const { return _primitive; }
    CMimic* Page() const { return _page; }

protected:
    LxPrimitive* _primitive = nullptr;
    CMimic* _page = nullptr;

private:
    int32_t _sequence = 0;
    std::u16string _code;
    std::u16string _name;
    bool _isPrototype = false;
    int32_t _closing = 0;
    int32_t _visible = 1;
};
