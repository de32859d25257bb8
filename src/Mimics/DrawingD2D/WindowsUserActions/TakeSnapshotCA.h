#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

namespace Drawing::Windows {

// A picture of the play window, saved at its next paint into CustomDir or
// the station's snapshot folder. GUI thread only.
class TakeSnapshotClickAction : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<StringPDTraits> CustomDirPD; // "CustomDir"

    TakeSnapshotClickAction() = default;
    TakeSnapshotClickAction(const TakeSnapshotClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    int32_t GetLogCategory() const override { return 2; }
    void GetDescription(StringBuffer& description) const override;
    // The window throws Drawing::Exception "No current mimic filename."
    // when it shows no page file.
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    const StringBuffer& GetCustomDir() const noexcept { return _customDir; }
    void SetCustomDir(const StringBuffer& folder);

private:
    StringBuffer _customDir;
};

} // namespace Drawing::Windows
