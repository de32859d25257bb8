#pragma once

#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMimicObject.h"
#include "MimicServer/CPushButton.h"
#include "Mimics/DrawingLib/Host/HeldControls.h"
#include "dialogs/CDlgMsgBox.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// A push button of an older page: reads its action from the data source,
// decides whether a press may act (rights, target application, a confirmed
// pick), switches its captions with the language and colours a NEWR
// indicator. Its CPushButton draws the press and acts. GUI thread.
class CMOPushButton : public CMimicObject {
public:
    static constexpr int32_t kNewrFunction = 5006;
    static constexpr int32_t kConfirmMarker = 54326;
    static constexpr int32_t kNoLanguage = 0xFFFF;
    // The confirmation's default button unless its template names one:
    // Cancel.
    static constexpr int32_t kDefaultConfirmButton = 2;

    CMOPushButton();
    CMOPushButton(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view);
    ~CMOPushButton() override;

    CMimicObject* Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view) override;
    bool Refresh(MimicRefreshContext* context, bool force) override;
    bool ApplyColorScheme() override;
    bool OnButtonDown(int32_t x, int32_t y) override;
    bool OnButtonUp(int32_t x, int32_t y) override;
    // A press held across presses ends: released elsewhere.
    void ReleaseHeld();
    // The confirmation closes unanswered and the armed pick ends.
    void EndPick();

    const PushButtonAction& Action() const { return _action; }
    CPushButton* Button() const { return _button.get(); }
    bool IsPickArmed() const { return _pickArmed; }
    CDlgMsgBox* ConfirmationBox() const { return _box.data(); }
    int32_t NewrKind() const { return _newrKind; }
    int32_t NewrGroup() const { return _newrGroup; }

private:
    void ReadSettings(MimicRefreshContext* context);
    // A release the server did not take stays a hold until it is written.
    void HoldPendingRelease();
    bool Over(int32_t x, int32_t y) const;
    void Confirm(int32_t x, int32_t y);
    void CloseBox();

    CMimicView* _view = nullptr;
    PushButtonAction _action;
    int32_t _newrKind = 0;
    int32_t _newrGroup = 0;
    int32_t _lastLanguage = kNoLanguage;
    bool _newrShown = false;
    bool _pressed = false;
    // Listed with the station's held controls while pressed.
    Drawing::HeldControls::Hold _hold;
    bool _pickArmed = false;
    bool _pickRunning = false;
    int32_t _targetChannel = 0;
    std::vector<std::u16string> _primary;
    std::vector<std::u16string> _alternative;
    std::unique_ptr<CPushButton> _button;
    QPointer<CDlgMsgBox> _box;
    std::shared_ptr<std::array<int32_t, 3>> _answer;
    uint32_t _lastTime = 0;
    CMOClientEditorInterface _facade;
};
