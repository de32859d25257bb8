// A page's colour-table file: the bytes are the file the shared table reads.

#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Graphics/SharedColorTableFile.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "Mimics/DrawingLib/Xml/LineNumberError.h"
#include "TestSupport/FakeDrawingApplication.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace Drawing;
    static TestSupport::FakeDrawingApplication application;
    const std::u16string path = u"D:\\pages\\fuzz.colortable";
    application.files[path] = std::vector<uint8_t>(data, data + size);
    try {
        // Held only here: the cache lets it go before the next input.
        ObjectRef<SharedColorTableFile> table = SharedColorTableFile::Open(StringBuffer(path), application);
        (void)table->GetColorTable();
    } catch (const LineNumberError&) {
    }
    return 0;
}
