#pragma once

#include "dialogs/IConfigIconServices.h"

#include <QDialog>

#include <cstdint>
#include <string>

class QLineEdit;
class QPushButton;

// "Configure Icon": the program, window title and icon file of the bottom
// bar's free icon button. Modal; OK stores the three settings and has the
// bottom bar reload its icons, Cancel stores nothing. GUI thread.
class CConfigIconDlg : public QDialog {
public:
    static constexpr int32_t kDialogId = 320;
    static constexpr std::string_view kApplicationKey = "CFGICONAPP";
    static constexpr std::string_view kTitleKey = "CFGICONTITLE";
    static constexpr std::string_view kIconKey = "CFGICONICON";

    struct Preset {
        const char* application;
        const char* title;
        const char* icon;
    };
    static constexpr Preset kVorlinet{"Vorlinet.exe", "Status information Redundant network", "Icons\\Vorlinet.ico"};
    static constexpr Preset kOnScreenKeyboard{"osk.exe", "On-Screen Keyboard", "Icons\\osk.ico"};

    explicit CConfigIconDlg(IConfigIconServices& services, QWidget* parent = nullptr);
    ~CConfigIconDlg() override;

    void LoadSettings();
    void SetFields(const std::string& application, const std::string& title, const std::string& icon);
    void ReadFields();
    void SaveSettings();

    void OnBrowse();
    void OnOK();

private:
    IConfigIconServices& _services;
    std::string _application;
    std::string _icon;
    std::string _title;
    QLineEdit* _applicationEdit;
    QLineEdit* _titleEdit;
    QLineEdit* _iconEdit;
};
