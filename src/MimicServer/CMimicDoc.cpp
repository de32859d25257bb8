/*
 * Opens an older page and fits it to the main window. Opening loads the file into the CMimic
 * helper, reports problems through the host, registers the layers' key assignments and then sets
 * the zoom. A failed load does not end the opening by itself; a missing window or graph does.
 */
#include "MimicServer/CMimicDoc.h"

#include "Loox/LxGraph.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/MimicKeyLayers.h"
#include "SystemUtilities/CQORLog.h"
#include "app/station/KeyAssignment.h"

#include <QString>

CMimicDoc::CMimicDoc()
    : _keyAssign(std::make_unique<KeyAssignment>())
    , _mimic(std::make_unique<CMimic>())
{}

CMimicDoc::~CMimicDoc() = default;

bool CMimicDoc::OnOpenDocument(const std::filesystem::path& path, QWidget* window, int32_t schemeIndex,
                               IMimicDocHost& host, const MimicFitSpace& space)
{
    if (window == nullptr)
        return false;
    _pathName = path;
    if (!_mimic->Load(path, window, schemeIndex)) {
        if (_mimic->Status() == CMimic::kCorrupted) {
            const QString text = QStringLiteral(" file found corrupted :%1").arg(QString::fromStdString(path.string()));
            // Logged before it is shown, with the reader's reason (its last
            // message), so that an unattended station keeps a trace.
            std::string reason;
            if (const LxGraph* graph = _mimic->Graph(); graph != nullptr && !graph->readMessages().empty())
                reason = ": " + graph->readMessages().back();
            CQORLog::AddLog(text.trimmed().toStdString() + reason, CQORLog::kReportError, "CMimicDoc::OnOpenDocument");
            host.ShowMessage(text.toStdU16String(), false);
        }
        double width = 0;
        double height = 0;
        if (_mimic->GetSizeClass(width, height) == CMimic::kSizeNotSet)
            host.ShowMessage(host.GetTextItem(kTextSizeNotSet) + u" \r\n" + host.GetTextItem(kTextSetSizeInEditor),
                             true);
    }
    // Set before the graph is asked for, since GetGraph answers null until then. It stays set even
    // when there is no graph and the opening returns false.
    _loaded = true;
    if (GetGraph() == nullptr)
        return false;
    RegisterKeyAssignLayers(GetGraph(), *_keyAssign);
    FitToMainWindow(space);
    return true;
}

LxGraph* CMimicDoc::GetGraph() const { return _loaded ? _mimic->Graph() : nullptr; }

int32_t CMimicDoc::FitToMainWindow(const MimicFitSpace& space)
{
    // A page with this flag also takes the space of a bar, unless the general bar setting and that
    // bar's own setting are both on.
    const bool full = _mimic->HasLayerFlagF();
    double height = space.clientHeight;
    double reserved = 4.0;
    double bottoms = 0;
    if (!full || (space.barsOnFullScreen && space.bottomBarOnFullScreen)) {
        bottoms = static_cast<double>(space.bottomBarHeight) + space.bottomAlarmLineHeight;
        height -= bottoms;
        reserved = 4.0 + bottoms;
    }
    if (!full || (space.barsOnFullScreen && space.topBarOnFullScreen)) {
        height -= space.topBarHeight;
        reserved = space.topBarHeight + 4.0 + bottoms;
    }
    // For a client area of 1200 by 1000, a bottom bar of 40, an alarm line of 20 and a top bar of
    // 50, a page without the flag gets 1196 by 886 and a reserved height of 114.
    return _mimic->FitZoom(space.clientWidth - 4.0, height - 4.0, &reserved);
}

void CMimicDoc::ResolveAllReferences() { _mimic->ResolveAllReferences(); }
