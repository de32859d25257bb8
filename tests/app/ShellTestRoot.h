/*
 * Sets up a temporary station on disk and hands the shell a ShellEnvironment that points into it.
 * SetUp writes the registry file, the station INI files and the version list, and Environment()
 * then names the fixture itself as frame factory and quit request. What the shell does therefore
 * lands in lastFrame, framesMade, quitCodes and messageBox, where a test reads it. The environment
 * holds plain pointers to the fixture, so nothing started from it may outlive the test.
 */
#pragma once

#include "SystemUtilities/IniFile.h"
#include "TestSupport/QtApplication.h"
#include "app/AppTestFolder.h"
#include "app/CZentavialApp.h"
#include "app/ConfigDatabaseTestFolder.h"
#include "app/FakeMainFrame.h"
#include "app/IMainFrameFactory.h"
#include "app/IQuitRequest.h"
#include "app/ShellLifecycle.h"
#include "platform/HeadlessMessageBox.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// A station root folder for start-up tests: the registry names it, BIN
// holds versions.csv, and the instance slots lie in a folder of their own.
// The registry variable is put back afterwards. The fixture makes the main
// frames and records the posted quits.
class ShellTestRoot : public AppTestFolder, public IMainFrameFactory, public IQuitRequest {
protected:
    static constexpr const char* kComputerName = "TESTPC";

    void SetUp() override
    {
        AppTestFolder::SetUp();
        TestSupport::EnsureQtApplication();
        // A null answer means the variable was not set, and _previousRegistry then stays empty.
        // The value is copied at once because the setenv below may invalidate the pointer getenv
        // returned.
        const char* previous = std::getenv("HALVEX_REGISTRY");
        if (previous != nullptr)
            _previousRegistry = previous;
        root = _dir / "root";
        // Only the path is set here; the folder itself is not created, so a test can start without
        // one.
        runtime = _dir / "run";
        std::filesystem::create_directories(root / "SETUP" / "SysConfig");
        IniFile(_dir / "registry.ini").WriteString("Software\\Halvex", "TALVO_ES-PathRoot", root.string());
        ::setenv("HALVEX_REGISTRY", (_dir / "registry.ini").c_str(), 1);
        // The names repeat kComputerName's value as their prefix, so both must change together.
        for (const char* name : {"TESTPC_ZENTAVIAL.INI", "TESTPC_ZENTAVIAL2.INI", "TESTPC_ZENTAVIAL3.INI"})
            PresetStationIni(name, "");
        WriteText(root / "BIN" / "versions.csv",
                  std::string("zentavial,") + ZV_TEST_OWN_VERSION + "\nioserver-proxy," + ZV_TEST_OWN_VERSION + "\n");
    }

    void TearDown() override
    {
        // An empty optional removes the variable again. Setting it to "" instead would leave it
        // present, and getenv would no longer answer null.
        if (_previousRegistry)
            ::setenv("HALVEX_REGISTRY", _previousRegistry->c_str(), 1);
        else
            ::unsetenv("HALVEX_REGISTRY");
        AppTestFolder::TearDown();
    }

    std::filesystem::path StationIniPath(const std::string& fileName) const
    {
        return root / "SETUP" / "SysConfig" / fileName;
    }
    // The configuration tool and the editors are not installed here.
    static constexpr const char* kWithoutTools = "[Permissions]\nALLOWCONFIG=0\nALLOWEDITOR=0\n";

    // Adds the check's setting to content without opening a second [Settings] section:
    // "[Settings]\nA=1\n" becomes "[Settings]\nUSECHECKYOQMEKT=0\nA=1\n". Content without that
    // section gets one at its end, so it must close with a line break or the header joins its last
    // line.
    void PresetStationIni(const std::string& fileName, std::string content)
    {
        const std::string settings = "[Settings]\n";
        const std::size_t at = content.find(settings);
        if (at == std::string::npos)
            content += settings + "USECHECKYOQMEKT=0\n";
        else
            content.insert(at + settings.size(), "USECHECKYOQMEKT=0\n");
        WriteText(StationIniPath(fileName), std::string(kWithoutTools) + content);
    }

    std::filesystem::path ConfigDatabase() const { return root / "SETUP" / "Config.db"; }
    // A Config.db with every client table the station reads, then changed by
    // sql.
    void MakeConfigDatabase(const std::string& sql = {}) const
    {
        // A fatal failure in the helper returns from here, so sql does not run on a database that
        // was not made. The caller goes on unless it checks for the failure too.
        ASSERT_NO_FATAL_FAILURE(ConfigDatabaseTestFolder::MakeClientDatabase(ConfigDatabase()));
        if (!sql.empty())
            ConfigDatabaseTestFolder::ExecuteSql(ConfigDatabase(), sql);
    }

    // Pumps the GUI thread's events until done() or the bound, which only
    // keeps a broken run from hanging.
    static bool PumpUntil(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (!done() && std::chrono::steady_clock::now() < deadline) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
            // processEvents returns as soon as no event is pending, so this pause keeps the loop
            // from spinning.
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        // Asked once more, so a condition met just as the time runs out still counts.
        return done();
    }

    // An environment whose main frame is a FakeMainFrame, reachable through
    // lastFrame once made.
    ShellEnvironment Environment(std::string commandLine = {})
    {
        ShellEnvironment environment;
        environment.commandLine = std::move(commandLine);
        environment.messageBox = &messageBox;
        environment.runtimeFolder = runtime;
        environment.computerName = kComputerName;
        environment.shareRoot = _dir / "share";
        environment.mainFrameFactory = this;
        environment.quitRequest = this;
        // Waits return at once, so retries cost the test no time.
        environment.sleep = [](std::chrono::milliseconds) {};
        return environment;
    }

    std::unique_ptr<IMainFrame> CreateMainFrame() override
    {
        auto frame = std::make_unique<FakeMainFrame>();
        // The pointer is taken before ownership passes to the caller. It is not cleared when the
        // frame is destroyed, so read it only while the frame lives.
        lastFrame = frame.get();
        ++framesMade;
        return frame;
    }

    void PostQuit(int exitCode) override { quitCodes.push_back(exitCode); }

    std::vector<std::u16string> ShownTexts() const
    {
        std::vector<std::u16string> texts;
        for (const auto& shown : messageBox.ShownBoxes())
            texts.push_back(shown.text);
        return texts;
    }

    // With the error code passed, a missing folder gives an empty list instead of an exception.
    // The order of the names is unspecified.
    std::vector<std::string> RuntimeFiles() const
    {
        std::vector<std::string> names;
        std::error_code ignored;
        for (const auto& entry : std::filesystem::directory_iterator(runtime, ignored))
            names.push_back(entry.path().filename().string());
        return names;
    }

    std::filesystem::path root;
    std::filesystem::path runtime;
    platform::HeadlessMessageBox messageBox;
    FakeMainFrame* lastFrame = nullptr;
    int framesMade = 0;
    std::vector<int> quitCodes;

private:
    std::optional<std::string> _previousRegistry;
};
