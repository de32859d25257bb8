// An older page element's script: the bytes are the script text, run on the
// object element of a primitive of three elements, as the page runs it when
// its value changes.

#include "FuzzQtApplication.h"
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size)
{
    ZvFuzz::EnsureQtApplication();
    auto graph = std::make_unique<LxGraph>(nullptr, 1);
    auto* primitive = new LxPrimitive(graph.get());
    LxElement* object = primitive->addElement(LxElement::kRect);
    object->name("MO:CC:0001");
    LxElement* text = primitive->addElement(LxElement::kText);
    text->name("T");
    LxElement* box = primitive->addElement(LxElement::kRect);
    box->name("BOX");
    box->rheight(10);
    object->set("VAL", 12.5);
    object->set("ELO", 0.0);
    object->set("EHI", 100.0);
    object->set("TEXTVAL", "42.0 bar");
    const std::string script(reinterpret_cast<const char*>(data), size);
    object->scriptText(script.c_str());
    object->execute();
    object->runScript();
    return 0;
}
