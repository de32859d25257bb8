/*
 * Checks how the [ServerConnection] section of the station INI becomes three server slots and the
 * TLS setting of the IO link, and what is written back. A test writes an INI, builds a StationIni
 * on it, calls ServerList and reopens the file to see what reached the disk. Slots follow an
 * order: ReadSlots turns older keys into entries, and RemoveLegacyKeys may delete those keys
 * afterwards. TLS takes its own path: ReadLinkTls reads the keys, and LinkTlsSetting calls it
 * through a callback, reports the reasons and keeps the first answer that could be read.
 */
#include "app/servers/ServerList.h"

#include "SystemUtilities/IniFile.h"
#include "TestSupport/FailingIniReads.h"
#include "TestSupport/FileSizeLimit.h"
#include "app/AppTestFolder.h"
#include "app/servers/LinkTlsSetting.h"
#include "app/station/StationIni.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

namespace {

class ServerListTest : public AppTestFolder {
protected:
    // Replaces the file as a whole, so a second call within a test starts from fresh content. The
    // name written here must match the station name "PC1" given to StationIni, or the object would
    // read another file.
    StationIni Ini(const std::string& content)
    {
        WriteText(_dir / "PC1_ZENTAVIAL.INI", content);
        return StationIni(_dir, "PC1", 1);
    }
    std::string Value(const std::string& key)
    {
        // Opens the file anew on each call, so it sees what was written to disk and not what a
        // StationIni holds in memory. The default "<absent>" tells a removed key from one that is
        // present but empty.
        return *IniFile(_dir / "PC1_ZENTAVIAL.INI").GetString("ServerConnection", key, "<absent>");
    }
};

TEST_F(ServerListTest, SlotsComeFromTheirEntries)
{
    struct Case {
        std::string name;
        std::string content;
        bool independent;
        std::vector<std::string> addresses; // "" for a slot left empty
    };
    const std::vector<Case> cases = {
        {"entries",
         "[ServerConnection]\nMAINSERVER_IP=10.0.0.1\nBACKUPSERVER_IP=10.0.0.2\n",
         false,
         {"10.0.0.1", "10.0.0.2", ""}},
        {"none in any case is not set",
         "[ServerConnection]\nMAINSERVER_IP=NONE\nBACKUPSERVER_IP=None\n",
         false,
         {"", "", ""}},
        {"independent servers",
         "[ServerConnection]\nMAINSERVER_IP=10.0.0.1\nSERVER1_IP=10.0.1.1\nSERVER3_IP=10.0.1.3\n",
         true,
         {"10.0.1.1", "", "10.0.1.3"}},
        {"own client entry",
         "[ServerConnection]\nCLIENT01_IP=10.0.2.1\nCLIENT01_NAME=OTHER\nCLIENT02_IP=10.0.2.2\n"
         "CLIENT02_NAME=pc1\n",
         false,
         {"", "", "10.0.2.2"}},
        {"client entry without address",
         "[ServerConnection]\nCLIENT01_IP=none\nCLIENT01_NAME=PC1\n",
         false,
         {"", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StationIni ini = Ini(c.content);
        const ServerList::Slots slots = *ServerList::ReadSlots(ini, c.independent);
        for (std::size_t i = 0; i < slots.size(); ++i) {
            EXPECT_EQ(slots[i].set, !c.addresses[i].empty()) << i;
            // For an unset slot the address is compared with itself, so its content is left open
            // and callers have to look at set first.
            EXPECT_EQ(slots[i].address, slots[i].set ? c.addresses[i] : slots[i].address) << i;
        }
    }
}

TEST_F(ServerListTest, AnAddressMayNameItsPort)
{
    StationIni ini = Ini("[ServerConnection]\nMAINSERVER_IP=127.0.0.1:40123\nBACKUPSERVER_IP=10.0.0.2\n"
                         "CLIENT01_IP=10.0.2.1:0\nCLIENT01_NAME=PC1\n");
    const ServerList::Slots slots = *ServerList::ReadSlots(ini, false);
    EXPECT_EQ(slots[0].address, "127.0.0.1");
    EXPECT_EQ(slots[0].port, 40123);
    EXPECT_EQ(slots[1].address, "10.0.0.2");
    // Without a port in the text the default is used; the address stays as it is.
    EXPECT_EQ(slots[1].port, IoServerAddress::kDefaultPort);
    // A port out of range leaves the text whole, which names no server.
    EXPECT_TRUE(slots[2].set);
    EXPECT_EQ(slots[2].address, "10.0.2.1:0");
    // The setting itself is left as it was written.
    EXPECT_EQ(Value("MAINSERVER_IP"), "127.0.0.1:40123");
}

TEST_F(ServerListTest, OlderKeysBecomeTheEntryAndAreRemoved)
{
    StationIni ini = Ini("[ServerConnection]\nMAINSERVER=10.0.0.7\nMAINSERVERNAME=SRV\nMAINSERVERPORTNR=135\n"
                         "BACKUPSERVER=10.0.0.8\nBACKUPSERVERNAME=\n[Settings]\nPROCESSORCORENR=3\n");
    // Reading also writes: the older MAINSERVER and MAINSERVERNAME values are stored as
    // MAINSERVER_IP and MAINSERVER_NAME during this call, which the checks on the file below
    // confirm before anything is removed.
    const ServerList::Slots slots = *ServerList::ReadSlots(ini, false);
    EXPECT_EQ(slots[0].address, "10.0.0.7");
    EXPECT_EQ(slots[0].name, "SRV");
    EXPECT_EQ(slots[1].address, "10.0.0.8");
    EXPECT_EQ(Value("MAINSERVER_IP"), "10.0.0.7");
    EXPECT_EQ(Value("MAINSERVER_NAME"), "SRV");
    EXPECT_EQ(Value("BACKUPSERVER_IP"), "10.0.0.8");

    // True means that keys were removed. A processor key in [Settings] goes along with the server
    // keys, while the new entries must survive.
    EXPECT_TRUE(ServerList::RemoveLegacyKeys(ini, false));
    for (const char* key : {"MAINSERVER", "MAINSERVERNAME", "MAINSERVERPORTNR", "BACKUPSERVER", "BACKUPSERVERNAME"})
        EXPECT_EQ(Value(key), "<absent>") << key;
    EXPECT_EQ(*IniFile(_dir / "PC1_ZENTAVIAL.INI").GetString("Settings", "PROCESSORCORENR", "<absent>"), "<absent>");
    EXPECT_EQ(Value("MAINSERVER_IP"), "10.0.0.7");
    // A second call finds nothing left to remove and says so with false.
    EXPECT_FALSE(ServerList::RemoveLegacyKeys(ini, false));
}

// The older address is written as the entry the next start reads, and the
// older keys go only once that write is in the file.
TEST_F(ServerListTest, AnOlderAddressIsKeptUntilItsEntryIsWritten)
{
    const std::string older = "[ServerConnection]\nMAINSERVER=10.0.0.7\nMAINSERVERNAME=SRV\nBACKUPSERVER=10.0.0.8\n";
    const struct {
        const char* name;
        bool independent;
        bool writeFails;
        // The entry that takes over the older main address: MAINSERVER normally, SERVER1 when the
        // servers are independent.
        const char* mainEntry;
    } cases[] = {
        {"entries", false, false, "MAINSERVER"},
        {"independent servers", true, false, "SERVER1"},
        {"entries, disk full", false, true, "MAINSERVER"},
        {"independent servers, disk full", true, true, "SERVER1"},
    };
    for (const auto& test : cases) {
        SCOPED_TRACE(test.name);
        {
            // The INI has to be written before the size limit below takes effect, otherwise the
            // setup itself would fail. Both objects end with this block, so the checks after it
            // run without the limit.
            StationIni ini = Ini(older);
            const TestSupport::FileSizeLimit full(test.writeFails ? 1 : 0);
            const ServerList::Slots slots = *ServerList::ReadSlots(ini, test.independent);
            // The addresses are usable in this run even when the entry could not be stored.
            EXPECT_EQ(slots[0].address, "10.0.0.7");
            EXPECT_EQ(slots[1].address, "10.0.0.8");
            // With the write failing the older keys are the only copy of the address, so the
            // removal has to refuse and return false.
            EXPECT_EQ(ServerList::RemoveLegacyKeys(ini, test.independent), !test.writeFails);
        }
        EXPECT_EQ(Value("MAINSERVER"), test.writeFails ? "10.0.0.7" : "<absent>");
        // The next start finds both servers.
        StationIni next(_dir, "PC1", 1);
        // In the disk-full cases this start reads the older keys again and can now store the
        // entry, which is why the _IP check below holds for them too.
        const ServerList::Slots slots = *ServerList::ReadSlots(next, test.independent);
        EXPECT_EQ(slots[0].address, "10.0.0.7");
        EXPECT_EQ(slots[0].name, "SRV");
        EXPECT_EQ(slots[1].address, "10.0.0.8");
        EXPECT_EQ(Value(std::string(test.mainEntry) + "_IP"), "10.0.0.7");
    }
}

TEST_F(ServerListTest, EntryWinsOverTheOlderKey)
{
    StationIni ini = Ini("[ServerConnection]\nMAINSERVER_IP=10.0.0.1\nMAINSERVER=10.0.0.9\n");
    EXPECT_EQ((*ServerList::ReadSlots(ini, false))[0].address, "10.0.0.1");
}

TEST_F(ServerListTest, ConfirmedDialogFillsAndWritesTheSetAddresses)
{
    StationIni ini = Ini("[ServerConnection]\n");
    ServerList::Slots slots = *ServerList::ReadSlots(ini, false);
    ASSERT_FALSE(ServerList::IsAnySet(slots));
    // The callback plays the dialog: it edits the entries, given as name and address, and its
    // result tells whether the operator confirmed. An address of "none" leaves the slot unset, as
    // it does in the file.
    const bool confirmed = ServerList::AskForServers(ini, slots, [](ServerList::Entries& entries) {
        entries[0] = {"MAIN", "10.0.0.1"};
        entries[1] = {"BACK", "none"};
        entries[2] = {"LOCAL", "10.0.0.3"};
        return true;
    });
    EXPECT_TRUE(confirmed);
    EXPECT_TRUE(slots[0].set);
    EXPECT_FALSE(slots[1].set);
    EXPECT_EQ(slots[2].address, "10.0.0.3");
    EXPECT_EQ(Value("MAINSERVER_IP"), "10.0.0.1");
    // The third slot has no fixed key of its own; with no client entry in the file it is stored as
    // CLIENT01, under the name typed in the dialog.
    EXPECT_EQ(Value("CLIENT01_IP"), "10.0.0.3");
    EXPECT_EQ(Value("CLIENT01_NAME"), "LOCAL");

    ServerList::Slots none = *ServerList::ReadSlots(ini, true);
    // Without a dialog to call, and with one that is refused, the answer is the same false.
    EXPECT_FALSE(ServerList::AskForServers(ini, none, {}));
    EXPECT_FALSE(ServerList::AskForServers(ini, none, [](ServerList::Entries&) { return false; }));
}

// The dialog opens with the entries' names, and accepting it as it stands
// writes them back beside the addresses typed.
TEST_F(ServerListTest, TheDialogShowsAndKeepsTheNamesOfEntriesWithoutAddress)
{
    struct Case {
        const char* name;
        std::string content;
        bool independent;
        std::array<std::string, 3> names;
    };
    const Case cases[] = {
        {"entries",
         "[ServerConnection]\nMAINSERVER_IP=none\nMAINSERVER_NAME=SHIP-MAIN\nBACKUPSERVER_NAME=SHIP-BACK\n"
         "CLIENT01_NAME=SHIP-LOCAL\n",
         false,
         {"SHIP-MAIN", "SHIP-BACK", "SHIP-LOCAL"}},
        {"independent servers",
         "[ServerConnection]\nSERVER1_NAME=ONE\nSERVER2_IP=NONE\nSERVER2_NAME=TWO\nSERVER3_NAME=THREE\n",
         true,
         {"ONE", "TWO", "THREE"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StationIni ini = Ini(c.content);
        ServerList::Slots slots = *ServerList::ReadSlots(ini, c.independent);
        ASSERT_FALSE(ServerList::IsAnySet(slots));
        std::array<std::string, 3> shown;
        const bool confirmed = ServerList::AskForServers(ini, slots, [&shown](ServerList::Entries& entries) {
            for (std::size_t i = 0; i < entries.size(); ++i) {
                shown[i] = entries[i].name;
                entries[i].address = "10.0.0." + std::to_string(i + 1);
            }
            return true;
        });
        ASSERT_TRUE(confirmed);
        EXPECT_EQ(shown, c.names);
        EXPECT_EQ(slots[0].name, c.names[0]);
        // AskForServers is not told about independent servers, so the names land in the
        // MAINSERVER, BACKUPSERVER and CLIENT01 entries in both cases, even where they were read
        // from SERVER1 to SERVER3.
        EXPECT_EQ(Value("MAINSERVER_NAME"), c.names[0]);
        EXPECT_EQ(Value("BACKUPSERVER_NAME"), c.names[1]);
        EXPECT_EQ(Value("CLIENT01_NAME"), c.names[2]);
        EXPECT_EQ(Value("BACKUPSERVER_IP"), "10.0.0.2");
    }
}

// TLS on the link is the station's choice; on with a CA that cannot be read
// it never falls back to plaintext or to other roots.
TEST_F(ServerListTest, TheLinksTlsComesFromItsKeysAndIsNeverWrittenBack)
{
    // Plain marker texts are enough, since ReadLinkTls hands over the files' contents without
    // checking that they are certificates.
    WriteText(_dir / "ca.pem", "CA TEXT");
    WriteText(_dir / "station.pem", "CERTIFICATE TEXT");
    WriteText(_dir / "station.key", "KEY TEXT");
    const std::string ca = "TLSCAFILE=" + (_dir / "ca.pem").string() + "\n";
    const std::string own
        = "TLSCERTFILE=" + (_dir / "station.pem").string() + "\nTLSKEYFILE=" + (_dir / "station.key").string() + "\n";
    struct Case {
        const char* name;
        std::string keys;
        bool enabled;
        const char* caPem;
        const char* certificatePem;
        const char* mentioned; // in the error; empty: none
    };
    // "On without a CA" names a certificate and key, yet certificatePem stays empty while enabled
    // stays true. Enabled with an empty CA is the form a refused link takes, and it must not be
    // confused with TLS being off.
    const Case cases[] = {
        {"no key", "", false, "", "", ""},
        {"off", "TLS=0\n", false, "", "", ""},
        {"off with a CA named", "TLS=0\n" + ca, false, "", "", "TLSCAFILE"},
        {"on with the CA", "TLS=1\n" + ca, true, "CA TEXT", "", ""},
        {"on with the CA and the station's certificate", "TLS=1\n" + ca + own, true, "CA TEXT", "CERTIFICATE TEXT", ""},
        {"on without a CA", "TLS=1\n" + own, true, "", "", "without TLSCAFILE"},
        {"on with a missing CA", "TLS=1\nTLSCAFILE=" + (_dir / "gone.pem").string() + "\n", true, "", "", "gone.pem"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string content = "[ServerConnection]\nMAINSERVER_IP=10.0.0.1\n" + c.keys;
        StationIni ini = Ini(content);
        // Filled beforehand to show that a read without complaint clears the text instead of
        // leaving an earlier one in place.
        std::string error = "before";
        const IniValue<IoLinkTls> read = ServerList::ReadLinkTls(ini, error);
        // Read() speaks of the INI file only. A CA file that cannot be found still gives a value
        // here, and the reason arrives through error.
        ASSERT_TRUE(read.Read());
        const IoLinkTls& tls = *read;
        EXPECT_EQ(tls.enabled, c.enabled);
        EXPECT_EQ(tls.caPem, c.caPem);
        EXPECT_EQ(tls.certificatePem, c.certificatePem);
        if (*c.mentioned == 0)
            EXPECT_EQ(error, "");
        else
            EXPECT_NE(error.find(c.mentioned), std::string::npos) << error;
        EXPECT_EQ(ReadText(_dir / "PC1_ZENTAVIAL.INI"), content);
    }
}

// While the station INI cannot be read nobody knows whether TLS is asked for:
// every link is refused, never made in plaintext nor with other roots,
// whatever the file holds, and the reason is logged once. The first link
// after the file reads again has what it holds, and that answer holds for
// the run.
TEST_F(ServerListTest, AnUnreadableStationIniRefusesTheLinkUntilTheFileReadsAgain)
{
    WriteText(_dir / "ca.pem", "CA TEXT");
    const std::string ca = "TLSCAFILE=" + (_dir / "ca.pem").string() + "\n";
    struct Case {
        const char* name;
        std::string keys;
        // Once the file reads again.
        bool enabled;
        const char* caPem;
        const char* reported; // the second reason logged; empty: none
    };
    const Case cases[] = {
        {"no key", "", false, "", ""},
        {"off", "TLS=0\n", false, "", ""},
        {"off with a CA named", "TLS=0\n" + ca, false, "", "TLSCAFILE"},
        {"on with the CA", "TLS=1\n" + ca, true, "CA TEXT", ""},
        {"on without a CA", "TLS=1\n", true, "", "without TLSCAFILE"},
    };
    // The read fails either at opening or after part of the content has arrived; a partial file
    // must not pass for one without TLS keys.
    const std::pair<const char*, TestSupport::FailingIniReads::Road> roads[] = {
        {"open refused", TestSupport::FailingIniReads::Road::OpenRefused},
        {"error partway", TestSupport::FailingIniReads::Road::ErrorPartway},
    };
    const std::string unreadable = "the station INI cannot be read; no IO server is connected until it can be";
    for (const Case& c : cases) {
        for (const auto& [roadName, road] : roads) {
            SCOPED_TRACE(std::string(c.name) + " / " + roadName);
            const std::string content = "[ServerConnection]\nMAINSERVER_IP=10.0.0.1\n" + c.keys;
            WriteText(_dir / "PC1_ZENTAVIAL.INI", content);
            // Declared before the StationIni that reads through it, so that it outlives it; its
            // failing flag is switched later to let the same StationIni recover.
            TestSupport::FailingIniReads io(road);
            StationIni ini(_dir, "PC1", 1, io);
            std::vector<std::string> reports;
            LinkTlsSetting setting([&ini](std::string& error) { return ServerList::ReadLinkTls(ini, error); },
                                   [&reports](const std::string& reason) { reports.push_back(reason); });

            std::string error;
            // Asked directly, past LinkTlsSetting, so this failure adds nothing to reports.
            EXPECT_FALSE(ServerList::ReadLinkTls(ini, error).Read());
            for (const char* link : {"first link", "next link"}) {
                SCOPED_TRACE(link);
                const IoLinkTls refused = setting.ForLink();
                EXPECT_TRUE(refused.enabled) << "never plaintext";
                EXPECT_EQ(refused.caPem, "") << "nor any CA but the station's";
            }
            // Two links were refused but one reason is logged: the repeat is recognised and left
            // out.
            EXPECT_EQ(reports, std::vector<std::string>{unreadable});

            // From here the file reads. The next link gets the real setting, and a reason of its
            // own, such as a missing CA, is added as a second report.
            io.failing = false;
            const IoLinkTls read = setting.ForLink();
            EXPECT_EQ(read.enabled, c.enabled);
            EXPECT_EQ(read.caPem, c.caPem);
            if (*c.reported == 0) {
                EXPECT_EQ(reports, std::vector<std::string>{unreadable});
            } else {
                ASSERT_EQ(reports.size(), 2u);
                EXPECT_NE(reports[1].find(c.reported), std::string::npos) << reports[1];
            }

            // The file fails again, but the answer already read is kept, so neither a refusal nor
            // a new reading may show up.
            io.failing = true;
            const IoLinkTls held = setting.ForLink();
            EXPECT_EQ(held.enabled, c.enabled) << "read once, it holds for the run";
            EXPECT_EQ(held.caPem, c.caPem);
            EXPECT_EQ(ReadText(_dir / "PC1_ZENTAVIAL.INI"), content);
        }
    }
}

// TLS is 0 or 1: a value the station cannot understand refuses every link
// and says why, never taken as off; TLS files named while it is off are said
// as well, and the links run in plaintext as asked.
TEST_F(ServerListTest, ATlsValueOtherThanZeroOrOneRefusesTheLinks)
{
    WriteText(_dir / "ca.pem", "CA TEXT");
    const std::string ca = "TLSCAFILE=" + (_dir / "ca.pem").string() + "\n";
    struct Case {
        const char* name;
        std::string keys;
        bool refused;
        const char* reported; // empty: nothing
    };
    // The value is judged as a whole: "1x" is refused although it begins with a valid digit, and
    // "2" and "-1" are refused although they are numbers. Without a TLS key the link counts as
    // off, but a certificate named beside it is still reported.
    const Case cases[] = {
        {"yes", "TLS=yes\n" + ca, true, "TLS=yes is neither 0 (off) nor 1 (on); no IO server is connected"},
        {"on", "TLS=on\n" + ca, true, "TLS=on is neither"},
        {"true", "TLS=true\n" + ca, true, "TLS=true is neither"},
        {"two", "TLS=2\n" + ca, true, "TLS=2 is neither"},
        {"one and more", "TLS=1x\n" + ca, true, "TLS=1x is neither"},
        {"minus one", "TLS=-1\n", true, "TLS=-1 is neither"},
        {"off with a CA named", "TLS=0\n" + ca, false,
         "TLS is off while TLSCAFILE is named: the IO link runs in plaintext"},
        {"absent with a certificate named", "TLSCERTFILE=station.pem\n", false, "TLSCERTFILE"},
        {"off", "TLS=0\n", false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        StationIni ini = Ini("[ServerConnection]\nMAINSERVER_IP=10.0.0.1\n" + c.keys);
        std::vector<std::string> reports;
        LinkTlsSetting setting([&ini](std::string& error) { return ServerList::ReadLinkTls(ini, error); },
                               [&reports](const std::string& reason) { reports.push_back(reason); });
        const IoLinkTls tls = setting.ForLink();
        // No case here turns TLS on properly, so enabled being true can only mean a refused link.
        // The CA stays empty even where a readable one is named, which keeps the link from being
        // made.
        EXPECT_EQ(tls.enabled, c.refused) << "never plaintext for a value not understood";
        EXPECT_EQ(tls.caPem, "");
        if (*c.reported == 0) {
            EXPECT_TRUE(reports.empty());
        } else {
            ASSERT_EQ(reports.size(), 1u);
            EXPECT_NE(reports[0].find(c.reported), std::string::npos) << reports[0];
            // The report must say that no server is connected exactly when the link is refused;
            // for plaintext links that phrase would mislead.
            EXPECT_EQ(reports[0].find("no IO server is connected") != std::string::npos, c.refused) << reports[0];
        }
    }
}

} // namespace
