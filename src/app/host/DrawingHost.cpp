/*
 * Serves the page engine's calls to its host: text layouts, bitmaps, file access and file watches
 * are passed on to platform helpers, while the theme, flash state, colour table and background
 * objects are kept here. Events go out with the host's own address as their source, and the
 * destructor removes the handlers registered under it. The background provider is made on first
 * request from the collector in the services, so these should be set before that request. At exit
 * StopBackgroundProcessing parts the elements from the provider before letting go of either.
 */
#include "app/host/DrawingHost.h"

#include "Mimics/DrawingD2D/D2DBitmap.h"
#include "Mimics/DrawingD2D/D2DTextLayout.h"
#include "Mimics/DrawingD2D/FileChangeWatcher.h"
#include "Mimics/DrawingLib/Elements/Element.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Events/SelectedThemeChangedEvent.h"
#include "Mimics/DrawingLib/Host/IFileWatchHandle.h"
#include "Mimics/DrawingLib/Host/IImage.h"
#include "Mimics/DrawingLib/Host/ITextLayout.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "platform/FatalErrorReporter.h"

#include <QGuiApplication>
#include <QString>

#include <chrono>
#include <utility>

namespace {

// The engine's view of one watch: owning it keeps the watcher's token.
class FileWatchHandle final : public Drawing::IFileWatchHandle {
public:
    explicit FileWatchHandle(std::unique_ptr<Drawing::Windows::FileChangeNotificationToken> token)
        : _token(std::move(token))
    {}

private:
    std::unique_ptr<Drawing::Windows::FileChangeNotificationToken> _token;
};

} // namespace

DrawingHost::DrawingHost()
    : DrawingHost(DrawingHostServices{})
{}

DrawingHost::DrawingHost(DrawingHostServices services)
    : _services(std::move(services))
    , _colorTable(Drawing::MakeObject<Drawing::ColorTable>())
{}

DrawingHost::~DrawingHost()
{
    // Subscribers that outlive the host must not be called for a later
    // object at the same address.
    Drawing::EventBus::RemoveAllEventHandlers(this);
}

void DrawingHost::SetDrawingServices(DrawingHostServices services)
{
    // Services with the same collector pass straight through and may replace the control while
    // bindings exist. A refusal returns before the assignment below, so the old services stay in
    // force as a whole.
    if (_backgroundDataProvider && services.channelCollector != _services.channelCollector) {
        // The provider keeps the collector it was made with: a new one is
        // made on the next request, once the old one serves no binding.
        DRAWING_CHECK_OR_RETURN(!_backgroundDataProvider->AnyBindingRegistered());
        _backgroundDataProvider = nullptr;
    }
    _services = std::move(services);
}

HRESULT DrawingHost::CreateTextFormat(Drawing::ObjectRef<Drawing::ITextLayout>& layout, const char16_t* text,
                                      int32_t length, const Drawing::Font& font, float maxWidth, bool multiLine)
{
    layout = Drawing::ObjectRef<Drawing::ITextLayout>::Adopt(
        Drawing::Windows::CreateTextLayout(text, length, font, maxWidth, multiLine));
    return S_OK;
}

// The number is ignored: whatever the caller passes, the lock bitmap is loaded.
HRESULT DrawingHost::CreateBitmapFromResource(int32_t, Drawing::ObjectRef<Drawing::IImage>& image)
{
    // Starting from null, a load that sets no pointer leaves image empty. The assignment below
    // happens on failure too, so an earlier image in the reference is not kept.
    Drawing::IImage* loaded = nullptr;
    const HRESULT hr = Drawing::Windows::LoadLockBitmap(&loaded);
    image = Drawing::ObjectRef<Drawing::IImage>::Adopt(loaded);
    return hr;
}

HRESULT DrawingHost::CreateBitmapFromFile(const Drawing::StringBuffer& path, Drawing::ObjectRef<Drawing::IImage>& image)
{
    Drawing::IImage* loaded = nullptr;
    const HRESULT hr = Drawing::Windows::LoadBitmapFromFile(path.c_str(), &loaded);
    image = Drawing::ObjectRef<Drawing::IImage>::Adopt(loaded);
    return hr;
}

Drawing::IScheduler* DrawingHost::GetScheduler() { return &_scheduler; }

bool DrawingHost::WriteFileBytes(const Drawing::StringBuffer& path, const uint8_t* bytes, std::size_t byteCount,
                                 Drawing::StringBuffer* errorText)
{
    return _files.WriteFileBytes(path, bytes, byteCount, errorText);
}

bool DrawingHost::ReadFileBytes(const Drawing::StringBuffer& path, std::vector<uint8_t>& bytes,
                                Drawing::StringBuffer* errorText)
{
    return _files.ReadFileBytes(path, bytes, errorText);
}

bool DrawingHost::FileExists(const Drawing::StringBuffer& path)
{
    return Drawing::Windows::HostFileOperations::FileExists(path);
}

