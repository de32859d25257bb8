/*
 * Lets the user choose which pages and which groups stand at the positions of the page cycle, and
 * stores the choice in the configuration database. Both choosers take the same path: permission,
 * the server's list, an offer to remove entries the server does not list, a fresh read of the
 * rows, the dialog, then saving. A row's index is its position throughout, so free positions are
 * carried along and written back too. The working page table or the group tables are renewed only
 * after the rows were stored. Database path, client and screen are asked again at each step, as
 * the pending configuration decides which copy is meant.
 */
#include "frame/pages/PageChooser.h"

#include "platform/Utf.h"

#include "app/station/ConfigDatabase.h"
#include "frame/pages/IChooserAccess.h"
#include "frame/pages/IChooserDatabase.h"
#include "frame/pages/IChooserDialogRunner.h"
#include "frame/pages/IChooserFrame.h"
#include "frame/pages/IChooserLists.h"
#include "frame/services/IAltLanguage.h"
#include "frame/services/ITextSource.h"
#include "frame/services/IWarnings.h"

#include <algorithm>
#include <type_traits>
#include <utility>

namespace {

// The name the server gives a number; empty when it does not list it.
std::u16string ListedName(const std::vector<CChooseItemDlg::Item>& items, int32_t number, bool groups)
{
    // For groups a zero first flag word counts as not listed, so the title stays empty. Lists
    // ignores the flag, so such a group gets no title but is not offered for removal either.
    const auto found = std::find_if(items.begin(), items.end(), [number, groups](const CChooseItemDlg::Item& item) {
        return item.number == number && (!groups || item.firstFlag != 0);
    });
    return found != items.end() ? found->name : std::u16string();
}

// "%3d": at least three places, blanks before.
std::u16string PaddedNumber(int32_t number)
{
    // 7 becomes two blanks and "7", -1 becomes one blank and "-1", and 1234 stays as it is. The
    // size test must come first: the subtraction is unsigned and would wrap for longer numbers.
    std::string text = std::to_string(number);
    if (text.size() < 3)
        text.insert(0, 3 - text.size(), ' ');
    return platform::ToUtf16(text);
}

bool Lists(const std::vector<CChooseItemDlg::Item>& items, int32_t number)
{
    return std::any_of(items.begin(), items.end(),
                       [number](const CChooseItemDlg::Item& item) { return item.number == number; });
}

} // namespace

PageChooser::PageChooser(PageCycle::PageTable& pages, const Services& services, IChooserFrame& frame, QWidget* parent,
                         IChooserDialogRunner* runner)
    : _pages(pages)
    , _services(services)
    , _frame(frame)
    , _parent(parent)
    , _runner(runner)
{}

// The fallback stands in when the text source returns an empty text; it must not be null, as a
// string is built from it.
std::u16string PageChooser::Text(int32_t textId, const char16_t* fallback) const
{
    std::u16string text = _services.texts.Text(textId);
    return text.empty() ? std::u16string(fallback) : text;
}

// Built anew for each dialog, so the alternative font face is the one in force when that dialog
// opens.
CChooseItemDlg::Services PageChooser::DialogServices() const
{
    return CChooseItemDlg::Services{
        .texts = _services.texts, .warnings = _services.warnings, .altFontFace = _services.language.AltFontFace()};
}

// Every failure goes both to the log and to the screen with the same wording, joined as "what:
// reason".
void PageChooser::Report(const std::string& what, const std::string& reason)
{
    const std::string text = what + ": " + reason;
    _services.warnings.LogError(text);
    _services.warnings.ShowWarning(platform::ToUtf16(text));
}

// True only when the configuration database check and the password both pass. The check comes
// first because it also settles which copy the edit works on; when it fails, no password is asked.
bool PageChooser::MayEdit(int32_t action)
{
    if (!_services.access.CheckConfigDatabase())
        return false;
    const PasswordAnswer answer = _services.access.AskPassword(action);
    if (answer.accepted)
        return true;
    // The check above chose the server's copy for an edit that now does not happen.
    _services.database.ClearPendingConfiguration();
    if (!answer.userFound)
        _services.access.ShowNotAllowed();
    return false;
}

