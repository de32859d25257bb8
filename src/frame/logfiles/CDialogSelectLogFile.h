#pragma once

#include <QDialog>
#include <QFont>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

struct LogFileServices;
class QListWidget;
class QPushButton;

// The small modeless chooser of a log file: lists the CSV files of the
// group-log folder; OK hands on the chosen file, which always lies directly
// in that folder. GUI thread.
class CDialogSelectLogFile : public QDialog {
public:
    static constexpr int32_t kDialogId = 327;
    static constexpr int32_t kListBoxId = 1200;
    static constexpr int32_t kOkButtonId = 1197;
    static constexpr int32_t kCancelButtonId = 1198;
    static constexpr int32_t kTextNoGroupLogFolder = 10801;
    static constexpr int32_t kTextOk = 10401;
    static constexpr int32_t kTextCancel = 10402;
    static constexpr int32_t kTextTitle = 10407;
    static constexpr int32_t kLargeScreenLogPixels = 111;

    // services must outlive the dialog; chosen gets the path of the chosen file.
    CDialogSelectLogFile(const LogFileServices& services, std::function<void(const std::filesystem::path&)> chosen,
                         QWidget* parent = nullptr);
    ~CDialogSelectLogFile() override;

    // Finds the folder and fills the name list (names without ".csv").
    void ListLogFiles();
    // Empties the list box, lists again and refills it.
    void Refresh();
    void OnOK();
    void OnCancel();

    const std::vector<std::u16string>& Names() const { return _names; }
    const std::filesystem::path& Folder() const { return _folder; }
    QListWidget* ListBox() const { return _listBox; }
    QPushButton* OkButton() const { return _okButton; }
    QPushButton* CancelButton() const { return _cancelButton; }
    // 0 the list, 1 the first button, 2 the second.
    int FocusIndex() const { return _focusIndex; }

protected:
    bool focusNextPrevChild(bool next) override;
    void reject() override;

private:
    void FillListBox();
    void SetFocusIndex(int index);
    std::u16string Text(int32_t textId, std::u16string_view fallback) const;

    const LogFileServices& _services;
    std::function<void(const std::filesystem::path&)> _chosen;
    QListWidget* _listBox;
    QPushButton* _okButton;
    QPushButton* _cancelButton;
    QFont _font;
    std::vector<std::u16string> _names;
    // The file names as the folder holds them, beside _names.
    std::vector<std::filesystem::path> _files;
    std::filesystem::path _folder;
    int _focusIndex = 0;
};
