/*
 * Lets the user put entries from a list of available pages or groups into a fixed number of
 * positions and set options for them; the mode given at construction decides the columns, the
 * controls and what marks an empty row. The cell texts of the selection list are the working
 * state: buttons and side controls change cells, then ReadBack parses the rows into _records, so
 * cell formats and their parsers must agree. SetItems and SetRecords load the two lists. Selecting
 * a row fills the side controls under the _filling flag, which keeps their change signals from
 * writing back into the table.
 */
#include "frame/pages/CChooseItemDlg.h"

#include "app/desktop/ScreenPlacement.h"
#include "frame/services/ITextSource.h"
#include "frame/services/IWarnings.h"

#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QStyle>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <array>
#include <cstdio>
#include <utility>
#include <vector>

namespace {

// Ids for the text source. Text() looks them up and takes the English fallback given at the call
// when the source has nothing.
constexpr int32_t kTextPosition = 10112;
constexpr int32_t kTextNumber = 10113;
constexpr int32_t kTextGroup = 10116;
constexpr int32_t kTextTitle = 10117;
constexpr int32_t kTextControl = 10118;
constexpr int32_t kTextOk = 10401;
constexpr int32_t kTextCancel = 10402;
constexpr int32_t kTextAllowControl = 10406;
constexpr int32_t kTextYes = 10415;
constexpr int32_t kTextNo = 10416;
constexpr int32_t kTextLevel = 10425;
constexpr int32_t kTextNone = 10426;
constexpr int32_t kTextLockChannel = 10506;
constexpr int32_t kTextNoMoreEntries = 10813;
constexpr int32_t kTextTooManySelected = 10814;

// The demand cell of a group the server does not hold; the side controls
// leave it alone.
constexpr char16_t kNotPresentText[] = u"NO";
constexpr char16_t kChannelEntry[] = u"Channel:";
// Starts a cell that names a channel. The parsers test for the capital C and cut off two
// characters, so this prefix and the format in ModeText have to keep the same shape.
constexpr char16_t kChannelPrefix[] = u"C ";
// The order is the meaning: a word's index plus one is the record's mode value and also its index
// in the mode boxes, so "Unattended" is 2 in both. The words are not translated, so cells compare
// equal in any language.
constexpr std::array<const char16_t*, 3> kModeWords = {u"Attended", u"Unattended", u"Both"};
// Follows the none text (0) and the three mode words (1 to 3) in the mode boxes.
constexpr int kChannelEntryIndex = 4;
// Data role of a selection row: the record's present word.
constexpr int kPresentRole = Qt::UserRole;

const char* kDefaultFontFace = "MS Sans Serif";

// Widens the result character by character, which suits the plain ASCII that the number formats
// here produce. Output beyond 31 characters would be cut.
std::u16string Format(const char* format, int value)
{
    std::array<char, 32> text{};
    std::snprintf(text.data(), text.size(), format, value);
    return std::u16string(text.data(), text.data() + std::char_traits<char>::length(text.data()));
}

QString ToQ(const std::u16string& text) { return QString::fromStdU16String(text); }

std::u16string FromQ(const QString& text) { return text.toStdU16String(); }

// Blank or unreadable text gives 0. The conversion is in base 10, so leading zeros do no harm:
// "00012" gives 12.
int32_t ToInt(const std::u16string& text) { return ToQ(text).trimmed().toInt(); }

// Right-aligned columns of each list.
constexpr std::array<bool, 6> kPageRightAligned = {true, true, false, false, true, true};
constexpr std::array<bool, 7> kGroupRightAligned = {true, true, false, false, false, false, false};
constexpr std::array<bool, 2> kAvailableRightAligned = {true, false};

// Each column is as wide as its header and its widest cell, including the
// texts a cell may be given later; the title column takes what is left and
// at least its header.
void FitColumns(QTreeWidget* list, int titleColumn, const std::vector<std::vector<QString>>& laterTexts)
{
    const QFontMetrics metrics(list->font());
    // Room beside the text on both sides; TitleShortfall has to use the same sum, or its result
    // would not match the widths set here.
    const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1)
        + CChooseItemDlg::kCellPaddingPx;
    const int columns = list->columnCount();
    int used = 0;
    for (int column = 0; column < columns; ++column) {
        if (column == titleColumn)
            continue;
        int width = list->header()->sectionSizeHint(column);
        const auto measure
            = [&](const QString& text) { width = std::max(width, metrics.horizontalAdvance(text) + margin); };
        for (int row = 0; row < list->topLevelItemCount(); ++row)
            measure(list->topLevelItem(row)->text(column));
        // The later texts may cover fewer columns than the list has, as for the last group column;
        // such a column is sized by its header and present cells alone.
        if (static_cast<std::size_t>(column) < laterTexts.size()) {
            for (const QString& text : laterTexts[static_cast<std::size_t>(column)])
                measure(text);
        }
        list->setColumnWidth(column, width);
        used += width;
    }
    // The viewport leaves out the list's frame and scroll bar. With 500 pixels there and 320 used,
    // the title column gets 180, unless its header needs more.
    const int rest = list->viewport()->width() - used;
    list->setColumnWidth(titleColumn, std::max(list->header()->sectionSizeHint(titleColumn), rest));
}

