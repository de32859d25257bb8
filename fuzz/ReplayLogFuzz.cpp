// The replay player over a server's replay folder: the bytes give the times
// the server answers (first and last time, bias, intervals) and the names of
// the log files in the folder, as raw bytes, which need not be UTF-8. The
// player starts replay mode, lists and opens the files, steps through them,
// moves the time line and follows the server's time.
//   8 + 8 + 4 + 8 bytes   first ms, last ms, bias minutes, interval ms
//   1 byte                time-line position; odd: the file is picked in
//                         another folder than the replay folder
//   the rest              file names, one a line

#include "FuzzQtApplication.h"
#include "FuzzSupport.h"
#include "connection/ServerRecords.h"
#include "dialogs/CReplayDialog.h"
#include "dialogs/IReplayServer.h"
#include "dialogs/ReplayFakes.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

class AnsweringServer final : public IReplayServer {
public:
    bool ForceCommand(int32_t, int32_t) override { return true; }
    bool SetReplayServerSingleFile(std::u16string_view) override { return true; }
    bool SetReplayTime(int32_t, int64_t) override { return true; }
    bool GetReplayTime(int32_t item, int64_t& value, int32_t& bias) override
    {
        value = item == kTimeFirst ? first : item == kTimeLast ? last : interval;
        bias = this->bias;
        return true;
    }
    bool RefreshServerDetails(IoServerDetails& details) override
    {
        details = IoServerDetails{};
        return true;
    }
    bool GetGroupLogPath(int32_t, std::u16string& path) override
    {
        path = u"\\\\ioserver\\REPLAYLOG";
        return true;
    }

    int64_t first = 0;
    int64_t last = 0;
    int64_t interval = 0;
    int32_t bias = 0;
};

// The file dialog's answer: the first file of the folder, or of another.
class Player : public CReplayDialog {
public:
    using CReplayDialog::CReplayDialog;
    std::filesystem::path chosen;

protected:
    bool ChooseLogFile(const std::filesystem::path&, std::filesystem::path& file) override
    {
        file = chosen;
        return !chosen.empty();
    }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    ZvFuzz::EnsureQtApplication();
    ZvFuzz::Bytes bytes(data, size);
    AnsweringServer server;
    server.first = bytes.Take<int64_t>();
    server.last = bytes.Take<int64_t>();
    server.bias = bytes.Take<int32_t>();
    server.interval = bytes.Take<int64_t>();
    const int position = bytes.Take<uint8_t>();

    const std::filesystem::path folder = ZvFuzz::ScratchFolder() / "replay";
    std::error_code error;
    std::filesystem::remove_all(folder, error);
    std::filesystem::create_directories(folder / "REPLAYLOG", error);
    std::string firstName;
    for (int files = 0; files < 8 && !bytes.Empty(); ++files) {
        const std::string name(bytes.TakeUntil('\n'));
        // Names the file system cannot hold are no input.
        if (name.empty() || name.size() > 255 || name == "." || name == ".."
            || name.find_first_of(std::string("/\0", 2)) != std::string::npos)
            continue;
        std::ofstream(folder / "REPLAYLOG" / name) << "log";
        if (firstName.empty())
            firstName = name;
    }

    FakeReplayStation station;
    station.folder = folder;
    station.replayFolder = folder / "REPLAYLOG";
    auto player = std::make_unique<Player>(nullptr, server, station);
    // The chooser's answer as the program takes it from the file dialog; an
    // odd time-line position picks the file in another folder.
    const std::filesystem::path chosenFolder = position % 2 != 0 ? folder / "ARCHIVE" : folder / "REPLAYLOG";
    if (position % 2 != 0 && !firstName.empty()) {
        std::filesystem::create_directories(chosenFolder, error);
        std::ofstream(chosenFolder / firstName) << "log";
    }
    const QString shown = QFile::decodeName(QByteArray(firstName.data(), static_cast<qsizetype>(firstName.size())));
    if (!firstName.empty())
        player->chosen = chosenFolder / QFile::encodeName(shown).toStdString();
    player->StartReplayMode();
    player->OnOpen();
    player->OnTimer();
    player->OnNext();
    player->OnPrevious();
    player->OnTimeLine(position);
    player->OnPlay();
    player->OnFaster();
    player->OnTimer();
    player->OnAutoNext();
    player->OnPause();
    player->OnSlower();
    player->OnStop();
    player->LeaveReplayMode();
    player.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
