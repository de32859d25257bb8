#include "app/system/SystemRemovableDrives.h"

#include "app/AppTestFolder.h"

#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// A /proc and /sys of its own: disks sda (fixed), sdb (removable, mounted
// through its partition) and sdc (removable, mounted whole).
class SystemRemovableDrivesTest : public AppTestFolder {
protected:
    void SetUp() override
    {
        AppTestFolder::SetUp();
        AddDisk("sda", "0", {"sda1"});
        AddDisk("sdb", "1", {"sdb1"});
        AddDisk("sdc", "1", {});
    }

    // As sysfs lays it out: the class entries link into the device tree,
    // where a partition's folder lies inside its disk's.
    void AddDisk(const std::string& disk, const std::string& removable, const std::vector<std::string>& partitions)
    {
        const fs::path device = _dir / "sys/devices/block" / disk;
        WriteText(device / "removable", removable + "\n");
        fs::create_directories(_dir / "sys/class/block");
        fs::create_directory_symlink(device, _dir / "sys/class/block" / disk);
        for (const std::string& partition : partitions) {
            fs::create_directories(device / partition);
            fs::create_directory_symlink(device / partition, _dir / "sys/class/block" / partition);
        }
    }
};

TEST_F(SystemRemovableDrivesTest, MountsOfRemovableDisksInMountOrder)
{
    WriteText(_dir / "proc/mounts",
              "sysfs /sys sysfs rw 0 0\n"
              "/dev/sda1 / ext4 rw 0 0\n"
              "/dev/sdc /media/card vfat rw 0 0\n"
              "tmpfs /tmp tmpfs rw 0 0\n"
              "/dev/sdb1 /media/usb\\040stick vfat rw 0 0\n"
              "/dev/sdz1 /media/gone vfat rw 0 0\n");
    SystemRemovableDrives drives(_dir);
    std::vector<std::u16string> roots{u"/kept"};
    ASSERT_TRUE(drives.List(roots));
    EXPECT_EQ(roots, (std::vector<std::u16string>{u"/kept", u"/media/card", u"/media/usb stick"}));
}

TEST_F(SystemRemovableDrivesTest, UnreadableMountListFails)
{
    SystemRemovableDrives drives(_dir);
    std::vector<std::u16string> roots;
    EXPECT_FALSE(drives.List(roots));
    EXPECT_TRUE(roots.empty());
}

} // namespace
