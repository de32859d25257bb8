// The simulator fixture goes before Qt, whose "slots" it would otherwise meet.
#include "connection/RoleMethodsFixture.h"

#include "frame/PageDisplayFake.h"
#include "frame/pages/PageDisplay.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

namespace fs = std::filesystem;

// The local page list filled from a simulated server's page names, then
// used while that server no longer answers.
class LocalPageListServerTest : public RoleMethodsFixture {
protected:
    void SetUp() override
    {
        RoleMethodsFixture::SetUp();
        std::string error;
        // The server knows pages 4 and 9 only. The test's page cycle also names page 5, which
        // therefore has no file name to give.
        ASSERT_TRUE(Server(1).LoadConfigurationText(
            "[page 4]\nfile = Engine.vemx\ntitle = Engine\n\n[page 9]\nfile = Cooling.vemx\ntitle = Cooling\n", error))
            << error;
        Start({1});
        // The process id keeps test runs going on at the same time out of each other's folder,
        // which TearDown removes whole.
        folder = fs::temp_directory_path() / ("local-page-list-" + std::to_string(::getpid()));
        fs::create_directories(folder);
        for (const char* name : {"Engine.vemx", "Cooling.vemx"})
            std::ofstream(folder / name) << "<ProjectRootElement/>";
    }
    void TearDown() override
    {
        fs::remove_all(folder);
        RoleMethodsFixture::TearDown();
    }

    fs::path folder;
};

TEST_F(LocalPageListServerTest, NamesAskedOfTheServerShowPagesWhenItIsAway)
{
    bool serverReachable = true;
    std::vector<std::string> opened;
    PageDisplayFake services;
    // The flag is captured by reference, so clearing it later cuts off the same display that built
    // its list from the live server.
    services.getFileName = [this, &serverReachable](bool alt, int32_t page, std::u16string& name, int32_t& kind) {
        if (!serverReachable)
            return PageDisplay::kStatusNoServer;
        std::array<char16_t, PageDisplay::kMaxFileNameLength> buffer{};
        const int32_t status = connection->GetMimicFilename(alt ? 1 : 0, page, buffer.data(), kind);
        const std::u16string_view text(buffer.data(), buffer.size());
        // The buffer has a fixed length and the name ends at the first NUL. With no NUL, find
        // returns npos and substr takes the whole buffer.
        name.assign(text.substr(0, text.find(u'\0')));
        return status;
    };
    // The page cycle: page 9 first, then page 4, then a page the server does not know.
    services.pageCyclePage = [](int32_t position) {
        return position == 0 ? 9 : position == 1 ? 4 : position == 2 ? 5 : 0;
    };
    // Pages are recorded instead of drawn, so the stub files need no real content and the order of
    // opening can be compared.
    services.openCurrentFormatPage = [&opened](const fs::path& path) {
        opened.push_back(path.filename().string());
        return true;
    };
    PageDisplay display(folder, services.Services());
    display.BuildLocalPageList();
    const std::vector<LocalPageList::Entry>& entries = display.GetLocalPageList().Entries();
    // Three positions were asked for and two entries remain, since page 5 is left out. The entries
    // follow the cycle, 9 before 4, not the numbers.
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].page, 9u);
    EXPECT_EQ(fs::path(entries[0].name).string(), "Cooling.vemx");
    EXPECT_EQ(fs::path(entries[1].altName).string(), "Engine.vemx");

    // From here each name request returns kStatusNoServer, so the right file can be found only
    // through the list built above.
    serverReachable = false;
    display.SetUseLocalPageList(true);
    display.DisplayPage(4, false);
    display.DisplayPage(9, false);
    EXPECT_EQ(opened, (std::vector<std::string>{"Engine.vemx", "Cooling.vemx"}));
}

} // namespace
