/*
 * Two arrow buttons stacked beside a number edit turn clicks into steps of the edit's number. The
 * number lives in the edit's text alone: Step parses it, clamps the result and writes it back.
 */
#include "dialogs/properties/SheetSpinButton.h"

#include "dialogs/properties/SheetControls.h"

#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdint>

namespace {

QToolButton* SpinArrow(QWidget* parent, Qt::ArrowType arrow, const char* name)
{
    auto* button = new QToolButton(parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setArrowType(arrow);
    button->setAutoRepeat(true);
    // Keeps the keyboard focus in the edit while an arrow is clicked.
    button->setFocusPolicy(Qt::NoFocus);
    button->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    return button;
}

} // namespace

// The bounds may come in either order; sorting them here gives Step's clamp the low <= high it
// requires.
SheetSpinButton::SheetSpinButton(QWidget* parent, int id, QLineEdit* buddy, int low, int high)
    : QWidget(parent)
    , _buddy(buddy)
    , _low(std::min(low, high))
    , _high(std::max(low, high))
    , _up(SpinArrow(this, Qt::UpArrow, "up"))
    , _down(SpinArrow(this, Qt::DownArrow, "down"))
{
    setObjectName(SheetControls::ControlName(id));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(_up);
    layout->addWidget(_down);
    const int height = buddy->sizeHint().height();
    setFixedSize(height * 3 / 4, height);
    connect(_up, &QToolButton::clicked, this, [this] { Step(1); });
    connect(_down, &QToolButton::clicked, this, [this] { Step(-1); });
}

void SheetSpinButton::Step(int steps)
{
    // In 64 bits a step up from 2147483647 cannot overflow. Empty text counts as 0, and with a
    // range of 1 to 10 a typed 500 steps to 10.
    const int64_t current = SheetControls::ToInt(_buddy->text());
    const int64_t next = std::clamp<int64_t>(current + steps, _low, _high);
    _buddy->setText(QString::number(next));
}
