#pragma once

#include "app/station/PageCycleEntry.h"

#include <QDialog>

#include <cstdint>
#include <string>
#include <vector>

class ITextSource;
class IWarnings;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class QTreeWidgetItem;

// The chooser of the page-cycle positions (page mode) or the group
// positions (group mode): the positions on the left, the server's pages or
// groups on the right, buttons to move items between them and side controls
// for the columns of the chosen rows. The rows are what the operator edits;
// after every change they are read back into the working records, which the
// caller takes on OK. GUI thread, modal.
class CChooseItemDlg : public QDialog {
public:
    static constexpr int kDialogId = 305;
    static constexpr int kSelectionListId = 1035;
    static constexpr int kAvailableListId = 1034;
    static constexpr int kAddId = 1037;
    static constexpr int kRemoveId = 1038;
    static constexpr int kAddAllId = 1036;
    static constexpr int kRemoveAllId = 1039;
    static constexpr int kAllowControlId = 1040;
    static constexpr int kSpinId = 1095;
    static constexpr int kOkId = 1213;
    static constexpr int kCancelId = 1214;
    static constexpr int kLevelId = 1221;
    static constexpr int kDemandLogId = 1223;
    static constexpr int kShowAlarmsId = 1224;
    static constexpr int kShowChannelId = 1225;
    static constexpr int kAckId = 1226;
    static constexpr int kAckChannelId = 1227;
    static constexpr int kLockChannelId = 1287;

    static constexpr int32_t kPageRows = 640;
    static constexpr int32_t kGroupRows = 256;
    static constexpr int32_t kEmptyLevel = 100;
    static constexpr int32_t kChannelMode = 4;
    // A channel typed into an edit is taken from this length on.
    static constexpr int kChannelTextMinLength = 5;
    // A channel typed into a mode box ("C " and the number) from beyond this.
    static constexpr int kModeChannelMinLength = 6;
    static constexpr int kButtonPointSize = 8;
    static constexpr int kSmallButtonPointSize = 7;
    static constexpr int kSmallFontDpi = 111;
    // Room beside a cell's text, past the style's own margins.
    static constexpr int kCellPaddingPx = 8;

    // Selection-list columns.
    enum Column {
        kPosition = 0,
        kNumber = 1,
        kTitle = 2,
        kControl = 3,
        kDemand = 3,
        kLevel = 4,
        kShowAlarms = 4,
        kLockChannel = 5,
        kAck = 5,
        kHorn = 6
    };

    enum class Mode { Pages, Groups };

    // One of the server's pages or groups. A page with number 0, or a group
    // whose first flag word is 0, is listed without its number and name.
    struct Item {
        int32_t number = 0;
        int32_t firstFlag = 1;
        int32_t secondFlag = 0;
        std::u16string name;
    };

    // Both services outlive the dialog.
    struct Services {
        // The application's texts; an empty one takes the built-in text.
        const ITextSource& texts;
        // Its warning box shows the dialog's messages.
        IWarnings& warnings;
        // The alternative-language font face; empty for none.
        std::u16string altFontFace;
    };

    CChooseItemDlg(Mode mode, Services services, QWidget* parent = nullptr);
    ~CChooseItemDlg() override;

    // The working records (640 or 256) with the title of each position
    // (empty when the server does not list it); fills the selection list.
    void SetRecords(const std::vector<PageCycleEntry>& records, const std::vector<std::u16string>& titles);
    // The server's items; fills the available list.
    void SetItems(const std::vector<Item>& items);
    void SetCaption(const std::u16string& caption);
    const std::vector<PageCycleEntry>& Records() const { return _records; }

    // The buttons: > < >> << and "Allow Ctrl"; the spin moves the selected
    // row up (-1) or down (+1).
    void AddSelectedItems();
    void RemoveSelectedRows();
    void AddAllItems();
    void RemoveAllRows();
    void ToggleAllowControl();
    void MoveSelectedRow(int delta);

    // Rows selected in the selection list, ascending.
    std::vector<int> SelectedRows() const;
    void SelectRows(const std::vector<int>& rows);
    void SelectItems(const std::vector<int>& items);
    std::u16string CellText(int row, int column) const;
    bool SideControlsEnabled() const;

    QTreeWidget* SelectionList() const { return _selection; }
    QTreeWidget* AvailableList() const { return _available; }
    QComboBox* LevelBox() const { return _level; }
    QComboBox* DemandLogBox() const { return _demandLog; }
    QComboBox* ShowAlarmsBox() const { return _showAlarms; }
    QComboBox* AckBox() const { return _ack; }
    QLineEdit* LockChannelEdit() const { return _lockChannel; }
    QLineEdit* ShowChannelEdit() const { return _showChannel; }
    QLineEdit* AckChannelEdit() const { return _ackChannel; }

    // The texts the rows are made of.
    std::u16string NoText() const { return _no; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void BuildControls();
    void ApplyButtonFont();
    void ApplyColumnWidths();
    std::u16string Text(int32_t textId, const char16_t* fallback) const;

    void FillRow(int row, const PageCycleEntry& record, const std::u16string& title);
    void FillItemRow(int row, const Item& item);
    void EmptyRow(int row);
    void PutItem(int row, int item);
    bool IsRowEmpty(int row) const;
    void SetCell(int row, int column, const std::u16string& text);
    std::u16string ModeText(int32_t mode, int32_t channel) const;
    void ReadBack();
    void ReadRowBack(int row);

    void OnSelectionChanged();
    void OnAvailableSelectionChanged();
    void FillSideControls(int row);
    void SetSideControlsEnabled(bool enabled);
    // Writes a side control's choice into the column of the chosen rows
    // that have a title; cells reading "NO" stay.
    void WriteColumn(int column, const std::u16string& text);
    void OnLevelChosen(int index);
    void OnDemandLogChosen(int index);
    void OnLockChannelEdited(const QString& text);
    void OnModeChosen(QComboBox* box, QLineEdit* edit, int column, int index);
    void OnModeTyped(int column, const QString& text);
    void OnModeChannelEdited(QComboBox* box, int column, std::u16string& lastTaken, const QString& text);
    int ModeIndex(const std::u16string& cell) const;

    Mode _mode;
    Services _services;
    std::vector<PageCycleEntry> _records;
    std::vector<Item> _items;
    std::u16string _yes;
    std::u16string _no;
    std::u16string _none;

    QTreeWidget* _selection = nullptr;
    QTreeWidget* _available = nullptr;
    QPushButton* _add = nullptr;
    QPushButton* _remove = nullptr;
    QPushButton* _addAll = nullptr;
    QPushButton* _removeAll = nullptr;
    QPushButton* _allowControl = nullptr;
    QSpinBox* _spin = nullptr;
    QPushButton* _ok = nullptr;
    QPushButton* _cancel = nullptr;
    QComboBox* _level = nullptr;
    QComboBox* _demandLog = nullptr;
    QComboBox* _showAlarms = nullptr;
    QComboBox* _ack = nullptr;
    QLineEdit* _lockChannel = nullptr;
    QLineEdit* _showChannel = nullptr;
    QLineEdit* _ackChannel = nullptr;
    std::u16string _lockTaken;
    std::u16string _showChannelTaken;
    std::u16string _ackChannelTaken;
    // Set while the dialog fills its own controls: their change signals
    // then write nothing.
    bool _filling = false;
};
