#pragma once

#include "Mimics/DrawingLib/Host/IArchiveMemberReader.h"
#include "Mimics/DrawingLib/Host/IFileBytesReader.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "platform/Win32Constants.h"

#include <cstddef>
#include <cstdint>
#include <memory>

namespace Drawing {

class BackgroundElements;
class ColorTable;
class HeldControls;
struct Font;
class IDataProvider;
class IFileWatchHandle;
class IImage;
class IScheduler;
class ITextLayout;

// The host as the page engine reaches it; its file read loads pages, frames
// and colour-table files, its archive-member read the translation workbook.
// Every event source is the host object itself; none passes a reference.
// GUI thread only.
class IDrawingApplication : public IFileBytesReader, public IArchiveMemberReader {
public:
    virtual ~IDrawingApplication() = default;

    // A new layout of text (length -1: up to the NUL) held by layout;
    // maxWidth 0 is unbounded; multiLine false keeps the first line only.
    virtual HRESULT CreateTextFormat(ObjectRef<ITextLayout>& layout, const char16_t* text, int32_t length,
                                     const Font& font, float maxWidth, bool multiLine)
        = 0;
    // The lock picture of the lock overlay; the argument is not used.
    virtual HRESULT CreateBitmapFromResource(int32_t unused, ObjectRef<IImage>& image) = 0;
    // The picture of a file through the host's bitmap cache; a failure
    // (a missing or unreadable file) leaves image null.
    virtual HRESULT CreateBitmapFromFile(const StringBuffer& path, ObjectRef<IImage>& image) = 0;
    virtual IScheduler* GetScheduler() = 0;
    // Replaces the file with the whole buffer. False when the file cannot be
    // written, with the system's message in errorText when one is given.
    virtual bool WriteFileBytes(const StringBuffer& path, const uint8_t* bytes, std::size_t byteCount,
                                StringBuffer* errorText)
        = 0;
    // The file can be opened for reading: it is there, whether or not the
    // whole of it can then be read.
    virtual bool FileExists(const StringBuffer& path) = 0;
    // 1 Day, 2 Dawn, 3 Dusk, 4 Night; another value before any theme was set.
    virtual int32_t GetSelectedTheme() = 0;
    // Raises SelectedThemeChangedEvent when the theme changes; an equal
    // value does nothing.
    virtual void SetSelectedTheme(int32_t theme) = 0;
    // The object on which the host raises OneSecondTickEvent.
    virtual const void* GetOneSecondTickEventSource() = 0;
    // The object on which the host raises FormulaBindingEvent.
    virtual const void* GetFormulaBindingEventSource() = 0;
    // The object on which the host raises AnimationTickEvent every 30 ms.
    virtual const void* GetAnimationTickEventSource() = 0;
    // The object on which the host raises FlashEvent.
    virtual const void* GetFlashEventSource() = 0;
    // The object on which the host raises SelectedThemeChangedEvent.
    virtual const void* GetSelectedThemeChangedEventSource() = 0;
    // The callback runs on the GUI thread after the file changed, until the
    // handle goes. Null when the file cannot be watched.
    using FileChangedCallback = void (*)(void* context);
    virtual std::unique_ptr<IFileWatchHandle> WatchFile(const StringBuffer& absolutePath, FileChangedCallback callback,
                                                        void* context)
        = 0;
    // Bit 1 set while the slow flash phase is off, bit 0 while the fast one is.
    virtual int32_t GetFlashState() = 0;
    // The application's read-only table of the predefined colours.
    virtual ColorTable* GetColorTable() = 0;
    // Milliseconds of a monotonic clock; AnimationTickEvent carries the same.
    virtual uint64_t GetTickCountMs() = 0;
    // The process's one background provider.
    virtual IDataProvider* GetBackgroundDataProvider() = 0;
    // What the station's controls hold for the operator.
    virtual HeldControls& GetHeldControls() = 0;
    // The elements shared between loads of their page; null while the host
    // keeps none.
    virtual BackgroundElements* GetBackgroundElements() = 0;
    // 0 pauses the channel collection (pauses are counted), 1 resumes it,
    // 2 asks for a full refresh; answers the collector's result.
    virtual int32_t SetChannelCollectionPause(int32_t flag) = 0;

    // The left mouse button as the system sees it now (the scroll bar's
    // arrow auto-repeat asks at each tick).
    virtual bool IsLeftMouseButtonDown() = 0;
    // Command 1 switches between the first and the alternative language.
    virtual HRESULT ExecuteGeneralCommand(int32_t command) = 0;
};

// Set by the application before any page is loaded, cleared at shutdown.
extern IDrawingApplication* Application;

} // namespace Drawing
