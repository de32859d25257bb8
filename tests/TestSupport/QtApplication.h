#pragma once

#include <QApplication>
#include <QCoreApplication>

namespace TestSupport {

// The one QApplication of a test binary, made by whichever test needs it
// first (headless under QT_QPA_PLATFORM=offscreen).
inline void EnsureQtApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "zv-tests";
    static char* argv[] = {name, nullptr};
    static QApplication application(argc, argv);
}

} // namespace TestSupport