// A runner, when given, takes the place of the modal loop, and its result counts as the user's
// answer. Without one, closing the dialog in any way but accepting it gives false.
bool PageChooser::RunDialog(CChooseItemDlg& dialog)
{
    if (_runner != nullptr)
        return _runner->Run(dialog);
    return dialog.exec() == QDialog::Accepted;
}

bool PageChooser::OfferRemoval(int32_t number)
{
    const std::u16string question = PaddedNumber(number) + u": " + Text(kTextNotOnServer, u"not found on the server")
        + u" \r\n " + Text(kTextRemoveQuestion, u"Do you want to remove it from the configuration?");
    return _services.database.AskRemove(question);
}

// Asks about each stored number the server does not list and frees the positions the user agrees
// to. False only when the rows could not be read, which makes the caller stop before its dialog;
// declined questions and a failed write still give true.
bool PageChooser::RemoveMissing(bool groups, const std::vector<CChooseItemDlg::Item>& items)
{
    const std::filesystem::path file = _services.database.DatabasePath();
    const int32_t clientId = _services.database.ClientId();
    const int32_t screen = _services.database.ScreenNumber();
    ConfigDatabase database;
    std::vector<int32_t> numbers;
    // Carries the result of opening and then of reading, so the single test further down reports
    // whichever of the two failed.
    bool read = database.Open(file);
    if (read && groups) {
        std::vector<ConfigDatabase::GroupRow> rows;
        read = database.ReadGroupRows(clientId, screen, PageCycle::kGroupPositions, rows);
        for (const ConfigDatabase::GroupRow& row : rows)
            numbers.push_back(row.groupNumber);
    } else if (read) {
        std::vector<ConfigDatabase::MimicRow> rows;
        read = database.ReadMimicRows(clientId, screen, PageCycle::kPagePositions, rows);
        for (const ConfigDatabase::MimicRow& row : rows)
            numbers.push_back(row.mimicNumber);
    }
    if (!read) {
        Report(groups ? "read [CL_Groups]" : "read [CL_Mimics]", database.LastError());
        return false;
    }
    bool changed = false;
    for (std::size_t position = 0; position < numbers.size(); ++position) {
        // With stored groups -1, 0 and 7 and a server list holding only 3, just 7 is asked about.
        // With an empty list 0 and 7 are both asked about. For pages 0 is the free position, so it
        // is kept whatever the list holds.
        const int32_t number = numbers[position];
        // Free positions stay; so does group 0 while the server lists any.
        const bool kept = groups ? number < 0 || (!items.empty() && (number == 0 || Lists(items, number)))
                                 : number == 0 || (!items.empty() && Lists(items, number));
        if (kept || !OfferRemoval(number))
            continue;
        // One number was collected per row read, so the index here is the position to free. The
        // same number at two positions is asked about twice.
        const auto at = static_cast<int32_t>(position);
        const bool freed
            = groups ? database.FreeGroupRow(clientId, screen, at) : database.FreeMimicRow(clientId, screen, at);
        if (!freed) {
            Report(groups ? "write [CL_Groups]" : "write [CL_Mimics]", database.LastError());
            break;
        }
        changed = true;
    }
    database.Close();
    // Also reached after a failed write, so rows freed before the failure are still marked as
    // changed.
    if (changed)
        _services.database.AddChangeMarker();
    return true;
}

