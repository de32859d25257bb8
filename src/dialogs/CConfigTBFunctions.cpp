/*
 * Edits the ordered function list of one top button in memory and writes it back as a whole on OK.
 * LoadButton fills _entries from the database and the table from _entries; adding, deleting,
 * moving and configuring change _entries first and then redraw the rows concerned. Row i of the
 * table shows entry i, whose position is i, and the edit methods restore that before they return.
 * Two flags guard the save: _modified, and _readWhole, which stays false after a failed read.
 * SetButton has to come before LoadButton, since the load filters by the button number.
 */
#include "dialogs/CConfigTBFunctions.h"

#include "app/station/ButtonFunctions.h"
#include "app/station/ConfigDatabase.h"
#include "app/station/FunctionDialogs.h"
#include "app/station/FunctionLibrary.h"
#include "platform/IMessageBox.h"
#include "platform/QtPlatform/QtStrings.h"
#include "platform/Utf.h"

#include <QComboBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <algorithm>
#include <array>

namespace {

// The index is the function code, in the database rows as well as in the combo box: index 2 is
// kMimicPage, index 11 is kMacro. Reordering the texts would give stored rows another meaning, so
// a new one belongs at the end, with kFunctionCount raised.
constexpr std::array<const char16_t*, CConfigTBFunctions::kFunctionCount> kFunctionTexts{
    u"None",         u"Group Page", u"Mimic Page",     u"Group Overview Page",   u"Mimic Overview Page", u"Alarm Page",
    u"Channel Page", u"Skip Page",  u"Inhibitor Page", u"Active Inhibitor Page", u"Diagnostic Page",     u"Macro"};

constexpr int kTBNumberColumn = 0;
constexpr int kTBFunctionColumn = 1;
constexpr int kTBDescriptionColumn = 2;

// "%3d - %s"
QString NumberAndName(int32_t number, const std::u16string& name)
{
    // The number is padded to three places, so 7 gives "  7 - " before the name. The name is
    // appended and not passed through arg(), so a percent sign in it stays plain text.
    return QStringLiteral("%1 - ").arg(number, 3) + platform::ToQString(name);
}

} // namespace

