/*
 * Shows a table of download rows that a timer keeps current. The constructor copies the starting
 * status and builds the widgets, but the timer starts only in Initialise, which the first show
 * event runs. From then on each Tick overwrites the one shared status record from the server, and
 * FillRows draws the grid from that record. Layout has to be captured before a resize may use it,
 * so _initialised gates resizeEvent.
 */
#include "diagnostics/CDownloadDlg.h"

#include "SystemUtilities/ThreadActivityScope.h"
#include "connection/ConfigurationRecords.h"
#include "diagnostics/CFieldBusDisplayGrid.h"
#include "diagnostics/CFieldBusResize.h"
#include "diagnostics/IFieldBusServer.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTimer>

#include <cstring>

namespace {

constexpr int kDownloadWidth = 360;
constexpr int kDownloadHeight = 420;
constexpr int kDownloadMargin = 10;
constexpr int kDownloadButtonWidth = 80;
constexpr int kDownloadButtonHeight = 26;
constexpr int kDefaultRefreshTimeMs = 500;

} // namespace

CDownloadDlg::CDownloadDlg(QWidget* parent, IFieldBusServer& server, const DownloadStatusRecord* status,
                           int refreshTimeMs)
    : QDialog(parent)
    , _server(server)
    , _grid(new CFieldBusDisplayGrid(this))
    , _closeButton(new QPushButton(QStringLiteral("Cancel"), this))
    , _resize(std::make_unique<CFieldBusResize>())
    , _status(std::make_unique<DownloadStatusRecord>())
    , _timer(new QTimer(this))
    , _refreshTimeMs(refreshTimeMs > 0 ? refreshTimeMs : kDefaultRefreshTimeMs)
{
    if (status != nullptr)
        *_status = *status;
    else
        std::memset(_status.get(), 0, sizeof(DownloadStatusRecord));
    setWindowTitle(QStringLiteral("Download"));
    resize(kDownloadWidth, kDownloadHeight);
    _grid->setObjectName(QString::number(kGridPlace));
    // Grid and button share the fixed size: the grid is 340 wide and 364 high, ending at 374, and
    // the button starts at 384, one margin below.
    _grid->setGeometry(kDownloadMargin, kDownloadMargin, kDownloadWidth - 2 * kDownloadMargin,
                       kDownloadHeight - 3 * kDownloadMargin - kDownloadButtonHeight);
    _closeButton->setObjectName(QString::number(kCloseButton));
    _closeButton->setGeometry(kDownloadWidth - kDownloadMargin - kDownloadButtonWidth,
                              kDownloadHeight - kDownloadMargin - kDownloadButtonHeight, kDownloadButtonWidth,
                              kDownloadButtonHeight);
    // Qt makes buttons in a dialog auto-default, so without this the Enter key could press Cancel.
    _closeButton->setAutoDefault(false);
    connect(_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(_timer, &QTimer::timeout, this, [this] { Tick(); });
}

// Defined here because the unique_ptr members hold types the header only declares, and deleting
// them needs the complete types.
CDownloadDlg::~CDownloadDlg() = default;

int CDownloadDlg::RefreshIntervalMs() const { return _timer->interval(); }

int CDownloadDlg::Percent(uint32_t firstDone, uint32_t secondDone, uint32_t total)
{
    if (total == 0)
        return 0;
    // Both counts become doubles before the addition, so two large 32-bit counts cannot wrap.
    // Counts of 1 and 1 out of 3 give 66.
    return static_cast<int>((static_cast<double>(firstDone) + static_cast<double>(secondDone))
                            / static_cast<double>(total) * 100.0);
}

void CDownloadDlg::Initialise()
{
    // Layout and the standard row height are taken once; a repeated call only resets the cells.
    // The height must be known before FillRows uses it.
    if (!_laidOut) {
        _grid->SetLayout(2, kRows, true);
        _grid->SetUp();
        _resize->CaptureLayout(*this, *_grid, *_closeButton, nullptr);
        _standardRowHeight = _grid->verticalHeader()->defaultSectionSize();
        _laidOut = true;
    } else {
        _grid->ResetCells();
    }
    int column = 0;
    _grid->QuickSetText(column++, -1, QStringLiteral("JYXr"));
    _grid->QuickSetText(column++, -1, QStringLiteral("Progress"));
    FillRows();
    _timer->start(_refreshTimeMs / 2);
    _initialised = true;
}

void CDownloadDlg::FillRows()
{
    _grid->SetPaintingEnabled(false);
    const uint32_t inUse = static_cast<uint32_t>(_status->entryCount);
    int row = 0;
    // The kRows bound holds whatever entryCount says, so no row past 31 is read.
    for (; row < kRows && static_cast<uint32_t>(row) < inUse; ++row) {
        const DownloadEntry& entry = _status->entries[row];
        if (_grid->GetRowHeight(row) != _standardRowHeight)
            _grid->SetRowHeight(row, _standardRowHeight);
        const auto retries = static_cast<uint32_t>(entry.retryCount);
        const QString label = retries != 0
            ? QString::asprintf("JYX%02d - Retry: %d -", entry.processorNumber, static_cast<int>(retries))
            : QString::asprintf("JYX%02d", entry.processorNumber);
        _grid->QuickSetText(0, row, label);
        _grid->SetPercentCell(1, row,
                              Percent(static_cast<uint32_t>(entry.partADone), static_cast<uint32_t>(entry.partBDone),
                                      static_cast<uint32_t>(entry.total)));
    }
    // Rows without an entry are collapsed to height 0 rather than removed; the loop above gives
    // them their height back when entries return.
    for (; row < kRows; ++row) {
        if (_grid->GetRowHeight(row) != 0)
            _grid->SetRowHeight(row, 0);
    }
    _grid->SetPaintingEnabled(true);
}

void CDownloadDlg::Tick()
{
    ThreadActivityScope activity("downloaddlg timer");
    _server.ReadDownloadStatus(*_status);
    // With no download in progress the grid keeps its last drawn state, while the timer goes on
    // polling.
    if (_status->inProgress != 0)
        FillRows();
    activity.Finish();
}

void CDownloadDlg::showEvent(QShowEvent* event)
{
    if (!_initialised)
        Initialise();
    QDialog::showEvent(event);
}

void CDownloadDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Qt can deliver a resize before the first show event, when CaptureLayout has not run yet.
    if (_initialised && !isMinimized())
        _resize->Resize(*this, *_grid, *_closeButton, nullptr);
}

void CDownloadDlg::keyPressEvent(QKeyEvent* event)
{
    // Help is not offered here.
    if (event->key() == Qt::Key_F1)
        return;
    // Other keys keep the QDialog handling, so Escape still rejects the dialog.
    QDialog::keyPressEvent(event);
}
