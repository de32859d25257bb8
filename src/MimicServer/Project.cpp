/*
 * Ties a page's element tree to its host: it reads the page file into the root element, routes
 * bindings to what feeds them, and passes redraws on to the play windows. Load fills the name
 * table first, because name lookups during registration depend on it, and expects an empty tree,
 * so Clear comes before a reload. Changes to the whole tree run between a pause and a full refresh
 * of channel collection. The collector's write events are raised again as the project's own, and
 * the object deletes itself when its last reference is released.
 */
#include "MimicServer/Project.h"

#include "Mimics/DrawingD2D/WindowsBindings/ChannelCollector.h"
#include "Mimics/DrawingLib/Bindings/Binding.h"
#include "Mimics/DrawingLib/Bindings/IBindingToExportedPD.h"
#include "Mimics/DrawingLib/Bindings/IBindingToIoServerChannel.h"
#include "Mimics/DrawingLib/Bindings/IFormulaBinding.h"
#include "Mimics/DrawingLib/Elements/FloatingFrame.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Graphics/SharedColorTableFile.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "Mimics/DrawingLib/Xml/LineNumberError.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"
#include "SystemUtilities/CQORLog.h"
#include "platform/FatalErrorReporter.h"
#include "platform/Utf.h"

#include <algorithm>