CConfigTBFunctions::CConfigTBFunctions(ITopButtonConfigServices& services, QWidget* parent)
    : QDialog(parent)
    , _services(services)
    , _buttonNumber(new QLineEdit(this))
    , _function(new QComboBox(this))
    , _number(new QLineEdit(this))
    , _add(new QPushButton(QStringLiteral("&Add"), this))
    , _delete(new QPushButton(QStringLiteral("&Delete"), this))
    , _list(new QTableWidget(0, 3, this))
    , _up(new QPushButton(QString(QChar(0x25B2)), this))
    , _down(new QPushButton(QString(QChar(0x25BC)), this))
    , _ok(new QPushButton(QStringLiteral("&OK"), this))
    , _cancel(new QPushButton(QStringLiteral("&Cancel"), this))
{
    setObjectName(QStringLiteral("topButtonFunctions"));
    setWindowTitle(QStringLiteral("Configuration of Functions for a Top Button"));
    _buttonNumber->setObjectName(QStringLiteral("buttonNumber"));
    _buttonNumber->setReadOnly(true);
    _function->setObjectName(QStringLiteral("function"));
    for (const char16_t* text : kFunctionTexts)
        _function->addItem(platform::ToQString(text));
    // All the functions fit into the opened list without scrolling.
    _function->setMaxVisibleItems(kFunctionCount);
    _number->setObjectName(QStringLiteral("number"));
    _add->setObjectName(QStringLiteral("add"));
    _delete->setObjectName(QStringLiteral("delete"));
    _list->setObjectName(QStringLiteral("functions"));
    _up->setObjectName(QStringLiteral("up"));
    _down->setObjectName(QStringLiteral("down"));
    _ok->setObjectName(QStringLiteral("ok"));
    _cancel->setObjectName(QStringLiteral("cancel"));

    _list->setHorizontalHeaderLabels({QStringLiteral("Nr"), QStringLiteral("Function"), QStringLiteral("Description")});
    _list->setSelectionBehavior(QAbstractItemView::SelectRows);
    _list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    _list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _list->verticalHeader()->hide();
    _list->setMinimumWidth(440);
    _list->horizontalHeader()->setStretchLastSection(true);
    // The viewport gets its own resize events, which the dialog would not see without the filter.
    _list->viewport()->installEventFilter(this);
    FitColumns();

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Top Button Number:"), this), 0, 0);
    layout->addWidget(_buttonNumber, 0, 1);
    layout->addWidget(new QLabel(QStringLiteral("Function:"), this), 1, 0);
    layout->addWidget(_function, 1, 1);
    layout->addWidget(_number, 1, 2);
    layout->addWidget(_add, 1, 3);
    layout->addWidget(_delete, 1, 4);
    layout->addWidget(_list, 2, 0, 1, 5);
    auto* moves = new QVBoxLayout;
    moves->addWidget(_up);
    moves->addWidget(_down);
    moves->addStretch();
    layout->addLayout(moves, 2, 5);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(_ok);
    buttons->addWidget(_cancel);
    layout->addLayout(buttons, 3, 0, 1, 6);

    // Connected after the combo box is filled: the first addItem moves the index from -1 to 0 and
    // would otherwise already call OnFunctionChanged.
    connect(_function, &QComboBox::currentIndexChanged, this, [this] { OnFunctionChanged(); });
    connect(_add, &QPushButton::clicked, this, [this] { OnAdd(); });
    connect(_delete, &QPushButton::clicked, this, [this] { OnDelete(); });
    connect(_up, &QPushButton::clicked, this, [this] { OnMove(-1); });
    connect(_down, &QPushButton::clicked, this, [this] { OnMove(1); });
    connect(_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(_list, &QTableWidget::cellDoubleClicked, this, [this] { OnDoubleClick(); });

    // Groups and mimics are copied once, here. LoadButton does not fetch them again, so a dialog
    // reused for several buttons keeps the names it was built with.
    for (const ITopButtonConfigServices::ListItem& group : _services.ServerGroups())
        _groups.push_back(group);
    _mimics = _services.ServerMimics();
}

CConfigTBFunctions::~CConfigTBFunctions() = default;

void CConfigTBFunctions::FitColumns()
{
    // One eleventh and three elevenths of the width; the description takes
    // the rest, at least 65/110.
    const int width = _list->viewport()->width();
    // Whole-number arithmetic: a viewport 440 wide gives 40, 120 and 260, and the stretched last
    // section grows from 260 to the remaining 280.
    _list->setColumnWidth(kTBNumberColumn, width / 11);
    _list->setColumnWidth(kTBFunctionColumn, width * 3 / 11);
    _list->setColumnWidth(kTBDescriptionColumn, width * 65 / 110);
}

// Watches without consuming: the event still goes on to the base class, and the viewport handles
// its resize as usual.
bool CConfigTBFunctions::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == _list->viewport() && event->type() == QEvent::Resize)
        FitColumns();
    return QDialog::eventFilter(watched, event);
}

// A code outside 0 to 11, which a stored row may hold, gives an empty text instead of reading past
// the table.
QString CConfigTBFunctions::FunctionText(int32_t code)
{
    if (code < 0 || code >= kFunctionCount)
        return {};
    return platform::ToQString(kFunctionTexts[static_cast<std::size_t>(code)]);
}

// Discards the entries of the button shown before, saved or not. A failed load leaves an empty
// list with _readWhole false, so OK cannot write that emptiness over the stored rows.
void CConfigTBFunctions::LoadButton()
{
    {
        // Without the blocker a change of index would run OnFunctionChanged. As that is also what
        // hides the number field, the field is hidden by hand below.
        const QSignalBlocker blocker(_function);
        _function->setCurrentIndex(kNone);
    }
    _number->clear();
    _number->hide();
    _buttonNumber->setText(QString::number(_button));
    // Must precede LoadFunctions, which appends and takes each place from the current size.
    _entries.clear();
    _list->setRowCount(0);
    LoadFunctions();
    _list->setRowCount(static_cast<int>(_entries.size()));
    for (int32_t i = 0; i < static_cast<int32_t>(_entries.size()); ++i)
        ShowEntry(i);
    // Last, so that a freshly loaded list counts as unmodified.
    _modified = false;
}

