#pragma once

class QWidget;

// The program's own message boxes in the colours of the current scheme, as
// the bars take theirs: at night a box in day colours would dazzle over the
// dimmed pages. Texts are kept legible on the box's face. GUI thread.
class SchemeDialogColors {
public:
    // Gives the box the scheme's colours and marks it to follow a change of
    // scheme; leaves it alone while the store has no schemes.
    static void Apply(QWidget& box);
    // Every marked box still open takes the scheme now selected.
    static void Reapply();
};
