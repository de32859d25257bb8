// The station INI's readers found in the code, each with the key absent, the
// file unreadable (for the whole step, or for its first read only: the write
// that follows reads the file again and finds it), and the file readable: no
// reader shows, keeps or writes a value it did not read.

#include "FakeFrameServices.h"
#include "SystemUtilities/IniFile.h"
#include "TestSupport/FailingIniReads.h"
#include "TestSupport/QtApplication.h"
#include "app/DpKeyboardPlugin.h"
#include "app/servers/ServerList.h"
#include "app/station/StationIni.h"
#include "app/station/StationSettings.h"
#include "dialogs/properties/AccessSheetFakes.h"
#include "dialogs/properties/CAccessSheetDPKeyboard.h"
#include "dialogs/properties/CAccessSheetDimming.h"
#include "dialogs/properties/StationProfileWriter.h"
#include "frame/CMainFrame.h"
#include "frame/windows/CSplashView.h"
#include "platform/HeadlessMessageBox.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sstream>
#include <string>

#include <unistd.h>

namespace {

// Absent leaves the key out of the file but keeps its section. The two unreadable states differ in
// how long the reads fail: Unreadable sets the failing flag for the whole run, UnreadableAtTheRead
// makes one open fail.
enum class State { Absent, Unreadable, UnreadableAtTheRead, Readable };

const char* NameOf(State state)
{
    switch (state) {
    case State::Absent:
        return "absent";
    case State::Unreadable:
        return "unreadable";
    case State::UnreadableAtTheRead:
        return "unreadable at the read, readable at the write";
    case State::Readable:
        // Readable leaves the switch for the return below it. With no default label, a compiler
        // can warn when a new state has no name here.
        break;
    }
    return "readable";
}

class StationIniReadersTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        TestSupport::EnsureQtApplication();
        // The flag is set through a static call and so outlives the fixture. SetUp and TearDown
        // both set it to true, so every test starts and ends with the same value.
        CSplashView::SetStartupDialogPending(true);
        // Process id and test name are part of the folder name, so test processes running side by
        // side do not share an INI. What an earlier run with the same name left behind is removed
        // first.
        _dir = std::filesystem::temp_directory_path()
            / ("ini-readers-" + std::to_string(::getpid()) + "-"
               + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(_dir);
        std::filesystem::create_directories(_dir);
    }
    void TearDown() override
    {
        CSplashView::SetStartupDialogPending(true);
        std::filesystem::remove_all(_dir);
    }

    // This name has to be the one StationIni opens for station "PC1", because the test writes the
    // file here and lets the readers find it by themselves.
    std::filesystem::path IniPath() const { return _dir / "PC1_ZENTAVIAL.INI"; }
    // The key as the file holds it, read past the failing reads.
    std::string Stored(const char* section, const char* key) const
    {
        // The IniFile is made without io, so the failures set for the reader do not reach this
        // check. "<absent>" is the word the table uses for a key that is not there.
        const IniRead read = IniFile(IniPath()).Find(section, key);
        return read.IsValue() ? read.Text() : "<absent>";
    }
    // Binary mode keeps the \r\n line ends as they are given. The temporary stream closes at the
    // end of the statement, so the whole text is in the file before a reader opens it.
    void WriteFile(const std::string& text) const { std::ofstream(IniPath(), std::ios::binary) << text; }

    std::filesystem::path _dir;
    // One object serves all runs of the table: StationIni gets it by reference, and the test
    // switches the failures on before the reader runs and off after it.
    TestSupport::FailingIniReads io;
};

// One reader: the key it reads, the value stored for the readable and the
// unreadable states, what it shows or holds afterwards, and what each state
// must leave in the file.
struct Reader {
    const char* name;
    const char* section;
    const char* key;
    // Written to the file in every state but Absent, and expected there unchanged afterwards in
    // those three states.
    const char* stored;
    // Runs the reader once and returns what it shows or holds as text. Rows whose effect is seen
    // in the file alone return "-" in all states.
    std::function<std::string(StationIni& ini, TestSupport::FailingIniReads& io)> run;
    const char* shownReadable;
    const char* shownAbsent;
    // The key after an absent read: the default written back, or <absent>.
    const char* writtenAbsent;
    // What the reader keeps while the file cannot be read.
    const char* shownUnreadable;
};

