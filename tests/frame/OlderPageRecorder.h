#pragma once

#include "Loox/LxGraph.h"
#include "MimicServer/CMOAlarmArea.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/CMimicView.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

// Texts and messages of a test's older page: none.
class RecordingOlderPageHost : public IMimicDocHost, public IMimicViewHost {
public:
    std::u16string GetTextItem(int32_t) const override { return {}; }
    void ShowMessage(const std::u16string&, bool) override {}
    void ShowMessage(const std::u16string&) override {}
    void PostMimicCommand() override {}
    bool IsShowingEasMimic() const override { return false; }
};

// An alarm area that notes the frame's flash phases and acknowledge button
// instead of asking the server.
class RecordingAlarmArea : public CMOAlarmArea {
public:
    RecordingAlarmArea(CMimic* page, LxPrimitive* primitive)
        : CMOAlarmArea(page, primitive, nullptr)
    {}
    void SetFlashState(int32_t state) override { flashStates.push_back(state); }
    bool AcknowledgeShownRows() override
    {
        acknowledged = true;
        return true;
    }

    std::vector<int32_t> flashStates;
    bool acknowledged = false;
};

// An updating older page in the folder with one such alarm area; its first
// layer's name gives its size and whether it is a full-screen page.
inline std::unique_ptr<CMimicView> OpenRecordingOlderPage(const std::filesystem::path& folder,
                                                          RecordingOlderPageHost& host, RecordingAlarmArea*& area,
                                                          const std::string& sizeLayer = "800x600")
{
    const std::filesystem::path path = folder / "recording.lxp";
    std::ofstream(path) << R"(<LooxPage format="1"><layer index="0" name=")" << sizeLayer
                        << R"("/><layer index="2" name="Ver5"/>)"
                        << R"(<primitive x="10" y="20"><dynamic kind="plain" dataSource="tip"/>)"
                        << R"(<rect name="MO:TT:0001" w="300" h="200"/></primitive></LooxPage>)"
                        << "\n";
    auto document = std::make_unique<CMimicDoc>();
    CMimicDoc* opened = document.get();
    auto view = std::make_unique<CMimicView>(std::move(document), &host);
    EXPECT_TRUE(opened->OnOpenDocument(path, view.get(), 0, host, MimicFitSpace{800, 600}));
    area = new RecordingAlarmArea(&opened->Mimic(), opened->GetGraph()->nextPrimitive(nullptr));
    EXPECT_EQ(view->OnInitialUpdate(), CMimicView::InitialUpdate::Built);
    return view;
}
