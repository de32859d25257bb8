// A stand-in desk keyboard plug-in: records each call and answers with the
// connection state the test sets. Built in variants that leave out entry
// points (DPK_NO_START, DPK_START_STOP_ONLY).
#include <string>

namespace {
std::string g_calls;
int g_connected = 1;
// Handed out by pluginGetInputDPKeyboard for whatever index is asked; the index shows up in the
// call log alone.
int g_input = 0;

void Record(const std::string& call)
{
    g_calls += call;
    g_calls += ';';
}
} // namespace

extern "C" {

// The globals live as long as the library stays loaded, so a test starts from a known state by
// calling this before its first plug-in call.
__attribute__((visibility("default"))) void testPluginReset(int connected, int input)
{
    g_calls.clear();
    g_connected = connected;
    g_input = input;
}

__attribute__((visibility("default"))) void testPluginSetConnected(int connected) { g_connected = connected; }

// Points into the log's own buffer, so the text must be read or copied before the next recorded
// call or reset. A start followed by a stop reads "start;stop;".
__attribute__((visibility("default"))) const char* testPluginCalls() { return g_calls.c_str(); }

#ifndef DPK_NO_START
__attribute__((visibility("default"))) int pluginStartDPKeyboard()
{
    Record("start");
    return g_connected;
}
#endif

__attribute__((visibility("default"))) void pluginStopDPKeyboard() { Record("stop"); }

#ifndef DPK_START_STOP_ONLY
__attribute__((visibility("default"))) int pluginSetOutputDPKeyboard(int index, int value)
{
    Record("out " + std::to_string(index) + " " + std::to_string(value));
    return g_connected;
}

// The input is written even when the answer is 0, so the caller must pass a real int.
__attribute__((visibility("default"))) int pluginGetInputDPKeyboard(int index, int* value)
{
    Record("in " + std::to_string(index));
    *value = g_input;
    return g_connected;
}

__attribute__((visibility("default"))) void pluginSetCalibrateDPKeyboard(int index, int first, int second)
{
    Record("cal " + std::to_string(index) + " " + std::to_string(first) + " " + std::to_string(second));
}
#endif
}
