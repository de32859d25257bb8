// The page engine's reader over one page file (.vemx), and its writer over
// what was read: the bytes are the file; a format error is the reader's
// answer, anything else (the writer's checks among it) a fault.

#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"
#include "Mimics/DrawingLib/Text/UTF8Encoder.h"
#include "Mimics/DrawingLib/Text/WriteBuffer.h"
#include "Mimics/DrawingLib/Xml/LineNumberError.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"
#include "Mimics/DrawingLib/Xml/XmlProjectWriter.h"
#include "TestSupport/FakeDrawingApplication.h"

#include <cstddef>
#include <cstdint>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    using namespace Drawing;
    static TestSupport::FakeDrawingApplication application;
    const StringBuffer path(u"D:\\pages\\fuzz.vemx");
    const std::vector<uint8_t> bytes(data, data + size);
    auto root = MakeObject<ProjectRootElement>();
    try {
        XmlProjectReader reader(bytes, path, root.Get());
        reader.ReadProject(path);
    } catch (const LineNumberError& error) {
        root->SetLoadErrorLine(error.GetLine());
        return 0;
    }
    // What was read whole is what an editor saves again.
    auto buffer = MakeObject<WriteBuffer>();
    auto encoder = MakeObject<UTF8Encoder>(buffer.Get());
    XmlProjectWriter writer(encoder.Get(), path);
    writer.WriteXmlDeclaration();
    writer.WriteObject(root.Get());
    writer.Flush();
    return 0;
}
