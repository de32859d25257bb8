#include "Mimics/DrawingD2D/WindowsUserActions/MessageBeep.h"

#include <QApplication>

namespace Drawing::Windows {

namespace {

// The desktop has one bell, whatever sound was asked for.
class DesktopBell final : public IMessageBeep {
public:
    void Beep(uint32_t) override { QApplication::beep(); }
};

DesktopBell g_desktopBell;
IMessageBeep* g_beep = nullptr;

} // namespace

IMessageBeep& CurrentMessageBeep() { return g_beep != nullptr ? *g_beep : g_desktopBell; }

IMessageBeep* ReplaceMessageBeep(IMessageBeep* beep)
{
    IMessageBeep* previous = g_beep;
    g_beep = beep;
    return previous;
}

} // namespace Drawing::Windows
