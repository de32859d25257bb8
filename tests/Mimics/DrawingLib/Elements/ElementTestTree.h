/*
 * Supplies element and container classes that write each callback they get to one shared log,
 * under a name the test gives them. Logged wraps an engine element class, BoxOf adds a rectangle
 * that reacts to the mouse, and Panel and Root hold children. Make creates an element and names
 * it, and the test then compares Log() with the sequence it expects. The wrappers pass most calls
 * on to the engine class, so the real behaviour runs underneath.
 */
#pragma once

// Small element classes for building trees in engine tests.

#include "Mimics/DrawingLib/Elements/ContainerElement.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/MovableSizableRectangularElement.h"
#include "Mimics/DrawingLib/Elements/RootElement.h"
#include "Mimics/DrawingLib/Elements/RotatableRectangularElement.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

#include <string>
#include <vector>

namespace ElementTestTree {

// Where the test elements write what happened to them ("A.Start", ...).
inline std::vector<std::string>& Log()
{
    // A static local of an inline function is a single object for the whole program, so test files
    // that include this header share it and have to clear it themselves.
    static std::vector<std::string> log;
    return log;
}

// The callbacks log first and call Base afterwards. As Base walks the children, a parent's entry
// stands before theirs, for example "P.Start", "A.Start".
template <class Base>
class Logged : public Base {
public:
    // Make sets it after construction, so an entry logged from a constructor would lack the name.
    std::string name;

    // Stops here without calling Base, so drawing leaves a log entry and nothing else.
    void Draw(Drawing::IRenderer&, const Drawing::DrawContext&) override { Log().push_back(name + ".Draw"); }
    void StartPlaying() override
    {
        Log().push_back(name + ".Start");
        Base::StartPlaying();
    }
    void StopPlaying() override
    {
        Log().push_back(name + ".Stop");
        Base::StopPlaying();
    }
    void OnAddedToPlayWindow(Drawing::IPlayWindow* window) override
    {
        Log().push_back(name + ".Added");
        Base::OnAddedToPlayWindow(window);
    }
    void OnRemovingFromPlayWindow(Drawing::IPlayWindow* window) override
    {
        Log().push_back(name + ".Removing");
        Base::OnRemovingFromPlayWindow(window);
    }
    void AttachDataProvider(Drawing::IDataProvider* provider) override
    {
        Log().push_back(name + ".Attach");
        Base::AttachDataProvider(provider);
    }
    void DetachDataProvider(Drawing::IDataProvider* provider) override
    {
        Log().push_back(name + ".Detach");
        Base::DetachDataProvider(provider);
    }
    void OnInsertedIntoContainer(Drawing::IContainer* container, uint32_t index, int32_t reserved) override
    {
        Log().push_back(name + ".Inserted");
        Base::OnInsertedIntoContainer(container, index, reserved);
    }
    void OnRemovingFromContainer(Drawing::IContainer* container, uint32_t index, int32_t reserved) override
    {
        Log().push_back(name + ".RemovingFromContainer");
        Base::OnRemovingFromContainer(container, index, reserved);
    }
};

// A rectangle that takes the press and the wheel inside its rectangle.
template <class Base>
class BoxOf : public Logged<Base> {
public:
    // Tests clear this to act as if the container did not show the element, apart from its Visible
    // property.
    bool shown = true;
    int invalidations = 0;

    void Invalidate() override
    {
        ++invalidations;
        Log().push_back(this->name + ".Invalidate");
        // After logging, the real path is taken with the four corners and no margin, so an
        // attached project records the redraw as well.
        const auto corners = this->GetRect().GetCorners();
        this->InvalidatePolygon(0.0f, corners.data(), 4);
    }
    bool IsShown() const override { return shown; }
    void OnMouseDown(Drawing::IPlayWindow* window, bool playMode, float x, float y,
                     Drawing::Element*& capturingElementOut) override
    {
        // Base goes first so that an element further down can take the press. The box takes it
        // just when nobody has and the point lies in its rectangle.
        Base::OnMouseDown(window, playMode, x, y, capturingElementOut);
        if (capturingElementOut == nullptr && this->GetRect().Contains(x, y))
            capturingElementOut = this;
    }
    bool OnMouseWheel(Drawing::IPlayWindow* window, bool playMode, float x, float y, int32_t delta) override
    {
        // Again Base first: once a child has used the wheel turn, the box leaves no entry of its
        // own.
        if (Base::OnMouseWheel(window, playMode, x, y, delta))
            return true;
        Log().push_back(this->name + ".Wheel");
        return true;
    }
};

using Box = BoxOf<Drawing::MovableSizableRectangularElement>;
using RotatableBox = BoxOf<Drawing::RotatableRectangularElement>;

// Not rectangular: takes every press and would take every wheel turn.
class Stroke : public Logged<Drawing::Element> {
public:
    void Invalidate() override { Log().push_back(name + ".Invalidate"); }
    void DrawLockOverlay(Drawing::IRenderer&, const Drawing::DrawContext&) override {}
    void OnMouseDown(Drawing::IPlayWindow*, bool, float, float, Drawing::Element*& capturingElementOut) override
    {
        capturingElementOut = this;
    }
    bool OnMouseWheel(Drawing::IPlayWindow*, bool, float, float, int32_t) override
    {
        Log().push_back(name + ".Wheel");
        return true;
    }
};

// A container whose children are placed relative to its top-left corner.
class Panel : public BoxOf<Drawing::MovableSizableRectangularElement>, public Drawing::IContainer {
public:
    Drawing::Matrix childTransformOverride;
    bool useOverride = false;
    std::vector<Drawing::Element*> positionSamples;

    // The children have to be let go here, while _children and the overrides of Panel still exist.
    ~Panel() override { RemoveAllChildren(); }
    Drawing::ContainerElement& GetContainerElement() override { return _children; }
    Drawing::Element* GetElement() override { return this; }
    Drawing::IContainer* AsContainer() override { return this; }
    Drawing::Matrix GetChildTransform() const override
    {
        // With the panel at (100, 100), the child point (5, 5) lies at (105, 105) in the panel's
        // own container.
        return useOverride ? childTransformOverride : Drawing::Matrix::Translation(GetX(), GetY());
    }
    void OnChildPositionSample(Drawing::Element* child) override { positionSamples.push_back(child); }

private:
    // Gets this while the panel is still being built. As the last member it is constructed after
    // the others and destroyed before them.
    Drawing::ContainerElement _children{this};
};

// A page root whose children are placed from its top-left corner.
class Root : public Logged<Drawing::RootElement> {
public:
    Root() = default;
};

// The container's children as plain pointers, for comparing lists.
inline std::vector<Drawing::Element*> Children(const Drawing::IContainer* container)
{
    std::vector<Drawing::Element*> children;
    for (const Drawing::ObjectRef<Drawing::Element>& child : container->GetChildren())
        children.push_back(child.Get());
    return children;
}

// T needs a public name member, which the classes derived from Logged have.
template <class T>
Drawing::ObjectRef<T> Make(const char* name)
{
    Drawing::ObjectRef<T> element = Drawing::MakeObject<T>();
    element->name = name;
    return element;
}

} // namespace ElementTestTree
