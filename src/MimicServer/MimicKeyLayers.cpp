#include "MimicServer/MimicKeyLayers.h"

#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/MimicDataSource.h"
#include "app/station/KeyAssignment.h"

#include <cstdio>
#include <cstring>

bool RegisterKeyAssignLayers(LxGraph* graph, KeyAssignment& keys)
{
    if (graph == nullptr)
        return true;
    for (int layer = 5; layer <= 29; ++layer) {
        const char* name = graph->getLayerName(layer);
        int key = 0;
        int function = 0;
        if (name == nullptr || std::sscanf(name, "%d,%d", &key, &function) != 2)
            continue;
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
    text = name.size() > 7 ? name.substr(7) : std::u16string();
    return true;
}
