#include "Mimics/DrawingD2D/KeyboardInput.h"

// Placeholder until text entry lands: no target, nothing handled.
namespace Drawing::Windows {

struct KeyboardInput::State {};

KeyboardInput::KeyboardInput(IDrawingApplication*, IPlayWindow*, IZoomable*, IProjectOrFrame*)
    : _state(std::make_unique<State>())
{
}

KeyboardInput::~KeyboardInput() = default;

bool KeyboardInput::StartKeyboardInput(Element*, IPlayWindow::KeyboardInputHandler, void*, bool) { return true; }
Element* KeyboardInput::GetTarget() const { return nullptr; }
bool KeyboardInput::IsOpen() const { return false; }
bool KeyboardInput::Commit() { return true; }
void KeyboardInput::Close() {}
bool KeyboardInput::RouteKeyDown(int32_t, int32_t) { return false; }
bool KeyboardInput::OnKeyDown(int32_t, int32_t) { return false; }
bool KeyboardInput::OnKeyUp(int32_t, int32_t) { return false; }
bool KeyboardInput::OnChar(int32_t) { return false; }
bool KeyboardInput::OnMouseDown(int32_t, Vector, int32_t) { return false; }
void KeyboardInput::OnMouseMove(int32_t, Vector) {}
void KeyboardInput::OnMouseUp(int32_t, Vector) {}
void KeyboardInput::BeforePaint() {}
void KeyboardInput::Draw(IRenderer*) {}
void KeyboardInput::AfterPaint() {}

} // namespace Drawing::Windows
