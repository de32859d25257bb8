#pragma once

#include "Mimics/DrawingLib/Elements/RootElement.h"
#include "Mimics/DrawingLib/Graphics/SharedColorTableFile.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

namespace Drawing {

// The root of a page shown by the player's project: adds the page's
// colour-table file and the theme selector. Created by the project.
class ProjectRootElement : public RootElement {
public:
    static const TypeDescriptor StaticType;
    static PathPropertyDescriptor ColorTableFilePD;
    static StaticValuePropertyDescriptor<FloatPDTraits> SelectedThemeTestPD;

    ProjectRootElement() = default;

    const TypeDescriptor* GetType() const override;
    // A page never clips, whatever ClipToBounds holds.
    bool GetClipToBounds() const override;

    // The shared file's path; empty when none is set.
    StringBuffer GetColorTableFile() const;
    // Takes the file from the process-wide cache through the host's file
    // read; a malformed file leaves the page without a colour-table file.
    void SetColorTableFile(const StringBuffer& path);
    // Null when no colour-table file is set.
    SharedColorTableFile* GetSharedColorTableFile() const noexcept { return _colorTableFile.Get(); }

    // The host's theme as 0 (Day) to 3 (Night).
    static float GetSelectedThemeTest();
    // Rounds to the nearest theme; values outside [-0.5, 3.5) are ignored.
    static void SetSelectedThemeTest(float value);

private:
    ObjectRef<SharedColorTableFile> _colorTableFile;
};

} // namespace Drawing
