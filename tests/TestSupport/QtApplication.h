#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QCoreApplication>

#include <memory>

namespace TestSupport {

// The one QApplication of a test binary, made by whichever test needs it
// first (headless under QT_QPA_PLATFORM=offscreen) and destroyed when the
// tests have run, before static destruction: Qt registers some of its own
// static objects (the input devices of a shown widget) after the
// application exists, and destroying the application after them crashes.
inline void EnsureQtApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    static int argc = 1;
    static char name[] = "zv-tests";
    static char* argv[] = {name, nullptr};

    class ApplicationOwner final : public ::testing::Environment {
    public:
        ApplicationOwner()
            : _application(std::make_unique<QApplication>(argc, argv))
        {}
        void TearDown() override { _application.reset(); }

    private:
        std::unique_ptr<QApplication> _application;
    };
    // The test framework owns its environments and tears them down after
    // the last test.
    ::testing::AddGlobalTestEnvironment(new ApplicationOwner);
}

} // namespace TestSupport
