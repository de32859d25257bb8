/*
 * Plants files and folders with a chosen mode and owner in a temporary folder, then checks which
 * of them the runtime-folder, mapping, registry and activity-table code accepts. The fixture
 * supplies options whose lock folder is "run" below that temporary folder, and the tests that use
 * it build "run" themselves before opening anything in it. Giving a file away with chown needs
 * root. The last test touches no files: it works through environment variables, which belong to
 * the whole process, so it saves them first and puts them back at the end.
 */
#include "SystemUtilities/PrivateFolder.h"
#include "SystemUtilities/SharedMemoryMapping.h"
#include "SystemUtilities/TaskAppRegistry.h"
#include "SystemUtilities/ThreadActivityTable.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Tests run as root: another account is any other uid given with chown.
constexpr uid_t kOtherUid = 4321;

// What another local account can leave in the station's runtime folder
// before the station starts.
class LocalExposureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // mkdtemp writes the name it chose over the X's, so the template has to be a writable
        // array.
        char folderTemplate[] = "/tmp/zv-exposure-XXXXXX";
        ASSERT_NE(mkdtemp(folderTemplate), nullptr);
        _folder = folderTemplate;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::remove_all(_folder, ignored);
    }

    ThreadActivityOptions Options() const
    {
        ThreadActivityOptions options;
        options.namePrefix = "zvexposure-";
        // Named here but not created: each test decides what stands at this path, with which mode
        // and owner.
        options.lockFolder = _folder / "run";
        options.crashFolder = _folder;
        options.programName = "ZvTest";
        return options;
    }

    // The assertions need a function returning void, and a fatal one leaves this helper, not the
    // test that called it.
    static void Plant(const fs::path& path, mode_t mode, bool foreign)
    {
        const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL, 0600);
        ASSERT_GE(fd, 0) << path;
        ASSERT_EQ(::ftruncate(fd, 4096), 0);
        // The mode given to open is filtered by the umask, under which 0666 could become 0644;
        // fchmod sets exactly the mode asked for.
        ASSERT_EQ(::fchmod(fd, mode), 0);
        if (foreign) {
            // A group of -1 leaves the group as it is, so only the owner differs from an own file.
            ASSERT_EQ(::fchown(fd, kOtherUid, static_cast<gid_t>(-1)), 0);
        }
        ::close(fd);
    }

    fs::path _folder;
};

TEST_F(LocalExposureTest, AnObjectOfAnotherAccountOrOpenToOneIsRefused)
{
    struct Exposure {
        const char* name;
        mode_t mode;
        bool foreign;
        bool opens;
    };
    // The first row is the control: it shows that a road opens a planted file at all, so the
    // refusals below come from mode or owner. Read permission for others, 0644, is already enough
    // to be refused.
    const Exposure exposures[] = {
        {"own 0600", 0600, false, true},
        {"own 0644", 0644, false, false},
        {"own 0666", 0666, false, false},
        {"another account's 0600", 0600, true, false},
    };
    // Must match the name the table gives itself, program name, space, process id, or the planted
    // file would never be met.
    const std::string instance = "ZvTest " + std::to_string(::getpid());
    struct Road {
        const char* name;
        std::string file; // in the lock folder
        std::function<bool(const ThreadActivityOptions&)> opens;
        // A program's end removes its own table's name, whoever made it.
        bool leftAsFound = true;
    };
    const auto openMapping = [](const fs::path& path) {
        SharedMemoryMapping existing;
        SharedMemoryMapping created;
        // Opens the same file both ways and expects one answer, so the creating mode cannot accept
        // an object that the existing mode refuses.
        const bool opensExisting = existing.Open(path, 64, SharedMemoryMapping::OpenMode::kOpenExisting);
        EXPECT_EQ(created.Open(path, 64, SharedMemoryMapping::OpenMode::kCreateOrOpen), opensExisting);
        return opensExisting;
    };
    // The three registry roads make the same call; the file planted beforehand decides which of
    // its objects the call stumbles over.
    const Road roads[] = {
        {"a mapping", "zvexposure-mapping",
         [&](const ThreadActivityOptions& o) { return openMapping(o.lockFolder / "zvexposure-mapping"); }},
        {"the program registry", "zvexposure-CQORTaskApps_apps",
         [](const ThreadActivityOptions& o) { return TaskAppRegistry(o).Open(); }},
        {"the registry's creation lock", "zvexposure-CQORTaskApps_mutex",
         [](const ThreadActivityOptions& o) { return TaskAppRegistry(o).Open(); }},
        {"the registry's users' lock", "zvexposure-CQORTaskApps_users",
         [](const ThreadActivityOptions& o) { return TaskAppRegistry(o).Open(); }},
        {"this program's activity table", "zvexposure-" + instance,
         [](const ThreadActivityOptions& o) { return ThreadActivityTable(o).IsAvailable(); }, false},
    };
    for (const Road& road : roads) {
        for (const Exposure& exposure : exposures) {
            SCOPED_TRACE(std::string(road.name) + ", " + exposure.name);
            const ThreadActivityOptions options = Options();
            // Starts each combination with an empty folder, since Plant creates with O_EXCL and
            // fails on a name left by the round before.
            fs::remove_all(options.lockFolder);
            ASSERT_TRUE(fs::create_directory(options.lockFolder));
            Plant(options.lockFolder / road.file, exposure.mode, exposure.foreign);
            EXPECT_EQ(road.opens(options), exposure.opens);
            if (!exposure.opens && road.leftAsFound) {
                // The planted object is left as it was found.
                struct stat info {};
                ASSERT_EQ(::stat((options.lockFolder / road.file).c_str(), &info), 0);
                EXPECT_EQ(info.st_mode & 07777, exposure.mode);
            }
        }
    }
}