// Reads the rows of all buttons of this client and screen and keeps those of _button, in the order
// they arrive. It appends to _entries and does not touch the table.
bool CConfigTBFunctions::LoadFunctions()
{
    ConfigDatabase database;
    std::vector<ConfigDatabase::ButtonFunctionRow> rows;
    const bool opened = database.Open(_services.DatabasePath(), ConfigDatabase::Access::ReadOnly);
    const bool read = opened
        && database.ReadButtonFunctionRows(_services.ClientId(), _services.ScreenNumber(), ButtonFunctions::kMaxRows,
                                           rows);
    // A list read in part would be written back short.
    _readWhole = read;
    if (!read) {
        _services.ShowException(database.LastError());
        return false;
    }
    for (const ConfigDatabase::ButtonFunctionRow& row : rows) {
        // Skipped before a place is given, so other buttons' rows leave no gaps. Rows numbered 1,
        // 3 and 4 get positions 0, 1 and 2 and are shown as 1, 2 and 3.
        if (row.buttonId != _button)
            continue;
        // Entry k has place k: a list with gaps in its numbers closes them.
        _entries.push_back(
            Entry{.button = row.buttonId,
                  .position = static_cast<int32_t>(_entries.size()),
                  .function = row.function,
                  .data = row.functionData,
                  .parameters = platform::IsUtf8(row.parameters) ? platform::ToUtf16(row.parameters) : std::u16string(),
                  .storedParameters
                  = platform::IsUtf8(row.parameters) ? std::nullopt : std::optional<std::string>(row.parameters)});
    }
    return true;
}

// The pointer leads into _groups and holds as long as that vector is unchanged. Null when no group
// has the number; the first match wins among duplicates.
const ITopButtonConfigServices::ListItem* CConfigTBFunctions::FindGroup(int32_t number) const
{
    const auto found
        = std::find_if(_groups.begin(), _groups.end(), [number](const auto& g) { return g.number == number; });
    return found != _groups.end() ? &*found : nullptr;
}

const ITopButtonConfigServices::ListItem* CConfigTBFunctions::FindMimic(int32_t number) const
{
    const auto found
        = std::find_if(_mimics.begin(), _mimics.end(), [number](const auto& m) { return m.number == number; });
    return found != _mimics.end() ? &*found : nullptr;
}

// Redraws one row from its entry. The table must already have the row, which the callers ensure
// with setRowCount or insertRow.
void CConfigTBFunctions::ShowEntry(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(_entries.size()))
        return;
    const Entry& entry = _entries[static_cast<std::size_t>(index)];
    QString description;
    // A group or mimic that is no longer known leaves the description empty, while the entry keeps
    // its number and is saved with it. An unknown macro gets a text of its own.
    if (entry.function == kGroupPage && entry.data >= 0 && entry.data <= kMaxGroupNumber) {
        if (const auto* group = FindGroup(entry.data))
            description = NumberAndName(group->number, group->name);
    } else if (entry.function == kMimicPage) {
        if (const auto* mimic = FindMimic(entry.data))
            description = NumberAndName(mimic->number, mimic->name);
    } else if (entry.function == kMacro) {
        const CQORFunction* function = CQORFunctionListGetGlobal().GetFunction(entry.data);
        description
            = function != nullptr ? platform::ToQString(function->GetName()) : platform::ToQString(kUnknownMacro);
    }
    const std::array<QString, 3> texts{QString::number(entry.position + 1), FunctionText(entry.function), description};
    for (int column = 0; column < 3; ++column) {
        // Rows made by setRowCount or insertRow have no items yet. They are created on first use,
        // then belong to the table and are reused by later redraws.
        QTableWidgetItem* item = _list->item(index, column);
        if (item == nullptr) {
            item = new QTableWidgetItem;
            _list->setItem(index, column, item);
        }
        item->setText(texts[static_cast<std::size_t>(column)]);
        item->setTextAlignment(column == kTBNumberColumn ? Qt::AlignRight | Qt::AlignVCenter
                                                         : Qt::AlignLeft | Qt::AlignVCenter);
    }
}

// Choosing a function already marks the list as modified, even before Add is pressed. The number
// field is shown just for the two codes that take a number.
void CConfigTBFunctions::OnFunctionChanged()
{
    _modified = true;
    const int code = _function->currentIndex();
    _number->setVisible(code == kGroupPage || code == kMimicPage);
}

void CConfigTBFunctions::Message(const std::u16string& text, unsigned style)
{
    _services.MessageBox().Show(text, style);
}

