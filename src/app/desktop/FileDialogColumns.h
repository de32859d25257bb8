#pragma once

class QFileDialog;

// A file chooser's detail view with its columns as wide as what they show:
// the type and the date modified whole, the name taking the room left.
// GUI thread.
class FileDialogColumns {
public:
    static void ShowWhole(QFileDialog& dialog);
};
