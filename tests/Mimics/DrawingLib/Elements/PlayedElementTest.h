#pragma once

#include "../UserActions/TestUserActions.h"
#include "Mimics/DrawingLib/Elements/DrawContext.h"
#include "Mimics/DrawingLib/Geometry/Rect.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "TestSupport/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace DrawingTests {

// An element of type T with the given bounds on a playing page, and a
// colour table to draw it with.
template <class T>
class PlayedElementTest : public testing::Test {
protected:
    explicit PlayedElementTest(const Drawing::Rect& bounds)
    {
        element->SetBounds(bounds, false);
        page.root->AppendChild(element.Get());
        context.colorTable = table.Get();
    }

    // The calls of one Draw, without update-region queries.
    std::vector<TestSupport::RendererCall> DrawCalls()
    {
        TestSupport::RecordingRenderer renderer;
        element->Draw(renderer, context);
        std::vector<TestSupport::RendererCall> calls;
        for (const TestSupport::RendererCall& call : renderer.calls) {
            if (call.name != "IsInUpdateRegion")
                calls.push_back(call);
        }
        return calls;
    }
    uint32_t Argb(Drawing::Color color) const { return table->GetArgb(color, page.application.selectedTheme); }

    PlayingPage page;
    Drawing::ObjectRef<Drawing::ColorTable> table = Drawing::MakeObject<Drawing::ColorTable>();
    Drawing::ObjectRef<T> element = Drawing::MakeObject<T>();
    Drawing::DrawContext context;
};

} // namespace DrawingTests