int32_t DrawingHost::GetSelectedTheme() { return _selectedTheme; }

void DrawingHost::SetSelectedTheme(int32_t theme)
{
    if (theme == _selectedTheme)
        return;
    // Stored before the event is raised, so a handler that calls GetSelectedTheme sees the new
    // theme, and one that sets the same theme again ends at the check above.
    _selectedTheme = theme;
    Drawing::RaiseEvent<Drawing::SelectedThemeChangedEvent>(GetSelectedThemeChangedEventSource(), theme);
}

// The five sources are one address, so subscribers are told apart by the event type. A separate
// source for one of them would need its own removal in the destructor.
const void* DrawingHost::GetOneSecondTickEventSource() { return this; }
const void* DrawingHost::GetFormulaBindingEventSource() { return this; }
const void* DrawingHost::GetAnimationTickEventSource() { return this; }
const void* DrawingHost::GetFlashEventSource() { return this; }
const void* DrawingHost::GetSelectedThemeChangedEventSource() { return this; }

std::unique_ptr<Drawing::IFileWatchHandle> DrawingHost::WatchFile(const Drawing::StringBuffer& absolutePath,
                                                                  FileChangedCallback callback, void* context)
{
    return WatchFile(absolutePath, callback, context, false);
}

std::unique_ptr<Drawing::IFileWatchHandle> DrawingHost::WatchFile(const Drawing::StringBuffer& absolutePath,
                                                                  FileChangedCallback callback, void* context,
                                                                  bool waitUntilReadable)
{
    if (!_fileWatcher)
        _fileWatcher = std::make_unique<Drawing::Windows::FileChangeWatcher>();
    auto token = _fileWatcher->WatchFile(
        QString::fromUtf16(absolutePath.c_str(), static_cast<qsizetype>(absolutePath.GetStrLen())), callback, context,
        waitUntilReadable);
    // A watch that could not be set up gives a null handle, so callers must test the result before
    // relying on notifications.
    if (!token)
        return nullptr;
    return std::make_unique<FileWatchHandle>(std::move(token));
}

bool DrawingHost::ReadArchiveMember(const Drawing::StringBuffer& packagePath, const Drawing::StringBuffer& memberPath,
                                    std::vector<uint8_t>& bytes, Drawing::StringBuffer* errorText)
{
    return _files.ReadArchiveMember(packagePath, memberPath, bytes, errorText);
}

int32_t DrawingHost::GetFlashState() { return _flashState; }

Drawing::ColorTable* DrawingHost::GetColorTable() { return _colorTable.Get(); }

uint64_t DrawingHost::GetTickCountMs()
{
    // A monotonic clock cannot fail to be read, unlike the counter query it
    // stands in for.
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    // The clock's epoch is unspecified, so just the difference between two readings has meaning.
    // The cast drops the fraction: 1,999,900 microseconds give 1999.
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

Drawing::IDataProvider* DrawingHost::GetBackgroundDataProvider()
{
    // Once SetDrawingServices or StopBackgroundProcessing has dropped the provider, the next
    // request makes a fresh one, so callers should ask again rather than keep the raw pointer.
    if (!_backgroundDataProvider)
        _backgroundDataProvider = Drawing::BackgroundDataProvider::Create(_services.channelCollector);
    return _backgroundDataProvider.Get();
}

Drawing::BackgroundElements* DrawingHost::GetBackgroundElements() { return &_backgroundElements; }

void DrawingHost::StopBackgroundProcessing()
{
    _backgroundElements.ForEach([this](Drawing::Object* object) {
        auto* element = dynamic_cast<Drawing::Element*>(object);
        if (element == nullptr)
            return;
        if (Drawing::IContainer* container = element->AsContainer())
            container->SetBackgroundProcessing(false);
        // No provider exists when nothing has asked for one; testing the member avoids making one
        // just to detach from it.
        if (_backgroundDataProvider)
            element->DetachDataProvider(_backgroundDataProvider.Get());
    });
    // The provider goes last, after the elements have been detached from it and the table is
    // empty.
    _backgroundElements.Clear();
    _backgroundDataProvider = nullptr;
}

int32_t DrawingHost::SetChannelCollectionPause(int32_t flag)
{
    return _services.channelCollectionControl ? _services.channelCollectionControl(flag) : 0;
}

bool DrawingHost::IsLeftMouseButtonDown()
{
    // Without a GUI application there is no mouse to ask.
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr)
        return false;
    // Qt updates this state as it handles input events, so it reflects the last handled event
    // rather than a fresh reading of the device.
    return (QGuiApplication::mouseButtons() & Qt::LeftButton) != 0;
}

// Knows no commands: each one fails unless a derived class overrides this.
HRESULT DrawingHost::ExecuteGeneralCommand(int32_t) { return E_FAIL; }
