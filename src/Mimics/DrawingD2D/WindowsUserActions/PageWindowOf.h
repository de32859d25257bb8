#pragma once

namespace Drawing {
class IEditorZentavialPlayWindow;
class IPlayWindow;
} // namespace Drawing

namespace Drawing::Windows {

// The client's side of the play window that runs an action; null for a
// window that cannot show pages (the editor's), where the action does nothing.
IEditorZentavialPlayWindow* PageWindowOf(IPlayWindow* window) noexcept;

} // namespace Drawing::Windows
