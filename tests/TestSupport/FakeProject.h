/*
 * Loads a page from text into an element tree and plays the project that owns it, so tests can run
 * real elements and the real window list without a host. The constructor reads the page and
 * attaches this object to the root; the destructor detaches it again. StartPlay and StopPlay move
 * the play flag, the root and the play events together in a fixed order. Redraw requests pass
 * through to one window or to all listed ones and are not recorded here.
 */
#pragma once

#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/RootElement.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/Host/IProject.h"
#include "Mimics/DrawingLib/Host/PlayWindowList.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/Xml/LineNumberError.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <vector>

namespace TestSupport {

// A played page for play-window tests: a real root read from page text,
// the play-window list, a colour table and the unresolved names the test
// sets. Playing from the start unless told otherwise; redraw requests go
// to the listed windows as the project's would.
class FakeProject final : public Drawing::IProject {
public:
    Drawing::ObjectRef<Drawing::ColorTable> colorTable = Drawing::MakeObject<Drawing::ColorTable>();
    std::vector<UnresolvedName> unresolvedNames;
    Drawing::StringBuffer path;
    std::vector<Drawing::Binding*> registered;
    // Counts the references for tests to compare. It starts at 1 for the owner, so balanced use
    // brings it back to 1.
    int32_t refCount = 1;

    // The page text is a whole page file ("<ProjectRootElement ...>").
    explicit FakeProject(std::string_view pageXml, bool playing = true)
        : _playing(playing)
    {
        const std::vector<uint8_t> bytes(pageXml.begin(), pageXml.end());
        _root = Drawing::MakeObject<Drawing::ProjectRootElement>();
        // A made-up name for the reader, which gets the page as bytes from memory. It is separate
        // from the path member, which stays as the test sets it.
        const Drawing::StringBuffer file(u"/pages/test.vemx");
        Drawing::XmlProjectReader reader(bytes, file, _root.Get());
        reader.ReadProject(file);
        // Attached only after the read. If ReadProject throws, the destructor does not run and so
        // could not detach the root. With playing true the flag is already set here, but neither
        // StartPlaying nor PlayStartedEvent has run; only StartPlay does those.
        _root->AttachProjectOrFrame(this);
    }
    ~FakeProject() { _root->DetachProjectOrFrame(this); }
    FakeProject(const FakeProject&) = delete;
    FakeProject& operator=(const FakeProject&) = delete;

    Drawing::ProjectRootElement* Root() const { return _root.Get(); }

    void StartPlay()
    {
        // The flag goes first so that code run by StartPlaying already sees IsPlaying as true;
        // listeners hear of the start once the root has started.
        _playing = true;
        _root->StartPlaying();
        Drawing::RaiseEvent<PlayStartedEvent>(GetPlayEventSource(), static_cast<Drawing::IProject*>(this));
    }
    void StopPlay()
    {
        // The reverse of StartPlay: listeners are told while the root still plays and IsPlaying is
        // still true, and the flag falls last.
        Drawing::RaiseEvent<PlayStoppingEvent>(GetPlayEventSource(), static_cast<Drawing::IProject*>(this));
        _root->StopPlaying();
        _playing = false;
    }

    void RegisterBinding(Drawing::Binding* binding) override { registered.push_back(binding); }
    void UnregisterBinding(Drawing::Binding* binding) override
    {
        registered.erase(std::remove(registered.begin(), registered.end(), binding), registered.end());
    }
    bool AnyBindingRegistered() const override { return !registered.empty(); }
    // Before and after writes share this one source address, so listeners can tell them apart by
    // event type but not by source.
    const void* GetBeforeWriteToBindingsEventSource() const override { return this; }
    const void* GetAfterWriteToBindingsEventSource() const override { return this; }

    Drawing::RootElement* GetRootElement() override { return _root.Get(); }
    Drawing::Frame* AsFrame() override { return nullptr; }
    // A token only: nothing here reaches a real project through it.
    Drawing::Project* AsProject() override { return reinterpret_cast<Drawing::Project*>(this); }
    void InvalidatePolygon(const Drawing::Vector* points, uint32_t count, float margin,
                           Drawing::IPlayWindow* window) override
    {
        if (window != nullptr) {
            // A named window gets the request whether or not it is in the list. The count is
            // forced to 0 with null points, so (null, 4) is passed on as (null, 0).
            window->InvalidatePolygon(points, points != nullptr ? count : 0, margin);
            return;
        }
        for (Drawing::IPlayWindow* each : _windows.GetWindows())
            each->InvalidatePolygon(points, points != nullptr ? count : 0, margin);
    }
    bool AreUserActionsLocked() override { return false; }
    bool IsPlaying() override { return _playing; }
    std::vector<Drawing::IPlayWindow*> GetPlayWindows() override { return _windows.GetWindows(); }
    Drawing::StringBuffer GetPath() override { return path; }

    void AddRef() override { ++refCount; }
    // Reaching 0 deletes nothing: the test owns the object and decides when it goes.
    void Release() override { --refCount; }
    Drawing::ColorTable* GetColorTable() override { return colorTable.Get(); }
    const void* GetPlayEventSource() override { return &_playEventSource; }
    void AddPlayWindow(Drawing::IPlayWindow* window) override { _windows.Add(window, _root.Get()); }
    void RemovePlayWindow(Drawing::IPlayWindow* window) override { _windows.Remove(window, _root.Get()); }
    const std::vector<UnresolvedName>& GetUnresolvedNames() override { return unresolvedNames; }

private:
    bool _playing;
    // Only its address is used, never its value. It gives play events a source distinct from this,
    // which the binding write events use.
    char _playEventSource = 0;
    Drawing::ObjectRef<Drawing::ProjectRootElement> _root;
    Drawing::PlayWindowList _windows;
};

} // namespace TestSupport
