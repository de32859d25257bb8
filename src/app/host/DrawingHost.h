#pragma once

#include "Mimics/DrawingD2D/HostFileOperations.h"
#include "Mimics/DrawingD2D/Scheduler.h"
#include "Mimics/DrawingLib/Bindings/BackgroundDataProvider.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Host/BackgroundElements.h"
#include "Mimics/DrawingLib/Host/HeldControls.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Drawing {
class IChannelCollector;
}
namespace Drawing::Windows {
class FileChangeWatcher;
}

// What the engine-facing half of the host forwards to but does not own.
// Either may be missing: the host then does without it.
struct DrawingHostServices {
    // Receives the channel bindings of the background provider; it must
    // outlive the host.
    Drawing::IChannelCollector* channelCollector = nullptr;
    // The channel collector's control (0 pause, 1 resume, 2 full refresh),
    // answering its result.
    std::function<int32_t(int32_t mode)> channelCollectionControl;
};

// The half of the host interface that the page engine itself needs: text
// layouts, bitmaps, the scheduler, files and their watch, themes, tick-event
// sources, the colour table and the background elements. The application
// object derives from it and adds the rest; every event source is this
// object. GUI thread.
class DrawingHost : public Drawing::IEditorZentavialApplication {
public:
    DrawingHost();
    explicit DrawingHost(DrawingHostServices services);
    ~DrawingHost() override;
    DrawingHost(const DrawingHost&) = delete;
    DrawingHost& operator=(const DrawingHost&) = delete;

    // The background provider keeps the collector it was made with: changing
    // the collector drops an idle provider (the next request makes a new one)
    // and is refused while the provider still serves bindings.
    void SetDrawingServices(DrawingHostServices services);

    HRESULT CreateTextFormat(Drawing::ObjectRef<Drawing::ITextLayout>& layout, const char16_t* text, int32_t length,
                             const Drawing::Font& font, float maxWidth, bool multiLine) override;
    HRESULT CreateBitmapFromResource(int32_t unused, Drawing::ObjectRef<Drawing::IImage>& image) override;
    HRESULT CreateBitmapFromFile(const Drawing::StringBuffer& path,
                                 Drawing::ObjectRef<Drawing::IImage>& image) override;
    Drawing::IScheduler* GetScheduler() override;
    bool WriteFileBytes(const Drawing::StringBuffer& path, const uint8_t* bytes, std::size_t byteCount,
                        Drawing::StringBuffer* errorText) override;
    bool ReadFileBytes(const Drawing::StringBuffer& path, std::vector<uint8_t>& bytes,
                       Drawing::StringBuffer* errorText) override;
    bool FileExists(const Drawing::StringBuffer& path) override;
    int32_t GetSelectedTheme() override;
    void SetSelectedTheme(int32_t theme) override;
    const void* GetOneSecondTickEventSource() override;
    const void* GetFormulaBindingEventSource() override;
    const void* GetAnimationTickEventSource() override;
    const void* GetFlashEventSource() override;
    const void* GetSelectedThemeChangedEventSource() override;
    // The engine's watches do not wait for the file to become readable.
    std::unique_ptr<Drawing::IFileWatchHandle> WatchFile(const Drawing::StringBuffer& absolutePath,
                                                         FileChangedCallback callback, void* context) override;
    // With waitUntilReadable the callback waits (boundedly) until the changed
    // file can be opened for reading.
    std::unique_ptr<Drawing::IFileWatchHandle> WatchFile(const Drawing::StringBuffer& absolutePath,
                                                         FileChangedCallback callback, void* context,
                                                         bool waitUntilReadable);
    bool ReadArchiveMember(const Drawing::StringBuffer& packagePath, const Drawing::StringBuffer& memberPath,
                           std::vector<uint8_t>& bytes, Drawing::StringBuffer* errorText) override;
    int32_t GetFlashState() override;
    Drawing::ColorTable* GetColorTable() override;
    uint64_t GetTickCountMs() override;
    Drawing::IDataProvider* GetBackgroundDataProvider() override;
    Drawing::HeldControls& GetHeldControls() override { return _heldControls; }
    Drawing::BackgroundElements* GetBackgroundElements() override;
    // At exit: each background container stops processing and leaves the
    // provider, which goes with the table.
    void StopBackgroundProcessing();
    // Without a collector control nothing is paused and the answer is 0.
    int32_t SetChannelCollectionPause(int32_t flag) override;
    bool IsLeftMouseButtonDown() override;
    HRESULT ExecuteGeneralCommand(int32_t command) override;

    // Written by the main frame's flash timer at every tick: bit 1 set while
    // the flash phase is off, bit 0 set while the fast phase is off.
    void SetFlashState(int32_t state) noexcept { _flashState = state; }
    // Whether the flash phase is on, as the older pages read it.
    bool IsFlashPhaseOn() const noexcept { return (_flashState & kFlashPhaseOffBit) == 0; }
    static constexpr int32_t kFlashPhaseOffBit = 2;

private:
    // Destroyed last: the timers of everything below end before it.
    Drawing::Windows::Scheduler _scheduler;
    Drawing::HeldControls _heldControls;
    DrawingHostServices _services;
    Drawing::Windows::HostFileOperations _files;
    std::unique_ptr<Drawing::Windows::FileChangeWatcher> _fileWatcher; // made on the first watch
    int32_t _selectedTheme = 0;
    int32_t _flashState = 0;
    Drawing::ObjectRef<Drawing::ColorTable> _colorTable;
    // Made on first request, with the collector known then.
    Drawing::ObjectRef<Drawing::BackgroundDataProvider> _backgroundDataProvider;
    // Goes before the provider: its elements unregister their bindings.
    Drawing::BackgroundElements _backgroundElements;
};