// Checks the input step by step and returns at the first thing missing; the list is changed by the
// final Insert alone, so an early return leaves it as it was.
void CConfigTBFunctions::OnAdd()
{
    const int32_t code = _function->currentIndex();
    // Index 0 is "None" and -1 means no choice; neither can be added.
    if (code < 1) {
        Message(_services.Text(kTextNoSelection, u"No valid selection is given"), platform::kMbOk);
        return;
    }
    const bool numbered = code == kGroupPage || code == kMimicPage;
    const QString numberText = _number->text();
    if (numbered && numberText.isEmpty()) {
        Message(_services.Text(kTextNoNumber, u"No Number is given!"), platform::kMbOk);
        return;
    }
    const std::vector<int32_t> selected = SelectedRows();
    // A new entry goes in front of the topmost selected row, or to the end without a selection.
    // With rows 2 and 4 selected it takes place 2.
    const int32_t place = selected.empty() ? static_cast<int32_t>(_entries.size()) : selected.front();
    Entry entry{.button = _button,
                .position = place,
                .function = code,
                .data = 0,
                .parameters = {},
                .storedParameters = std::nullopt};
    if (numbered) {
        // The leading digits, as a decimal reading would take them.
        const QString trimmed = numberText.trimmed();
        // "12abc" gives 12. Text without leading digits, such as "abc" or "-5", gives 0, and the
        // lookup below then decides whether 0 exists.
        qsizetype digits = 0;
        while (digits < trimmed.size() && trimmed[digits].isDigit())
            ++digits;
        entry.data = trimmed.left(digits).toInt();
    }
    // A number no group has adds nothing; the same goes for mimics below.
    if (code == kGroupPage && FindGroup(entry.data) == nullptr)
        return;
    if (code == kMimicPage && FindMimic(entry.data) == nullptr)
        return;
    if (code == kMacro) {
        CQORMacroAssignDlg chooser(0, nullptr);
        // Zero from the chooser means no macro was taken, so nothing is added.
        if (chooser.Show(nullptr) == 0)
            return;
        entry.data = chooser.GetFunctionUID();
        entry.parameters = chooser.GetParameters();
    }
    Insert(std::move(entry), place);
}

// place must lie between 0 and the number of entries; the latter appends.
void CConfigTBFunctions::Insert(Entry entry, int32_t place)
{
    _entries.insert(_entries.begin() + place, std::move(entry));
    // The entries behind the new one have moved down by one, so their positions, and with them the
    // numbers shown, are renewed from place on.
    for (std::size_t i = static_cast<std::size_t>(place); i < _entries.size(); ++i)
        _entries[i].position = static_cast<int32_t>(i);
    _list->insertRow(place);
    RefillFrom(place);
    _modified = true;
}

void CConfigTBFunctions::RefillFrom(int32_t index)
{
    for (int32_t i = index; i < static_cast<int32_t>(_entries.size()); ++i)
        ShowEntry(i);
}

