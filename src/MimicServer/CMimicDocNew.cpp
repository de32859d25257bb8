/*
 * Loads a current-format page into a project held by reference, and empties that project when the
 * document goes.
 */
#include "MimicServer/CMimicDocNew.h"

#include <utility>

CMimicDocNew::CMimicDocNew(Drawing::IEditorZentavialApplication* host, Drawing::ProjectServices services,
                           bool useAlternativeLanguage)
    : _project(Drawing::Project::Create(host, std::move(services)))
    , _useAlternativeLanguage(useAlternativeLanguage)
{}

CMimicDocNew::~CMimicDocNew()
{
    // The page's bindings leave the project before the project may go.
    DeleteContents();
}

bool CMimicDocNew::OnOpenDocument(const Drawing::StringBuffer& path)
{
    // After a failed load the modified flag keeps its earlier value.
    if (!_project->Load(path, _useAlternativeLanguage))
        return false;
    SetModifiedFlag(false);
    return true;
}

void CMimicDocNew::DeleteContents() { _project->Clear(); }
