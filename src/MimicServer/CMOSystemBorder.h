#pragma once

#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMimicObject.h"

#include <cstdint>
#include <string>

// A frame showing a text of the station (active server, two top buttons'
// texts, the patrol timer) coloured by its state; clicks run main-window
// functions. With its timer flag it tells the station its state on each
// refresh: the horn sounds for its kind turning on and that reason ends
// with it turning off. Its page stopping, going or shown again is neither.
// GUI thread.
class CMOSystemBorder : public CMimicObject {
public:
    static constexpr int32_t kTextCaption = 0;
    static constexpr int32_t kActiveServer = 1;
    static constexpr int32_t kTopButton7 = 2;
    static constexpr int32_t kTopButton14 = 3;
    static constexpr int32_t kPatrolTimer = 4;
    static constexpr int32_t kBarButtonTopButton7 = 1013;
    static constexpr int32_t kBarButtonTopButton14 = 1020;
    // "VAL" holds at most this many characters.
    static constexpr std::size_t kMaxText = 64;

    CMOSystemBorder();
    CMOSystemBorder(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context);
    ~CMOSystemBorder() override;

    CMimicObject* Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view) override;
    bool Refresh(MimicRefreshContext* context, bool force) override;
    bool ApplyColorScheme() override;
    bool OnButtonDown(int32_t x, int32_t y) override;
    bool OnButtonUp(int32_t x, int32_t y) override;
    bool OnPick(int32_t x, int32_t y) override;

private:
    bool IsOver(int32_t x, int32_t y) const;
    void ReadState(std::u16string& text, int32_t& state, int32_t& second);

    int32_t _kind = kTextCaption;
    // As the page gives them; the scheme maps them afresh each time.
    uint32_t _pageNormal = 0;
    uint32_t _pageActive = 0;
    uint32_t _pageThird = 0xFFFFFF;
    uint32_t _normal = 0;
    uint32_t _active = 0;
    uint32_t _third = 0xFFFFFF;
    bool _timer = false;
    int32_t _lastState = 0;
    int32_t _lastSecond = 0;
    CMOClientEditorInterface _facade;
};
