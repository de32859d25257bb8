/*
 * Runs a self-refreshing dialog whose rows mirror fixed-size node records read from a server. The
 * first show lays out the grid and starts a timer; a tick then has the derived display read its
 * records, hides rows whose record is empty and has the others filled. Reads go into fresh blocks,
 * so a failed one leaves the previous data and grid standing. The cell, version, module and colour
 * helpers are shared by the derived displays, which supply headings, reads and row contents.
 */
#include "diagnostics/CFieldBusDisplayBase.h"

#include "SystemUtilities/ThreadActivityScope.h"
#include "connection/ServerRecords.h"
#include "diagnostics/CFieldBusDisplayGrid.h"
#include "diagnostics/CFieldBusResize.h"
#include "diagnostics/FieldBusRecords.h"
#include "diagnostics/IFieldBusServer.h"

#include <QCloseEvent>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>

#include <algorithm>
#include <array>

namespace fbr = FieldBusRecords;

const QColor CFieldBusDisplayBase::kNormal(0, 0, 0);
const QColor CFieldBusDisplayBase::kAttention(0, 0, 255);
const QColor CFieldBusDisplayBase::kFault(255, 0, 0);

namespace {

constexpr int kDialogWidth = 900;
constexpr int kDialogHeight = 540;
constexpr int kGridMargin = 10;
constexpr int kButtonWidth = 80;
constexpr int kButtonHeight = 26;
constexpr int kButtonAreaHeight = 46;

// A tick's record in the thread activity table, closed however the tick ends.
class RefreshActivity {
public:
    explicit RefreshActivity(const char* name)
        : _scope(name)
    {}
    ~RefreshActivity() { _scope.Finish(); }
    RefreshActivity(const RefreshActivity&) = delete;
    RefreshActivity& operator=(const RefreshActivity&) = delete;

private:
    ThreadActivityScope _scope;
};

// A read into a scratch block that replaces the kept one only when it succeeded.
template <class Block, class Reader>
bool ReadInto(std::unique_ptr<Block>& kept, const Reader& read)
{
    // The fresh block starts zeroed, and the swap frees the old one: pointers obtained earlier
    // from NodeRecord, WorksOrders or Extended dangle after a successful read.
    auto fresh = std::make_unique<Block>();
    if (!read(*fresh))
        return false;
    kept = std::move(fresh);
    return true;
}

const std::array<uint8_t, fbr::kNodeRecordBytes> kEmptyNode{};

} // namespace

CFieldBusDisplayBase::CFieldBusDisplayBase(const Description& description, IFieldBusServer& server, QWidget* parent)
    : QDialog(parent)
    , _description(description)
    , _server(server)
    , _grid(new CFieldBusDisplayGrid(this))
    , _okButton(new QPushButton(QStringLiteral("OK"), this))
    , _resize(std::make_unique<CFieldBusResize>())
    , _timer(new QTimer(this))
    , _nodes(std::make_unique<JyxcDiagnosticsBlock>())
    , _worksOrders(std::make_unique<WoDiagnosticsBlock>())
    , _extended(std::make_unique<JyxeDiagnosticsBlock>())
{
    // Closing deletes the object, so it must be created on the heap. The server is held by
    // reference and has to outlive the dialog.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    resize(kDialogWidth, kDialogHeight);
    _grid->setObjectName(QString::number(kGridControl));
    // With the sizes above the grid is 880 by 484 pixels, and the OK button starts at x 810, y
    // 504, below the grid's lower edge at 494.
    _grid->setGeometry(kGridMargin, kGridMargin, kDialogWidth - 2 * kGridMargin,
                       kDialogHeight - kGridMargin - kButtonAreaHeight);
    _okButton->setObjectName(QString::number(kOkButton));
    _okButton->setGeometry(kDialogWidth - kGridMargin - kButtonWidth, kDialogHeight - kGridMargin - kButtonHeight,
                           kButtonWidth, kButtonHeight);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then press
    // one of them.
    _okButton->setAutoDefault(false);
    connect(_okButton, &QPushButton::clicked, this, [this] { close(); });
    if (_description.resetButton) {
        _resetButton = new QPushButton(QStringLiteral("Reset"), this);
        _resetButton->setObjectName(QString::number(kResetButton));
        _resetButton->setGeometry(_okButton->x() - kButtonWidth - kGridMargin, _okButton->y(), kButtonWidth,
                                  kButtonHeight);
        _resetButton->setAutoDefault(false);
        connect(_resetButton, &QPushButton::clicked, this, [this] { SendReset(); });
    }
    connect(_timer, &QTimer::timeout, this, [this] { Tick(); });
}

