#pragma once

#include <QDialog>

#include <memory>

class CFieldBusDisplayGrid;
class CFieldBusResize;
class IFieldBusServer;
class QPushButton;
class QTimer;
struct DownloadStatusRecord;

// The progress of a configuration download to the fieldbus processors: one
// row per processor with its retries and a percent bar, refreshed from the
// IO server's download status while the main frame shows it. GUI thread.
class CDownloadDlg : public QDialog {
public:
    static constexpr int kTemplate = 313;
    static constexpr int kCloseButton = 2;
    static constexpr int kGridPlace = 1075;
    static constexpr int kRows = 32;

    // status: copied, or none for a zero-filled copy. refreshTimeMs: the
    // station's REFRESHTIME; the dialog refreshes at half of it.
    CDownloadDlg(QWidget* parent, IFieldBusServer& server, const DownloadStatusRecord* status, int refreshTimeMs);
    ~CDownloadDlg() override;

    // Lays the dialog out and fills it; what its window's creation runs.
    void Initialise();
    // One refresh: what timer 1 runs.
    void Tick();

    CFieldBusDisplayGrid& Grid() { return *_grid; }
    const DownloadStatusRecord& Status() const { return *_status; }
    int RefreshIntervalMs() const;
    int StandardRowHeight() const { return _standardRowHeight; }

    // The percent a processor's counts make, truncated; 0 for a total of 0.
    static int Percent(uint32_t firstDone, uint32_t secondDone, uint32_t total);

protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void FillRows();

    IFieldBusServer& _server;
    CFieldBusDisplayGrid* _grid;
    QPushButton* _closeButton;
    std::unique_ptr<CFieldBusResize> _resize;
    std::unique_ptr<DownloadStatusRecord> _status;
    QTimer* _timer;
    int _refreshTimeMs;
    bool _initialised = false;
    bool _laidOut = false;
    int _standardRowHeight = 0;
};