// Writes the whole set of rows, once or twice depending on the database in use. When the server's
// database is not in use, the first pass is the only one and no change marker is added. False at
// the first failure; a pass completed before it stays stored.
template <class Row>
bool PageChooser::SaveRows(const std::vector<Row>& rows)
{
    // The first pass writes the server's copy, the second the local one.
    constexpr int kPasses = 2;
    for (int pass = 0; pass < kPasses; ++pass) {
        // Asked inside the loop on purpose: clearing the pending configuration at the end of the
        // first pass changes which copy these answers refer to. Fetched once before the loop, both
        // passes would write the same file.
        const std::filesystem::path file = _services.database.DatabasePath();
        const int32_t clientId = _services.database.ClientId();
        const int32_t screen = _services.database.ScreenNumber();
        ConfigDatabase database;
        bool written = database.Open(file);
        // Decided at compile time, as each write call accepts only its own row type and a plain if
        // would have to compile both.
        if constexpr (std::is_same_v<Row, ConfigDatabase::GroupRow>)
            written = written && database.WriteGroupRows(clientId, screen, rows);
        else
            written = written && database.WriteMimicRows(clientId, screen, rows);
        if (!written) {
            Report(std::is_same_v<Row, ConfigDatabase::GroupRow> ? "write [CL_Groups]" : "write [CL_Mimics]",
                   database.LastError());
            return false;
        }
        database.Close();
        if (!_services.database.UsesServerDatabase())
            return true;
        // The marker belongs to the copy just written, so it is added before that copy is given up
        // for the next pass.
        _services.database.AddChangeMarker();
        _services.database.ClearPendingConfiguration();
    }
    return true;
}

// Ends a chooser once its dialog has run. A cancelled dialog drops the server's copy chosen for
// the edit; the layout runs again in either case.
void PageChooser::Finish(bool accepted)
{
    if (!accepted)
        _services.database.ClearPendingConfiguration();
    _frame.RunLayout();
}

void PageChooser::OnChooseMimics()
{
    if (!MayEdit(kPageChooserAction))
        return;
    // Without the server's list every position would show empty, and the
    // first change would clear them all.
    std::vector<CChooseItemDlg::Item> items;
    if (!_services.lists.EnumMimics(items)) {
        Report("Choose Mimics", "the server's page list could not be read");
        return;
    }
    if (!RemoveMissing(false, items))
        return;
    // Read only now, as RemoveMissing may just have freed some of these rows.
    const std::filesystem::path file = _services.database.DatabasePath();
    const int32_t clientId = _services.database.ClientId();
    const int32_t screen = _services.database.ScreenNumber();
    ConfigDatabase database;
    std::vector<ConfigDatabase::MimicRow> rows;
    // A table only partly read would be written back short.
    if (!database.Open(file) || !database.ReadMimicRows(clientId, screen, PageCycle::kPagePositions, rows)) {
        Report("read [CL_Mimics]", database.LastError());
        return;
    }
    database.Close();

    // Sized to the full cycle, so positions beyond the rows read show as free, and surplus rows
    // are ignored. Page 12 in row 5 lands in record 5 with its title at the same index.
    std::vector<PageCycleEntry> records(PageCycle::kPagePositions, PageCycleEntry{});
    std::vector<std::u16string> titles(PageCycle::kPagePositions);
    for (std::size_t slot = 0; slot < rows.size() && slot < records.size(); ++slot) {
        if (rows[slot].mimicNumber == 0)
            continue;
        records[slot].number = rows[slot].mimicNumber;
        records[slot].allowControl = rows[slot].allowControl;
        records[slot].level = rows[slot].level;
        records[slot].lockChannel = rows[slot].lockChannel;
        if (records[slot].number > 0)
            titles[slot] = ListedName(items, records[slot].number, false);
    }

    CChooseItemDlg dialog(CChooseItemDlg::Mode::Pages, DialogServices(), _parent);
    dialog.SetItems(items);
    dialog.SetRecords(records, titles);
    dialog.SetCaption(Text(kTextChooseMimics, u"Choose Mimics"));
    const bool accepted = RunDialog(dialog);
    if (accepted) {
        // One row is written per record, free ones included: leaving them out would shift every
        // later page to another position.
        const std::vector<PageCycleEntry>& chosen = dialog.Records();
        std::vector<ConfigDatabase::MimicRow> written;
        for (const PageCycleEntry& record : chosen) {
            written.push_back(ConfigDatabase::MimicRow{.mimicNumber = record.number,
                                                       .allowControl = record.allowControl,
                                                       .level = record.level,
                                                       .lockChannel = record.lockChannel});
        }
        // The carousel runs on the set stored, not on one that was not.
        if (SaveRows(written)) {
            // Bounded by the smaller of the two sizes, so neither side is overrun; entries of the
            // table past the chosen ones keep their values.
            std::copy_n(chosen.begin(), std::min(chosen.size(), _pages.size()), _pages.begin());
            if (_frame.CurrentPageKind() == kDefaultPageKind)
                _frame.DisplayPage(kDefaultPageKind);
        }
    }
    Finish(accepted);
}

