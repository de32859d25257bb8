/*
 * Shows the group-log folder's .csv files in a non-modal list and hands the chosen file's path to
 * a callback. ListLogFiles fills _names, the names without extension, and _files, the file names,
 * which share one index. FillListBox turns _names into numbered entries, and OnOK takes the name
 * back out of the entry and finds its file by that index. The two lists must therefore be changed
 * together, and the box filled again after them. Choosing a file only hides the dialog, while
 * cancelling also deletes it.
 */
#include "frame/logfiles/CDialogSelectLogFile.h"

#include "platform/QtPlatform/QtStrings.h"

#include "frame/logfiles/IGroupLogFolders.h"
#include "frame/logfiles/LogFileServices.h"
#include "frame/services/IAltLanguage.h"
#include "frame/services/IScreenFormat.h"
#include "frame/services/ITextSource.h"
#include "frame/services/IWarnings.h"

#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QString>
#include <QVBoxLayout>

#include <algorithm>
#include <cstdio>
#include <system_error>
#include <utility>
#include <vector>

using platform::ToQString;

namespace {

constexpr std::u16string_view kLogFileExtension = u".csv";
constexpr std::u16string_view kEntrySeparator = u" - ";

// "*.csv" as the server's file system matches it: without regard to case.
bool IsLogFileName(const std::u16string& name)
{
    // The name must be longer than the extension, so a file called just ".csv" is refused and the
    // name shown is never empty.
    if (name.size() <= kLogFileExtension.size())
        return false;
    for (std::size_t i = 0; i < kLogFileExtension.size(); ++i) {
        char16_t c = name[name.size() - kLogFileExtension.size() + i];
        // Only A to Z are folded, which is enough for this extension: "LOG.CSV" and "log.Csv" both
        // match.
        if (c >= u'A' && c <= u'Z')
            c = static_cast<char16_t>(c - u'A' + u'a');
        if (c != kLogFileExtension[i])
            return false;
    }
    return true;
}

} // namespace

