#pragma once

#include <QDialog>

#include <cstdint>
#include <string>

class QLabel;
class QPushButton;

// The program's small modal question or information box: a message, an icon
// and the buttons "&1 OK" and "&0 Cancel", which the digits 1 and 0 press
// (DigitMnemonics), under the program's name. GUI thread.
class CMessageBox : public QDialog {
public:
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;
    static constexpr int kMessageControl = 1128;
    static constexpr int kIconControl = 1129;
    static constexpr std::u16string_view kDefaultCaption = u"Zentavial";
    static constexpr int32_t kIconQuestion = 1;

    explicit CMessageBox(QWidget* parent = nullptr);
    ~CMessageBox() override;
    CMessageBox(const CMessageBox&) = delete;
    CMessageBox& operator=(const CMessageBox&) = delete;

    std::u16string caption{kDefaultCaption};
    std::u16string message;
    // As the program's other boxes code it (CDlgMsgBox::IconOf).
    int32_t iconType = 0;

    // Shows the settings and runs the box until answered; kIdOk or kIdCancel.
    int DoModal();

    void reject() override;

    QLabel* MessageControl() const { return _message; }
    QLabel* IconControl() const { return _icon; }
    QPushButton* OkButton() const { return _ok; }
    QPushButton* CancelButton() const { return _cancel; }

private:
    QLabel* _message;
    QLabel* _icon;
    QPushButton* _ok;
    QPushButton* _cancel;
};
