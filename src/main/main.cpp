/*
 * Reads the command line, builds the program and returns its exit code. Help and version are
 * answered first and need no QApplication. The screenshot options are then taken out of a copy of
 * the arguments, and what remains goes to Program together with the request. The objects made in
 * main end in the reverse of their order, so Program goes first and the QApplication last.
 */
#include "app/FatalErrorReporting.h"
#include "main/Program.h"
#include "main/ScreenshotRequest.h"

#include <QApplication>

#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

void PrintUsage(std::FILE* stream)
{
    std::fputs("Usage: zentavial [switches]\n"
               "The operator workstation client. The station root folder is the registry value\n"
               "TALVO_ES-PathRoot (default $HOME/Software/System; registry file\n"
               "$XDG_CONFIG_HOME/halvex/registry.ini, or the file HALVEX_REGISTRY names).\n"
               "Switches may be written in any case:\n"
               "  /SCREEN1 /SCREEN2 /SCREEN3  run as the client of that screen (own station INI,\n"
               "                      up to three clients on one computer)\n"
               "  /AUTOREPLAY         run beside other clients, for the automatic replay\n"
               "  /ALARMPAGE          start on the alarm page\n"
               "  /GROUPPAGE[=n]      start on the group page (of group n)\n"
               "  /GRAPHPAGE[=n]      start on page n of the page cycle\n"
               "  /CHANNELPAGE        start on the channel page\n"
               "  /DIAGNOSTICPAGE     start on the diagnostic page\n"
               "Test aids:\n"
               "  --screenshot FILE   write the main window as PNG after the time, then end\n"
               "  --after SECONDS     the time before the screenshot (default 0)\n"
               "  --page-texts FILE   with --screenshot: the shown page's texts, a line each\n"
               "  --until-text TEXT   with --screenshot: as soon as the shown page shows TEXT\n"
               "  --version           print the version and exit\n"
               "  --help              print this help and exit\n",
               stream);
}

} // namespace

int main(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument(argv[i]);
        // The scan does not tell switches from option values, so --help wins even where another
        // option expects its value.
        if (argument == "--version") {
            std::printf("zentavial %s\n", ZV_VERSION_STRING);
            return 0;
        }
        if (argument == "--help" || argument == "-h") {
            PrintUsage(stdout);
            return 0;
        }
    }
    std::vector<std::string> arguments(argv + 1, argv + argc);
    ScreenshotRequest screenshot;
    // A malformed screenshot option ends the run with exit code 2 and the usage on stderr, before
    // any window exists.
    if (!ScreenshotRequest::TakeFrom(arguments, screenshot)) {
        PrintUsage(stderr);
        return 2;
    }
    // QApplication removes the options Qt knows from argc and argv; the copy made above still
    // holds them.
    QApplication application(argc, argv);
    // From here on a failed check is reported to the operator and logged;
    // before the application goes, the reporter forgets its windows. A
    // screenshot run has nobody to answer the dialog: it ends instead.
    FatalErrorReporting fatalErrors(FatalErrorReporting::HasDisplay() && !screenshot.IsRequested());
    // Moving screenshot is possible only now, since the line before still asks it whether a run
    // was requested.
    Program program(std::move(arguments), std::move(screenshot));
    return program.Run();
}
