/*
 * Gives the page engine's host interface a fixed set of plain answers. Calls that would read a
 * file, make a bitmap or text layout, or run a command report failure, and the scheduler, data
 * provider and background elements are null. The selected theme is the one piece of state, kept as
 * given without a range check.
 */
#include "app/DrawingHost.h"

#include "Mimics/DrawingLib/Host/IFileWatchHandle.h"
#include "Mimics/DrawingLib/Host/IImage.h"
#include "Mimics/DrawingLib/Host/ITextLayout.h"

DrawingHost::DrawingHost() = default;
DrawingHost::~DrawingHost() = default;

bool DrawingHost::ReadFileBytes(const Drawing::StringBuffer&, std::vector<uint8_t>& bytes, Drawing::StringBuffer*)
{
    // Emptied so that a caller reusing its buffer does not find earlier content after the failure.
    bytes.clear();
    return false;
}

HRESULT DrawingHost::CreateBitmapFromResource(int32_t, Drawing::ObjectRef<Drawing::IImage>&) { return E_FAIL; }

HRESULT DrawingHost::CreateBitmapFromFile(const Drawing::StringBuffer&, Drawing::ObjectRef<Drawing::IImage>&)
{
    return E_FAIL;
}

Drawing::IScheduler* DrawingHost::GetScheduler() { return nullptr; }

HRESULT DrawingHost::CreateTextFormat(Drawing::ObjectRef<Drawing::ITextLayout>&, const char16_t*, int32_t,
                                      const Drawing::Font&, float, bool)
{
    return E_FAIL;
}

bool DrawingHost::IsLeftMouseButtonDown() { return false; }
int32_t DrawingHost::GetSelectedTheme() { return _selectedTheme; }
void DrawingHost::SetSelectedTheme(int32_t theme) { _selectedTheme = theme; }
// The object's own address serves as the event source here and for animation ticks, so the two
// compare equal.
const void* DrawingHost::GetFlashEventSource() { return this; }
Drawing::IDataProvider* DrawingHost::GetBackgroundDataProvider() { return nullptr; }
const void* DrawingHost::GetAnimationTickEventSource() { return this; }
uint64_t DrawingHost::GetTickCountMs() { return 0; }

std::unique_ptr<Drawing::IFileWatchHandle> DrawingHost::WatchFile(const Drawing::StringBuffer&, FileChangedCallback,
                                                                  void*)
{
    // No watch is started, so the callback is not called and the context is not kept.
    return nullptr;
}

void DrawingHost::SetChannelCollectionPause(int32_t) {}
HRESULT DrawingHost::ExecuteGeneralCommand(int32_t) { return E_FAIL; }
Drawing::BackgroundElements* DrawingHost::GetBackgroundElements() { return nullptr; }
