/*
 * Turns calls that engine code makes on its window into data a test can read back afterwards. The
 * request overrides append their arguments to one vector per kind of call, so order is kept within
 * a kind but not between kinds. Two members hold current state instead of history:
 * keyboardInputElement and floatingFrames change with the set, show and close calls and feed the
 * getters. ConfirmKeyboardInput runs the other way, from the test back into the handler the engine
 * handed over. Elements, frames and contexts are kept as plain pointers, so the test must keep
 * them alive for as long as it uses them through the records.
 */
#pragma once

#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"

#include <algorithm>
#include <string>
#include <vector>

namespace TestSupport {

// An IPlayWindow for engine tests: records what elements and actions ask of
// it and answers from fields the test sets. It checks none of the window's
// preconditions (playing, frame shown); tests assert on the records instead.
class FakePlayWindow : public Drawing::IPlayWindow {
public:
    struct KeyboardInputRequest {
        Drawing::Element* element = nullptr;
        KeyboardInputHandler handler = nullptr;
        void* context = nullptr;
        bool showOnScreenKeyboard = false;
    };
    struct FloatingFrameRequest {
        Drawing::FloatingFrame* frame = nullptr;
        Drawing::RectangularElement* owner = nullptr;
        Drawing::Vector offset;
        uint32_t animationMs = 0;
        uint32_t autoCloseSeconds = 0;
    };
    struct Invalidation {
        std::vector<Drawing::Vector> points; // empty: the whole window
        float margin = 0.0f;
    };
    struct PermissionRequest {
        Drawing::IContainer* container = nullptr;
        Drawing::Element* element = nullptr;
    };

    // Answers.
    Drawing::IProjectOrFrame* project = nullptr;
    // Returned for every request alike, whatever the container or element; change it between calls
    // to vary the answer.
    int32_t permissionAnswer = 1;

    // Records.
    std::vector<KeyboardInputRequest> keyboardInputRequests;
    // Follows the last SetKeyboardInputElement call, null included, while the earlier requests
    // stay in keyboardInputRequests.
    Drawing::Element* keyboardInputElement = nullptr;
    std::vector<std::u16string> messages;
    std::vector<uint32_t> linkedKeysDown;
    std::vector<uint32_t> sentLinkedKeys;
    std::vector<FloatingFrameRequest> shownFloatingFrames;
    std::vector<Drawing::FloatingFrame*> closedFloatingFrames;
    std::vector<Drawing::FloatingFrame*> floatingFrames; // open ones, bottom first
    std::vector<Invalidation> invalidations;
    std::vector<PermissionRequest> permissionRequests;
    // The pages and frames whose elements were about to go, in order.
    std::vector<Drawing::IProjectOrFrame*> leaving;

    // Confirms an entry as the operator would: calls the last handler given.
    void ConfirmKeyboardInput(const char16_t* text)
    {
        // Only the newest request counts: if it has no handler nothing happens, even when an older
        // one has. The request is not removed, so confirming twice calls the handler twice.
        if (!keyboardInputRequests.empty() && keyboardInputRequests.back().handler)
            keyboardInputRequests.back().handler(keyboardInputRequests.back().context, text, this);
    }
    // The bounding box of every invalidation, grown by its margin.
    std::vector<Drawing::Rect> InvalidatedRects() const
    {
        std::vector<Drawing::Rect> result;
        for (const Invalidation& entry : invalidations) {
            // An entry without points still yields a box, so the result matches invalidations
            // index by index.
            Drawing::Rect box
                = Drawing::Rect::FromPoints(entry.points.data(), static_cast<uint32_t>(entry.points.size()));
            box.Inflate(entry.margin);
            result.push_back(box);
        }
        return result;
    }

    void SetKeyboardInputElement(Drawing::Element* element, KeyboardInputHandler handler, void* context,
                                 bool showOnScreenKeyboard) override
    {
        // The braces fill the struct by position, so the parameters here and the fields of
        // KeyboardInputRequest must keep the same order.
        keyboardInputRequests.push_back({element, handler, context, showOnScreenKeyboard});
        keyboardInputElement = element;
    }
    Drawing::Element* GetKeyboardInputElement() override { return keyboardInputElement; }
    Drawing::IProjectOrFrame* GetProject() override { return project; }
    void ShowError(const Drawing::StringBuffer& text) override { messages.emplace_back(text.View()); }
    void OnLinkedKeyDown(uint32_t virtualKey) override { linkedKeysDown.push_back(virtualKey); }
    void SendLinkedKey(uint32_t virtualKey) override { sentLinkedKeys.push_back(virtualKey); }
    void ShowFloatingFrame(Drawing::FloatingFrame* frame, Drawing::RectangularElement* owner, Drawing::Vector offset,
                           uint32_t animationMs, uint32_t autoCloseSeconds) override
    {
        // The history entry stays after a close, while the entry in floatingFrames goes. Showing a
        // frame twice lists it twice in both.
        shownFloatingFrames.push_back({frame, owner, offset, animationMs, autoCloseSeconds});
        floatingFrames.push_back(frame);
    }
    void CloseFloatingFrame(Drawing::FloatingFrame* frame) override
    {
        closedFloatingFrames.push_back(frame);
        // Removes every entry of the frame, so one close undoes repeated shows. Closing a frame
        // that is not open is still recorded above and leaves this list as it was.
        floatingFrames.erase(std::remove(floatingFrames.begin(), floatingFrames.end(), frame), floatingFrames.end());
    }
    // Returns a copy, so a caller can close frames while it walks the result.
    std::vector<Drawing::FloatingFrame*> GetFloatingFrames() override { return floatingFrames; }
    bool IsFloatingFrameShown(Drawing::FloatingFrame* frame) override
    {
        return std::find(floatingFrames.begin(), floatingFrames.end(), frame) != floatingFrames.end();
    }
    void InvalidatePolygon(const Drawing::Vector* points, uint32_t count, float margin) override
    {
        Invalidation entry;
        // Null points mean the whole window and count is then ignored. Otherwise the points are
        // copied, as the caller's array need not outlive the call.
        if (points != nullptr)
            entry.points.assign(points, points + count);
        entry.margin = margin;
        invalidations.push_back(std::move(entry));
    }
    int32_t CheckUserActionPermission(Drawing::IContainer* container, Drawing::Element* element) override
    {
        permissionRequests.push_back({container, element});
        return permissionAnswer;
    }
    void OnElementsLeaving(Drawing::IProjectOrFrame* projectOrFrame) override { leaving.push_back(projectOrFrame); }
};

} // namespace TestSupport
