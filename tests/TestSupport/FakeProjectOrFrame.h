/*
 * Gives engine code a project or frame made of plain fields, with no page and no play logic behind
 * it. Changing playing or root raises no event and starts nothing; the next query simply returns
 * the new value. Redraw requests end in invalidations and are not passed on to playWindows, so a
 * test that expects a window to be called has to do that itself.
 */
#pragma once

#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"

#include <algorithm>
#include <vector>

namespace TestSupport {

// A project (or, with isFrame, a frame) for engine tests: records binding
// registrations and redraw requests and answers play state and windows from
// fields the test sets.
class FakeProjectOrFrame : public Drawing::IProjectOrFrame {
public:
    struct Invalidation {
        std::vector<Drawing::Vector> points; // empty: everything
        float margin = 0.0f;
        // The window the request named, or null if it named none.
        Drawing::IPlayWindow* window = nullptr;
    };

    bool playing = true;
    bool userActionsLocked = false;
    // Decides which of AsFrame and AsProject answers; exactly one of them is non-null at a time.
    bool isFrame = false;
    // Borrowed and null until the test sets it, so code that needs a root must be given one first.
    Drawing::RootElement* root = nullptr;
    std::vector<Drawing::IPlayWindow*> playWindows;
    Drawing::StringBuffer path;

    std::vector<Drawing::Binding*> registered;
    std::vector<Invalidation> invalidations;

    void RegisterBinding(Drawing::Binding* binding) override { registered.push_back(binding); }
    void UnregisterBinding(Drawing::Binding* binding) override
    {
        // Removes every entry of the binding, so one call undoes repeated registrations; an
        // unknown binding changes nothing.
        registered.erase(std::remove(registered.begin(), registered.end(), binding), registered.end());
    }
    bool AnyBindingRegistered() const override { return !registered.empty(); }
    const void* GetBeforeWriteToBindingsEventSource() const override { return this; }
    const void* GetAfterWriteToBindingsEventSource() const override { return this; }

    Drawing::RootElement* GetRootElement() override { return root; }
    // Tokens only: tests never reach a real project or frame through them.
    Drawing::Frame* AsFrame() override { return isFrame ? reinterpret_cast<Drawing::Frame*>(this) : nullptr; }
    Drawing::Project* AsProject() override { return isFrame ? nullptr : reinterpret_cast<Drawing::Project*>(this); }
    void InvalidatePolygon(const Drawing::Vector* points, uint32_t count, float margin,
                           Drawing::IPlayWindow* window) override
    {
        Invalidation entry;
        // With null points the list stays empty and count is not used, which is how a request for
        // everything is told from one with an area.
        if (points != nullptr)
            entry.points.assign(points, points + count);
        entry.margin = margin;
        entry.window = window;
        invalidations.push_back(std::move(entry));
    }
    bool AreUserActionsLocked() override { return userActionsLocked; }
    bool IsPlaying() override { return playing; }
    std::vector<Drawing::IPlayWindow*> GetPlayWindows() override { return playWindows; }
    Drawing::StringBuffer GetPath() override { return path; }
};

} // namespace TestSupport