CFieldBusDisplayBase::~CFieldBusDisplayBase() = default;

void CFieldBusDisplayBase::Initialise()
{
    // showEvent calls this at every show; a second pass would repeat the headings and capture an
    // already resized layout.
    if (_initialised)
        return;
    setWindowTitle(QString::fromUtf8(_description.caption));
    _grid->SetLayout(_description.columns, _description.rows, false);
    _grid->SetUp();
    if (_description.minColumnWidth)
        _resize->SetMinColumnWidth();
    // The captured geometry is what later resizing works from. resizeEvent stays away from _resize
    // until _initialised is set at the end, so no resize is handled before this capture.
    _resize->CaptureLayout(*this, *_grid, *_okButton, _resetButton);
    // Kept because rows are hidden by setting their height to 0; Tick needs the original height to
    // bring them back.
    _defaultRowHeight = _grid->verticalHeader()->defaultSectionSize();
    AddHeadings();
    AddNodeRows(_description.panelRows);
    _timer->start(kRefreshIntervalMs);
    _initialised = true;
}

bool CFieldBusDisplayBase::IsRefreshTimerRunning() const { return _timer->isActive(); }

int CFieldBusDisplayBase::RefreshIntervalMs() const { return _timer->interval(); }

void CFieldBusDisplayBase::Tick()
{
    const RefreshActivity activity(_description.scope);
    // A requested close waits for the timer, so it happens at most about one interval later and
    // not inside the caller's own call.
    if (_closeRequested) {
        _timer->stop();
        close();
        return;
    }
    if (!ReadRecords())
        return;
    // The spare rows are left out, so RecordOfRow does not return -1 in this loop. With panels the
    // bound is 99 + 24 = 123 rows, or fewer if the grid is smaller.
    const int nodeRows = std::min(_grid->GetNumberRows(), _description.panelRows ? kJyxRows + kPanelRows : kJyxRows);
    // Painting is held back while many cells change. Nothing between here and the matching call
    // may return early, or the grid would stay frozen.
    _grid->SetPaintingEnabled(false);
    for (int row = 0; row < nodeRows; ++row) {
        const int record = RecordOfRow(row);
        // A hidden row is not filled and keeps its old cell texts; they are overwritten once the
        // record is in use again. The height is compared first to avoid needless layout work.
        if (!ShowsRow(record)) {
            if (_grid->GetRowHeight(row) != 0)
                _grid->SetRowHeight(row, 0);
            continue;
        }
        if (_grid->GetRowHeight(row) != _defaultRowHeight)
            _grid->SetRowHeight(row, _defaultRowHeight);
        FillRow(row, record);
    }
    _grid->SetPaintingEnabled(true);
}

// Derived displays may override this to choose rows by something other than an all-zero node
// record.
bool CFieldBusDisplayBase::ShowsRow(int record) const { return !IsEmptyNode(record); }

bool CFieldBusDisplayBase::IsEmptyNode(int record) const
{
    return std::memcmp(NodeRecord(record), kEmptyNode.data(), fbr::kNodeRecordBytes) == 0;
}

int CFieldBusDisplayBase::RecordOfRow(int row)
{
    // Record 0 has no row: row 0 shows record 1 and row 98 record 99. Row 99 gives
    // kPanelRecordBase + 1, row 122 gives kPanelRecordBase + 24, and from row 123 on the result is
    // -1.
    if (row < kJyxRows)
        return row + 1;
    if (row < kJyxRows + kPanelRows)
        return fbr::kPanelRecordBase + 1 + (row - kJyxRows);
    return -1;
}

bool CFieldBusDisplayBase::ReadNodes()
{
    return ReadInto(_nodes, [this](JyxcDiagnosticsBlock& block) { return _server.ReadNodes(block); });
}