// The shares of the dialog's width the two lists take.
constexpr int kSelectionStretch = 3;
constexpr int kAvailableStretch = 1;

// How much wider the title column would have to be for its widest title.
int TitleShortfall(QTreeWidget* list, int titleColumn)
{
    // Negative when there is room to spare. The column width must have been set by FitColumns
    // before, as it is read from the list: 180 needed against a width of 150 gives 30.
    const QFontMetrics metrics(list->font());
    const int margin = 2 * (list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, list) + 1)
        + CChooseItemDlg::kCellPaddingPx;
    int needed = list->header()->sectionSizeHint(titleColumn);
    for (int row = 0; row < list->topLevelItemCount(); ++row)
        needed = std::max(needed, metrics.horizontalAdvance(list->topLevelItem(row)->text(titleColumn)) + margin);
    return needed - list->columnWidth(titleColumn);
}

// The array's length is the number of columns walked, so it must match the list: six for pages,
// seven for groups, two for the available items.
template <std::size_t N>
void AlignRow(QTreeWidgetItem* row, const std::array<bool, N>& rightAligned)
{
    for (std::size_t column = 0; column < N; ++column) {
        if (rightAligned[column])
            row->setTextAlignment(static_cast<int>(column), Qt::AlignRight | Qt::AlignVCenter);
    }
}

QTreeWidget* MakeList(QWidget* parent, int controlId)
{
    auto* list = new QTreeWidget(parent);
    list->setProperty("controlId", controlId);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setAllColumnsShowFocus(true);
    // Otherwise the last column would take the spare width that FitColumns gives to the title
    // column.
    list->header()->setStretchLastSection(false);
    return list;
}

} // namespace

CChooseItemDlg::CChooseItemDlg(Mode mode, Services services, QWidget* parent)
    : QDialog(parent)
    , _mode(mode)
    , _services(std::move(services))
{
    setModal(true);
    setProperty("dialogId", kDialogId);
    // Kept as members because cells are later compared with these very texts to read a record
    // back. They have to be set before BuildControls, which puts them into the boxes.
    _yes = Text(kTextYes, u"Yes");
    _no = Text(kTextNo, u"No");
    // The fixed marker of an absent group must not read as the no text.
    if (_no == kNotPresentText)
        _no = u"No";
    _none = Text(kTextNone, u"None");
    BuildControls();
    const int rows = _mode == Mode::Pages ? kPageRows : kGroupRows;
    // The number of rows is fixed from here on; the row loops and bounds checks below take it from
    // the size of _records.
    _records.assign(static_cast<std::size_t>(rows), PageCycleEntry{});
    if (_mode == Mode::Groups) {
        // In group mode 0 counts as a group number, so an empty record is marked by -1; in page
        // mode an empty record has number 0.
        for (PageCycleEntry& record : _records)
            record.number = -1;
    }
    for (int row = 0; row < rows; ++row) {
        auto* item = new QTreeWidgetItem(_selection);
        if (_mode == Mode::Pages)
            AlignRow(item, kPageRightAligned);
        else
            AlignRow(item, kGroupRightAligned);
        // The position belongs to the row, not to the entry: clearing and moving leave this column
        // as it is.
        item->setText(kPosition, ToQ(Format("%3d", row + 1)));
    }
    SetSideControlsEnabled(false);
}

CChooseItemDlg::~CChooseItemDlg() = default;

std::u16string CChooseItemDlg::Text(int32_t textId, const char16_t* fallback) const
{
    std::u16string text = _services.texts.Text(textId);
    return text.empty() ? std::u16string(fallback) : text;
}

