#pragma once

#include <QImage>

#include <functional>
#include <map>

namespace Drawing::Windows {

// The process's one set of drawing resources, made with the application
// object before any window: it checks that pictures can be painted at all,
// sets up the font stand-ins and keeps the shared pictures. Main thread.
class AppGraphicObjects {
public:
    static constexpr int kNoPaintEngineExitCode = 5;
    static constexpr char16_t kNoPaintEngineMessage[]
        = u"Cannot launch KIVO. It seems Platform update for Windows 7 SP1 (KB2670838) isn't installed on this "
          u"computer.";

    // Told the message and the exit code when painting is impossible; it
    // ends the process. Unset: a message box, then exit.
    using StartFailureHandler = std::function<void(const char16_t* message, int exitCode)>;
    // Answers whether painting works. Unset: CanPaint.
    using PaintCheck = std::function<bool()>;

    explicit AppGraphicObjects(StartFailureHandler onStartFailure = {}, PaintCheck paintCheck = {});
    AppGraphicObjects(const AppGraphicObjects&) = delete;
    AppGraphicObjects& operator=(const AppGraphicObjects&) = delete;

    // Whether the raster paint engine can be made and draws into an image.
    static bool CanPaint();

    // Shared pictures by key; after construction the padlock is under the
    // null key (when its resource could be read).
    std::map<const void*, QImage> _sharedTextures;
};

} // namespace Drawing::Windows
