#pragma once

#include "Loox/LxDynamic.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

class CMOClientEditorInterface;
class IMimicInputHost;
class IMimicViewHost;
class LxElement;
class LxPrimitive;

// What a push button does when it is released over itself (or, for some
// writes, pressed): the fields its object reads from the data source.
struct PushButtonAction {
    static constexpr int32_t kShowPage = 1;
    static constexpr int32_t kWriteChannel = 3;
    static constexpr int32_t kStepChannel = 4;
    static constexpr int32_t kRunFunction = 5;
    static constexpr int32_t kShowGroup = 6;
    static constexpr std::size_t kMaxParameterText = 255;

    int32_t mode = 0;
    int32_t accessFree = 0;
    int32_t reserved = 0;
    int32_t templateNumber = 0;
    // A page, channel, function or group number by mode.
    int32_t target = 0;
    // Mode 3: the write variant; mode 4: decrease.
    int32_t second = 0;
    // Mode 4: percentage.
    int32_t third = 0;
    double value = 0;
    // Mode 5.
    std::u16string parameters;
};

// The push-button dynamic of a push-button object: its pressed look, its
// action and the four lines that stand in for its drawn 3-D edge. GUI
// thread.
class CPushButton : public LxPushButton {
public:
    static constexpr int32_t kTextPageNotAvailable = 10848;
    static constexpr int32_t kTextGroupNotFound = 10850;

    // The line set may be null; the hosts must outlive the button.
    CPushButton(CMOClientEditorInterface& facade, const char* name, LxPrimitive* primitive,
                const PushButtonAction& action, LxPrimitive* lineSet, IMimicInputHost& input, IMimicViewHost& view);
    ~CPushButton() override;

    // state 1.0 pressed, 0.0 released; onButton: the pointer is over the
    // button. 1.
    int32_t Press(const double* state, int32_t onButton);
    bool ConvertShadowToLines();
    void SetPressedLook(int32_t state);
    static std::u16string MakeLinesName(std::u16string_view objectName);

    const std::array<LxElement*, 4>& ShadowLines() const { return _shadowLines; }

    // A held button's release (write variants 3 and 4) that the server did
    // not take: reported once, and written again until it is taken or the
    // next press comes. RetryRelease answers whether it is still pending.
    bool IsReleasePending() const { return _pendingRelease.has_value(); }
    bool RetryRelease();

private:
    LxElement* FirstShapedElement() const;
    void ColourLines(LxElement* rect);
    bool Write(int32_t operation, double value);
    // Variants 3 and 4: the press writes one value, the release the other.
    void WriteHeld(bool pressing, double pressedValue);

    PushButtonAction _action;
    std::array<LxElement*, 4> _shadowLines{};
    CMOClientEditorInterface& _facade;
    LxPrimitive* _primitive;
    IMimicInputHost& _input;
    IMimicViewHost& _view;
    std::optional<double> _pendingRelease;
};
