#pragma once

#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMimicObject.h"

#include <cstdint>
#include <string>

class CMOMoveXY;

// A Loox line kept between the DATA centres of two move objects, shown
// while its visibility channel is not 0. GUI thread.
class CMODynamicLine : public CMimicObject {
public:
    CMODynamicLine();
    CMODynamicLine(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context);
    ~CMODynamicLine() override;

    CMimicObject* Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view) override;
    bool Refresh(MimicRefreshContext* context, bool force) override;

    bool NamesEnd(const std::u16string& name) const { return name == _nameA || name == _nameB; }

private:
    CMOMoveXY* FindEnd(const std::u16string& name) const;

    std::u16string _nameA;
    std::u16string _nameB;
    // Only move objects: they take their lines with them when they go.
    CMOMoveXY* _endA = nullptr;
    CMOMoveXY* _endB = nullptr;
    int32_t _ax = 0;
    int32_t _ay = 0;
    int32_t _bx = 0;
    int32_t _by = 0;
    int32_t _visibilityChannel = 0;
    int32_t _visibility = -1;
};

// The first element's text and colours from channels.
class CMODynamicText : public CMimicObject {
public:
    CMODynamicText();
    CMODynamicText(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context);

    CMimicObject* Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view) override;
    bool Refresh(MimicRefreshContext* context, bool force) override;

private:
    int32_t _textFlag = 0;
    int32_t _textChannel = 0;
    int32_t _foregroundChannel = 0;
    int32_t _backgroundChannel = 0;
    int32_t _noBackground = 0;
    CMOClientEditorInterface _facade;
};

// A channel value as text, with colour states 0..4 for the alarm states, 5
// for sensor failure and 6 for a channel not available; the page's script
// shows TEXTVAL. GUI thread.
class CMOProcesValue : public CMimicObject {
public:
    static constexpr int32_t kSensorFailedState = 5;
    static constexpr int32_t kNotAvailableState = 6;
    // Characters handed to the page; decimals beyond kMaxDecimals not shown.
    static constexpr std::size_t kMaxTextLength = 15;
    static constexpr int32_t kMaxDecimals = 15;

    CMOProcesValue();
    CMOProcesValue(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context);

    CMimicObject* Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view) override;
    bool Refresh(MimicRefreshContext* context, bool force) override;
    bool ApplyColorScheme() override;

    // Fixed-point with the decimals (0..15) and the station's separator.
    std::u16string FormatValue(double value) const;

private:
    int32_t _channel = 0;
    uint32_t _textForeground = 0;
    int32_t _unused = 0;
    int32_t _decimals = 0;
    int32_t _alignment = 0;
    int32_t _showAlarmState = 0;
    bool _sensorFailColorApplied = false;
    // Code page 65001 needs no wide path: TEXTVAL carries every text.
    bool _wideText = false;
    CMOClientEditorInterface _facade;
};

// The first count characters, never splitting a surrogate pair.
std::u16string CutCharacters(const std::u16string& text, std::size_t count);
