/*
 * Shared helpers for bindings that read the host application: a log of property notifications, and
 * a fixture that plays one target through a data provider. Tests bind to the target first, then
 * call Start, change host or binding, and call Tick to let the change through. Ticks come only
 * from the test, so the outcome does not depend on timing.
 */
#pragma once

#include "Mimics/DrawingD2D/WindowsBindings/ChannelBindingTestSupport.h"

#include "Mimics/DrawingLib/Bindings/BackgroundDataProvider.h"
#include "Mimics/DrawingLib/Events/FormulaBindingEvent.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "Mimics/DrawingLib/ObjectModel/Object.h"
#include "Mimics/DrawingLib/Properties/PropertyDescriptor.h"
#include "TestSupport/FakeDrawingApplication.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace WindowsBindingsTests {

// The property notifications an object raises, in order: "changing X" and
// "changed X" by property name.
class NotificationLog {
public:
    // Passes its own address to both handlers, so the log has to stay where it was built for as
    // long as it is connected.
    explicit NotificationLog(Drawing::Object* source)
        : _changing(Drawing::ConnectEventHandler<Drawing::PropertyChangingEvent>(source, &OnChanging, this))
        , _changed(Drawing::ConnectEventHandler<Drawing::PropertyChangedEvent>(source, &OnChanged, this))
    {}

    std::vector<std::string> entries;

private:
    static void Add(void* context, const char* kind, const Drawing::PropertyChange& change)
    {
        // A change that carries no descriptor is logged as "?", which keeps its place in the
        // order.
        const char16_t* name = change.pd != nullptr ? change.pd->GetName() : u"?";
        static_cast<NotificationLog*>(context)->entries.push_back(std::string(kind) + " " + Narrow(name));
    }
    static void OnChanging(void* context, Drawing::Object*, const Drawing::PropertyChange& change)
    {
        Add(context, "changing", change);
    }
    static void OnChanged(void* context, Drawing::Object*, const Drawing::PropertyChange& change)
    {
        Add(context, "changed", change);
    }

    // Declared after entries, so both connections are destroyed before the list their handlers
    // append to.
    Drawing::EventConnection _changing;
    Drawing::EventConnection _changed;
};

// A target played by a data provider over the fake host; the test raises
// the formula ticks itself.
class HostBindingFixture : public ::testing::Test {
protected:
    void TearDown() override { Stop(); }

    void Start() { target->AttachDataProvider(provider.Get()); }
    void Stop()
    {
        // Lets a test stop the target itself, with TearDown calling this again; a target that was
        // never started is left alone too.
        if (target->GetDataProvider() != nullptr)
            target->DetachDataProvider(provider.Get());
    }
    void Tick()
    {
        // Each tick carries the same number, so a changed result stems from the host or the
        // binding and not from the time passed in.
        Drawing::RaiseEvent<Drawing::FormulaBindingEvent>(host.GetFormulaBindingEventSource(), int64_t{1700000000});
    }

    TestSupport::FakeDrawingApplication host;
    Drawing::ObjectRef<Drawing::BackgroundDataProvider> provider = Drawing::BackgroundDataProvider::Create(nullptr);
    Drawing::ObjectRef<BindingTarget> target = Drawing::MakeObject<BindingTarget>();
};

} // namespace WindowsBindingsTests
