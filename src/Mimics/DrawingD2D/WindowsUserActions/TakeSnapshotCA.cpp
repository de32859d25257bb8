/*
 * Asks the play window for a picture of itself and tells it which folder to use. The folder is the
 * CustomDir property; Execute hands it on unchanged, while GetDescription looks up the host's
 * snapshot folder when it is empty, so that the description can still name a place.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/TakeSnapshotCA.h"

#include "Mimics/DrawingD2D/WindowsUserActions/PageWindowOf.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialPlayWindow.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

namespace {
constexpr int32_t kSnapshotFolder = 4;
} // namespace

StaticValuePropertyDescriptor<StringPDTraits> TakeSnapshotClickAction::CustomDirPD(
    PropertyInfo{.name = u"CustomDir",
                 .description = u"Overrides default snapshot path set in PATHS.ini under SNAPSHOT key.\n"
                                u"Default snapshot path: 'D:\\Software\\System\\Data\\SNAPSHOTS\\'"},
    StringBuffer(),
    MemberAccessors<StringPDTraits, &TakeSnapshotClickAction::GetCustomDir, &TakeSnapshotClickAction::SetCustomDir>());

namespace {
PropertyDescriptor* const kTakeSnapshotPDs[] = {&TakeSnapshotClickAction::CustomDirPD};
} // namespace

const TypeDescriptor TakeSnapshotClickAction::StaticType(u"TakeSnapshotClickAction", u"Take Snapshot",
                                                         &UserAction::StaticType,
                                                         &CreateObject<TakeSnapshotClickAction>, kTakeSnapshotPDs);

const TypeDescriptor* TakeSnapshotClickAction::GetType() const { return &StaticType; }

ObjectRef<Object> TakeSnapshotClickAction::Clone() const { return MakeObject<TakeSnapshotClickAction>(*this); }

void TakeSnapshotClickAction::GetDescription(StringBuffer& description) const
{
    // Works on a copy, so the fallback folder is shown but never stored in CustomDir. When
    // Application is not an editor host the folder stays empty and the text ends after the colon.
    StringBuffer folder = _customDir;
    if (folder.IsEmpty()) {
        if (auto* host = dynamic_cast<IEditorZentavialApplication*>(Application))
            folder = host->GetDataFolder(kSnapshotFolder);
    }
    description.Format(u"Take Snapshot: %s", folder.c_str());
}

void TakeSnapshotClickAction::Execute(IDrawingApplication*, IPlayWindow* window, IProjectOrFrame*)
{
    // Without a page window the action does nothing and throws nothing. An empty CustomDir is
    // passed as it is, which leaves the choice of folder to the window.
    if (IEditorZentavialPlayWindow* pages = PageWindowOf(window))
        pages->TakeScreenshot(_customDir);
}

void TakeSnapshotClickAction::SetCustomDir(const StringBuffer& folder)
{
    SetNotified(_customDir, folder, &CustomDirPD, InvalidationMode::None);
}

} // namespace Drawing::Windows