// Differs from the page chooser in that 0 is a real group number, and in that the stored rows
// reach the running tables through a reload rather than a copy.
void PageChooser::OnChooseGroups()
{
    if (!MayEdit(kGroupChooserAction))
        return;
    std::vector<CChooseItemDlg::Item> items;
    if (!_services.lists.EnumGroups(items)) {
        Report("Choose Groups", "the server's group list could not be read");
        return;
    }
    if (!RemoveMissing(true, items))
        return;
    const std::filesystem::path file = _services.database.DatabasePath();
    const int32_t clientId = _services.database.ClientId();
    const int32_t screen = _services.database.ScreenNumber();
    ConfigDatabase database;
    std::vector<ConfigDatabase::GroupRow> rows;
    if (!database.Open(file) || !database.ReadGroupRows(clientId, screen, PageCycle::kGroupPositions, rows)) {
        Report("read [CL_Groups]", database.LastError());
        return;
    }
    database.Close();

    PageCycleEntry free{};
    // Group 0 exists, so a free position needs a number below zero. Records past the rows read
    // keep it as well.
    free.number = -1;
    std::vector<PageCycleEntry> records(PageCycle::kGroupPositions, free);
    std::vector<std::u16string> titles(PageCycle::kGroupPositions);
    for (std::size_t slot = 0; slot < rows.size() && slot < records.size(); ++slot) {
        PageCycleEntry& record = records[slot];
        record.number = rows[slot].groupNumber;
        record.showMode = rows[slot].showGroup;
        record.demandLog = rows[slot].addGroupToDemandLog;
        record.showChannel = rows[slot].showGroupChannel;
        record.ackMode = rows[slot].ackGroup;
        record.ackChannel = rows[slot].ackGroupChannel;
        if (record.number >= 0)
            titles[slot] = ListedName(items, record.number, true);
    }
    // The working copy's present word is the list's second flag word.
    for (const CChooseItemDlg::Item& item : items) {
        // No early exit, as the same group may stand at several positions and each of them needs
        // the word.
        for (PageCycleEntry& record : records) {
            if (record.number == item.number)
                record.present = item.secondFlag;
        }
    }

    CChooseItemDlg dialog(CChooseItemDlg::Mode::Groups, DialogServices(), _parent);
    dialog.SetItems(items);
    dialog.SetRecords(records, titles);
    dialog.SetCaption(Text(kTextChooseGroups, u"Choose Groups"));
    const bool accepted = RunDialog(dialog);
    if (accepted) {
        const std::vector<PageCycleEntry>& chosen = dialog.Records();
        std::vector<ConfigDatabase::GroupRow> written;
        for (const PageCycleEntry& record : chosen) {
            written.push_back(ConfigDatabase::GroupRow{.groupNumber = record.number,
                                                       .showGroup = record.showMode,
                                                       .addGroupToDemandLog = record.demandLog,
                                                       .showGroupChannel = record.showChannel,
                                                       .ackGroup = record.ackMode,
                                                       .ackGroupChannel = record.ackChannel});
        }
        // The group pages step through the set the show and acknowledge
        // tables were built from: the chooser's only once both are.
        if (SaveRows(written)) {
            // The reload reads the positions back, present only where the
            // server lists the group with both flag words: the working
            // copy's present word is the second one alone, so it is never
            // taken as the positions.
            if (!_services.database.ReloadGroupTables(_services.database.DatabasePath()))
                Report("read [CL_Groups]", "the group tables could not be built again from the positions stored");
            // Comes after the reload so that an overview on screen is shown again from the rebuilt
            // tables. It is also shown again when the reload failed and was reported.
            if (_frame.CurrentPageKind() == kGroupOverviewKind)
                _frame.DisplayPage(kGroupOverviewKind);
        }
    }
    Finish(accepted);
}
