/*
 * Checks what ChannelState makes of the records a simulated server delivers: alarm and acknowledge
 * flags, flash state, value text and delay text. A test describes channel 500 in configuration
 * text, LoadChannel puts it into the simulator, Poll reads the update and text records through the
 * proxy, and a ChannelState built from both is compared with the expectation. The load has to come
 * before any acknowledge or poll. The last test leaves ChannelState aside and looks at the count
 * of a block answer.
 */
#include "SimulatedServerFixture.h"

#include "TestSupport/LocaleGuard.h"
#include "connection/ChannelState.h"
#include "connection/IoStatus.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

struct ChannelCase {
    const char* name;
    const char* channelKeys; // lines of a [channel 500] section
    // When set, the channel is acknowledged after loading and before the records are read.
    bool acknowledge;
    bool inAlarm;
    bool notAcknowledged;
    bool inhibited;
    bool notAvailable;
    bool sensorFailureShown;
    ChannelState::FlashState flash;
    const char16_t* valueText; // nullptr: NaN expected as the value
};

// The table is built on the first call and kept. Some rows show one bit overruling another: with
// 0x200 the exceeded limit no longer counts as an alarm but still flashes until acknowledged, and
// with 0x80 the alarm remains but is steady and has no value. Bit 0x40 hides the value only when
// the channel asks for the indication.
const std::vector<ChannelCase>& ChannelCases()
{
    static const std::vector<ChannelCase> cases = {
        {"limit exceeded, unacknowledged", "profile = constant 90\nlimit1 = 80 high\n", false, true, true, false, false,
         false, ChannelState::kFlashing, u"90.0"},
        {"limit exceeded, acknowledged", "profile = constant 90\nlimit1 = 80 high\n", true, true, false, false, false,
         false, ChannelState::kFlashSteady, u"90.0"},
        {"second limit", "profile = constant 99\nlimit1 = 80 high\nlimit2 = 95 high\n", true, true, false, false, false,
         false, ChannelState::kFlashSteady, u"99.0"},
        {"low limit", "profile = constant 1.5\nlimit1 = 2.5 low\n", false, true, true, false, false, false,
         ChannelState::kFlashing, u" 1.5"},
        {"no alarm", "profile = constant 12.3\nlimit1 = 80 high\n", false, false, false, false, false, false,
         ChannelState::kFlashNone, u"12.3"},
        {"alarm and inhibited 0x0201", "profile = constant 90\nlimit1 = 80 high\nstatus = 0x200\n", false, false, true,
         true, false, false, ChannelState::kFlashing, u"90.0"},
        {"not available 0x0081", "profile = constant 90\nlimit1 = 80 high\nstatus = 0x80\n", false, true, false, false,
         true, false, ChannelState::kFlashSteady, nullptr},
        {"sensor failure without indication", "profile = constant 62.3\nstatus = 0x40\nsensorfailindication = 0\n",
         true, false, false, false, false, false, ChannelState::kFlashNone, u"62.3"},
        {"sensor failure shown", "profile = constant 62.3\nstatus = 0x40\nsensorfailindication = 1\n", true, false,
         false, false, false, true, ChannelState::kFlashNone, nullptr},
        {"sensor failure not inhibited", "profile = constant 62.3\nstatus = 0x250\nsensorfailindication = 1\n", true,
         false, false, false, false, true, ChannelState::kFlashNone, nullptr},
        {"digital state 1", "digital = 1\nprofile = constant 1\nformat = %4.0f\n", true, true, false, false, false,
         false, ChannelState::kFlashSteady, u"   1"},
    };
    return cases;
}

class ChannelStateTest : public SimulatedServerFixture {
protected:
    // The keys follow the defaults, so a format among them replaces %4.1f. Loading channel 500
    // again also starts its acknowledgement afresh, which lets an unacknowledged row follow an
    // acknowledged one.
    void LoadChannel(const std::string& keys)
    {
        const std::string text
            = "[channel 500]\ntag = X500\nshortname = X\ndescription = Channel\nformat = %4.1f\n" + keys;
        std::string error;
        ASSERT_TRUE(simulator.LoadChannelText(text, error)) << error;
    }