TEST_F(LocalExposureTest, AFolderOthersCanWriteIsRefused)
{
    struct Case {
        const char* name;
        mode_t mode;
        bool foreign;
        bool link;
        bool accepted;
    };
    // Others may read and enter the folder, as with 0755, but a write bit for group or others
    // refuses it, and the sticky bit of 1777 does not help. The link is refused although its
    // target alone would pass.
    const Case cases[] = {
        {"own 0700", 0700, false, false, true},
        {"own 0755", 0755, false, false, true},
        {"own 0775", 0775, false, false, false},
        {"own 0777", 0777, false, false, false},
        {"own 1777", 01777, false, false, false},
        {"another account's 0700", 0700, true, false, false},
        {"a link to an own 0700 folder", 0700, false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path target = _folder / "target";
        const fs::path folder = _folder / "run";
        // On a link, remove_all takes away the link and not what it points to, so both names are
        // cleared.
        fs::remove_all(target);
        fs::remove_all(folder);
        ASSERT_TRUE(fs::create_directory(target));
        ASSERT_EQ(::chmod(target.c_str(), c.mode), 0);
        if (c.foreign) {
            ASSERT_EQ(::chown(target.c_str(), kOtherUid, static_cast<gid_t>(-1)), 0);
        }
        // Renaming keeps mode and owner, so "run" becomes the very folder prepared above; in the
        // link row it merely points there.
        if (c.link)
            fs::create_directory_symlink(target, folder);
        else
            fs::rename(target, folder);

        std::string reason;
        EXPECT_EQ(PrivateFolder::Ensure(folder, reason), c.accepted) << reason;
        // The reason is filled exactly when the folder is refused.
        EXPECT_EQ(reason.empty(), c.accepted);
        ThreadActivityOptions options = Options();
        options.lockFolder = folder;
        EXPECT_EQ(ThreadActivityTable(options).IsAvailable(), c.accepted);
        if (!c.accepted) {
            // A refused folder must stay empty: the table may not leave a file in it before giving
            // up.
            EXPECT_TRUE(fs::is_empty(c.link ? target : folder));
        }
    }
}

TEST_F(LocalExposureTest, AMissingFolderIsMadeOwnerOnly)
{
    // The parent "a" is missing too, so both levels have to be made.
    const fs::path folder = _folder / "a" / "run";
    std::string reason;
    ASSERT_TRUE(PrivateFolder::Ensure(folder, reason)) << reason;
    struct stat info {};
    ASSERT_EQ(::stat(folder.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, 0700u);
    EXPECT_EQ(info.st_uid, ::geteuid());
}

fs::path UserDatabaseHome()
{
    const passwd* entry = ::getpwuid(::geteuid());
    return entry != nullptr && entry->pw_dir != nullptr ? fs::path(entry->pw_dir) : fs::path("/tmp");
}

// Without a session's runtime folder (a service unit, su) the folder lies
// in this user's home, where no other account can make it first.
TEST(PrivateFolderTest, UserRuntimeFolderIsTheSessionsElseOneInThisUsersHome)
{
    struct Case {
        const char* runtime;
        const char* cache;
        const char* home;
        fs::path expected;
    };
    // An absolute runtime folder wins, then an absolute cache folder, then .cache in HOME, then
    // .cache in the home of the user database. Empty and relative values count as unset:
    // "relative/run" with no cache folder gives /home/op/.cache/halvex-runtime.
    const Case cases[] = {
        {"/run/user/1000", "/home/op/.cache-elsewhere", "/home/op", "/run/user/1000/halvex"},
        {"", "/home/op/.cache-elsewhere", "/home/op", "/home/op/.cache-elsewhere/halvex-runtime"},
        {"relative/run", nullptr, "/home/op", "/home/op/.cache/halvex-runtime"},
        {nullptr, nullptr, "/home/op", "/home/op/.cache/halvex-runtime"},
        {nullptr, "relative/cache", "/home/op", "/home/op/.cache/halvex-runtime"},
        {nullptr, "", "/home/op", "/home/op/.cache/halvex-runtime"},
        {nullptr, nullptr, nullptr, UserDatabaseHome() / ".cache" / "halvex-runtime"},
    };
    const char* names[] = {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME"};
    // The optional keeps an unset variable apart from an empty one, and the copied text stays
    // valid after setenv.
    std::vector<std::optional<std::string>> saved;
    for (const char* name : names) {
        const char* value = std::getenv(name);
        saved.push_back(value != nullptr ? std::optional<std::string>(value) : std::nullopt);
    }
    const auto set = [](const char* name, const char* value) {
        if (value != nullptr)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.runtime != nullptr ? c.runtime : "unset") + ", "
                     + (c.cache != nullptr ? c.cache : "unset"));
        set("XDG_RUNTIME_DIR", c.runtime);
        set("XDG_CACHE_HOME", c.cache);
        set("HOME", c.home);
        EXPECT_EQ(PrivateFolder::UserRuntimeFolder("halvex"), c.expected);
        EXPECT_EQ(ThreadActivityOptions::Defaults().lockFolder, c.expected);
    }
    // The loop above uses EXPECT and no ASSERT, so a failing row still reaches this restore.
    for (std::size_t i = 0; i < std::size(names); ++i)
        set(names[i], saved[i] ? saved[i]->c_str() : nullptr);
}

} // namespace