// Creates the controls of both modes and hides those the current mode does not use, so code such
// as SetSideControlsEnabled and ApplyButtonFont can go over them without null checks.
void CChooseItemDlg::BuildControls()
{
    _selection = MakeList(this, kSelectionListId);
    _available = MakeList(this, kAvailableListId);
    QStringList titles;
    if (_mode == Mode::Pages) {
        titles << ToQ(Text(kTextPosition, u"Pos")) << ToQ(Text(kTextNumber, u"Nr")) << ToQ(Text(kTextTitle, u"Title"))
               << ToQ(Text(kTextControl, u"Ctrl")) << ToQ(Text(kTextLevel, u"Level"))
               << ToQ(Text(kTextLockChannel, u"Lock Channel"));
    } else {
        titles << ToQ(Text(kTextPosition, u"Pos")) << ToQ(Text(kTextGroup, u"Grp")) << ToQ(Text(kTextTitle, u"Title"))
               << QStringLiteral("Demand") << QStringLiteral("Show Alarms") << QStringLiteral("Ack")
               << QStringLiteral("Horn");
    }
    // Also sets the number of columns, which EmptyRow and MoveSelectedRow use as their limit.
    _selection->setHeaderLabels(titles);
    const std::u16string numberTitle
        = _mode == Mode::Pages ? Text(kTextNumber, u"Nr") + u":" : Text(kTextGroup, u"Grp");
    _available->setHeaderLabels({ToQ(numberTitle), ToQ(Text(kTextTitle, u"Title"))});

    auto makeButton = [this](const QString& text, int controlId) {
        auto* button = new QPushButton(text, this);
        button->setProperty("controlId", controlId);
        // Buttons in a QDialog are auto-default unless told otherwise; then Enter in a channel
        // field would press one of them.
        button->setAutoDefault(false);
        return button;
    };
    _add = makeButton(QStringLiteral(">"), kAddId);
    _remove = makeButton(QStringLiteral("<"), kRemoveId);
    _addAll = makeButton(QStringLiteral(">>"), kAddAllId);
    _removeAll = makeButton(QStringLiteral("<<"), kRemoveAllId);
    _allowControl = makeButton(ToQ(Text(kTextAllowControl, u"Allow Ctrl")), kAllowControlId);
    _ok = makeButton(ToQ(Text(kTextOk, u"OK")), kOkId);
    _cancel = makeButton(ToQ(Text(kTextCancel, u"Cancel")), kCancelId);
    _spin = new QSpinBox(this);
    _spin->setProperty("controlId", kSpinId);
    // Serves as a pair of arrows, not as a number: it rests at 0 and a step to 1 or -1 is the
    // request to move a row.
    _spin->setRange(-1, 1);
    _spin->setValue(0);
    _spin->setButtonSymbols(QAbstractSpinBox::UpDownArrows);

    auto makeCombo = [this](int controlId, bool editable) {
        auto* box = new QComboBox(this);
        box->setProperty("controlId", controlId);
        box->setEditable(editable);
        // Text typed into an editable box is not added to its entries, so the indexes 0 to 4 keep
        // their meaning.
        box->setInsertPolicy(QComboBox::NoInsert);
        return box;
    };
    auto makeEdit = [this](int controlId) {
        auto* edit = new QLineEdit(this);
        edit->setProperty("controlId", controlId);
        return edit;
    };
    _level = makeCombo(kLevelId, false);
    // Index 0 stands for no level, so level n is at index n + 1; FillSideControls relies on this
    // shift.
    _level->addItems({ToQ(_none), QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    _demandLog = makeCombo(kDemandLogId, false);
    // Yes comes first: OnDemandLogChosen and FillSideControls take index 0 as yes.
    _demandLog->addItems({ToQ(_yes), ToQ(_no)});
    QStringList modes{ToQ(_none)};
    for (const char16_t* word : kModeWords)
        modes << QString::fromUtf16(word);
    modes << QString::fromUtf16(kChannelEntry);
    _showAlarms = makeCombo(kShowAlarmsId, true);
    _showAlarms->addItems(modes);
    _ack = makeCombo(kAckId, true);
    _ack->addItems(modes);
    _lockChannel = makeEdit(kLockChannelId);
    _showChannel = makeEdit(kShowChannelId);
    _ackChannel = makeEdit(kAckChannelId);

    auto* buttons = new QVBoxLayout;
    buttons->addStretch(1);
    for (QWidget* widget : std::initializer_list<QWidget*>{_add, _remove, _addAll, _removeAll})
        buttons->addWidget(widget);
    if (_mode == Mode::Pages)
        buttons->addWidget(_allowControl);
    buttons->addWidget(_spin);
    buttons->addStretch(1);
    auto* lists = new QHBoxLayout;
    lists->addWidget(_selection, kSelectionStretch);
    lists->addLayout(buttons);
    lists->addWidget(_available, kAvailableStretch);

    auto* side = new QGridLayout;
    auto addSide = [this, side](int column, const char* label, QWidget* control, QWidget* second) {
        side->addWidget(new QLabel(QString::fromUtf8(label), this), 0, column);
        side->addWidget(control, 1, column);
        if (second != nullptr)
            side->addWidget(second, 2, column);
    };
    if (_mode == Mode::Pages) {
        addSide(0, "Level", _level, nullptr);
        addSide(1, "Lock Channel", _lockChannel, nullptr);
        for (QWidget* hidden :
             std::initializer_list<QWidget*>{_demandLog, _showAlarms, _ack, _showChannel, _ackChannel})
            hidden->hide();
    } else {
        addSide(0, "Demand Log", _demandLog, nullptr);
        addSide(1, "Show Alarms", _showAlarms, _showChannel);
        addSide(2, "Ack", _ack, _ackChannel);
        _allowControl->hide();
        for (QWidget* hidden : std::initializer_list<QWidget*>{_level, _lockChannel})
            hidden->hide();
    }
    auto* bottom = new QHBoxLayout;
    bottom->addLayout(side, 1);
    bottom->addWidget(_ok);
    bottom->addWidget(_cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(lists, 1);
    layout->addLayout(bottom);
    resize(900, 600);
    ApplyButtonFont();

    // Connected last, so that filling the boxes above does not run the handlers while the dialog
    // is still being built.
    connect(_add, &QPushButton::clicked, this, [this] { AddSelectedItems(); });
    connect(_remove, &QPushButton::clicked, this, [this] { RemoveSelectedRows(); });
    connect(_addAll, &QPushButton::clicked, this, [this] { AddAllItems(); });
    connect(_removeAll, &QPushButton::clicked, this, [this] { RemoveAllRows(); });
    connect(_allowControl, &QPushButton::clicked, this, [this] { ToggleAllowControl(); });
    connect(_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Goes back to 0 after each step, so the next click on the same arrow changes the value again
    // and is noticed. Without the reset the box would stay at its limit after one step.
    connect(_spin, &QSpinBox::valueChanged, this, [this](int value) {
        if (value == 0)
            return;
        {
            const QSignalBlocker blocker(_spin);
            _spin->setValue(0);
        }
        // The up arrow moves the row towards position 1.
        MoveSelectedRow(value > 0 ? -1 : 1);
    });
    connect(_selection, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
    connect(_available, &QTreeWidget::itemSelectionChanged, this, [this] { OnAvailableSelectionChanged(); });
    connect(_level, &QComboBox::currentIndexChanged, this, [this](int index) { OnLevelChosen(index); });
    connect(_demandLog, &QComboBox::currentIndexChanged, this, [this](int index) { OnDemandLogChosen(index); });
    connect(_lockChannel, &QLineEdit::textChanged, this, [this](const QString& text) { OnLockChannelEdited(text); });
    // Both mode columns share their handlers; the box, edit field and column passed here tell them
    // which of the two is meant.
    connect(_showAlarms, &QComboBox::currentIndexChanged, this,
            [this](int index) { OnModeChosen(_showAlarms, _showChannel, kShowAlarms, index); });
    connect(_ack, &QComboBox::currentIndexChanged, this,
            [this](int index) { OnModeChosen(_ack, _ackChannel, kAck, index); });
    connect(_showAlarms, &QComboBox::editTextChanged, this,
            [this](const QString& text) { OnModeTyped(kShowAlarms, text); });
    connect(_ack, &QComboBox::editTextChanged, this, [this](const QString& text) { OnModeTyped(kAck, text); });
    connect(_showChannel, &QLineEdit::textChanged, this,
            [this](const QString& text) { OnModeChannelEdited(_showAlarms, kShowAlarms, _showChannelTaken, text); });
    connect(_ackChannel, &QLineEdit::textChanged, this,
            [this](const QString& text) { OnModeChannelEdited(_ack, kAck, _ackChannelTaken, text); });
}

void CChooseItemDlg::ApplyButtonFont()
{
    const QString face
        = _services.altFontFace.empty() ? QString::fromUtf8(kDefaultFontFace) : ToQ(_services.altFontFace);
    QFont font(face);
    // Point sizes grow with the screen's DPI, so from the threshold on the other size is taken.
    font.setPointSize(logicalDpiY() >= kSmallFontDpi ? kSmallButtonPointSize : kButtonPointSize);
    for (QPushButton* button : {_add, _remove, _addAll, _removeAll, _allowControl, _ok, _cancel})
        button->setFont(font);
}

void CChooseItemDlg::ApplyColumnWidths()
{
    const auto q = [](const std::u16string& text) { return ToQ(text); };
    // Sample texts in the cell formats, three digits for numbers and five for channels, so that
    // the columns need not change width when an entry is added or edited.
    const QString number = QStringLiteral("000");
    const QString channel = ToQ(Format("%05d", 0));
    if (_mode == Mode::Pages) {
        FitColumns(_selection, kTitle,
                   {{QStringLiteral("640")}, {number}, {}, {q(_yes), q(_no)}, {QStringLiteral("0")}, {channel}});
    } else {
        // The channel entry is measured in its full form, "C 00000".
        QStringList modes{q(_none), q(ModeText(kChannelMode, 0))};
        for (const char16_t* word : kModeWords)
            modes << q(word);
        FitColumns(_selection, kTitle,
                   {{QStringLiteral("256")},
                    {number},
                    {},
                    {q(_yes), q(_no), q(kNotPresentText)},
                    {modes.begin(), modes.end()},
                    {modes.begin(), modes.end()}});
    }
    FitColumns(_available, 1, {{number}});
}

void CChooseItemDlg::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    ApplyColumnWidths();
}

// Fits the columns first, because TitleShortfall compares against the widths then in force, and
// widens the dialog only if a title is still cut.
void CChooseItemDlg::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    ApplyColumnWidths();
    // The dialog grows, within its screen, until the titles show whole: each
    // list takes its share of the growth.
    constexpr int kShares = kSelectionStretch + kAvailableStretch;
    const int selection = TitleShortfall(_selection, kTitle);
    const int available = TitleShortfall(_available, 1);
    // A list gets only its share of the growth, so its shortfall is scaled up to the whole dialog.
    // The selection list takes 3 of 4 parts: 30 pixels missing need 40, rounded up so that 31 need
    // 42. The available list takes 1 of 4: 10 missing need 40. The larger demand wins.
    const int shortfall
        = std::max({selection > 0 ? (selection * kShares + kSelectionStretch - 1) / kSelectionStretch : 0,
                    available > 0 ? available * kShares : 0});
    if (shortfall > 0) {
        const QRect screen = ScreenPlacement::AvailableGeometry(this);
        // resize() takes the size without the window frame, so the frame's width is taken off the
        // screen's.
        const int frame = frameGeometry().width() - width();
        resize(std::min(width() + shortfall, screen.width() - frame), height());
        // Grown, it stays whole on its screen.
        move(ScreenPlacement::Clamp(frameGeometry(), screen).topLeft());
    }
}

void CChooseItemDlg::SetCaption(const std::u16string& caption) { setWindowTitle(ToQ(caption)); }

// Titles go with records by index. Rows beyond the records given become empty, and records beyond
// the last row are ignored.
void CChooseItemDlg::SetRecords(const std::vector<PageCycleEntry>& records, const std::vector<std::u16string>& titles)
{
    const std::size_t rows = _records.size();
    for (std::size_t row = 0; row < rows; ++row) {
        PageCycleEntry record{};
        // A zeroed record would show as group 0 in a row that has no record.
        if (_mode == Mode::Groups)
            record.number = -1;
        if (row < records.size())
            record = records[row];
        const std::u16string title = row < titles.size() ? titles[row] : std::u16string();
        FillRow(static_cast<int>(row), record, title);
        _records[row] = record;
    }
    ApplyColumnWidths();
}

void CChooseItemDlg::SetItems(const std::vector<Item>& items)
{
    // PutItem uses one index for both _items and the rows of the list, so the two must stay in the
    // same order and be replaced together.
    _items = items;
    _available->clear();
    for (std::size_t index = 0; index < _items.size(); ++index) {
        auto* row = new QTreeWidgetItem(_available);
        AlignRow(row, kAvailableRightAligned);
        FillItemRow(static_cast<int>(index), _items[index]);
    }
    ApplyColumnWidths();
}

void CChooseItemDlg::FillItemRow(int index, const Item& item)
{
    QTreeWidgetItem* row = _available->topLevelItem(index);
    // Pages mark an unused item by number 0, groups by a flag of their own. An unused item shows
    // its place in the list and no title: index 4 reads "005".
    const bool listed = _mode == Mode::Pages ? item.number != 0 : item.firstFlag != 0;
    row->setText(0, ToQ(Format("%03d", listed ? item.number : index + 1)));
    row->setText(1, listed ? ToQ(item.name) : QString());
}

// The cell text for a mode: 1 gives "Attended", and the channel mode with channel 12 gives "C
// 00012". An unknown mode gives an empty cell, which ReadRowBack takes as mode 0.
std::u16string CChooseItemDlg::ModeText(int32_t mode, int32_t channel) const
{
    switch (mode) {
    case 0:
        return _none;
    case 1:
    case 2:
    case 3:
        return kModeWords[static_cast<std::size_t>(mode - 1)];
    case kChannelMode:
        return Format("C %05d", channel);
    default:
        return {};
    }
}

void CChooseItemDlg::SetCell(int row, int column, const std::u16string& text)
{
    _selection->topLevelItem(row)->setText(column, ToQ(text));
}

std::u16string CChooseItemDlg::CellText(int row, int column) const
{
    const QTreeWidgetItem* item = _selection->topLevelItem(row);
    return item != nullptr ? FromQ(item->text(column)) : std::u16string();
}

// Starts after the position column, which stays. The present word is stored on that column's item
// data, outside the texts, and so has to be reset separately.
void CChooseItemDlg::EmptyRow(int row)
{
    QTreeWidgetItem* item = _selection->topLevelItem(row);
    for (int column = kNumber; column < _selection->columnCount(); ++column)
        item->setText(column, QString());
    item->setData(kPosition, kPresentRole, 0);
}

// The number cell decides, not the title: an entry put in without a title still occupies its row.
bool CChooseItemDlg::IsRowEmpty(int row) const { return CellText(row, kNumber).empty(); }

void CChooseItemDlg::FillRow(int row, const PageCycleEntry& record, const std::u16string& title)
{
    // Clearing first lets the early returns below leave a blank row. The present word is set
    // afterwards because clearing resets it.
    EmptyRow(row);
    _selection->topLevelItem(row)->setData(kPosition, kPresentRole, record.present);
    if (_mode == Mode::Pages) {
        if (title.empty())
            return;
        SetCell(row, kNumber, Format("%03d", record.number));
        SetCell(row, kTitle, title);
        SetCell(row, kControl, record.allowControl != 0 ? _yes : _no);
        // A level outside 0 to 3 shows as blank, which ReadRowBack turns into kEmptyLevel.
        SetCell(row, kLevel, record.level >= 0 && record.level <= 3 ? Format("%d", record.level) : u"");
        // Channels below 1 mean no lock and show as blank; a blank cell reads back as 0.
        SetCell(row, kLockChannel, record.lockChannel >= 1 ? Format("%05d", record.lockChannel) : u"");
        return;
    }
    if (record.number < 0)
        return;
    SetCell(row, kNumber, Format("%03d", record.number));
    SetCell(row, kTitle, title);
    // Presence is tested first: for an absent group the marker hides the demand choice, and it
    // reads back as no demand log.
    SetCell(row, kDemand, record.present == 0 ? kNotPresentText : record.demandLog != 0 ? _yes : _no);
    SetCell(row, kShowAlarms, ModeText(record.showMode, record.showChannel));
    SetCell(row, kAck, ModeText(record.ackMode, record.ackChannel));
}

// Replaces whatever the row held with the item's number and title as listed, plus starting
// options. The caller has to run ReadBack afterwards.
void CChooseItemDlg::PutItem(int row, int index)
{
    const Item& item = _items[static_cast<std::size_t>(index)];
    const QTreeWidgetItem* source = _available->topLevelItem(index);
    EmptyRow(row);
    SetCell(row, kNumber, FromQ(source->text(0)));
    SetCell(row, kTitle, FromQ(source->text(1)));
    if (_mode == Mode::Pages) {
        // A new page starts with control allowed; level and lock channel stay blank from EmptyRow.
        SetCell(row, kControl, _yes);
        return;
    }
    // The item's second flag becomes the record's present word, so that ReadRowBack finds it for
    // this row.
    _selection->topLevelItem(row)->setData(kPosition, kPresentRole, item.secondFlag);
    SetCell(row, kDemand, item.secondFlag == 0 ? kNotPresentText : _no);
    SetCell(row, kShowAlarms, _none);
    SetCell(row, kAck, _none);
}

// The reverse of FillRow: builds a fresh record from the cells, so a value not shown in a cell or
// kept under kPresentRole does not survive.
void CChooseItemDlg::ReadRowBack(int row)
{
    PageCycleEntry record{};
    const std::u16string number = CellText(row, kNumber);
    if (_mode == Mode::Pages) {
        record.number = number.empty() ? 0 : ToInt(number);
        record.allowControl = CellText(row, kControl) == _yes ? 1 : 0;
        const std::u16string level = CellText(row, kLevel);
        // Exactly one digit from 0 to 3 counts; anything else, a blank cell included, is no level.
        record.level = level.size() == 1 && level[0] >= u'0' && level[0] <= u'3' ? level[0] - u'0' : kEmptyLevel;
        record.lockChannel = ToInt(CellText(row, kLockChannel));
        _records[static_cast<std::size_t>(row)] = record;
        return;
    }
    record.number = number.empty() ? -1 : ToInt(number);
    record.present = _selection->topLevelItem(row)->data(kPosition, kPresentRole).toInt();
    record.demandLog = CellText(row, kDemand) == _yes ? 1 : 0;
    const auto parseMode = [this](const std::u16string& cell, int32_t& mode, int32_t& channel) {
        mode = 0;
        channel = 0;
        if (cell == _none)
            return;
        // Whole words are compared before the test for a leading C, and the index found becomes
        // the mode: "Both" is at index 2 and gives 3.
        for (std::size_t word = 0; word < kModeWords.size(); ++word) {
            if (cell == kModeWords[word]) {
                mode = static_cast<int32_t>(word) + 1;
                return;
            }
        }
        if (!cell.empty() && cell[0] == u'C') {
            mode = kChannelMode;
            // "C 00012" gives channel 12. A bare "C ", left when the channel field was emptied,
            // keeps the channel mode with channel 0.
            channel = cell.size() > 2 ? ToInt(cell.substr(2)) : 0;
        }
    };
    parseMode(CellText(row, kShowAlarms), record.showMode, record.showChannel);
    parseMode(CellText(row, kAck), record.ackMode, record.ackChannel);
    _records[static_cast<std::size_t>(row)] = record;
}

// Parses the whole table, so the editing methods need not track which rows they touched; each of
// them must end with this call, or _records would lag behind the cells.
void CChooseItemDlg::ReadBack()
{
    for (int row = 0; row < static_cast<int>(_records.size()); ++row)
        ReadRowBack(row);
}

std::vector<int> CChooseItemDlg::SelectedRows() const
{
    std::vector<int> rows;
    for (QTreeWidgetItem* item : _selection->selectedItems())
        rows.push_back(_selection->indexOfTopLevelItem(item));
    // Qt promises no order for the selected items. Callers rely on the front being the topmost
    // row.
    std::sort(rows.begin(), rows.end());
    return rows;
}

void CChooseItemDlg::SelectRows(const std::vector<int>& rows)
{
    _selection->clearSelection();
    for (int row : rows) {
        if (QTreeWidgetItem* item = _selection->topLevelItem(row))
            item->setSelected(true);
    }
    // NoUpdate moves the keyboard's current row without altering the selection just made.
    if (!rows.empty())
        _selection->setCurrentItem(_selection->topLevelItem(rows.front()), 0, QItemSelectionModel::NoUpdate);
}

// Selects by index in the available list; an index without a row is skipped.
void CChooseItemDlg::SelectItems(const std::vector<int>& items)
{
    _available->clearSelection();
    for (int index : items) {
        if (QTreeWidgetItem* item = _available->topLevelItem(index))
            item->setSelected(true);
    }
}

// With rows selected, writes downwards from the topmost one and overwrites what is there. With
// none selected, fills the gaps from the top. If rows 0, 1 and 3 are taken, three items go to rows
// 2, 4 and 5; with row 1 selected they go to rows 1, 2 and 3.
void CChooseItemDlg::AddSelectedItems()
{
    std::vector<int> items;
    for (QTreeWidgetItem* item : _available->selectedItems())
        items.push_back(_available->indexOfTopLevelItem(item));
    // Items go in by their order in the list, not by the order in which they were clicked.
    std::sort(items.begin(), items.end());
    if (items.empty())
        return;
    const std::vector<int> selected = SelectedRows();
    const int rows = static_cast<int>(_records.size());
    int next = selected.empty() ? 0 : selected.front();
    for (int index : items) {
        if (selected.empty()) {
            while (next < rows && !IsRowEmpty(next))
                ++next;
        }
        // Out of rows: one warning for all items left over. Those already placed stay, and
        // ReadBack below still takes them in.
        if (next >= rows) {
            _services.warnings.ShowWarning(Text(kTextNoMoreEntries, u"No more group entries available"));
            break;
        }
        PutItem(next, index);
        ++next;
    }
    ReadBack();
}

// The rows below do not move up; the gap stays and is found again by AddSelectedItems.
void CChooseItemDlg::RemoveSelectedRows()
{
    for (int row : SelectedRows())
        EmptyRow(row);
    ReadBack();
}

// Replaces the whole selection: item i goes to row i, rows beyond the items are cleared and items
// beyond the last row are left out.
void CChooseItemDlg::AddAllItems()
{
    const int rows = static_cast<int>(_records.size());
    const int items = static_cast<int>(_items.size());
    for (int row = 0; row < rows; ++row) {
        if (row < items)
            PutItem(row, row);
        else
            EmptyRow(row);
    }
    ReadBack();
}

void CChooseItemDlg::RemoveAllRows()
{
    for (int row = 0; row < static_cast<int>(_records.size()); ++row)
        EmptyRow(row);
    ReadBack();
}

// Flips each selected row by its own cell, so a mixed selection stays mixed. Empty rows are
// skipped, as a control text there would have no entry to belong to.
void CChooseItemDlg::ToggleAllowControl()
{
    for (int row : SelectedRows()) {
        if (IsRowEmpty(row))
            continue;
        SetCell(row, kControl, CellText(row, kControl) == _yes ? _no : _yes);
    }
    ReadBack();
}

// Swaps the row with its neighbour, above for -1 and below for 1. At either end of the list there
// is no neighbour and nothing happens.
void CChooseItemDlg::MoveSelectedRow(int delta)
{
    const std::vector<int> selected = SelectedRows();
    if (selected.empty())
        return;
    if (selected.size() > 1) {
        _services.warnings.ShowWarning(Text(kTextTooManySelected, u"Too many selected items to perform move"));
        return;
    }
    const int row = selected.front();
    const int other = row + delta;
    if (other < 0 || other >= static_cast<int>(_records.size()))
        return;
    QTreeWidgetItem* a = _selection->topLevelItem(row);
    QTreeWidgetItem* b = _selection->topLevelItem(other);
    // Swaps the contents rather than the items, which keeps the position numbers in sequence.
    for (int column = kNumber; column < _selection->columnCount(); ++column) {
        const QString text = a->text(column);
        a->setText(column, b->text(column));
        b->setText(column, text);
    }
    // The present word is item data, not cell text, so the loop above does not carry it along;
    // left behind, it would be read back for the wrong group.
    const QVariant present = a->data(kPosition, kPresentRole);
    a->setData(kPosition, kPresentRole, b->data(kPosition, kPresentRole));
    b->setData(kPosition, kPresentRole, present);
    // The selection follows the entry, so repeated steps carry the same one further.
    SelectRows({other});
    _selection->scrollToItem(b);
    ReadBack();
}

// One control can answer for the rest, since SetSideControlsEnabled switches them together.
bool CChooseItemDlg::SideControlsEnabled() const
{
    return _mode == Mode::Pages ? _level->isEnabled() : _demandLog->isEnabled();
}

void CChooseItemDlg::SetSideControlsEnabled(bool enabled)
{
    for (QWidget* control : std::initializer_list<QWidget*>{_level, _lockChannel, _demandLog, _showAlarms, _ack,
                                                            _showChannel, _ackChannel})
        control->setEnabled(enabled);
}

void CChooseItemDlg::OnSelectionChanged()
{
    // Several rows may be selected: the controls then show the topmost one, while an edit goes to
    // all of them through WriteColumn. An empty selection leaves the controls as they are.
    const std::vector<int> rows = SelectedRows();
    if (rows.empty())
        return;
    SetSideControlsEnabled(true);
    FillSideControls(rows.front());
}

void CChooseItemDlg::OnAvailableSelectionChanged()
{
    // Side controls act on selection rows. They come back when a selection change there leaves at
    // least one row selected.
    if (!_available->selectedItems().isEmpty())
        SetSideControlsEnabled(false);
}

// Turns a mode cell into an index of the mode boxes. The none text, a blank cell and unknown words
// give 0.
int CChooseItemDlg::ModeIndex(const std::u16string& cell) const
{
    for (std::size_t word = 0; word < kModeWords.size(); ++word) {
        if (cell == kModeWords[word])
            return static_cast<int>(word) + 1;
    }
    if (!cell.empty() && cell[0] == u'C')
        return kChannelEntryIndex;
    return 0;
}

void CChooseItemDlg::FillSideControls(int row)
{
    // Setting the controls fires their change signals; with this flag the handlers return at once.
    // Otherwise showing the topmost row would write its values into the other selected rows.
    _filling = true;
    if (_mode == Mode::Pages) {
        const std::u16string level = CellText(row, kLevel);
        // Shifted by one for the none entry: level 2 is at index 3, and a blank cell gives 0.
        _level->setCurrentIndex(level.size() == 1 && level[0] >= u'0' && level[0] <= u'3' ? level[0] - u'0' + 1 : 0);
        const std::u16string lock = CellText(row, kLockChannel);
        // Remembers the text shown, so that OnLockChannelEdited can tell a real change from the
        // same text coming back. A blank cell is shown as 0.
        _lockTaken = lock.empty() ? u"0" : lock;
        _lockChannel->setText(ToQ(_lockTaken));
    } else {
        // The marker of an absent group is not the yes text and so shows as no; WriteColumn keeps
        // the marker itself from being replaced.
        _demandLog->setCurrentIndex(CellText(row, kDemand) == _yes ? 0 : 1);
        const auto fill = [this](QComboBox* box, QLineEdit* edit, std::u16string& taken, const std::u16string& cell) {
            const int index = ModeIndex(cell);
            box->setCurrentIndex(index);
            // Set explicitly because the box is editable: if the index does not change, text typed
            // earlier would otherwise stay.
            box->setEditText(box->itemText(index));
            // Takes the part after "C ", so "C 00012" puts "00012" in the field. Other modes leave
            // the field empty.
            taken = index == kChannelEntryIndex && cell.size() > 2 ? cell.substr(2) : std::u16string();
            edit->setText(ToQ(taken));
        };
        fill(_showAlarms, _showChannel, _showChannelTaken, CellText(row, kShowAlarms));
        fill(_ack, _ackChannel, _ackChannelTaken, CellText(row, kAck));
    }
    _filling = false;
}

void CChooseItemDlg::WriteColumn(int column, const std::u16string& text)
{
    for (int row : SelectedRows()) {
        // Rows without a title take no options, and the marker of an absent group must stay. The
        // marker is looked for in the target column, so the other options of such a group can
        // still be set.
        if (CellText(row, kTitle).empty() || CellText(row, column) == kNotPresentText)
            continue;
        SetCell(row, column, text);
    }
    ReadBack();
}

void CChooseItemDlg::OnLevelChosen(int index)
{
    if (_filling || index < 0)
        return;
    // The first entry is written as a blank cell, not as its text, because blank is what reads
    // back as no level.
    WriteColumn(kLevel, index == 0 ? std::u16string() : FromQ(_level->itemText(index)));
}

void CChooseItemDlg::OnDemandLogChosen(int index)
{
    if (_filling || index < 0)
        return;
    WriteColumn(kDemand, index == 0 ? _yes : _no);
}

void CChooseItemDlg::OnLockChannelEdited(const QString& text)
{
    if (_filling)
        return;
    const std::u16string typed = FromQ(text);
    // Waits until enough characters are typed, so half-typed numbers do not reach the table. An
    // emptied field passes at once, as that is how a lock is removed.
    if ((typed.size() < kChannelTextMinLength && !typed.empty()) || typed == _lockTaken)
        return;
    _lockTaken = typed;
    const int32_t channel = ToInt(typed);
    // Written in the five-digit form of FillRow, whatever was typed; zero or unreadable text
    // clears the cell.
    WriteColumn(kLockChannel, channel >= 1 ? Format("%05d", channel) : std::u16string());
}

void CChooseItemDlg::OnModeChosen(QComboBox* box, QLineEdit* edit, int column, int index)
{
    // The channel entry alone names no channel; the cell is written once one is typed, in
    // OnModeChannelEdited or OnModeTyped.
    if (_filling || index < 0 || index == kChannelEntryIndex)
        return;
    // Without the flag, clearing the field would run OnModeChannelEdited, which would turn the box
    // back to its channel entry.
    _filling = true;
    edit->clear();
    _filling = false;
    // Forgets the channel taken last, so that typing the same one again counts as a change.
    if (edit == _showChannel)
        _showChannelTaken.clear();
    else
        _ackChannelTaken.clear();
    WriteColumn(column, index == 0 ? _none : FromQ(box->itemText(index)));
}

void CChooseItemDlg::OnModeTyped(int column, const QString& text)
{
    if (_filling)
        return;
    const std::u16string typed = FromQ(text);
    // Takes "C " or "c " followed by enough characters. The blank matters: choosing the entry
    // "Channel:" also changes the box's text, and its second character is what rules it out.
    if (typed.size() <= kModeChannelMinLength || (typed[0] != u'C' && typed[0] != u'c') || typed[1] != u' ')
        return;
    // Writes the prefix anew, since the parsers accept the capital letter alone: "c 00012" becomes
    // "C 00012".
    WriteColumn(column, kChannelPrefix + typed.substr(2));
}

// lastTaken is the remembered text that belongs to this box and is updated in place.
void CChooseItemDlg::OnModeChannelEdited(QComboBox* box, int column, std::u16string& lastTaken, const QString& text)
{
    if (_filling)
        return;
    _filling = true;
    // Typing a channel moves the box to its channel entry even before the number is complete. The
    // flag stops the box's own handlers from reacting to that.
    box->setCurrentIndex(kChannelEntryIndex);
    _filling = false;
    const std::u16string typed = FromQ(text);
    if ((typed.size() < kChannelTextMinLength && !typed.empty()) || typed == lastTaken)
        return;
    lastTaken = typed;
    // The typed text goes in without padding. An emptied field writes the bare prefix, so the row
    // stays in channel mode with channel 0 until another mode is chosen.
    WriteColumn(column, kChannelPrefix + typed);
}
