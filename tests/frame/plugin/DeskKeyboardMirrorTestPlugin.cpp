// A stand-in desk keyboard plug-in for the mirror tests: answers each input
// index with the value the test set and keeps the last value sent to each
// output index (-1 for none since the last reset).
#include <array>

namespace {
constexpr int kIndexCount = 32;
std::array<int, kIndexCount> g_inputs{};
std::array<int, kIndexCount> g_outputs{};
int g_running = 1;

bool Valid(int index) { return index >= 0 && index < kIndexCount; }
} // namespace

extern "C" {

__attribute__((visibility("default"))) void testMirrorReset(int running)
{
    g_inputs.fill(0);
    g_outputs.fill(-1);
    g_running = running;
}

__attribute__((visibility("default"))) void testMirrorSetRunning(int running) { g_running = running; }

__attribute__((visibility("default"))) void testMirrorSetInput(int index, int value)
{
    if (Valid(index))
        g_inputs[index] = value;
}

__attribute__((visibility("default"))) int testMirrorOutput(int index) { return Valid(index) ? g_outputs[index] : -1; }

__attribute__((visibility("default"))) void testMirrorClearOutputs() { g_outputs.fill(-1); }

__attribute__((visibility("default"))) int pluginStartDPKeyboard() { return g_running; }

__attribute__((visibility("default"))) void pluginStopDPKeyboard() {}

__attribute__((visibility("default"))) int pluginSetOutputDPKeyboard(int index, int value)
{
    if (Valid(index))
        g_outputs[index] = value;
    return g_running;
}

__attribute__((visibility("default"))) int pluginGetInputDPKeyboard(int index, int* value)
{
    *value = Valid(index) ? g_inputs[index] : 0;
    return g_running;
}

__attribute__((visibility("default"))) void pluginSetCalibrateDPKeyboard(int, int, int) {}
}
