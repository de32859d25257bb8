#pragma once

#include <string>
#include <vector>

namespace platform {

enum class TaskDialogIcon { None, Information, Warning, Error };

struct TaskDialogButton {
    int id = 0;
    // First line: the command link; an optional second line after '\n': its note.
    std::u16string text;
};

struct TaskDialogConfig {
    // Empty: the program's file name.
    std::u16string windowTitle;
    std::u16string mainInstruction;
    std::u16string content;
    TaskDialogIcon icon = TaskDialogIcon::None;
    bool commandLinks = false;
    std::vector<TaskDialogButton> buttons;
    int defaultButtonId = 0;
};

// A modal question with a few labelled answers.
class ITaskDialog {
public:
    // Answered by Show when no dialog could be put on screen.
    static constexpr int kCannotShow = -1;

    virtual ~ITaskDialog() = default;
    // Blocks until the operator answers; returns the chosen button's id,
    // the cancel result (2) or kCannotShow. Callable from any thread.
    virtual int Show(const TaskDialogConfig& config) = 0;
};

} // namespace platform
