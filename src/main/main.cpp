#include "main/Program.h"
#include "main/ScreenshotRequest.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

int main(int argc, char** argv)
{
    if (argc == 2 && std::string_view(argv[1]) == "--version") {
        std::printf("zentavial %s\n", ZV_VERSION_STRING);
        return 0;
    }
    std::vector<std::string> arguments(argv + 1, argv + argc);
    ScreenshotRequest screenshot;
    if (!ScreenshotRequest::TakeFrom(arguments, screenshot)) {
        std::fprintf(stderr, "usage: zentavial [--screenshot FILE --after SECONDS] [options]\n");
        return 2;
    }
    QApplication application(argc, argv);
    Program program(std::move(arguments), std::move(screenshot));
    return program.Run();
}
