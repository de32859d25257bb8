#include "Mimics/DrawingD2D/WindowsElements/Camera/ICameraService.h"

#include <atomic>

namespace Drawing::Windows {

namespace {
// Feed elements reach it from their start-up threads.
std::atomic<ICameraService*> g_cameraService{nullptr};
} // namespace

ICameraService* GetCameraService() { return g_cameraService.load(); }

CameraServiceInstallation::CameraServiceInstallation(ICameraService* service)
    : _previous(g_cameraService.exchange(service))
{}

CameraServiceInstallation::~CameraServiceInstallation() { g_cameraService.store(_previous); }

} // namespace Drawing::Windows
