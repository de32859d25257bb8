/*
 * Reads the instructions a page carries in its names: key assignments in layer names, and a focus
 * text in an element name. Layer names pass through ScanKeyAndFunction, and those that scan go
 * into the caller's key table with their optional parameters. The focus lookup looks at one
 * primitive and changes nothing in it.
 */
#include "MimicServer/MimicKeyLayers.h"

#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/MimicDataSource.h"
#include "app/station/KeyAssignment.h"

#include <charconv>
#include <cstdint>
#include <cstring>

namespace {

// "%d,%d" at the start of the name; a number out of range reads as no
// number.
bool ScanKeyAndFunction(const char* name, int32_t& key, int32_t& function)
{
    const char* end = name + std::strlen(name);
    auto number = [end](const char*& at, int32_t& value) {
        // std::from_chars accepts neither leading blanks nor a plus sign, so both are skipped by
        // hand first.
        while (at < end && (*at == ' ' || *at == '\t' || *at == '\n' || *at == '\r'))
            ++at;
        if (at < end && *at == '+')
            ++at;
        const auto [next, error] = std::from_chars(at, end, value);
        if (error != std::errc())
            return false;
        at = next;
        return true;
    };
    const char* at = name;
    // The comma must follow the first number directly: "3 ,4" is refused, while text after the
    // second number is ignored.
    if (!number(at, key) || at >= end || *at != ',')
        return false;
    ++at;
    return number(at, function);
}

} // namespace

bool RegisterKeyAssignLayers(LxGraph* graph, KeyAssignment& keys)
{
    if (graph == nullptr)
        return true;
    for (int layer = 5; layer <= 29; ++layer) {
        const char* name = graph->getLayerName(layer);
        int32_t key = 0;
        int32_t function = 0;
        if (name == nullptr || !ScanKeyAndFunction(name, key, function))
            continue;
        // "12,40,abc" leaves "abc" as the parameters; "12,40" and "12,40," leave them empty.
        std::u16string parameters;
        const char* first = std::strchr(name, ',');
        const char* second = first != nullptr ? std::strchr(first + 1, ',') : nullptr;
        if (second != nullptr && second[1] != '\0')
            parameters = FromLooxText(second + 1);
        if (key != 0)
            keys.AddFromGlobalFunctionList(key, function, parameters);
    }
    return true;
}

bool FindFocusElement(LxPrimitive* primitive, std::u16string& text)
{
    if (primitive == nullptr || primitive->dynamic() != nullptr)
        return false;
    const LxElement* first = primitive->firstElement();
    if (first == nullptr)
        return false;
    const std::u16string name = FromLooxText(first->name());
    if (name.empty() || name.rfind(u"FOCUS", 0) != 0)
        return false;
    // The two characters after FOCUS are passed over unchecked: "FOCUSxxAB" gives "AB", and seven
    // characters or fewer give an empty text, still with true.
    text = name.size() > 7 ? name.substr(7) : std::u16string();
    return true;
}
