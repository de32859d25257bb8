/*
 * Makes the fixed text layouts that elements ask their host for, and answers file watching with an
 * empty handle.
 */
#include "QuietHost.h"

#include "Mimics/DrawingLib/Host/IFileWatchHandle.h"
#include "Mimics/DrawingLib/Host/IImage.h"
#include "TestSupport/FixedTextLayout.h"

#include <string_view>
#include <utility>

namespace Bench {

using namespace Drawing;

HRESULT QuietHost::CreateTextFormat(ObjectRef<ITextLayout>& layout, const char16_t* text, int32_t length,
                                    const Font& font, float maxWidth, bool)
{
    // A negative length means that text runs to its NUL; otherwise exactly length units are taken,
    // so 3 takes three.
    StringBuffer value = length < 0 ? StringBuffer(text) : StringBuffer(std::u16string_view(text, length));
    layout = ObjectRef<ITextLayout>::Adopt(new TestSupport::FixedTextLayout(std::move(value), font, maxWidth));
    return S_OK;
}

std::unique_ptr<IFileWatchHandle> QuietHost::WatchFile(const StringBuffer&, QuietHost::FileChangedCallback, void*)
{
    return nullptr;
}

} // namespace Bench
