#pragma once

#include <QColor>
#include <QString>

#include <cstdint>

// One cell of the base grid: its two texts, colours and the properties the
// grid's editing, sorting and cell types read.
struct QORGridCell {
    enum class Type : uint8_t { Normal, DropList, Progress, SortArrow };
    // What the sort comparison reads a cell as.
    enum DataType : int { kText = 1, kNumber = 2, kBoolean = 3, kTime = 4, kCurrency = 5 };
    // A drop-list cell with this extended style shows its button only while current.
    static constexpr uint32_t kButtonOnlyWhenCurrent = 0x200;

    QString text;
    // The second text: a drop list's items, a progress bar's caption.
    QString label;
    QColor textColor{Qt::black};
    // Invalid: the grid's default background.
    QColor background;
    bool readOnly = false;
    Type type = Type::Normal;
    int dataType = kText;
    double number = 0.0;
    uint32_t extendedStyle = 0;
    int alignment = 0x0001 | 0x0080; // left, vertically centred
};
