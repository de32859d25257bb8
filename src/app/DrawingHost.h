#pragma once

#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"

// The half of the host interface that the page engine itself needs: text
// layouts, bitmaps, the scheduler, files and their watch, themes, tick-event
// sources, the colour table and the background elements. The application
// object derives from it and adds the rest. GUI thread.
class DrawingHost : public Drawing::IEditorZentavialApplication {
public:
    DrawingHost();
    ~DrawingHost() override;
    DrawingHost(const DrawingHost&) = delete;
    DrawingHost& operator=(const DrawingHost&) = delete;

    bool ReadFileBytes(const Drawing::StringBuffer& path, std::vector<uint8_t>& bytes,
                       Drawing::StringBuffer* errorText) override;
    HRESULT CreateBitmapFromResource(int32_t unused, Drawing::ObjectRef<Drawing::IImage>& image) override;
    HRESULT CreateBitmapFromFile(const Drawing::StringBuffer& path, Drawing::ObjectRef<Drawing::IImage>& image) override;
    Drawing::IScheduler* GetScheduler() override;
    HRESULT CreateTextFormat(Drawing::ObjectRef<Drawing::ITextLayout>& layout, const char16_t* text, int32_t length,
                             const Drawing::Font& font, float maxWidth, bool multiLine) override;
    bool IsLeftMouseButtonDown() override;
    int32_t GetSelectedTheme() override;
    void SetSelectedTheme(int32_t theme) override;
    const void* GetFlashEventSource() override;
    Drawing::IDataProvider* GetBackgroundDataProvider() override;
    const void* GetAnimationTickEventSource() override;
    uint64_t GetTickCountMs() override;
    std::unique_ptr<Drawing::IFileWatchHandle> WatchFile(const Drawing::StringBuffer& absolutePath,
                                                         FileChangedCallback callback, void* context) override;
    void SetChannelCollectionPause(int32_t flag) override;
    HRESULT ExecuteGeneralCommand(int32_t command) override;
    Drawing::BackgroundElements* GetBackgroundElements() override;

private:
    int32_t _selectedTheme = 0;
};
