#pragma once

#include "MimicServer/Project.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

namespace Drawing {
class IEditorZentavialApplication;
}

// The document of a current-format page: holds the page's project. GUI thread.
class CMimicDocNew {
public:
    // useAlternativeLanguage: the application's setting when the page opens.
    CMimicDocNew(Drawing::IEditorZentavialApplication* host, Drawing::ProjectServices services,
                 bool useAlternativeLanguage);
    ~CMimicDocNew();
    CMimicDocNew(const CMimicDocNew&) = delete;
    CMimicDocNew& operator=(const CMimicDocNew&) = delete;

    // False when the page file cannot be read.
    bool OnOpenDocument(const Drawing::StringBuffer& path);
    void DeleteContents();
    Drawing::Project* GetProject() const noexcept { return _project.Get(); }
    void SetModifiedFlag(bool modified) noexcept { _modified = modified; }

private:
    Drawing::ObjectRef<Drawing::Project> _project;
    bool _useAlternativeLanguage;
    bool _modified = false;
};
