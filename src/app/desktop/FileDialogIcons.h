#pragma once

class QFileDialog;

// A file chooser's tool buttons under a dimmed scheme: the style's glyphs
// are drawn for a light face and sink into the dimmed one; each is drawn
// between the face and the buttons' text colour instead, which the scheme
// keeps readable on their face, its arrow or marks apart from the disc or
// square they lie on. By day they stay as the style draws them. GUI thread.
class FileDialogIcons {
public:
    static void FollowScheme(QFileDialog& dialog);
};
