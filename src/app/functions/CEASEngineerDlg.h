#pragma once

#include <QDialog>

#include <cstdint>

class CFunctionEAS;
class QLineEdit;

// The modeless "Select Engineer" / "Call Engineer" dialog of the EAS
// function: a number 1..23 and OK, or "&0 Cancel". It deletes itself when
// it closes and tells its function.
class CEASEngineerDlg : public QDialog {
public:
    static constexpr int32_t kNumberEditId = 1226;
    static constexpr int32_t kCancelButtonId = 1094;

    CEASEngineerDlg(CFunctionEAS& function, bool callMode);
    ~CEASEngineerDlg() override;
    void ShowCentred();

protected:
    void accept() override;
    void reject() override;

private:
    CFunctionEAS& _function;
    bool _callMode;
    bool _told = false;
    QLineEdit* _number = nullptr;
};
