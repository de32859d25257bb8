#pragma once

#include <QApplication>
#include <QCoreApplication>

#include <cstdlib>

namespace ZvFuzz {

// The process's Qt application, headless; made on first use and never
// destroyed (Qt's own statics outlive it otherwise in the wrong order).
inline void EnsureQtApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    if (std::getenv("QT_QPA_PLATFORM") == nullptr)
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "zv-fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
}

} // namespace ZvFuzz
