#pragma once

#include "Mimics/DrawingLib/Bindings/BindingValueTransfer.h"
#include "Mimics/DrawingLib/Bindings/IChannelValueBinding.h"
#include "Mimics/DrawingLib/Bindings/TypedBinding.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/Map.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Properties/PDTraits.h"

#include <cstdint>

namespace MapTests {

// A camera value bound to an IO-server channel.
class ChannelBinding final : public Drawing::TypedBinding<Drawing::CoordPDTraits>,
                             public Drawing::IChannelValueBinding {
public:
    explicit ChannelBinding(int32_t channel = 0)
        : _channel(channel)
    {}
    int32_t GetChannelNumber() const override { return _channel; }
    const char16_t* GetDescription() const override { return u"channel"; }
    Drawing::ObjectRef<Drawing::Object> Clone() const override { return Drawing::MakeObject<ChannelBinding>(_channel); }
    // The channel's value arrives.
    void Deliver(float value) { Drawing::WriteValueToBinding<Drawing::CoordPDTraits>(*this, value); }

private:
    int32_t _channel;
};

inline Drawing::ObjectRef<ChannelBinding> BindChannel(Drawing::Map& map, const char16_t* property, int32_t channel)
{
    auto binding = Drawing::MakeObject<ChannelBinding>(channel);
    binding->SetTargetPropertyName(Drawing::StringBuffer(property));
    map.InsertBinding(map.GetBindingCount(), binding.Get());
    return binding;
}

// Draws an element and its subtree as a window does: the element in its
// own transform, then its children in the container's child transform,
// clipped, between the container's before and after passes.
inline void DrawTree(Drawing::Element& element, Drawing::IRenderer& renderer, const Drawing::DrawContext& context)
{
    const Drawing::Matrix saved = renderer.GetTransform();
    renderer.SetTransform(element.GetTransform() * saved);
    element.Draw(renderer, context);
    if (Drawing::IContainer* container = element.AsContainer()) {
        const Drawing::Matrix inner = renderer.GetTransform();
        bool axisAligned = false;
        const bool clip = container->GetClipToBounds();
        if (clip)
            renderer.PushClipRect(container->GetClipRect(), &axisAligned);
        renderer.SetTransform(container->GetChildTransform() * inner);
        container->DrawBeforeChildren(renderer, context);
        for (const Drawing::ObjectRef<Drawing::Element>& child : container->GetChildren())
            DrawTree(*child, renderer, context);
        container->DrawAfterChildren(renderer, context);
        renderer.SetTransform(inner);
        if (clip)
            renderer.PopClip(axisAligned);
    }
    renderer.SetTransform(saved);
}

// A clock the map's trail samples read; tests move it by hand.
struct ManualClock {
    static inline int64_t nowMs = 0;
    static int64_t Now() { return nowMs; }
    ManualClock()
    {
        nowMs = 1000000;
        Drawing::Map::SetClock(&Now);
    }
    ~ManualClock() { Drawing::Map::SetClock(nullptr); }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
};

} // namespace MapTests