// The comma goes before an item once there is text: {"a", "b"} gives "a, b". An empty list gives
// "", which the dimming row expects when nothing was switched or written.
std::string Joined(const std::vector<std::string>& items)
{
    std::string text;
    for (const std::string& item : items)
        text += (text.empty() ? "" : ", ") + item;
    return text;
}

TEST_F(StationIniReadersTest, NoReaderShowsOrWritesAValueItDidNotRead)
{
    const Reader readers[] = {
        {"start-up settings (StationSettings::Load)", "Settings", "DEFAULTCOLORSCHEMA", "0",
         [](StationIni& ini, TestSupport::FailingIniReads&) {
             StationSettings settings;
             // 7 is neither the stored 0 nor the default 1, so the result tells the outcomes
             // apart: 0 was read, 1 is the default for an absent key, 7 was left alone because the
             // read failed.
             settings.defaultColorSchema = 7; // held from before
             settings.Load(ini);
             return std::to_string(settings.defaultColorSchema);
         },
         "0", "1", "1", "7"},
        {"server entry (ServerList::ReadSlots, ReadServerEntry)", "ServerConnection", "SERVER1_IP", "10.1.2.3",
         [](StationIni& ini, TestSupport::FailingIniReads&) {
             ServerList::Slots slots;
             // A failed read leaves through its own text, since an absent key gives an empty
             // address and the two would otherwise look alike.
             if (!ServerList::ReadSlots(ini, true).Into(slots))
                 return std::string("<not read>");
             return slots[0].address;
         },
         "10.1.2.3", "", "", "<not read>"},
        {"the IO link's TLS (ServerList::ReadLinkTls)", "ServerConnection", "TLS", "0",
         [](StationIni& ini, TestSupport::FailingIniReads&) {
             std::string error;
             // Map turns a link that was read into text and Or stands in when there is none.
             // Stored 0 and an absent key both give "plaintext", so a failed read must not end
             // there too.
             return ServerList::ReadLinkTls(ini, error)
                 .Map([](const IoLinkTls& tls) { return std::string(tls.enabled ? "TLS" : "plaintext"); })
                 .Or("<not read>");
         },
         "plaintext", "plaintext", "<absent>", "<not read>"},
        {"default sections (WriteDefaultIniSections)", "Permissions", "ALLOWACK", "7",
         [](StationIni& ini, TestSupport::FailingIniReads&) {
             // The section exists in all states, as OTHER=1 is in it. ALLOWACK must still be
             // absent afterwards if it was absent, and still 7 if it was stored.
             ini.WriteDefaultIniSections();
             return std::string("-");
         },
         "-", "-", "<absent>", "-"},
        {"Timer 3's dimming sync at night (CMainFrame::DimmingSync)", "Settings", "DIMMING", "4",
         [](StationIni& ini, TestSupport::FailingIniReads&) {
             StationSettings settings;
             settings.useScreenSaver = 1;
             settings.dimmingChannel = 501;
             FrameFakes::Services fakes;
             fakes.settings.value = &settings;
             fakes.shell.startupComplete = true;
             fakes.schemes.count = 4;
             fakes.schemes.index = 3; // night
             // DIMMING counts one above the scheme index, as "scheme 0, DIMMING=1" below shows:
             // the stored 4 fits scheme 3 and nothing happens. The lambda hands the INI's read
             // result on, so a failed read is not taken for 0.
             fakes.schemes.readDimming = [&ini] { return ini.GetProfileIntNoWrite("Settings", "DIMMING"); };
             std::vector<std::string> calls;
             fakes.schemes.calls = &calls;
             // Every channel reads 3, the same as the scheme index, so the channel gives the sync
             // no reason of its own to switch.
             fakes.channels.readChannelInt = [](int32_t, int32_t& value) {
                 value = 3;
                 return true;
             };
             auto frame = std::make_unique<CMainFrame>(fakes.Frame());
             frame->HandleTimerPart3();
             // The channel writes are added after the scheme calls, so the joined text groups the
             // two kinds and does not give their order in time.
             for (const auto& [channel, value] : fakes.channels.writes)
                 calls.push_back("channel " + std::to_string(channel) + "=" + std::to_string(int(value)));
             return Joined(calls);
         },
         // DIMMING absent reads as 0: the day, as the station always did.
         "", "scheme 0, DIMMING=1, system colours, channel 501=-1, channel 501=0", "<absent>", ""},
        {"Client Properties' Dimming page (CAccessSheetDimming, OK)", "Settings", "DAYRGB", "-10,-20,-30,1",
         [](StationIni& ini, TestSupport::FailingIniReads&) {
             StationSettings settings;
             settings.defaultColorSchema = 1;
             StationProfileWriter profile(ini);
             AccessSheetFakes::DimmingActions actions;
             AccessSheetFakes::Choosers choosers;
             AccessSheetFakes::MessageBox box;
             CAccessSheetDimming page(AccessSheetFakes::Levels(3), settings, profile, actions, choosers, box);
             page.SetUserLevel(1);
             page.Load();
             // BeginSave and Finish enclose the page's Save, and the file is checked after Finish.
             // An absent DAYRGB ends as ",,,0", while a stored one that could not be read must
             // keep its four parts.
             profile.BeginSave();
             page.Save(profile);
             profile.Finish();
             return std::string("-");
         },
         "-", "-", ",,,0", "-"},
        {"DP keyboard page after a start-up read (CAccessSheetDPKeyboard, OK)", "DPKeyboard", "X-AXIS_CHANNEL", "11",
         [this](StationIni& ini, TestSupport::FailingIniReads& reads) {
             StationSettings settings;
             platform::HeadlessMessageBox box;
             DpKeyboardPlugin plugin(
                 settings,
                 DpKeyboardPlugin::Services{
                     .ini = &ini, .messageBox = &box, .libraryPath = _dir / "none.so", .restartKeyboardTimer = {}});
             plugin.ReadDpKeyboardSection(0);
             // Taken before the page is opened, so the result is what the start-up read left. It
             // is 0 for an absent key and for a failed read alike; the check of the file tells
             // these apart.
             const std::string held = std::to_string(plugin.Channels().xAxis);
             // The page opens later, the file readable by then only in the
             // state that fails its first read.
             if (reads.failing || reads.failOpens > 0) {
                 CAccessSheetDPKeyboard page(AccessSheetFakes::Levels(3), settings, &plugin);
                 page.SetUserLevel(1);
                 page.Load();
                 StationProfileWriter profile(ini);
                 profile.BeginSave();
                 page.Save(profile);
                 profile.Finish();
             }
             return held;
         },
         "11", "0", "0", "0"},
    };
    const State states[] = {State::Absent, State::Unreadable, State::UnreadableAtTheRead, State::Readable};
    for (const Reader& reader : readers) {
        // Each of the seven readers runs in each of the four states, 28 runs in all. Every run
        // writes the file anew, so a default written back in one does not reach the next.
        for (const State state : states) {
            SCOPED_TRACE(std::string(reader.name) + " / " + NameOf(state));
            std::ostringstream file;
            file << "INI File ZENTAVIAL: PC1\r\n\r\n[" << reader.section << "]\r\nOTHER=1\r\n";
            if (state != State::Absent)
                file << reader.key << "=" << reader.stored << "\r\n";
            WriteFile(file.str());
            // The failures are set before StationIni is built, so a read in its constructor would
            // meet them as well.
            io.failing = state == State::Unreadable;
            io.failOpens = state == State::UnreadableAtTheRead ? 1 : 0;
            StationIni ini(_dir, "PC1", 1, io);

            const std::string shown = reader.run(ini, io);
            io.failing = false;
            io.failOpens = 0;

            switch (state) {
            case State::Readable:
                EXPECT_EQ(shown, reader.shownReadable);
                // A successful read must not change the stored text either.
                EXPECT_EQ(Stored(reader.section, reader.key), reader.stored);
                break;
            case State::Absent:
                EXPECT_EQ(shown, reader.shownAbsent);
                EXPECT_EQ(Stored(reader.section, reader.key), reader.writtenAbsent);
                break;
            case State::Unreadable:
            case State::UnreadableAtTheRead:
                EXPECT_EQ(shown, reader.shownUnreadable);
                EXPECT_EQ(Stored(reader.section, reader.key), reader.stored) << "the stored value stays";
                break;
            }
        }
    }
}

} // namespace