std::vector<int32_t> CConfigTBFunctions::SelectedRows() const
{
    std::vector<int32_t> rows;
    for (const QModelIndex& index : _list->selectionModel()->selectedRows())
        rows.push_back(index.row());
    // The selection model promises no order. Callers rely on front() being the topmost row and on
    // the reverse walk going upwards.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CConfigTBFunctions::OnDelete()
{
    const std::vector<int32_t> selected = SelectedRows();
    // From the bottom up, so that an erase does not shift the rows still to go: with 1 and 3
    // selected, 3 goes first and 1 still means the same entry.
    for (auto row = selected.rbegin(); row != selected.rend(); ++row) {
        if (*row < static_cast<int32_t>(_entries.size()))
            _entries.erase(_entries.begin() + *row);
    }
    for (std::size_t i = 0; i < _entries.size(); ++i)
        _entries[i].position = static_cast<int32_t>(i);
    // The rows are refilled in place, so a remaining selection would end up on entries the user
    // did not pick.
    _list->clearSelection();
    _list->setRowCount(static_cast<int>(_entries.size()));
    RefillFrom(0);
    _modified = true;
}

// Swaps the one selected entry with its neighbour. Just the sign of step counts, and a move past
// either end does nothing.
void CConfigTBFunctions::OnMove(int step)
{
    const std::vector<int32_t> selected = SelectedRows();
    if (selected.size() >= 2) {
        Message(_services.Text(kTextTooManySelected, u"Too many selected items to perform move"),
                platform::kMbOk | platform::kMbIconError);
        return;
    }
    if (selected.empty() || step == 0)
        return;
    const int32_t from = selected.front();
    const int32_t to = step < 0 ? from - 1 : from + 1;
    if (to < 0 || to >= static_cast<int32_t>(_entries.size()))
        return;
    std::swap(_entries[static_cast<std::size_t>(from)], _entries[static_cast<std::size_t>(to)]);
    // The swap carried the positions along with the entries, so both are set back to match their
    // new places.
    _entries[static_cast<std::size_t>(from)].position = from;
    _entries[static_cast<std::size_t>(to)].position = to;
    ShowEntry(from);
    ShowEntry(to);
    _list->clearSelection();
    // The selection follows the entry, so repeated clicks carry it further.
    _list->selectRow(to);
    _modified = true;
}

void CConfigTBFunctions::OnDoubleClick()
{
    const std::vector<int32_t> selected = SelectedRows();
    if (selected.empty() || selected.front() >= static_cast<int32_t>(_entries.size()))
        return;
    if (_entries[static_cast<std::size_t>(selected.front())].function == kMacro)
        ConfigureMacro(selected.front());
}

// Has the macro's own function edit the entry's parameters. They go from text into a parameter
// list and, after Configure, back into text.
void CConfigTBFunctions::ConfigureMacro(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(_entries.size()))
        return;
    Entry& entry = _entries[static_cast<std::size_t>(index)];
    CQORFunction* function = CQORFunctionListGetGlobal().GetFunction(entry.data);
    if (function == nullptr) {
        Message(kMacroNotSupported, platform::kMbOk);
        return;
    }
    std::unique_ptr<CQORParameterList> list = function->CreateParameterList();
    // A function without a parameter list of its own gets an empty one, as Configure takes a
    // reference. Parameters kept as raw bytes leave entry.parameters empty, so Define is skipped
    // for them.
    if (list == nullptr)
        list = std::make_unique<CQORParameterList>();
    else if (!entry.parameters.empty())
        list->Define(entry.parameters);
    // Returns before anything is changed, so the entry keeps its text or its raw bytes.
    if (function->Configure(*list, this) == CQORFunction::kNotPossible)
        return;
    entry.parameters = list->Convert();
    // SaveFunctions prefers the raw bytes when present; left in place, they would hide the new
    // parameters.
    entry.storedParameters.reset();
    _modified = true;
    ShowEntry(index);
}

// Leaves _modified set after a success, which lets OnOK call it a second time for the other
// database.
bool CConfigTBFunctions::SaveFunctions()
{
    if (!_modified || !_readWhole)
        return false;
    std::vector<ConfigDatabase::ButtonFunctionRow> rows;
    for (const Entry& entry : _entries) {
        // Entries left out do not renumber the rest: of places 0, 1 and 2 with code 0 in the
        // middle, rows 1 and 3 are written, and the next load closes the gap. Codes above 11 are
        // written back although they show no text.
        if (entry.function < 1)
            continue;
        rows.push_back(ConfigDatabase::ButtonFunctionRow{
            .buttonId = entry.button,
            .functionNumber = entry.position + 1,
            .function = entry.function,
            .functionData = entry.data,
            .parameters = entry.storedParameters ? *entry.storedParameters : platform::ToUtf8(entry.parameters)});
    }
    ConfigDatabase database;
    // One pass: a list is either wholly replaced or left as it was. Row by
    // row, a failed delete followed by the adds would mix the old list with
    // the new one, and a failed add would drop a function from the middle.
    if (!database.Open(_services.DatabasePath())
        || !database.WriteButtonFunctionRows(_services.ClientId(), _services.ScreenNumber(), _button, rows)) {
        _services.ShowException(database.LastError());
        return false;
    }
    database.Close();
    // Reached only after a successful write, so a failed one adds no marker.
    _services.AddChangeMarker();
    return true;
}

void CConfigTBFunctions::OnOK()
{
    // An unmodified list, or a failed save, ends here without the second write. The dialog is
    // hidden in either case.
    if (SaveFunctions() && _services.UsesServerDatabase()) {
        // The local copy now; the bar dialog writes the server's again later.
        _services.SetServerDatabaseUse(false);
        SaveFunctions();
        // Switched back on, as the bar dialog still has the server's copy to write.
        _services.SetServerDatabaseUse(true);
    }
    hide();
}

// Writes nothing and merely hides. The changed entries stay in memory until the next LoadButton
// replaces them.
void CConfigTBFunctions::OnCancel()
{
    _services.SetServerDatabaseUse(false);
    hide();
}

// Escape and the window's close button arrive here, so they switch off the server database use
// just as Cancel does. OnCancel must not call reject() in turn, or the two would call each other
// without end.
void CConfigTBFunctions::reject() { OnCancel(); }