namespace Drawing {

namespace {

// Handed to SetChannelCollectionPause in pairs: the first before the tree is read or retranslated,
// the second once it is whole again.
constexpr int32_t kCollectionPause = 0;
constexpr int32_t kCollectionFullRefresh = 2;

} // namespace

ObjectRef<Project> Project::Create(IEditorZentavialApplication* host, ProjectServices services)
{
    return ObjectRef<Project>::Adopt(new Project(host, std::move(services)));
}

Project::Project(IEditorZentavialApplication* host, ProjectServices services)
    : _host(host)
    , _services(std::move(services))
    , _rootElement(MakeObject<ProjectRootElement>())
{
    _rootElement->AttachProjectOrFrame(this);
    // The collector is optional; without one, channel bindings are still recorded in
    // _registeredBindings but nothing feeds them.
    if (_services.channelCollector != nullptr) {
        const void* source = _services.channelCollector;
        _beforeWrite = ConnectEventHandler<Windows::ChannelCollector::BeforeWriteToIoServerBindingsEvent>(
            source, &Project::OnBeforeCollectorWrite, this);
        _afterWrite = ConnectEventHandler<Windows::ChannelCollector::AfterWriteToIoServerBindingsEvent>(
            source, &Project::OnAfterCollectorWrite, this);
    }
}

Project::~Project()
{
    // The watch calls back with this project as its context, so it ends before the rest is torn
    // down.
    _fileWatch.reset();
    _rootElement->DetachProjectOrFrame(this);
    DRAWING_ASSERT(_registeredBindings.empty());
}

void Project::AddRef()
{
    // The count must already be above zero: a project whose last reference went is being deleted
    // and cannot be taken up again.
    DRAWING_ASSERT(_refCount > 0);
    ++_refCount;
}

void Project::Release()
{
    DRAWING_ASSERT(_refCount > 0);
    if (--_refCount == 0)
        delete this;
}

bool Project::Load(const StringBuffer& path, bool useAlternativeLanguage)
{
    DRAWING_ASSERT(_rootElement->GetChildren().empty());
    _names.clear();
    // Filled before the reader runs, since RegisterBinding resolves names against this table. A
    // failed read below therefore returns with the new names but the old path and watch.
    _host->GetSharedObjects(nullptr, _names, 0);
    std::vector<uint8_t> bytes;
    StringBuffer reason;
    if (!_host->ReadFileBytes(path, bytes, &reason)) {
        // The shell tells that the page did not open; the log tells why (a
        // file too large to show, for one).
        CQORLog::AddLog(platform::ToUtf8(path.View()) + ": " + platform::ToUtf8(reason.View()), CQORLog::kReportError,
                        "Project::Load");
        return false;
    }
    _host->SetChannelCollectionPause(kCollectionPause);
    // A faulty line does not fail the load: the path, the watch and the full refresh still follow,
    // and the answer is true.
    try {
        XmlProjectReader reader(bytes, path, _rootElement.Get());
        reader.ReadProject(path);
    } catch (const LineNumberError& error) {
        // The page shows the failing line; what was read before stays.
        _rootElement->SetLoadErrorLine(error.GetLine());
    }
    // Reloading the same path keeps the running watch. For another path the old watch ends before
    // the new one starts, so the two never run side by side.
    if (path != _path || _fileWatch == nullptr) {
        _fileWatch.reset();
        _fileWatch = _services.watchFile ? _services.watchFile(path, &Project::OnPageFileChanged, this)
                                         : _host->WatchFile(path, &Project::OnPageFileChanged, this);
    }
    _path = path;
    _useAlternativeLanguage = useAlternativeLanguage;
    _host->SetChannelCollectionPause(kCollectionFullRefresh);
    return true;
}

void Project::Clear()
{
    // Removed from the last to the first, so the remaining indexes stay valid: three children go
    // as 2, 1, 0. The path and the file watch are kept, which lets a following Load of the same
    // page go on using the watch.
    for (auto count = static_cast<uint32_t>(_rootElement->GetChildren().size()); count > 0; --count)
        _rootElement->RemoveChildAt(count - 1);
    for (uint32_t count = _rootElement->GetBindingCount(); count > 0; --count)
        _rootElement->RemoveBindingAt(count - 1);
    _names.clear();
}

void Project::SetLanguage(int32_t languageIndex)
{
    _host->SetChannelCollectionPause(kCollectionPause);
    // The language is switched before anything is retranslated, as the dictionary is shared and
    // not handed to the elements.
    Dictionary::Instance().SetCurrentLanguage(languageIndex);
    _rootElement->RetranslateChildren();
    // Floating frames have root elements of their own, which the page root's pass is not relied on
    // to reach; a frame may also have none.
    for (IPlayWindow* window : _playWindows.GetWindows()) {
        for (FloatingFrame* frame : window->GetFloatingFrames()) {
            if (RootElement* frameRoot = frame->GetRootElement())
                frameRoot->RetranslateChildren();
        }
    }
    _host->SetChannelCollectionPause(kCollectionFullRefresh);
}

void Project::RegisterBinding(Binding* binding)
{
    // A binding registers once; a second call returns here, before it could reach the collector or
    // activate a formula twice.
    DRAWING_CHECK_OR_RETURN(_registeredBindings.count(binding) == 0);
    _registeredBindings.insert(binding);
    // The first matching kind decides, so a binding that is both a channel and a formula binding
    // is handled as a channel. UnregisterBinding tests these two in the same order, so that it
    // undoes what was done here.
    if (auto* channelBinding = dynamic_cast<IBindingToIoServerChannel*>(binding)) {
        if (_services.channelCollector != nullptr)
            _services.channelCollector->RegisterBinding(binding, channelBinding);
    } else if (auto* formulaBinding = dynamic_cast<IFormulaBinding*>(binding)) {
        formulaBinding->Activate();
    } else if (dynamic_cast<IBindingToExportedPD*>(binding) != nullptr) {
        // Fed by its frame's exported property.
    } else if (IsNameLookupBinding(binding)) {
        // A name that does not resolve is no error: the binding stays registered and is listed
        // with whether the name was ambiguous or simply not found, for GetUnresolvedNames to
        // report.
        const ChannelNameResolution resolution = ResolveChannelName(*binding, _names);
        if (resolution != ChannelNameResolution::Resolved)
            _unresolved.emplace_back(binding, resolution == ChannelNameResolution::Ambiguous);
    } else {
        DRAWING_ASSERT_TEXT("false");
    }
}

void Project::UnregisterBinding(Binding* binding)
{
    auto it = _registeredBindings.find(binding);
    DRAWING_CHECK_OR_RETURN(it != _registeredBindings.end());
    if (auto* channelBinding = dynamic_cast<IBindingToIoServerChannel*>(binding)) {
        if (_services.channelCollector != nullptr)
            _services.channelCollector->UnregisterBinding(binding, channelBinding);
    } else if (auto* formulaBinding = dynamic_cast<IFormulaBinding*>(binding)) {
        formulaBinding->Deactivate();
    } else if (IsNameLookupBinding(binding)) {
        // Only names that failed to resolve are in this list, so finding no entry is normal.
        auto entry = std::find_if(_unresolved.begin(), _unresolved.end(),
                                  [binding](const auto& each) { return each.first == binding; });
        if (entry != _unresolved.end())
            _unresolved.erase(entry);
    }
    // Erased last, through the iterator found above, after the feeding side has let go of the
    // binding.
    _registeredBindings.erase(it);
}

bool Project::AnyBindingRegistered() const { return !_registeredBindings.empty() || !_unresolved.empty(); }

RootElement* Project::GetRootElement() { return _rootElement.Get(); }

void Project::InvalidatePolygon(const Vector* points, uint32_t count, float margin, IPlayWindow* window)
{
    // Null points always go out with a count of 0, whatever the caller passed, so that no window
    // reads through the null pointer.
    const uint32_t pointCount = points != nullptr ? count : 0;
    if (window != nullptr) {
        window->InvalidatePolygon(points, pointCount, margin);
        return;
    }
    for (IPlayWindow* each : _playWindows.GetWindows())
        each->InvalidatePolygon(points, pointCount, margin);
}

ColorTable* Project::GetColorTable()
{
    // The page's shared table wins; the host's serves when the page names no file or that file has
    // no table.
    if (SharedColorTableFile* file = _rootElement->GetSharedColorTableFile(); file != nullptr && file->GetColorTable())
        return file->GetColorTable();
    return _host->GetColorTable();
}

void Project::AddPlayWindow(IPlayWindow* window) { _playWindows.Add(window, _rootElement.Get()); }

void Project::RemovePlayWindow(IPlayWindow* window) { _playWindows.Remove(window, _rootElement.Get()); }

const std::vector<IProject::UnresolvedName>& Project::GetUnresolvedNames()
{
    // Rebuilt on each call into a member, so the returned reference shows the new contents after
    // the next call; copy it to keep a list.
    _unresolvedNames.clear();
    for (const auto& [binding, ambiguous] : _unresolved) {
        UnresolvedName name;
        name.channelName = GetLookupName(*binding);
        name.kind = ambiguous ? kUnresolvedDuplicate : kUnresolvedMissing;
        // A frame's binding is named after the frame's file, not the page's.
        auto* owner = dynamic_cast<IProjectOrFrame*>(binding->GetDataProvider());
        name.providerPath = owner != nullptr ? owner->GetPath() : StringBuffer();
        _unresolvedNames.push_back(std::move(name));
    }
    return _unresolvedNames;
}

// Static, because the event takes a plain function and a context; the context is the project given
// in the constructor.
void Project::OnBeforeCollectorWrite(void* context)
{
    auto* self = static_cast<Project*>(context);
    RaiseEvent<IDataProvider::BeforeWriteToBindingsEvent>(self->GetBeforeWriteToBindingsEventSource());
}

void Project::OnAfterCollectorWrite(void* context)
{
    auto* self = static_cast<Project*>(context);
    RaiseEvent<IDataProvider::AfterWriteToBindingsEvent>(self->GetAfterWriteToBindingsEventSource());
}

void Project::OnPageFileChanged(void* context)
{
    auto* self = static_cast<Project*>(context);
    if (self->_services.onPageFileChanged)
        self->_services.onPageFileChanged();
}

} // namespace Drawing
