#pragma once

#include "dialogs/ITopButtonConfigServices.h"

#include <QDialog>
#include <QPointer>

#include <array>
#include <cstdint>
#include <optional>
#include <string>

class CConfigTBFunctions;
class QLabel;
class QLineEdit;
class QPushButton;

// "Configure Buttons": the captions, alternative captions and function
// lists of the 14 configurable buttons (CL_ButtonDescriptions,
// CL_ButtonFunctions). Modeless; OK and Cancel close and delete it. A
// window-less instance is not needed to reload the application's tables:
// LoadTopButtonConfig goes through the services. GUI thread.
class CConfigButtonBar : public QDialog {
public:
    static constexpr int32_t kDialogId = 315;
    static constexpr int32_t kButtonCount = 14;
    static constexpr int kMaxCaptionLength = 14;
    static constexpr int32_t kEasButton = 7;
    static constexpr int32_t kWatchButton = 14;
    static constexpr int32_t kTextCaption = 10408;
    static constexpr int32_t kTextConfig = 10409;
    static constexpr int32_t kTextName = 10410;
    static constexpr int32_t kTextOk = 10401;
    static constexpr int32_t kTextCancel = 10402;

    CConfigButtonBar(ITopButtonConfigServices& services, QWidget* parent);
    ~CConfigButtonBar() override;

    void LoadTopButtonConfig();
    bool SaveTopButtonConfig();
    // button 1..14; false for any other.
    bool GetButtonEdits(int32_t button, QLineEdit*& caption, QLineEdit*& alternative) const;
    // False, the reason shown and OK refused, when the captions could not be
    // read whole: blank edits would be written over every station's captions.
    bool FillCaptionEdits();
    void OpenFunctionsDialog(int32_t button);
    // The open functions dialog, or null.
    CConfigTBFunctions* FunctionsDialog() const;

    void OnOK();
    void OnCancel();

private:
    struct Row {
        QLabel* label = nullptr;
        QLabel* name = nullptr;
        QLineEdit* caption = nullptr;
        QLineEdit* alternative = nullptr;
        QPushButton* config = nullptr;
        // Captions stored as bytes that are not UTF-8 text: written back as
        // they were while their edit shows them unchanged.
        std::optional<std::string> captionBytes;
        std::optional<std::string> alternativeBytes;
    };

    ITopButtonConfigServices& _services;
    std::array<Row, kButtonCount> _rows{};
    QPushButton* _ok;
    QPushButton* _cancel;
    QPointer<CConfigTBFunctions> _functions;
    bool _readWhole = false;
};