CDialogSelectLogFile::CDialogSelectLogFile(const LogFileServices& services,
                                           std::function<void(const std::filesystem::path&)> chosen, QWidget* parent)
    : QDialog(parent)
    , _services(services)
    , _chosen(std::move(chosen))
    , _listBox(new QListWidget(this))
    , _okButton(new QPushButton(this))
    , _cancelButton(new QPushButton(this))
{
    // Being non-modal, the dialog returns no result to a waiting caller; the choice arrives
    // through _chosen.
    setModal(false);
    setObjectName(QStringLiteral("CDialogSelectLogFile"));
    _listBox->setProperty("controlId", kListBoxId);
    _okButton->setProperty("controlId", kOkButtonId);
    _cancelButton->setProperty("controlId", kCancelButtonId);
    // Enter chooses from the list as the first button does; on a button it
    // presses that button.
    _okButton->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(_okButton);
    buttons->addWidget(_cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(_listBox);
    layout->addLayout(buttons);

    connect(_okButton, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(_cancelButton, &QPushButton::clicked, this, [this] { OnCancel(); });
    connect(_listBox, &QListWidget::itemDoubleClicked, this, [this] { OnOK(); });

    // The list is read once while the dialog is built, so a missing folder is reported before the
    // dialog is shown.
    ListLogFiles();
    FillListBox();
    // The ampersand makes the digit the button's shortcut, so Alt+1 and Alt+2 work whatever the
    // language of the text.
    _okButton->setText(ToQString(u"&1 " + Text(kTextOk, u"OK")));
    _cancelButton->setText(ToQString(u"&2 " + Text(kTextCancel, u"Cancel")));
    setWindowTitle(ToQString(Text(kTextTitle, u"Select Log File")));

    const bool alternative = _services.language.UseAltLanguage() != 0;
    const std::u16string altFace = alternative ? _services.language.AltFontFace() : std::u16string();
    _font = QFont(altFace.empty() ? QStringLiteral("MS Sans Serif") : ToQString(altFace));
    const int32_t logPixels = _services.screen.LogPixels();
    _font.setPointSize(logPixels >= kLargeScreenLogPixels ? 7 : 8);
    _okButton->setFont(_font);
    _cancelButton->setFont(_font);
    SetFocusIndex(0);
}

CDialogSelectLogFile::~CDialogSelectLogFile() = default;

std::u16string CDialogSelectLogFile::Text(int32_t textId, std::u16string_view fallback) const
{
    std::u16string text = _services.texts.Text(textId);
    // A text that comes back empty is replaced by the English one, so no label is left blank.
    return text.empty() ? std::u16string(fallback) : text;
}

void CDialogSelectLogFile::ListLogFiles()
{
    _names.clear();
    _files.clear();
    std::filesystem::path folder;
    // The server's folder comes first. The local one is used when the call fails or when it
    // succeeds with an empty path.
    if (!_services.folders.ServerGroupLogFolder(folder) || folder.empty())
        folder = _services.folders.LocalGroupLogFolder();
    // Kept for OnOK, which joins it with the chosen file name, so the path belongs to the folder
    // that was listed.
    _folder = folder;

    std::error_code error;
    // is_empty returns false when it fails, which would pass for a folder with files, so the error
    // is tested after it. An empty folder counts as unusable and gives the same warning as a
    // missing one.
    const bool usable = !folder.empty() && std::filesystem::is_directory(folder, error)
        && !std::filesystem::is_empty(folder, error) && !error;
    if (!usable) {
        _services.warnings.ShowWarning(
            Text(kTextNoGroupLogFolder, u"Grouplog directory couldn't be found on the server"));
        return;
    }
    // Only files that lie in the folder itself: no sub-folders, and no links
    // that would lead the page outside it.
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
        const std::filesystem::file_status status = it->symlink_status(error);
        // The loop's increment sets the error anew, so an entry whose status cannot be read is
        // skipped without ending the listing.
        if (error || !std::filesystem::is_regular_file(status))
            continue;
        const std::u16string name = it->path().filename().u16string();
        if (!IsLogFileName(name))
            continue;
        _names.push_back(name.substr(0, name.size() - kLogFileExtension.size()));
        _files.push_back(it->path().filename());
    }
    // An error still set here comes from opening the folder or moving through it. The files found
    // until then are kept and shown.
    if (error)
        _services.warnings.LogError("The group-log folder " + folder.string()
                                    + " could not be listed: " + error.message());
    // The server's own file system lists a folder in name order, which the
    // operator reads as the logs' order; a Linux folder keeps no order, so
    // the names are put in it here.
    std::vector<std::size_t> order(_names.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    // Sorts positions instead of the lists, so that one order can be applied to both. File names
    // compare by character code: "B.csv" comes before "a.csv", and "10.csv" before "2.csv".
    std::stable_sort(order.begin(), order.end(),
                     [this](std::size_t a, std::size_t b) { return _files[a].native() < _files[b].native(); });
    std::vector<std::u16string> names;
    std::vector<std::filesystem::path> files;
    for (const std::size_t i : order) {
        names.push_back(std::move(_names[i]));
        files.push_back(std::move(_files[i]));
    }
    _names = std::move(names);
    _files = std::move(files);
}

void CDialogSelectLogFile::FillListBox()
{
    _listBox->clear();
    for (std::size_t i = 0; i < _names.size(); ++i) {
        char index[16];
        // Numbers start at 0 and have at least two digits, as in "00 - name"; entry 100 simply
        // gets three. OnOK depends on the separator that follows the number.
        std::snprintf(index, sizeof index, "%02d", static_cast<int>(i));
        _listBox->addItem(QString::fromLatin1(index) + ToQString(kEntrySeparator) + ToQString(_names[i]));
    }
    // Nothing chosen until the operator moves to an entry: the list would
    // otherwise put its keyboard focus on the first entry unselected, where
    // the first arrow would pass it by.
    _listBox->QAbstractItemView::setCurrentIndex(QModelIndex());
    _listBox->scrollToTop();
}

void CDialogSelectLogFile::Refresh()
{
    // Emptied first, because ListLogFiles drops the old names and may show a warning, and an old
    // entry would no longer match them.
    _listBox->clear();
    ListLogFiles();
    FillListBox();
}

void CDialogSelectLogFile::OnOK()
{
    const QListWidgetItem* item = _listBox->currentItem();
    // OK without a selected entry closes the dialog for good, as cancelling does.
    if (item == nullptr || !item->isSelected()) {
        hide();
        deleteLater();
        return;
    }
    const std::u16string entry = platform::ToU16String(item->text());
    // The first separator is the one after the number, so a name that contains " - " itself stays
    // whole: "03 - a - b" gives "a - b".
    const std::size_t at = entry.find(kEntrySeparator);
    const std::u16string name
        = at == std::u16string::npos ? std::u16string() : entry.substr(at + kEntrySeparator.size());
    // The name is one of the listed ones, so the path stays in the folder.
    const auto found = std::find(_names.begin(), _names.end(), name);
    if (found == _names.end()) {
        _services.warnings.LogError("The chosen log file is not in the group-log folder list");
        hide();
        return;
    }
    const std::filesystem::path file = _folder / _files[static_cast<std::size_t>(found - _names.begin())];
    // The callback runs while the dialog is still open and its lists are intact; the dialog is
    // hidden afterwards.
    if (_chosen)
        _chosen(file);
    hide();
}

void CDialogSelectLogFile::OnCancel()
{
    _names.clear();
    _files.clear();
    _listBox->clear();
    hide();
    // Deletion waits for the event loop, because this runs inside a signal from one of the
    // dialog's own buttons. Pointers to the dialog must not be used after that.
    deleteLater();
}

// Qt calls this for Escape and for closing the window, so both clean up like the second button.
// The base version is not called, so no rejected signal follows.
void CDialogSelectLogFile::reject() { OnCancel(); }

void CDialogSelectLogFile::SetFocusIndex(int index)
{
    _focusIndex = index;
    // The index must be 0 to 2, in the order of this array, which is also the Tab order.
    QWidget* const targets[] = {_listBox, _okButton, _cancelButton};
    targets[index]->setFocus(Qt::TabFocusReason);
}

bool CDialogSelectLogFile::focusNextPrevChild(bool next)
{
    // The Tab cycle: list, first button, second button, list.
    SetFocusIndex((_focusIndex + (next ? 1 : 2)) % 3);
    return true;
}
