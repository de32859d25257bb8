/*
 * Tests the rules by which a marker file switches the automatic login on. Read collects facts
 * about the file and its folder, and Refusal judges those facts without touching the disk. This
 * split lets the rules be tried with root's ownership without running as root, while a real file
 * in a test folder checks the reading.
 */
#include "app/station/MachineAutoLogin.h"

#include "app/AppTestFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Facts that pass all the rules. Each refused case changes one fact of them, so a refusal can be
// traced to that fact.
MachineAutoLogin::FileFacts RootsMark()
{
    MachineAutoLogin::FileFacts facts;
    facts.exists = true;
    facts.regular = true;
    facts.ownerUid = 0;
    facts.mode = S_IFREG | 0644;
    facts.folderExists = true;
    facts.folderOwnerUid = 0;
    facts.folderMode = S_IFDIR | 0755;
    facts.content = "AutoLogin\n";
    return facts;
}

TEST(MachineAutoLoginTest, OnlyRootsOwnMarkSwitchesItOn)
{
    using Facts = MachineAutoLogin::FileFacts;
    // The file and its folder are judged separately, since whoever may write the folder could
    // replace the file. A sticky bit on a folder open to anyone does not change the refusal. The
    // content may lack its line end, but the word must match in case and stand alone.
    const struct {
        const char* name;
        void (*change)(Facts&);
        bool marked;
    } cases[] = {
        {"root's file in root's folder", [](Facts&) {}, true},
        {"without a line end", [](Facts& f) { f.content = "AutoLogin"; }, true},
        {"no file", [](Facts& f) { f.exists = false; }, false},
        {"not a regular file", [](Facts& f) { f.regular = false; }, false},
        {"the station user's file", [](Facts& f) { f.ownerUid = 1000; }, false},
        {"group may write it", [](Facts& f) { f.mode |= S_IWGRP; }, false},
        {"anyone may write it", [](Facts& f) { f.mode |= S_IWOTH; }, false},
        {"the station user's folder", [](Facts& f) { f.folderOwnerUid = 1000; }, false},
        {"anyone may write the folder", [](Facts& f) { f.folderMode |= S_IWOTH | S_ISVTX; }, false},
        {"no folder", [](Facts& f) { f.folderExists = false; }, false},
        {"another word", [](Facts& f) { f.content = "autologin"; }, false},
        {"empty", [](Facts& f) { f.content.clear(); }, false},
        {"a word more", [](Facts& f) { f.content = "AutoLogin 1"; }, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Built afresh for each case so that no change carries over to the next.
        Facts facts = RootsMark();
        c.change(facts);
        // An empty string means accepted; otherwise the text is the reason, which is printed when
        // the expectation fails.
        EXPECT_EQ(MachineAutoLogin::Refusal(facts).empty(), c.marked) << MachineAutoLogin::Refusal(facts);
    }
}

class MachineAutoLoginFileTest : public AppTestFolder {};

TEST_F(MachineAutoLoginFileTest, ReadsTheFileAndItsFolderWithoutFollowingALink)
{
    const std::filesystem::path marker = _dir / "autologin";
    WriteText(marker, "AutoLogin\n");
    // Set explicitly, so the expected mode does not depend on the umask of the test run.
    std::filesystem::permissions(marker, std::filesystem::perms(0640));
    const MachineAutoLogin::FileFacts facts = MachineAutoLogin::Read(marker);
    EXPECT_TRUE(facts.exists);
    EXPECT_TRUE(facts.regular);
    EXPECT_EQ(facts.ownerUid, static_cast<uint32_t>(::geteuid()));
    // The mode also holds the file type bits, so it is masked down to the permissions.
    EXPECT_EQ(facts.mode & 0777, 0640u);
    EXPECT_TRUE(facts.folderExists);
    EXPECT_EQ(facts.content, "AutoLogin\n");

    const std::filesystem::path link = _dir / "link";
    std::filesystem::create_symlink(marker, link);
    // The link points to a perfectly good marker, yet it must read like a name that is not there.
    EXPECT_FALSE(MachineAutoLogin::Read(link).exists);
    EXPECT_FALSE(MachineAutoLogin::Read(_dir / "none").exists);
}

} // namespace
