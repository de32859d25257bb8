#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

class CMimic;
class KeyAssignment;
class LxGraph;
class QWidget;

// What an older page's document needs of the shell: its texts and message
// boxes. GUI thread.
class IMimicDocHost {
public:
    virtual ~IMimicDocHost() = default;
    virtual std::u16string GetTextItem(int32_t id) const = 0;
    virtual void ShowMessage(const std::u16string& text, bool exclamation) = 0;
};

// The main window's space and the bars a page is fitted between.
struct MimicFitSpace {
    int32_t clientWidth = 0;
    int32_t clientHeight = 0;
    int32_t bottomBarHeight = 0;
    int32_t bottomAlarmLineHeight = 0;
    int32_t topBarHeight = 0;
    // The station's USEBUTTOMBARSONFSM, USEBOTTOMBARONFSM, USETOPDLGBARONFSM.
    bool barsOnFullScreen = false;
    bool bottomBarOnFullScreen = false;
    bool topBarOnFullScreen = false;
    // The main window's top left corner on the screen.
    int32_t left = 0;
    int32_t top = 0;
};

// The document of one older page: its graph helper with the page's objects
// and the key assignments of its layers. GUI thread.
class CMimicDoc {
public:
    static constexpr int32_t kTextSizeNotSet = 10808;
    static constexpr int32_t kTextSetSizeInEditor = 10809;

    CMimicDoc();
    ~CMimicDoc();
    CMimicDoc(const CMimicDoc&) = delete;
    CMimicDoc& operator=(const CMimicDoc&) = delete;

    // Reads the page into a graph on the window. A corrupted file still
    // opens with what was read, after its messages; false without a window
    // or a graph.
    bool OnOpenDocument(const std::filesystem::path& path, QWidget* window, int32_t schemeIndex, IMimicDocHost& host,
                        const MimicFitSpace& space);
    // Null until opened.
    LxGraph* GetGraph() const;
    int32_t FitToMainWindow(const MimicFitSpace& space);
    CMimic& Mimic() const { return *_mimic; }
    KeyAssignment* GetKeyAssign() const { return _keyAssign.get(); }
    bool IsLoaded() const { return _loaded; }
    // The page file opened; empty before.
    const std::filesystem::path& GetPathName() const { return _pathName; }
    void ResolveAllReferences();

private:
    std::unique_ptr<KeyAssignment> _keyAssign;
    std::unique_ptr<CMimic> _mimic;
    bool _loaded = false;
    std::filesystem::path _pathName;
};
