#pragma once

#include "Mimics/DrawingLib/Host/IFileBytesReader.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "platform/Win32Constants.h"

#include <cstdint>
#include <memory>

namespace Drawing {

class BackgroundElements;
struct Font;
class IDataProvider;
class IFileWatchHandle;
class IImage;
class IScheduler;
class ITextLayout;

// The host as the page engine reaches it; its file read loads pages, frames
// and colour-table files. GUI thread only.
class IDrawingApplication : public IFileBytesReader {
public:
    virtual ~IDrawingApplication() = default;

    // The lock picture of the lock overlay; the argument is not used.
    virtual HRESULT CreateBitmapFromResource(int32_t unused, ObjectRef<IImage>& image) = 0;
    // The picture of a file through the host's bitmap cache; a failure
    // (a missing or unreadable file) leaves image null.
    virtual HRESULT CreateBitmapFromFile(const StringBuffer& path, ObjectRef<IImage>& image) = 0;
    virtual IScheduler* GetScheduler() = 0;
    // A new layout of text (length -1: up to the NUL) held by layout;
    // maxWidth 0 is unbounded; multiLine false keeps the first line only.
    virtual HRESULT CreateTextFormat(ObjectRef<ITextLayout>& layout, const char16_t* text, int32_t length,
                                     const Font& font, float maxWidth, bool multiLine) = 0;
    // The left mouse button as the system sees it now (the scroll bar's
    // arrow auto-repeat asks at each tick).
    virtual bool IsLeftMouseButtonDown() = 0;
    // 1 Day, 2 Dawn, 3 Dusk, 4 Night; another value before any theme was set.
    virtual int32_t GetSelectedTheme() = 0;
    // Raises SelectedThemeChangedEvent when the theme changes.
    virtual void SetSelectedTheme(int32_t theme) = 0;
    // The object on which the host raises FlashEvent; no reference is passed.
    virtual const void* GetFlashEventSource() = 0;
    // The process's one background provider; no reference is passed.
    virtual IDataProvider* GetBackgroundDataProvider() = 0;
    // The object on which the host raises AnimationTickEvent every 30 ms.
    virtual const void* GetAnimationTickEventSource() = 0;
    // Milliseconds of a monotonic clock; AnimationTickEvent carries the same.
    virtual uint64_t GetTickCountMs() = 0;
    // The callback runs on the GUI thread after the file changed, until the
    // handle goes. Null when the file cannot be watched.
    using FileChangedCallback = void (*)(void* context);
    virtual std::unique_ptr<IFileWatchHandle> WatchFile(const StringBuffer& absolutePath,
                                                        FileChangedCallback callback, void* context) = 0;
    // 0 pauses the channel collection, 1 resumes it; pauses are counted.
    virtual void SetChannelCollectionPause(int32_t flag) = 0;
    // Command 1 switches between the first and the alternative language.
    virtual HRESULT ExecuteGeneralCommand(int32_t command) = 0;
    // The elements shared between loads of their page; null while the host
    // keeps none. No reference is passed.
    virtual BackgroundElements* GetBackgroundElements() = 0;
};

// Set by the application before any page is loaded, cleared at shutdown.
extern IDrawingApplication* Application;

} // namespace Drawing