    // Both records are needed, since the status and value are in one and the format and indication
    // settings in the other. A failing assertion leaves only this helper; the calling test goes
    // on.
    void Poll(_CHANUPDATERECORD& update, _CHANTEXTRECORD& configuration)
    {
        ASSERT_EQ(proxy.UpdateChannelData(500, &update), kIoStatusOk);
        ASSERT_EQ(proxy.GetChannelData(0, 500, &configuration), kIoStatusOk);
    }
};

TEST_F(ChannelStateTest, StatusWordsAgainstTheServer)
{
    for (const ChannelCase& c : ChannelCases()) {
        SCOPED_TRACE(c.name);
        LoadChannel(c.channelKeys);
        if (c.acknowledge) {
            // The mask 0xFFFF acknowledges whatever bits the case has raised.
            ASSERT_EQ(proxy.AcknowledgeChannel(500, 0xFFFF, 0, 0, 0, nullptr), kIoStatusOk);
        }
        _CHANUPDATERECORD update{};
        _CHANTEXTRECORD configuration{};
        Poll(update, configuration);
        const ChannelState state(update, &configuration);
        EXPECT_EQ(state.IsInAlarm(), c.inAlarm);
        EXPECT_EQ(state.IsNotAcknowledged(), c.notAcknowledged);
        EXPECT_EQ(state.IsInhibited(), c.inhibited);
        EXPECT_EQ(state.IsNotAvailable(), c.notAvailable);
        EXPECT_EQ(state.IsSensorFailureShown(), c.sensorFailureShown);
        EXPECT_EQ(state.GetFlashState(), c.flash);
        if (c.valueText != nullptr) {
            EXPECT_EQ(state.ValueText(), c.valueText);
            EXPECT_EQ(state.Value(), update.value);
        } else {
            // A hidden value is reported as NaN and not as 0, which would look like a real
            // reading. Callers must test for it before calculating.
            EXPECT_TRUE(std::isnan(state.Value()));
        }
    }
}

TEST_F(ChannelStateTest, AcknowledgeWordDecidesTheFlashState)
{
    LoadChannel("profile = constant 90\nlimit1 = 80 high\n");
    _CHANUPDATERECORD update{};
    _CHANTEXTRECORD configuration{};
    Poll(update, configuration);
    EXPECT_EQ(update.status, 0x0001);
    EXPECT_EQ(update.acknowledge, 0x0072);
    EXPECT_EQ(ChannelState(update, &configuration).GetFlashState(), ChannelState::kFlashing);

    ASSERT_EQ(proxy.AcknowledgeChannel(500, 0x0001, 0, 0, 0, nullptr), kIoStatusOk);
    Poll(update, configuration);
    // Acknowledging with mask 0x0001 adds just that bit, 0x0072 to 0x0073. The status word still
    // has its limit bit, so the alarm goes from flashing to steady and not to none.
    EXPECT_EQ(update.acknowledge, 0x0073);
    EXPECT_EQ(ChannelState(update, &configuration).GetFlashState(), ChannelState::kFlashSteady);
}

