// The service console's command lines: the bytes are what the engineer
// typed, one command a line (UTF-8), run at the rights level the first byte
// picks. No IO server is reached: the commands that need one report their
// failure, so the interpreter and its arguments are what is read.

#include "FuzzQtApplication.h"
#include "FuzzSupport.h"
#include "diagnostics/CDebug.h"
#include "diagnostics/IDebugConsoleServices.h"

#include <QCoreApplication>
#include <QEvent>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>

namespace {

class NoServerServices : public IDebugConsoleServices {
public:
    CServerConnection* Connection() override { return nullptr; }
    bool IsServerConfigured(int32_t slot) const override { return slot == 1; }
    int32_t UseAltLanguage() const override { return 0; }
    bool IsSkipChannelAllowed() const override { return true; }
    int32_t RequiredLevel(int32_t) const override { return 0; }
    std::u16string CaptionText(int32_t) const override { return {}; }
    std::filesystem::path BinFolder() const override { return ZvFuzz::ScratchFolder(); }
    std::string ModuleName() const override { return "zentavial"; }
};

class RecordingFrame : public IDebugConsoleFrame {
public:
    void RequestGroupPage(int32_t) override {}
    void RequestMimicPage(int32_t) override {}
    void PostCommand(int32_t) override {}
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    ZvFuzz::EnsureQtApplication();
    static NoServerServices services;
    static RecordingFrame frame;
    ZvFuzz::Bytes bytes(data, size);
    static constexpr int32_t kLevels[] = {-1, 0, 1, CDebug::kNoRights};
    const int32_t level = kLevels[bytes.Take<uint8_t>() % 4];
    auto* console = new CDebug(services, frame);
    console->SetRightsLevel(level);
    for (int lines = 0; lines < 32 && !bytes.Empty(); ++lines) {
        const std::string_view line = bytes.TakeUntil('\n');
        console->ExecuteCommand(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())).toStdU16String());
        if (console->IsClosing())
            break;
    }
    delete console;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return 0;
}
