/*
 * Lets a test play a page without a real host. A test puts bindings on one shared target by type
 * name, and attaching the provider then starts them. Ticks travel through the fake host's event
 * sources, so a binding reacts to one as long as it is subscribed there. The target records what
 * is written, which is what the tests compare.
 */
#pragma once

// Starting and stopping bindings on a recording target with the fake host,
// and raising the host's tick events with chosen arguments.

#include "Mimics/DrawingD2D/WindowsBindings/ChannelBindingTestSupport.h"
#include "Mimics/DrawingD2D/WindowsBindings/RecordingBindingTarget.h"

#include "Mimics/DrawingLib/Bindings/BackgroundDataProvider.h"
#include "Mimics/DrawingLib/Bindings/Binding.h"
#include "Mimics/DrawingLib/Events/AnimationTickEvent.h"
#include "Mimics/DrawingLib/Events/FormulaBindingEvent.h"
#include "Mimics/DrawingLib/Events/OneSecondTickEvent.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "TestSupport/FakeDrawingApplication.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace WindowsBindingsTests {

class HostTickBindingFixture : public ::testing::Test {
protected:
    // Runs after a failed ASSERT too, so a page left playing is still detached while its members
    // exist.
    void TearDown() override { Stop(); }

    // A binding of the registered type on the target's property.
    Drawing::ObjectRef<Drawing::Binding> Bind(std::u16string_view typeName, const char16_t* property)
    {
        // The lookup takes a begin and an end pointer, so the view needs no terminating zero.
        const Drawing::TypeDescriptor* type
            = Drawing::TypeDescriptor::FindTypeDescriptorByName(typeName.data(), typeName.data() + typeName.size());
        // EXPECT plus an early return, because the fatal ASSERT macros work only in functions
        // returning void.
        EXPECT_NE(type, nullptr) << std::string(typeName.begin(), typeName.end());
        if (type == nullptr)
            return {};
        Drawing::ObjectRef<Drawing::Object> object = type->CreateInstance();
        Drawing::ObjectRef<Drawing::Binding> binding(dynamic_cast<Drawing::Binding*>(object.Get()));
        EXPECT_TRUE(binding);
        if (!binding)
            return {};
        binding->SetTargetPropertyName(Drawing::StringBuffer(property));
        target->AppendBinding(binding.Get());
        return binding;
    }

    // The page starts and stops playing: the provider starts the bindings.
    void Start() { target->AttachDataProvider(provider.Get()); }
    void Stop()
    {
        // Without an attached provider this does nothing, so a test may stop the page itself
        // before TearDown does.
        if (target->GetDataProvider() != nullptr)
            target->DetachDataProvider(provider.Get());
    }

    void FormulaTick()
    {
        Drawing::RaiseEvent<Drawing::FormulaBindingEvent>(host.GetFormulaBindingEventSource(), int64_t{0});
    }
    void SecondTick(int64_t nowSeconds)
    {
        Drawing::RaiseEvent<Drawing::OneSecondTickEvent>(host.GetOneSecondTickEventSource(), nowSeconds);
    }
    void AnimationTick(uint64_t nowMs)
    {
        Drawing::RaiseEvent<Drawing::AnimationTickEvent>(host.GetAnimationTickEventSource(), nowMs);
    }

    // Declared first and therefore destroyed last, after the provider and the target.
    TestSupport::FakeDrawingApplication host;
    Drawing::ObjectRef<Drawing::BackgroundDataProvider> provider = Drawing::BackgroundDataProvider::Create(nullptr);
    Drawing::ObjectRef<RecordingBindingTarget> target = Drawing::MakeObject<RecordingBindingTarget>();
};

} // namespace WindowsBindingsTests
