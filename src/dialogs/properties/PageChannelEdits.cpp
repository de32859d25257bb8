/*
 * Makes the numbered buttons and edits for property pages, restricts number edits to digits while
 * typing, and lets a page refuse an overlong text when it is checked.
 */
#include "dialogs/properties/PageChannelEdits.h"

#include "dialogs/properties/SheetControls.h"
#include "platform/IMessageBox.h"

#include <QLineEdit>
#include <QPushButton>
#include <QValidator>

#include <algorithm>
#include <limits>

namespace {

// Digits only, at most the largest 32-bit number; an empty text is a 0.
class PageDigitsValidator : public QValidator {
public:
    using QValidator::QValidator;
    // Refuses the keystroke as soon as the number grows too large: 2147483647 passes, 2147483648
    // does not. Checking after each digit also keeps the 64-bit value from overflowing on long
    // input.
    State validate(QString& input, int& /*pos*/) const override
    {
        qint64 value = 0;
        for (const QChar c : input) {
            // A plain range test, so digits of other scripts are refused too.
            if (c < u'0' || c > u'9')
                return Invalid;
            value = value * 10 + (c.unicode() - u'0');
            if (value > std::numeric_limits<int32_t>::max())
                return Invalid;
        }
        return Acceptable;
    }
};

} // namespace

namespace PageChannelEdits {

using SheetControls::ControlName;

QPushButton* MakeButton(QWidget* parent, int32_t id, const QString& caption)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(ControlName(id));
    return button;
}

QLineEdit* MakeDigitsEdit(QWidget* parent, int32_t id)
{
    QLineEdit* edit = MakeTextEdit(parent, id);
    // The edit is the validator's parent and deletes it.
    edit->setValidator(new PageDigitsValidator(edit));
    return edit;
}

QLineEdit* MakeTextEdit(QWidget* parent, int32_t id)
{
    auto* edit = new QLineEdit(parent);
    edit->setObjectName(ControlName(id));
    return edit;
}

// With a limit of 255, a text of 300 characters raises the limit to 300 and stays whole, for
// CheckLength to refuse later.
void SetLimitedText(QLineEdit* edit, const QString& text, int maxLength)
{
    // QLineEdit cuts a text to its limit, so the limit follows a longer text.
    edit->setMaxLength(std::max<int>(maxLength, static_cast<int>(text.size())));
    edit->setText(text);
}

QString FromInt(int64_t value) { return QString::number(value); }

// A missing edit counts as passed, so a caller may hand over a failed lookup.
bool CheckLength(QLineEdit* edit, int maxLength, platform::IMessageBox& messageBox)
{
    if (edit == nullptr || edit->text().size() <= maxLength)
        return true;
    messageBox.Show(QStringLiteral("Please enter no more than %1 characters.").arg(maxLength).toStdU16String(),
                    platform::kMbOk | platform::kMbIconExclamation);
    edit->setFocus();
    edit->selectAll();
    return false;
}

} // namespace PageChannelEdits
