/*
 * Lets drawing elements run without an application around them. Requests for pictures, files and
 * commands fail at once and leave their out parameters as they were, while services such as the
 * scheduler or the color table come back null. Two things are real: text layouts, made anew on
 * each request, and the held controls, one object shared by whoever asks. Clock, theme and flash
 * state stand still, so the host's answers do not vary from one run to the next.
 */
#pragma once

#include "Mimics/DrawingLib/Host/HeldControls.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"

#include <memory>

namespace Bench {

// Text elements keep their font in their text layout, which only a host
// makes: this one makes layouts that cost next to nothing, so that what is
// measured (or trained) is the engine's own work. It has no pictures, files
// or events.
class QuietHost final : public Drawing::IDrawingApplication {
public:
    HRESULT CreateTextFormat(Drawing::ObjectRef<Drawing::ITextLayout>& layout, const char16_t* text, int32_t length,
                             const Drawing::Font& font, float maxWidth, bool multiLine) override;
    HRESULT CreateBitmapFromResource(int32_t, Drawing::ObjectRef<Drawing::IImage>&) override { return E_FAIL; }
    HRESULT CreateBitmapFromFile(const Drawing::StringBuffer&, Drawing::ObjectRef<Drawing::IImage>&) override
    {
        return E_FAIL;
    }
    Drawing::IScheduler* GetScheduler() override { return nullptr; }
    bool WriteFileBytes(const Drawing::StringBuffer&, const uint8_t*, std::size_t, Drawing::StringBuffer*) override
    {
        return false;
    }
    bool ReadFileBytes(const Drawing::StringBuffer&, std::vector<uint8_t>&, Drawing::StringBuffer*) override
    {
        return false;
    }
    bool FileExists(const Drawing::StringBuffer&) override { return false; }
    bool ReadArchiveMember(const Drawing::StringBuffer&, const Drawing::StringBuffer&, std::vector<uint8_t>&,
                           Drawing::StringBuffer*) override
    {
        return false;
    }
    // The theme stays 1 whatever is selected, as the setter drops its value.
    int32_t GetSelectedTheme() override { return 1; }
    void SetSelectedTheme(int32_t) override {}
    // The five event sources are one and the same non-null address, the host's own, so the address
    // alone does not tell one event from another.
    const void* GetOneSecondTickEventSource() override { return this; }
    const void* GetFormulaBindingEventSource() override { return this; }
    const void* GetAnimationTickEventSource() override { return this; }
    const void* GetFlashEventSource() override { return this; }
    const void* GetSelectedThemeChangedEventSource() override { return this; }
    std::unique_ptr<Drawing::IFileWatchHandle> WatchFile(const Drawing::StringBuffer&, FileChangedCallback,
                                                         void*) override;
    int32_t GetFlashState() override { return 0; }
    Drawing::ColorTable* GetColorTable() override { return nullptr; }
    // Two readings are 0 ms apart, so no time passes by this clock.
    uint64_t GetTickCountMs() override { return 0; }
    Drawing::IDataProvider* GetBackgroundDataProvider() override { return nullptr; }
    Drawing::HeldControls& GetHeldControls() override { return _heldControls; }
    Drawing::BackgroundElements* GetBackgroundElements() override { return nullptr; }
    int32_t SetChannelCollectionPause(int32_t) override { return 0; }
    bool IsLeftMouseButtonDown() override { return false; }
    HRESULT ExecuteGeneralCommand(int32_t) override { return E_FAIL; }

private:
    // Handed out by reference, which is valid only as long as the host lives.
    Drawing::HeldControls _heldControls;
};

} // namespace Bench
