#pragma once

#include <QObject>

class QAbstractButton;
class QEvent;
class QWidget;

// A dialog's button whose underlined mnemonic is a digit answers that digit
// pressed alone, where the widget holding the keyboard did not take the key
// (a text field or a list keeps its digits): the station's keyboard filter
// takes every key pressed with Alt before a window sees it. Watches every
// dialog of the application. GUI thread.
class DigitMnemonics : public QObject {
public:
    DigitMnemonics() = default;
    ~DigitMnemonics() override;
    DigitMnemonics(const DigitMnemonics&) = delete;
    DigitMnemonics& operator=(const DigitMnemonics&) = delete;

    // Installs itself on the running application; removed when destroyed.
    void Install();

    bool eventFilter(QObject* watched, QEvent* event) override;

    // The shown and enabled button of the dialog whose text underlines the
    // digit; null for none.
    static QAbstractButton* ButtonFor(const QWidget& dialog, char digit);

private:
    bool _installed = false;
};
