/*
 * Provides the shared setup for keyboard input tests: a playing page wired to fakes for the
 * application, window, project, zoom and clipboard. A test adds elements to the page, sends keys
 * or characters through the input object, then inspects the editor's text or what the recording
 * elements and handler collected. The fakes' fields are public so that tests can set state and
 * read results directly.
 */
#pragma once

#include "Mimics/DrawingD2D/KeyboardInput.h"
#include "Mimics/DrawingD2D/TextEditor.h"
#include "Mimics/DrawingLib/Elements/ChannelListInputBox.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Elements/TextBox.h"
#include "Mimics/DrawingLib/Host/IZoomable.h"
#include "Mimics/DrawingLib/Host/VirtualKeys.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "platform/HeadlessClipboard.h"

#include <optional>
#include <string>
#include <vector>

namespace KeyboardInputTests {

// Page to window: scaled by zoom, then moved by origin.
class FakeZoomable final : public Drawing::IZoomable {
public:
    float zoom = 1.0f;
    Drawing::Vector origin;
    Drawing::Rect visible{0.0f, 0.0f, 800.0f, 600.0f};
    std::vector<std::optional<Drawing::Rect>> invalidations; // nullopt: everything

    // Both values are stored before the event is raised, so handlers that convert coordinates
    // already see the new mapping. Assigning the fields directly raises nothing.
    void ChangeZoom(float newZoom, Drawing::Vector newOrigin)
    {
        zoom = newZoom;
        origin = newOrigin;
        Drawing::RaiseEvent<ZoomOrOriginChangedEvent>(this, static_cast<IZoomable*>(this));
    }

    void PageToWindowPoints(const Drawing::Vector* source, Drawing::Vector* destination, uint32_t count) override
    {
        for (uint32_t i = 0; i < count; ++i)
            destination[i] = PageToWindow(source[i]);
    }
    // With zoom 2 and origin (10, 20), page point (5, 5) becomes (20, 30). Sizes and lengths are
    // scaled but not moved.
    Drawing::Vector PageToWindow(const Drawing::Vector& p) override
    {
        return {p.x * zoom + origin.x, p.y * zoom + origin.y};
    }
    Drawing::Vector PageToWindowSize(const Drawing::Vector& s) override { return {s.x * zoom, s.y * zoom}; }
    float PageToWindowLength(float length) override { return length * zoom; }
    // Exact inverse of PageToWindow, so zoom must not be 0.
    Drawing::Vector WindowToPage(const Drawing::Vector& p) override
    {
        return {(p.x - origin.x) / zoom, (p.y - origin.y) / zoom};
    }
    void ZoomToRect(const Drawing::Rect&, float, float, bool) override {}
    Drawing::Matrix GetZoomTransform() override { return {zoom, 0.0f, 0.0f, zoom, origin.x, origin.y}; }
    Drawing::Rect GetVisiblePageRect() override { return visible; }
    // Must be the same address that ChangeZoom raises the event on, or subscribers would never
    // hear it.
    const void* GetZoomOrOriginChangedEventSource() override { return this; }
    void InvalidatePageRect(const Drawing::Rect* rect) override
    {
        invalidations.push_back(rect != nullptr ? std::optional<Drawing::Rect>(*rect) : std::nullopt);
    }
    void SetZoomEnabled(bool) override {}
};

// A text box that always takes input and records the keys that reach it.
class InputTextBox : public Drawing::TextBox {
public:
    std::vector<int32_t> keysDown;
    std::vector<int32_t> characters;
    bool CanReceiveKeyboardInput() override { return true; }
    // Reports the key as handled without calling the base class, so a test sees only whether the
    // key arrived.
    bool OnKeyDown(Drawing::IPlayWindow*, int32_t key, int32_t) override
    {
        keysDown.push_back(key);
        return true;
    }
    bool OnChar(Drawing::IPlayWindow*, int32_t character) override
    {
        characters.push_back(character);
        return true;
    }
};

class InputChannelList : public Drawing::ChannelListInputBox {
public:
    bool CanReceiveKeyboardInput() override { return true; }
};

// What the text-entered handler got; a non-empty failure makes it throw.
struct Entry {
    std::vector<std::u16string> texts;
    std::u16string failure;
};

// Has a plain function signature, with the Entry passed as context; that Entry must outlive the
// handler's registration. The text is stored before the throw, so a failing entry is still
// recorded.
inline void RecordEntry(void* context, const char16_t* text, Drawing::IPlayWindow*)
{
    auto* entry = static_cast<Entry*>(context);
    entry->texts.emplace_back(text);
    if (!entry->failure.empty())
        throw Drawing::Exception(Drawing::StringBuffer(entry->failure.c_str()));
}

// A playing page with one play window, its zoom and its keyboard input.
class KeyboardPage {
public:
    // The members already exist here, input included; this only links them. The window and the
    // project point at each other, and the root has the same 800 x 600 size as the visible area.
    KeyboardPage()
    {
        project.root = root.Get();
        root->AttachProjectOrFrame(&project);
        root->SetWidth(800.0f);
        root->SetHeight(600.0f);
        project.playWindows = {&window};
        window.project = &project;
        input.SetClipboard(&clipboard);
    }
    // Input closes first, while the elements and the project it may refer to are alive. The
    // children then leave before the root is detached from the project.
    ~KeyboardPage()
    {
        input.Close();
        root->RemoveAllChildren();
        root->DetachProjectOrFrame(&project);
    }
    // The members hold each other's addresses, so a copy would point into the original.
    KeyboardPage(const KeyboardPage&) = delete;
    KeyboardPage& operator=(const KeyboardPage&) = delete;

    // The element is fully set up before it joins the page. Works for types that have bounds, text
    // and a tab index.
    template <class T>
    Drawing::ObjectRef<T> Add(Drawing::Rect bounds, const char16_t* text, int32_t tabIndex = 0)
    {
        auto element = Drawing::MakeObject<T>();
        element->SetBounds(bounds, false);
        element->SetText(Drawing::StringBuffer(text));
        element->SetTabIndex(tabIndex);
        root->AppendChild(element.Get());
        return element;
    }

    bool Key(int32_t key, int32_t modifiers = 0) { return input.RouteKeyDown(key, modifiers); }
    // Sends one call per UTF-16 unit and no key-down, so a character outside the basic plane
    // arrives as two calls.
    void Type(std::u16string_view text)
    {
        for (char16_t c : text)
            input.OnChar(c);
    }
    std::u16string EditorText() const
    {
        // The marker keeps a closed editor distinct from an open one with empty text.
        return input.GetEditor() != nullptr ? input.GetEditor()->GetText() : std::u16string(u"<closed>");
    }

    TestSupport::FakeDrawingApplication application;
    TestSupport::FakePlayWindow window;
    TestSupport::FakeProjectOrFrame project;
    FakeZoomable zoomable;
    platform::HeadlessClipboard clipboard;
    Drawing::ObjectRef<Drawing::ProjectRootElement> root = Drawing::MakeObject<Drawing::ProjectRootElement>();
    // Declared last because it takes the addresses of the members above: it is built after them
    // and destroyed before them.
    Drawing::Windows::KeyboardInput input{&application, &window, &zoomable, &project};
};

} // namespace KeyboardInputTests
