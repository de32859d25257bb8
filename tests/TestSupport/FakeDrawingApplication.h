#pragma once

#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IImage.h"
#include "Mimics/DrawingLib/Host/IScheduler.h"
#include "Mimics/DrawingLib/Variables/IVariableManagerHost.h"

#include <map>
#include <string>
#include <vector>

namespace TestSupport {

// The host for engine tests: answers from fields the test sets and installs
// itself as Drawing::Application for its lifetime (the previous pointer comes
// back afterwards).
class FakeDrawingApplication final : public Drawing::IDrawingApplication, public Drawing::IVariableManagerHost {
public:
    Drawing::IScheduler* scheduler = nullptr;
    int32_t selectedTheme = 1;
    Drawing::IDataProvider* backgroundDataProvider = nullptr;
    Drawing::IVariableManager* variableManager = nullptr;
    Drawing::ObjectRef<Drawing::IImage> lockImage; // none: the call fails
    int lockImageRequests = 0;
    // The host's file read answers from here; other paths fail.
    std::map<std::u16string, std::vector<uint8_t>> files;
    std::map<std::u16string, int> fileReads;

    FakeDrawingApplication() : _previous(Drawing::Application) { Drawing::Application = this; }
    ~FakeDrawingApplication() override { Drawing::Application = _previous; }
    FakeDrawingApplication(const FakeDrawingApplication&) = delete;
    FakeDrawingApplication& operator=(const FakeDrawingApplication&) = delete;

    HRESULT CreateBitmapFromResource(int32_t, Drawing::ObjectRef<Drawing::IImage>& image) override
    {
        ++lockImageRequests;
        if (!lockImage)
            return E_FAIL;
        image = lockImage;
        return S_OK;
    }
    Drawing::IScheduler* GetScheduler() override { return scheduler; }
    int32_t GetSelectedTheme() override { return selectedTheme; }
    void SetSelectedTheme(int32_t theme) override { selectedTheme = theme; }
    // Tests raise Drawing::FlashEvent on the application itself.
    const void* GetFlashEventSource() override { return this; }
    bool ReadFileBytes(const Drawing::StringBuffer& path, std::vector<uint8_t>& bytes,
                       Drawing::StringBuffer* errorText) override
    {
        const std::u16string key(path.View());
        ++fileReads[key];
        const auto it = files.find(key);
        if (it == files.end()) {
            if (errorText != nullptr)
                *errorText = Drawing::StringBuffer(u"The system cannot find the file specified.");
            return false;
        }
        bytes = it->second;
        return true;
    }
    Drawing::IDataProvider* GetBackgroundDataProvider() override { return backgroundDataProvider; }
    Drawing::IVariableManager* GetVariableManager() override { return variableManager; }

private:
    Drawing::IDrawingApplication* _previous;
};

} // namespace TestSupport