TEST_F(ChannelStateTest, ValueFormats)
{
    struct FormatCase {
        const char* keys;
        const char16_t* text;
    };
    // The width in the format is a minimum: 7.6 is rounded and padded to four places, while
    // 1234.56 grows to six. A format outside the accepted ones gives the error text, but a special
    // text is shown before the format is looked at, so N/A appears despite %5.1f.
    const std::vector<FormatCase> cases = {
        {"format = %4.0f\nprofile = constant 7.6\n", u"   8"},
        {"format = %4.1f\nprofile = constant -1.5\n", u"-1.5"},
        {"format = %4.2f\nprofile = constant 3.14159\n", u"3.14"},
        {"format = %4.3f\nprofile = constant 2.5\n", u"2.500"},
        {"format = %4.1f\nprofile = constant 1234.56\n", u"1234.6"},
        {"format = %5.1f\nprofile = constant 2.5\n", u"Format Err."},
        {"format = %4.1\nprofile = constant 2.5\n", u"Format Err."},
        {"format = \nprofile = constant 2.5\n", u"Format Err."},
        {"format = %5.1f\nspecial = N/A\nprofile = constant 2.5\n", u"N/A"},
    };
    // The body runs once for each locale, and the same texts are expected every time, so the
    // decimal point must not follow the locale.
    TestSupport::ForEachTextFormLocale([&] {
        for (const FormatCase& c : cases) {
            SCOPED_TRACE(c.keys);
            LoadChannel(c.keys);
            _CHANUPDATERECORD update{};
            _CHANTEXTRECORD configuration{};
            Poll(update, configuration);
            EXPECT_EQ(ChannelState(update, &configuration).ValueText(), c.text);
        }
    });
}

TEST_F(ChannelStateTest, DelayText)
{
    struct DelayCase {
        const char* keys;
        const char16_t* text;
    };
    // A delay of 9.95 already takes the whole-number form, padded to three places. The unit is
    // added only for delayunit 1; otherwise the space after the number remains by itself. The 0.25
    // lies exactly between two decimals and comes out as 0.2.
    const std::vector<DelayCase> cases = {
        {"delay = 12\ndelayunit = 1\n", u" 12 s"},
        {"delay = 9.95\ndelayunit = 1\n", u" 10 s"},
        {"delay = 5\ndelayunit = 0\n", u"5.0 "},
        {"delay = 0.25\n", u"0.2 "},
    };
    TestSupport::ForEachTextFormLocale([&] {
        for (const DelayCase& c : cases) {
            SCOPED_TRACE(c.keys);
            LoadChannel(c.keys);
            _CHANUPDATERECORD update{};
            _CHANTEXTRECORD configuration{};
            Poll(update, configuration);
            EXPECT_EQ(ChannelState(update, &configuration).DelayText(u" s"), c.text);
        }
    });
}

TEST_F(ChannelStateTest, RecordWithoutChannelHasNoValue)
{
    LoadChannel("profile = constant 5\n");
    _CHANUPDATERECORD update{};
    _CHANTEXTRECORD configuration{};
    ASSERT_EQ(proxy.UpdateChannelData(500, &update), kIoStatusOk);
    // An unknown number still gives an OK status, so the status alone does not prove that the
    // channel exists. DescribesNoChannel is the test for it.
    ASSERT_EQ(proxy.GetChannelData(0, 777, &configuration), kIoStatusOk); // unknown: empty record
    EXPECT_TRUE(ChannelState::DescribesNoChannel(configuration));
    // The update record does carry a value, but without a configuration that describes a channel
    // it must not be shown.
    EXPECT_TRUE(std::isnan(ChannelState(update, &configuration).Value()));
    EXPECT_TRUE(std::isnan(ChannelState(update).Value()));
}

TEST_F(ChannelStateTest, BlockAnswerCountIsWhatTheServerSays)
{
    LoadChannels();
    std::vector<int32_t> channels(576);
    for (size_t i = 0; i < channels.size(); ++i)
        channels[i] = 1001 + static_cast<int32_t>(i % 5);
    std::vector<_CHANUPDATERECORD> records(channels.size());
    int32_t answered = 0;
    simulator.SetAnswerLimit(570);
    ASSERT_EQ(proxy.UpdateBlockChannelData(576, channels.data(), records.data(), &answered), kIoStatusOk);
    EXPECT_EQ(answered, 570);
    // Index 569 leaves remainder 4 when divided by 5 and so names the same channel as index 4. It
    // is the last answered record; from 570 on the records are still zero, and a caller has to
    // stop at answered and not at the 576 it asked for.
    EXPECT_EQ(records[569].value, records[4].value);
    EXPECT_EQ(records[570].status, 0);
    EXPECT_EQ(records[570].value, 0);
}

} // namespace
