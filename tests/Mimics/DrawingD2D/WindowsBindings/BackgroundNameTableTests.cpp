/*
 * Looks up one name per pass in a fresh provider's table of name and channel pairs, and checks
 * both the number that reaches the target and the provider's list of unresolved bindings. A pass
 * ends by detaching the target, after which the provider must hold no trace of the binding.
 */
#include "Mimics/DrawingD2D/WindowsBindings/ChannelBindingTestSupport.h"

#include "Mimics/DrawingD2D/WindowsBindings/NameLookupBinding.h"
#include "Mimics/DrawingLib/Bindings/BackgroundDataProvider.h"
#include "TestSupport/RecordingFatalReporter.h"

#include <gtest/gtest.h>

namespace WindowsBindingsTests {
namespace {

using namespace Drawing;

using Drawing::Windows::NameLookupBinding;

TEST(BackgroundNameTableTest, ANameOfExactlyOneChannelIsResolved)
{
    const struct {
        const char16_t* name;
        uint32_t channel;
        bool unresolved;
        // Compared only when unresolved is true. It tells a name listed for different channels, as
        // FAN with 4001 and 4002, from a name with no entry.
        bool ambiguous;
    } cases[] = {
        {u"TT2105", 2105, false, false}, {u"PUMP1", 3001, false, false}, // listed twice for the same channel
        {u"FAN", 0, true, true},                                         // two channels
        {u"tt2105", 0, true, false},                                     // names are exact
        {u"NONE", 0, true, false},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(Narrow(test.name));
        ObjectRef<BackgroundDataProvider> provider = BackgroundDataProvider::Create(nullptr);
        provider->SetChannelNameTable(
            {{u"TT2105", 2105}, {u"PUMP1", 3001}, {u"PUMP1", 3001}, {u"FAN", 4001}, {u"FAN", 4002}});
        auto target = MakeObject<BindingTarget>();
        auto binding = MakeObject<NameLookupBinding>();
        binding->SetName(StringBuffer(test.name));
        binding->SetTargetPropertyName(StringBuffer(u"Channel"));
        target->AppendBinding(binding.Get());
        target->AttachDataProvider(provider.Get());
        // No update call is made: the number must be there as soon as AttachDataProvider returns.
        EXPECT_EQ(target->GetChannel(), test.channel);
        const auto& unresolved = provider->GetUnresolvedBindings();
        // Fatal on a mismatch, because front() below must not be called on an empty list.
        ASSERT_EQ(unresolved.size(), test.unresolved ? 1u : 0u);
        if (test.unresolved) {
            EXPECT_EQ(unresolved.front().first, binding.Get());
            EXPECT_EQ(unresolved.front().second, test.ambiguous);
        }
        target->DetachDataProvider(provider.Get());
        EXPECT_TRUE(provider->GetUnresolvedBindings().empty());
        EXPECT_FALSE(provider->AnyBindingRegistered());
    }
}

} // namespace
} // namespace WindowsBindingsTests
