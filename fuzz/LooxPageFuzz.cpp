// An older page (.lxp) read by the older renderer's page reader, then drawn
// once and animated a step, as the program shows it: the bytes are the file.

#include "FuzzQtApplication.h"
#include "FuzzSupport.h"
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "Loox/LxTypes.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

// Layout that does not depend on the machine's fonts.
class FixedTextMetrics : public ILxTextMetrics {
public:
    double textWidth(const LxFontSpec& font, std::string_view utf8) override
    {
        return 0.5 * font.pixelSize
            * static_cast<double>(QString::fromUtf8(utf8.data(), qsizetype(utf8.size())).size());
    }
    double lineHeight(const LxFontSpec& font) override { return font.pixelSize; }
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    ZvFuzz::EnsureQtApplication();
    static FixedTextMetrics metrics;
    const std::string path = ZvFuzz::WriteScratchFile("page.lxp", data, size).string();
    auto graph = std::make_unique<LxGraph>(nullptr, 1);
    graph->setTextMetrics(&metrics);
    graph->read(path.c_str(), 0);
    (void)graph->computeBounds();
    for (LxPrimitive* primitive = graph->firstPrimitive(); primitive != nullptr;
         primitive = graph->nextPrimitive(primitive)) {
        for (LxElement* element = primitive->firstElement(); element != nullptr;
             element = primitive->nextElement(element))
            element->execute();
    }
    graph->animationTick();
    (void)graph->renderImage(QSize(64, 48));
    return 0;
}
