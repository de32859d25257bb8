#pragma once

#include "Mimics/DrawingLib/Elements/FloatingFrame.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/ObjectCollectionPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/PathPropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/TypedObjectPropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

namespace Drawing {

// Opens its pop-up frame next to its button, or closes it when it is open.
// The pop-up lives as long as the action (clones share it) and keeps its
// inner page loaded between openings; its bindings evaluate against the
// button's page.
class OpenFrameUserAction : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;
    static PathPropertyDescriptor FileNamePD;
    static StaticValuePropertyDescriptor<BoolPDTraits> MovableByUserPD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> AutoCloseTimeoutPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> XOffsetPD;
    static StaticValuePropertyDescriptor<CoordPDTraits> YOffsetPD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> OpenAnimationDurationPD;
    static ObjectCollectionPropertyDescriptor SavedPropertiesPD;
    static TypedObjectPropertyDescriptor<FloatingFrame> FramePD;
    static StaticValuePropertyDescriptor<BoolPDTraits> CloseOnDeselectPD;

    static Object* Create();

    OpenFrameUserAction();
    // The clone shares the pop-up.
    OpenFrameUserAction(const OpenFrameUserAction& other);

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    int32_t GetLogCategory() const override;
    void GetDescription(StringBuffer& description) const override;
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;
    void Abort() override;
    void AttachDataProvider(IDataProvider* provider) override;
    void DetachDataProvider(IDataProvider* provider) override;

    FloatingFrame* GetFrame() const noexcept { return _frame.Get(); }
    StringBuffer GetFileName() const;
    void SetFileName(const StringBuffer& path);
    bool GetMovableByUser() const noexcept { return _movableByUser; }
    void SetMovableByUser(bool movable);
    uint32_t GetAutoCloseTimeout() const noexcept { return _autoCloseTimeout; }
    void SetAutoCloseTimeout(uint32_t seconds);
    float GetXOffset() const noexcept { return _xOffset; }
    void SetXOffset(float offset);
    float GetYOffset() const noexcept { return _yOffset; }
    void SetYOffset(float offset);
    uint32_t GetOpenAnimationDuration() const noexcept { return _openAnimationDuration; }
    void SetOpenAnimationDuration(uint32_t ms);
    bool GetCloseOnDeselect() const noexcept { return _closeOnDeselect; }
    void SetCloseOnDeselect(bool closeOnDeselect);

    // Applies an older saved value (and binding) to the pop-up.
    void ApplySavedProperty(Object* item);

private:
    ObjectRef<FloatingFrame> _frame;
    bool _movableByUser;
    float _xOffset;
    float _yOffset;
    uint32_t _openAnimationDuration;
    uint32_t _autoCloseTimeout;
    bool _closeOnDeselect;
};

} // namespace Drawing
