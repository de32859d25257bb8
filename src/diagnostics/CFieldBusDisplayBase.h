#pragma once

#include <QColor>
#include <QDialog>
#include <QString>

#include <cstdint>
#include <memory>

class CFieldBusDisplayGrid;
class CFieldBusResize;
class IFieldBusServer;
class QPushButton;
class QTimer;
struct JyxcDiagnosticsBlock;
struct JyxeDiagnosticsBlock;
struct WoDiagnosticsBlock;

// A fieldbus diagnostic display: a modeless dialog with one grid row per
// fieldbus node (the JYX processors, then the LOP panels) that refreshes
// itself every 500 ms from the IO server's diagnostic records. It lays its
// grid out once, when first shown, and deletes itself when closed; callers
// hold it by QPointer. GUI thread.
class CFieldBusDisplayBase : public QDialog {
public:
    static constexpr int kOkButton = 1;
    static constexpr int kResetButton = 2;
    static constexpr int kGridControl = 148;
    static constexpr int kRefreshIntervalMs = 500;
    static constexpr int kResetCommand = 8;
    static constexpr int kJyxRows = 99;
    static constexpr int kPanelRows = 24;
    static constexpr int kSpareRows = 15;
    static const QColor kNormal;
    static const QColor kAttention;
    static const QColor kFault;

    struct Description {
        int templateId = 0;
        const char* caption = "";
        int columns = 1;
        int rows = 1;
        bool panelRows = true;
        bool resetButton = false;
        bool minColumnWidth = false;
        // The refresh tick's name in the thread activity table.
        const char* scope = "";
    };

    CFieldBusDisplayBase(const Description& description, IFieldBusServer& server, QWidget* parent);
    ~CFieldBusDisplayBase() override;

    int TemplateId() const { return _description.templateId; }
    // The display closes at its next tick.
    void RequestClose() { _closeRequested = true; }
    bool IsInitialised() const { return _initialised; }
    // Lays the display out; what its window's creation runs, once.
    void Initialise();
    // One refresh: what timer 1 runs.
    void Tick();

    CFieldBusDisplayGrid& Grid() { return *_grid; }
    QPushButton& OkButton() { return *_okButton; }
    QPushButton* ResetButton() { return _resetButton; }
    bool IsRefreshTimerRunning() const;
    int RefreshIntervalMs() const;
    int DefaultRowHeight() const { return _defaultRowHeight; }

    virtual void SetCell(int column, int row, const QString& text, const QColor& colour);
    QColor GetCellTextColor(int column, int row) const;
    void AddColumnHeading(int& column, const QString& text);
    void AddNodeHeadings(int& column);
    void AddNodeRows(bool panelRows);
    void SetPresenceCell(int column, int row, const uint8_t* node);

    static QString FormatModule(int kind, uint32_t version);
    static QString FormatVersion(uint32_t version);
    static QString ModuleKindText(int kind);
    // Blue, black or red, as the entry's state and the node's presence say.
    static QColor ModuleColour(const uint8_t* node, int entry, bool requirePresent = true);
    // The node record a display row shows; -1 for the spare rows.
    static int RecordOfRow(int row);

protected:
    // Headings and any heading rows of the display's grid.
    virtual void AddHeadings() = 0;
    // The tick's server reads; false leaves the grid as it is.
    virtual bool ReadRecords() = 0;
    virtual bool ShowsRow(int record) const;
    virtual void FillRow(int row, int record) = 0;

    bool ReadNodes();
    bool ReadWorksOrders();
    bool ReadExtended();
    // The last read records; all-zero ones before the first read.
    const uint8_t* NodeRecord(int record) const;
    const uint8_t* WorksOrders() const;
    const uint8_t* Extended() const;
    bool IsEmptyNode(int record) const;

    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;

private:
    void SendReset();

    Description _description;
    IFieldBusServer& _server;
    CFieldBusDisplayGrid* _grid;
    QPushButton* _okButton;
    QPushButton* _resetButton = nullptr;
    std::unique_ptr<CFieldBusResize> _resize;
    QTimer* _timer;
    bool _closeRequested = false;
    bool _initialised = false;
    int _defaultRowHeight = 0;
    std::unique_ptr<JyxcDiagnosticsBlock> _nodes;
    std::unique_ptr<WoDiagnosticsBlock> _worksOrders;
    std::unique_ptr<JyxeDiagnosticsBlock> _extended;
};
