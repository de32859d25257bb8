#pragma once

#include "MimicServer/MimicRefreshContext.h"

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <list>
#include <memory>
#include <string>
#include <string_view>

class CMimicObject;
class CMimicView;
class LxGraph;
class LxPrimitive;
class QWidget;

// An older page's graph helper and the owner of its objects; one further
// instance, made on first use, is the process-wide prototype registry.
// GUI thread.
class CMimic {
public:
    static constexpr int32_t kLoaded = 12;
    static constexpr int32_t kSizeNotSet = 13;
    static constexpr int32_t kCorrupted = 14;
    static constexpr int32_t kNoGraph = 15;

    // A page's helper: owns its graph and its objects.
    CMimic();
    virtual ~CMimic();
    CMimic(const CMimic&) = delete;
    CMimic& operator=(const CMimic&) = delete;
    virtual void ResolveAllReferences();

    // The registry of prototypes.
    static CMimic* GetInstance();
    static void ReleaseInstance();
    // Appends (the registry keeps the code table's order); true.
    bool Add(CMimicObject* object);
    // Offers the primitive to the prototypes in order; true when one made
    // an object, which has joined this page's list.
    bool CreateObjectFor(LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view);
    bool IsRegistry() const { return _isRegistry; }

    bool Load(const std::filesystem::path& path, QWidget* window, int32_t schemeIndex);
    bool CreateGraph(QWidget* window);
    LxGraph* Graph() const { return _graph; }
    int32_t Status() const { return _status; }

    int32_t GetPrimitiveArray(LxPrimitive**& primitives, int32_t& count) const;
    static void FreePrimitiveArray(LxPrimitive**& primitives);
    // The first primitive (graph order) whose first element's name starts
    // with the prefix and whose box holds the point strictly; the point in
    // window pixels, divided by the zoom.
    LxPrimitive* FindPrimitiveAt(std::u16string_view prefix, double x, double y) const;
    LxPrimitive* FindFocusPrimitiveAt(double x, double y) const;
    LxPrimitive* FindPrimitiveByPrefix(std::u16string_view prefix) const;

    bool SetupBlinking();
    bool UsesBlinkState() const;
    int32_t GetMimicSize(double& width, double& height) const;
    int32_t GetSizeClass(double& width, double& height) const;
    bool HasLayerFlagF() const;
    // Fits the page into the space, snapping to 1.0 within 0.97..1.03.
    int32_t FitZoom(double availableWidth, double availableHeight, const double* reservedHeight);
    double GetZoom() const { return _zoom; }

    bool FileChanged() const;
    bool SchemeChanged(int32_t schemeIndex) const { return schemeIndex != _schemeIndex; }
    void SetRunning(int32_t running) { _running->store(running); }
    // The updates-running flag as the page's workers read it on their own
    // threads; it outlives the page for a worker let go late.
    std::shared_ptr<const std::atomic<int32_t>> RunningFlag() const { return _running; }
    // Seconds since 1970 of the last write; 0 when unreadable.
    static int64_t GetFileTime(const std::filesystem::path& path);

    // The page passes, in creation order.
    void BlinkAll(int32_t phase);
    void SetFlashStateAll(int32_t state);
    void UpdateVisibilityAll(const MimicRect& area);
    bool RefreshAll(MimicRefreshContext* context, bool force);
    bool ApplyColorSchemeAll();
    // Each object takes over from the object of its name on the same page as
    // read before.
    void CarryOverFrom(const CMimic& before);
    bool IdleRefreshAll(MimicRefreshContext* context, bool force);
    bool DispatchMouse(bool down, int32_t reserved, bool pick, int32_t x, int32_t y, std::u16string_view elementName);
    bool GetToolTipOf(std::u16string_view name, MimicRect& rect, std::u16string& text);
    CMimicObject* GetFirstObject();
    CMimicObject* GetNextObject();
    CMimicObject* FindObjectByName(std::u16string_view name) const;
    // Unlinks without deleting; true when listed.
    bool Remove(CMimicObject* object);
    std::size_t ObjectCount() const { return _objects.size(); }

private:
    struct RegistryFlavour {};
    explicit CMimic(RegistryFlavour);
    LxPrimitive* FindPrimitive(const std::string& prefix, bool atPoint, double x, double y) const;

    std::list<CMimicObject*>::iterator _cursor;
    std::shared_ptr<std::atomic<int32_t>> _running = std::make_shared<std::atomic<int32_t>>(0);
    std::filesystem::path _path;
    LxGraph* _graph = nullptr;
    bool _ownsGraph = true;
    int64_t _fileTime = 0;
    int32_t _status = kLoaded;
    int32_t _schemeIndex = 0;
    double _zoom = 1.0;
    bool _isRegistry = false;
    std::list<CMimicObject*> _objects;
};
