// The start-up connection question and the about box.

#include "TestSupport/QtApplication.h"
#include "app/servers/SplashPicture.h"
#include "dialogs/CAboutDlg.h"
#include "dialogs/CConnectConfigDlg.h"
#include "platform/HeadlessMessageBox.h"

#include <QLineEdit>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

TEST(CConnectConfigDlg, AddressesAndNamesAsTheSettingTakesThem)
{
    TestSupport::EnsureQtApplication();
    struct Case {
        const char* name;
        // The loops below run to kServerCount over these arrays of three, so a higher count needs
        // longer arrays here.
        std::array<const char*, 3> addresses;
        std::array<std::string, 3> names;
        bool accepted;
        // Left empty for refused input, where the loop goes on to the next case before reading it.
        std::array<const char*, 3> expected;
    };
    const std::string longest(CConnectConfigDlg::kMaxNameLength, 'N');
    const Case cases[] = {
        {"empty gives none", {"", "", ""}, {"", "", ""}, true, {"none", "none", "none"}},
        {"0.0.0.0 is an address", {"0.0.0.0", "", "10.0.0.3"}, {"A", "", "L"}, true, {"0.0.0.0", "none", "10.0.0.3"}},
        {"a port", {"127.0.0.1:50123", "", ""}, {"MAIN", "", ""}, true, {"127.0.0.1:50123", "none", "none"}},
        {"29 characters", {"10.0.0.1", "", ""}, {longest, "", ""}, true, {"10.0.0.1", "none", "none"}},
        {"30 characters", {"10.0.0.1", "", ""}, {"", longest + "N", ""}, false, {}},
        {"a host name", {"ioserver", "", ""}, {"", "", ""}, false, {}},
        {"a bad port", {"10.0.0.1:70000", "", ""}, {"", "", ""}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Declared before the dialog that holds its address, so it is destroyed after it.
        platform::HeadlessMessageBox box;
        CConnectConfigDlg dialog(&box);
        for (std::size_t i = 0; i < CConnectConfigDlg::kServerCount; ++i) {
            // Typed key by key, so the text passes through the field as a user's input would; the
            // names are set directly.
            QTest::keyClicks(dialog.AddressField(i), QString::fromLatin1(c.addresses[i]));
            dialog.SetName(i, c.names[i]);
        }
        dialog.accept();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        // Refused input gives exactly one message, accepted input none.
        EXPECT_EQ(box.ShownBoxes().size(), c.accepted ? 0u : 1u);
        if (!c.accepted)
            continue;
        for (std::size_t i = 0; i < CConnectConfigDlg::kServerCount; ++i) {
            EXPECT_EQ(dialog.Address(i), c.expected[i]);
            EXPECT_EQ(dialog.Name(i), c.names[i]);
        }
    }
}

// Checks the text helpers first and then the dialog built on them. Five TiB is 5 x 2^40 bytes, and
// divided by 1024 that makes 5368709120 KB, a number that no longer fits 32 bits.
TEST(CAboutDlg, ShowsMemoryFreeSpaceAboveFourGigabytesAndTheBuild)
{
    TestSupport::EnsureQtApplication();
    // The process id keeps runs going on at the same time out of each other's folder.
    const fs::path folder = fs::temp_directory_path() / ("about-" + std::to_string(::getpid()));
    fs::create_directories(folder);
    // The temporary stream closes at the end of the statement, so the file is complete before it
    // is read.
    std::ofstream(folder / "meminfo") << "MemTotal:       16314256 kB\nMemFree:         1234 kB\n";

    // 5 TiB free: beyond 32 bits of kilobytes' bytes.
    EXPECT_EQ(CAboutDlg::DiskFreeText(5ull << 40, "/data"), "5368709120 KB Free on /data");
    EXPECT_EQ(CAboutDlg::DiskFreeText(std::nullopt, "/"), CAboutDlg::kUnavailable);
    // Taken from MemTotal and not MemFree, with the padding removed.
    EXPECT_EQ(CAboutDlg::MemoryText(folder / "meminfo"), "16314256 KB");
    // An unreadable file gives an empty text, whereas unknown disk space gives kUnavailable.
    EXPECT_EQ(CAboutDlg::MemoryText(folder / "missing"), "");
    EXPECT_EQ(CAboutDlg::MountPoint("/proc/self"), "/proc");

    // Without a Splash.bmp in the logo folder the program's own picture.
    CAboutDlg dialog(
        CAboutDlg::Sources{.logoFolder = folder, .memoryInfo = folder / "meminfo", .workingFolder = folder});
    EXPECT_EQ(dialog.FieldText(CAboutDlg::kMemory), QStringLiteral("16314256 KB"));
    // The mount point depends on where the temporary folder lies, so the text is checked up to the
    // first slash.
    EXPECT_TRUE(dialog.FieldText(CAboutDlg::kDiskFree).contains(QStringLiteral(" KB Free on /")));
    EXPECT_TRUE(dialog.FieldText(CAboutDlg::kInfo).startsWith(QStringLiteral("Build ")));
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("About Zentavial"));
    EXPECT_EQ(dialog.Picture().size(), SplashPicture::BuiltIn().size());

    // A Splash.bmp of the station's own.
    QImage own(40, 30, QImage::Format_RGB32);
    // A new QImage has undefined pixels until it is filled.
    own.fill(Qt::red);
    ASSERT_TRUE(own.save(QString::fromStdString((folder / SplashPicture::kFileName).string()), "BMP"));
    // The same folder as before, now with the picture in it; 40 by 30 is the size just saved.
    CAboutDlg withPicture(CAboutDlg::Sources{.logoFolder = folder, .workingFolder = folder});
    EXPECT_EQ(withPicture.Picture().size(), QSize(40, 30));
    fs::remove_all(folder);
}

} // namespace