bool CFieldBusDisplayBase::ReadWorksOrders()
{
    return ReadInto(_worksOrders, [this](WoDiagnosticsBlock& block) { return _server.ReadWorksOrders(block); });
}

bool CFieldBusDisplayBase::ReadExtended()
{
    return ReadInto(_extended, [this](JyxeDiagnosticsBlock& block) { return _server.ReadExtended(block); });
}

const uint8_t* CFieldBusDisplayBase::NodeRecord(int record) const
{
    // A number out of range, such as the -1 of a spare row, yields a zeroed record, so callers can
    // read its fields without a check of their own.
    if (record < 0 || record >= fbr::kNodeRecords)
        return kEmptyNode.data();
    return reinterpret_cast<const uint8_t*>(_nodes.get()) + fbr::kNodeRecordBytes * static_cast<std::size_t>(record);
}

const uint8_t* CFieldBusDisplayBase::WorksOrders() const { return _worksOrders->data; }

const uint8_t* CFieldBusDisplayBase::Extended() const { return _extended->data; }

void CFieldBusDisplayBase::SetCell(int column, int row, const QString& text, const QColor& colour)
{
    const QORGridCell* cell = _grid->GetCell(column, row);
    if (cell == nullptr)
        return;
    // Working on a copy keeps the cell's other attributes; just the text and its colour are
    // replaced.
    QORGridCell changed = *cell;
    changed.text = text;
    changed.textColor = colour;
    _grid->SetCell(column, row, changed);
}

QColor CFieldBusDisplayBase::GetCellTextColor(int column, int row) const
{
    const QORGridCell* cell = _grid->GetCell(column, row);
    // Without a cell the result is an invalid QColor, which differs from the three display
    // colours.
    return cell != nullptr ? cell->textColor : QColor();
}

void CFieldBusDisplayBase::AddColumnHeading(int& column, const QString& text)
{
    // Row -1 is the heading row next to the data. The column is advanced through the reference, so
    // successive calls fill neighbouring headings.
    _grid->QuickSetText(column, -1, text);
    ++column;
}

void CFieldBusDisplayBase::AddNodeHeadings(int& column)
{
    AddColumnHeading(column, QStringLiteral("JYXr"));
    AddColumnHeading(column, QStringLiteral("JYX Status"));
}

void CFieldBusDisplayBase::AddNodeRows(bool panelRows)
{
    // The name and status columns stay in place while the others scroll.
    _grid->LockColumns(2);
    int row = 0;
    // Rows start at height 0 and appear when a tick finds data for them. The counter also advances
    // past the grid's end, where labels are dropped: a grid of 123 rows takes the JYX and LOP
    // labels but no U label.
    const auto label = [&](const char* format, int number) {
        if (row < _grid->GetNumberRows()) {
            _grid->QuickSetText(0, row, QString::asprintf(format, number));
            _grid->SetRowHeight(row, 0);
        }
        ++row;
    };
    for (int n = 1; n <= kJyxRows; ++n)
        label("JYX%02d", n);
    if (!panelRows)
        return;
    for (int n = 1; n <= kPanelRows; ++n)
        label("LOP%02d", n);
    for (int n = 1; n <= kSpareRows; ++n)
        label("U%02d", n);
}

void CFieldBusDisplayBase::SetPresenceCell(int column, int row, const uint8_t* node)
{
    // The order of the tests decides: a present node shows Downl. or Present even if its address
    // is invalid, and the address is looked at before the enabled flag for an absent one. A
    // present but disabled node reads Present in blue.
    const bool present = node[fbr::kPresent] != 0;
    const bool enabled = node[fbr::kEnabled] != 0;
    if (present) {
        if (node[fbr::kDownloading] != 0)
            SetCell(column, row, QStringLiteral("Downl."), kAttention);
        else
            SetCell(column, row, QStringLiteral("Present"), enabled ? kNormal : kAttention);
    } else if (node[fbr::kIpValid] == 0) {
        SetCell(column, row, QStringLiteral("INV. IPNR"), kFault);
    } else if (enabled) {
        SetCell(column, row, QStringLiteral("NOT Present"), kFault);
    } else {
        SetCell(column, row, QStringLiteral("NOT Enabled"), kAttention);
    }
}

