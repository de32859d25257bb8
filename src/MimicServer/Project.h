#pragma once

#include "Mimics/DrawingLib/Bindings/ChannelNameResolution.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IFileWatchHandle.h"
#include "Mimics/DrawingLib/Host/IProject.h"
#include "Mimics/DrawingLib/Host/PlayWindowList.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>
#include <utility>
#include <vector>

namespace Drawing {

class IEditorZentavialApplication;
class ProjectRootElement;

namespace Windows {
class ChannelCollector;
}

// What a page's project reaches besides the host. Any may be missing.
struct ProjectServices {
    // Receives the page's channel bindings; raises the write-pass events the
    // project passes on. Must outlive the project.
    Windows::ChannelCollector* channelCollector = nullptr;
    // Watches the page file; empty: the host's own watch.
    std::function<std::unique_ptr<IFileWatchHandle>(const StringBuffer& path,
                                                    IDrawingApplication::FileChangedCallback callback, void* context)>
        watchFile;
    // The page file changed on disk: the shell shows the current page again.
    std::function<void()> onPageFileChanged;
};

// The played page of one page file: holds the page's root, loads the file
// through the host, feeds the page's bindings from the channel collector,
// resolves named channels from the host's shared objects and watches the
// file. Counted; at 0 it deletes itself. GUI thread only.
class Project final : public IProject {
public:
    static ObjectRef<Project> Create(IEditorZentavialApplication* host, ProjectServices services);

    Project(const Project&) = delete;
    Project& operator=(const Project&) = delete;

    // False when the file cannot be read; a file that does not parse still
    // loads and shows the failing line. The root must be empty.
    bool Load(const StringBuffer& path, bool useAlternativeLanguage);
    // Empties the page; the path and the file watch stay.
    void Clear();
    void SetLanguage(int32_t languageIndex);
    bool GetUseAlternativeLanguage() const noexcept { return _useAlternativeLanguage; }
    ProjectRootElement* GetProjectRootElement() const noexcept { return _rootElement.Get(); }

    // IDataProvider
    void RegisterBinding(Binding* binding) override;
    void UnregisterBinding(Binding* binding) override;
    bool AnyBindingRegistered() const override;
    const void* GetBeforeWriteToBindingsEventSource() const override { return this; }
    const void* GetAfterWriteToBindingsEventSource() const override { return this; }

    // IProjectOrFrame
    RootElement* GetRootElement() override;
    Frame* AsFrame() override { return nullptr; }
    Project* AsProject() override { return this; }
    void InvalidatePolygon(const Vector* points, uint32_t count, float margin, IPlayWindow* window) override;
    bool AreUserActionsLocked() override { return false; }
    bool IsPlaying() override { return true; }
    std::vector<IPlayWindow*> GetPlayWindows() override { return _playWindows.GetWindows(); }
    StringBuffer GetPath() override { return _path; }

    // IProject
    void AddRef() override;
    void Release() override;
    ColorTable* GetColorTable() override;
    const void* GetPlayEventSource() override { return &_playEventSource; }
    void AddPlayWindow(IPlayWindow* window) override;
    void RemovePlayWindow(IPlayWindow* window) override;
    const std::vector<UnresolvedName>& GetUnresolvedNames() override;

private:
    Project(IEditorZentavialApplication* host, ProjectServices services);
    // Every binding must be unregistered first.
    ~Project();

    static void OnBeforeCollectorWrite(void* context);
    static void OnAfterCollectorWrite(void* context);
    static void OnPageFileChanged(void* context);

    int32_t _refCount = 1;
    IEditorZentavialApplication* _host;
    ProjectServices _services;
    ObjectRef<ProjectRootElement> _rootElement;
    StringBuffer _path;
    bool _useAlternativeLanguage = false;
    std::unordered_set<Binding*> _registeredBindings;
    ChannelNameTable _names;
    std::vector<std::pair<Binding*, bool>> _unresolved; // (binding, ambiguous)
    std::vector<UnresolvedName> _unresolvedNames;       // built on request
    std::unique_ptr<IFileWatchHandle> _fileWatch;
    PlayWindowList _playWindows;
    char _playEventSource = 0;
    EventConnection _beforeWrite;
    EventConnection _afterWrite;
};

} // namespace Drawing
