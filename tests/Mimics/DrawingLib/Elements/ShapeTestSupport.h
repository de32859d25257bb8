/*
 * Shared helpers for shape tests: they load a page from bytes, show one shape of a chosen type on
 * a page with fakes around it, and log property events. The fixture appends the shape to a root,
 * attaches the root to a fake project with one play window, and turns drawing calls and redraw
 * requests into lists that a test can compare. The event log does not need the fixture and works
 * on any object.
 */
#pragma once

#include "../Xml/XmlTestSupport.h"
#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"
#include "TestSupport/FakeDrawingApplication.h"
#include "TestSupport/FakePlayWindow.h"
#include "TestSupport/FakeProjectOrFrame.h"
#include "TestSupport/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace ShapeTests {

// Given to the reader as the path of the page; the content comes from the bytes the caller passes.
inline const char16_t kShapePagePath[] = u"D:\\pages\\shapes.vemx";

// Reads a page as the player does; the test fails on a format error.
inline Drawing::ObjectRef<Drawing::ProjectRootElement> LoadPage(const std::vector<uint8_t>& bytes)
{
    // The reader fills a root that already exists, so the root is made first and returned after
    // ReadProject.
    auto root = Drawing::MakeObject<Drawing::ProjectRootElement>();
    Drawing::XmlProjectReader reader(bytes, Drawing::StringBuffer(kShapePagePath), root.Get());
    reader.ReadProject(Drawing::StringBuffer(kShapePagePath));
    return root;
}

// An element of type T on a page shown in a play window, with a renderer
// to draw it and the redraw requests of the window.
template <class T>
class ShownShapeTest : public testing::Test {
protected:
    // The requests are cleared last, so those caused by appending and attaching do not show up in
    // Redrawn.
    ShownShapeTest()
    {
        context.colorTable = table.Get();
        project.playWindows = {&window};
        root->AppendChild(shape.Get());
        root->AttachProjectOrFrame(&project);
        project.invalidations.clear();
    }
    // The body runs before the members are destroyed, so root and project are both still alive
    // when they part.
    ~ShownShapeTest() override { root->DetachProjectOrFrame(&project); }

    // The drawing calls of one Draw, without transform and update-region queries.
    std::vector<TestSupport::RendererCall> DrawCalls()
    {
        TestSupport::RecordingRenderer renderer;
        shape->Draw(renderer, context);
        std::vector<TestSupport::RendererCall> result;
        for (const TestSupport::RendererCall& call : renderer.calls) {
            if (call.name != "IsInUpdateRegion")
                result.push_back(call);
        }
        return result;
    }
    // Draws the shape anew on each call, so the names show its state at that moment.
    std::vector<std::string> DrawCallNames()
    {
        std::vector<std::string> names;
        for (const TestSupport::RendererCall& call : DrawCalls())
            names.push_back(call.name);
        return names;
    }
    // Bounding boxes of the redraw requests since the last clear, margins included.
    std::vector<Drawing::Rect> Redrawn() const
    {
        // One box for each request, in the order they were made; overlapping boxes are not merged.
        std::vector<Drawing::Rect> boxes;
        for (const TestSupport::FakeProjectOrFrame::Invalidation& entry : project.invalidations) {
            Drawing::Rect box
                = Drawing::Rect::FromPoints(entry.points.data(), static_cast<uint32_t>(entry.points.size()));
            box.Inflate(entry.margin);
            boxes.push_back(box);
        }
        return boxes;
    }
    // Uses the table of the draw context and the selected theme, so expected colours follow the
    // theme as drawing does.
    uint32_t Argb(Drawing::Color color) const { return table->GetArgb(color, application.selectedTheme); }

    // Declared first, so that it exists before the objects below are made and is destroyed after
    // them.
    TestSupport::FakeDrawingApplication application;
    Drawing::ObjectRef<Drawing::ColorTable> table = Drawing::MakeObject<Drawing::ColorTable>();
    Drawing::DrawContext context;
    TestSupport::FakePlayWindow window;
    TestSupport::FakeProjectOrFrame project;
    Drawing::ObjectRef<Drawing::ProjectRootElement> root = Drawing::MakeObject<Drawing::ProjectRootElement>();
    Drawing::ObjectRef<T> shape = Drawing::MakeObject<T>();
};

// Names of the property events an object raises, "+X" changing and "X" changed.
class PropertyEventLog {
public:
    // Both connections get this as their context and the handlers cast it back, so the log must
    // stay at its address while it is connected.
    explicit PropertyEventLog(Drawing::Object* object)
    {
        _changing = Drawing::ConnectEventHandler<Drawing::PropertyChangingEvent>(object, &OnChanging, this);
        _changed = Drawing::ConnectEventHandler<Drawing::PropertyChangedEvent>(object, &OnChanged, this);
    }
    // Both handlers append here, which keeps the order between changing and changed events.
    std::vector<std::string> events;

private:
    // Narrows each UTF-16 unit to a char, which is exact for ASCII names.
    static std::string Name(const Drawing::PropertyChange& change)
    {
        std::string name;
        for (const char16_t* c = change.pd->GetName(); *c != 0; ++c)
            name.push_back(static_cast<char>(*c));
        return name;
    }
    static void OnChanging(void* context, Drawing::Object*, const Drawing::PropertyChange& change)
    {
        static_cast<PropertyEventLog*>(context)->events.push_back("+" + Name(change));
    }
    static void OnChanged(void* context, Drawing::Object*, const Drawing::PropertyChange& change)
    {
        static_cast<PropertyEventLog*>(context)->events.push_back(Name(change));
    }
    Drawing::EventConnection _changing;
    Drawing::EventConnection _changed;
};

} // namespace ShapeTests