QString CFieldBusDisplayBase::FormatVersion(uint32_t version)
{
    // The lowest byte comes first: 0x04030201 gives V:1.2.3.4. The leading space lets FormatModule
    // append the result directly to the kind.
    return QString::asprintf(" V:%d.%d.%d.%d", static_cast<int>(version & 0xFF),
                             static_cast<int>((version >> 8) & 0xFF), static_cast<int>((version >> 16) & 0xFF),
                             static_cast<int>((version >> 24) & 0xFF));
}

QString CFieldBusDisplayBase::FormatModule(int kind, uint32_t version)
{
    // Kind 0 is also a real entry in the kind table, so it counts as unknown only when the version
    // is 0 too; with a version it reads IO-Base.
    if (kind == 0 && version == 0)
        return QStringLiteral("Unknown");
    QString text = ModuleKindText(kind);
    if (version != 0)
        text += FormatVersion(version);
    return text;
}

QString CFieldBusDisplayBase::ModuleKindText(int kind)
{
    // The installation's I/O boards, panels and display units by kind code.
    static const std::pair<int, const char*> kKinds[] = {
        {0, "IO-Base"},  {1, "DI-16"},    {2, "DO-16"},    {3, "AI-8"},      {4, "AO-4"},     {5, "RTD-8"},
        {6, "TC-8"},     {8, "CNT-4"},    {9, "SER-2"},    {10, "CAN-2"},    {12, "DI-32"},   {13, "DO-32"},
        {14, "AI-16"},   {15, "MIX-8"},   {17, "PWR-2"},   {129, "LOP-7"},   {130, "LOP-10"}, {131, "LOP-12"},
        {132, "LOP-15"}, {133, "LOP-19"}, {134, "DU-5"},   {135, "DU-7"},    {136, "DU-10"},  {137, "DU-12"},
        {138, "DU-15"},  {139, "KP-16"},  {140, "KP-32"},  {141, "BZ-1"},    {142, "LED-24"}, {143, "LED-48"},
        {144, "KP-32"},  {145, "SW-8"},   {250, "SIM-IO"}, {251, "SIM-PNL"}, {255, "NoHW"},
    };
    for (const auto& [code, text] : kKinds) {
        if (code == kind)
            return QString::fromLatin1(text);
    }
    // Codes missing from the table stay visible by number: 7 gives UnKnown:7.
    return QString::asprintf("UnKnown:%d", kind);
}

QColor CFieldBusDisplayBase::ModuleColour(const uint8_t* node, int entry, bool requirePresent)
{
    const uint8_t* module = fbr::ModuleEntry(node, entry);
    // This test comes first, so an entry using its second version is blue even when it is
    // accepted.
    if (fbr::UsesSecondVersion(module))
        return kAttention;
    if (module[fbr::kAccepted] != 0)
        return kNormal;
    // An entry not yet accepted is still black if it is detected and both its kind and variant are
    // the expected ones. requirePresent set to false drops the condition on the node's presence.
    const bool present = !requirePresent || node[fbr::kPresent] != 0;
    if (present && (module[fbr::kState] & fbr::kStateDetected) != 0 && module[fbr::kExpectedKind] == module[fbr::kKind]
        && module[fbr::kExpectedVariant] == module[fbr::kVariant])
        return kNormal;
    return kFault;
}

void CFieldBusDisplayBase::showEvent(QShowEvent* event)
{
    Initialise();
    QDialog::showEvent(event);
}

void CFieldBusDisplayBase::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    // Minimised sizes are ignored so that they do not disturb the layout of the controls.
    if (_initialised && !isMinimized())
        _resize->Resize(*this, *_grid, *_okButton, _resetButton);
}

// QDialog's own handler would call reject(), which sends a reset in displays with a Reset button;
// it is therefore not called here.
void CFieldBusDisplayBase::closeEvent(QCloseEvent* event)
{
    // The close box closes, whatever Esc does in this display.
    _timer->stop();
    event->accept();
}

// Esc arrives here. With a Reset button it acts like that button and the dialog stays open;
// otherwise close() leads through closeEvent, which stops the timer.
void CFieldBusDisplayBase::reject()
{
    if (_resetButton != nullptr) {
        SendReset();
        return;
    }
    close();
}

void CFieldBusDisplayBase::SendReset() { _server.ForceCommand(kResetCommand, 0, 0); }
