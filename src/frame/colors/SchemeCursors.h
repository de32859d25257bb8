#pragma once

#include <QCursor>

#include <cstdint>

// The main window's two pointers for the built-in schemes: the usual arrow
// for the day schemes, a dark one for the dimmed schemes so that the pointer
// does not glare on a dark bridge. GUI thread.
class SchemeCursors {
public:
    SchemeCursors();

    // The pointer for the store's scheme index, or null when the window
    // keeps the usual handling (a store of tinted schemes).
    const QCursor* Choose(bool tintedSchemes, int32_t schemeIndex) const;

    static constexpr int32_t kLastDayScheme = 1;

private:
    QCursor _day;
    QCursor _dimmed;
};
