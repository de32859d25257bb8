/*
 * Creates the pages' controls, finds them again through the object name made from their id, and
 * converts their texts and colours. The name is the one link between building and reading: the
 * makers set it with ControlName, and Find, Enable, Show and IsChecked search the page for the
 * same string. Colours travel as packed 32-bit values, which ColourButton changes in the caller's
 * variable and PaintSwatch shows.
 */
#include "dialogs/properties/SheetControls.h"

#include "dialogs/properties/ISheetChoosers.h"

#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <cstdint>
#include <limits>

namespace SheetControls {

QString ControlName(int id) { return QStringLiteral("c%1").arg(id); }

QCheckBox* Check(QWidget* parent, int id, const QString& caption, int32_t value)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(ControlName(id));
    box->setChecked(value != 0);
    return box;
}

QRadioButton* Radio(QWidget* parent, int id, const QString& caption)
{
    auto* button = new QRadioButton(caption, parent);
    button->setObjectName(ControlName(id));
    // The pages check their radio buttons themselves.
    button->setAutoExclusive(false);
    return button;
}

QLabel* Label(QWidget* parent, int id, const QString& caption)
{
    auto* label = new QLabel(caption, parent);
    label->setObjectName(ControlName(id));
    return label;
}

QLineEdit* DigitsEdit(QWidget* parent, int id, const QString& text, int maxLength)
{
    auto* edit = new QLineEdit(text, parent);
    edit->setObjectName(ControlName(id));
    // The validator filters typing, while text set by code goes in unchecked. The edit is its
    // parent and deletes it.
    edit->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), edit));
    if (maxLength > 0)
        KeepLongerText(edit, maxLength);
    return edit;
}

void KeepLongerText(QLineEdit* edit, int maxLength)
{
    // QLineEdit would cut a longer text: the limit waits until the text fits.
    if (edit->text().size() <= maxLength) {
        edit->setMaxLength(maxLength);
        return;
    }
    // The present length serves as the limit for now, so the text can shrink but not grow. With 12
    // characters and a maxLength of 8 the limit is 12 until an edit leaves 8 or fewer, then 8 for
    // good.
    edit->setMaxLength(static_cast<int>(edit->text().size()));
    QObject::connect(edit, &QLineEdit::textChanged, edit, [edit, maxLength](const QString& now) {
        if (now.size() <= maxLength && edit->maxLength() != maxLength)
            edit->setMaxLength(maxLength);
    });
}

QWidget* Find(const QWidget* page, int id) { return page->findChild<QWidget*>(ControlName(id)); }

void Enable(const QWidget* page, int id, bool enabled)
{
    if (QWidget* control = Find(page, id))
        control->setEnabled(enabled);
}

void Show(const QWidget* page, int id, bool shown)
{
    if (QWidget* control = Find(page, id))
        control->setVisible(shown);
}

bool IsChecked(const QWidget* page, int id)
{
    // The cast passes a null through, so an id that is absent or belongs to something other than a
    // button reads as unchecked.
    const auto* button = qobject_cast<const QAbstractButton*>(Find(page, id));
    return button != nullptr && button->isChecked();
}

int32_t ToInt(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t'))
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    int64_t value = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        value = value * 10 + (text[i].unicode() - u'0');
        // Stopping here keeps a long run of digits from overflowing 64 bits. The extra 1 lets
        // 2147483648 through, which "-2147483648" needs to reach the minimum exactly; without the
        // sign it is capped to 2147483647 below.
        if (value > int64_t{std::numeric_limits<int32_t>::max()} + 1)
            break;
    }
    if (negative)
        value = -value;
    if (value > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (value < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(value);
}

// Red sits in the lowest byte: 0x00FF8000 gives red 0, green 128, blue 255.
QColor FromColorRef(uint32_t color) { return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF); }

uint32_t ToColorRef(const QColor& color)
{
    return static_cast<uint32_t>(color.red()) | (static_cast<uint32_t>(color.green()) << 8)
        | (static_cast<uint32_t>(color.blue()) << 16);
}

QLabel* Swatch(QWidget* parent, int id)
{
    QLabel* swatch = Label(parent, id, QString());
    swatch->setFixedSize(40, 20);
    // PaintSwatch colours the palette's Window role, which a label paints only when it fills its
    // own background.
    swatch->setAutoFillBackground(true);
    return swatch;
}

void PaintSwatch(QLabel* swatch, uint32_t color)
{
    if (swatch == nullptr)
        return;
    QPalette palette = swatch->palette();
    palette.setColor(QPalette::Window, FromColorRef(color));
    swatch->setPalette(palette);
}

QPushButton* ColourButton(QWidget* parent, int id, QWidget* owner, ISheetChoosers& choosers, uint32_t& color,
                          QLabel* swatch)
{
    auto* button = new QPushButton(QStringLiteral("&Color"), parent);
    button->setObjectName(ControlName(id));
    // The click handler holds references to choosers and color and a bare swatch pointer, so these
    // must live as long as both the button and owner do; the connection ends with either one. A
    // null swatch is fine.
    QObject::connect(button, &QPushButton::clicked, owner, [owner, &choosers, &color, swatch] {
        uint32_t chosen = color;
        if (choosers.ChooseColour(owner, color, chosen) && chosen != color) {
            color = chosen;
            PaintSwatch(swatch, color);
        }
    });
    return button;
}

} // namespace SheetControls
