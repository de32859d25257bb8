/*
 * Builds the dialog top to bottom from the configuration: a header row, the content, then the
 * buttons. A click calls done with that button's id, which ends exec and becomes its result. Since
 * reject and closeEvent do nothing, the buttons are the way out for the operator.
 */
#include "platform/QtPlatform/TaskDialogWindow.h"

#include <QCloseEvent>
#include <QCommandLinkButton>
#include <QCoreApplication>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace platform {

namespace {

constexpr int kIconSizePx = 32;

// Line breaks become a single \n because the constructor splits button texts at that character; a
// lone \r stays.
QString ToQString(const std::u16string& text)
{
    QString value = QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
    value.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return value;
}

QStyle::StandardPixmap IconPixmap(TaskDialogIcon icon)
{
    switch (icon) {
    case TaskDialogIcon::Information:
        return QStyle::SP_MessageBoxInformation;
    case TaskDialogIcon::Warning:
        return QStyle::SP_MessageBoxWarning;
    // Any other value gets the error icon; None does not reach this point, as the constructor
    // tests for it first.
    default:
        return QStyle::SP_MessageBoxCritical;
    }
}

} // namespace

// CustomizeWindowHint drops the default title-bar hints, so only the title asked for here remains.
TaskDialogWindow::TaskDialogWindow(const TaskDialogConfig& config, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setWindowTitle(config.windowTitle.empty() ? QFileInfo(QCoreApplication::applicationFilePath()).fileName()
                                              : ToQString(config.windowTitle));

    auto* layout = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    if (config.icon != TaskDialogIcon::None) {
        auto* icon = new QLabel(this);
        icon->setObjectName(QStringLiteral("icon"));
        icon->setPixmap(style()->standardIcon(IconPixmap(config.icon)).pixmap(kIconSizePx, kIconSizePx));
        icon->setAlignment(Qt::AlignTop);
        header->addWidget(icon);
    }
    auto* instruction = new QLabel(ToQString(config.mainInstruction), this);
    instruction->setObjectName(QStringLiteral("mainInstruction"));
    // Text that looks like markup is shown literally instead of being read as rich text.
    instruction->setTextFormat(Qt::PlainText);
    QFont font = instruction->font();
    font.setBold(true);
    // A font sized in pixels reports -1 here and keeps its size; a 10 point font becomes 12.5.
    if (font.pointSizeF() > 0)
        font.setPointSizeF(font.pointSizeF() * 1.25);
    instruction->setFont(font);
    header->addWidget(instruction, 1);
    layout->addLayout(header);

    auto* content = new QLabel(ToQString(config.content), this);
    content->setObjectName(QStringLiteral("content"));
    content->setTextFormat(Qt::PlainText);
    content->setWordWrap(true);
    content->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(content);

    QAbstractButton* defaultButton = nullptr;
    for (const TaskDialogButton& entry : config.buttons) {
        const QString text = ToQString(entry.text);
        // "Retry\nConnect again" gives the label "Retry" and the note "Connect again"; a plain
        // push button shows only the label.
        const qsizetype lineBreak = text.indexOf(u'\n');
        const QString label = lineBreak < 0 ? text : text.left(lineBreak);
        const QString note = lineBreak < 0 ? QString() : text.mid(lineBreak + 1);
        QAbstractButton* button = nullptr;
        if (config.commandLinks) {
            button = new QCommandLinkButton(label, note, this);
        } else {
            auto* push = new QPushButton(label, this);
            push->setAutoDefault(true);
            button = push;
        }
        const int id = entry.id;
        connect(button, &QAbstractButton::clicked, this, [this, id] { done(id); });
        layout->addWidget(button);
        _buttons.append(button);
        // The first button stands in until the configured id turns up: with ids 1, 2, 3 and
        // default 2, button 1 is replaced by button 2, and 3 changes nothing.
        if (entry.id == config.defaultButtonId || !defaultButton)
            defaultButton = button;
    }
    // QCommandLinkButton derives from QPushButton, so both kinds pass the cast; it is null only
    // when there are no buttons.
    if (auto* push = qobject_cast<QPushButton*>(defaultButton)) {
        push->setDefault(true);
        push->setFocus();
    }
    // The window follows the layout's size hint and cannot be resized by the operator.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TaskDialogWindow::reject()
{
    // An answer is required.
}

void TaskDialogWindow::closeEvent(QCloseEvent* event) { event->ignore(); }

} // namespace platform
