/*
 * Caches the server's pick dialog templates and their items in two flat tables, joined by the
 * template number. Load is the one place that asks the server; the find methods only search the
 * tables. A template asked for by name also brings in the templates that it or its items refer to,
 * one level deep. The numbers of those asked for by name are remembered, so ReloadPickTemplates
 * can ask for each in the same way again.
 */
#include "app/station/PickTemplates.h"

#include "platform/QtPlatform/QtStrings.h"

#include "connection/CServerConnection.h"
#include "platform/Utf.h"

#include <QString>

#include <algorithm>
#include <iterator>
#include <string>
#include <string_view>

using platform::ToQString;

namespace {

std::u16string_view NameOf(const PickTemplateDialogRecord& record) { return platform::TextOfField(record.name); }

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    return ToQString(a).compare(ToQString(b), Qt::CaseInsensitive) == 0;
}

// Never inside a character's byte sequence.
std::string_view CutToNameBytes(std::string_view text)
{
    if (text.size() <= PickTemplates::kMaxNameBytes)
        return text;
    std::size_t size = PickTemplates::kMaxNameBytes;
    // Looks at the first byte cut off. If it continues a character (bits 10xxxxxx), the cut moves
    // back to that character's first byte, so a two-byte character across the limit is dropped
    // whole.
    while (size > 0 && (static_cast<unsigned char>(text[size]) & 0xC0u) == 0x80u)
        --size;
    return text.substr(0, size);
}

// The number must be nonzero as well: Load takes 0 as a request by name, and the name passed for a
// further template is empty.
bool NamesFurther(int32_t refersFurther, int32_t furtherTemplate) { return refersFurther != 0 && furtherTemplate != 0; }

} // namespace

PickTemplates::PickTemplates(CServerConnection* connection)
    : _connection(connection)
{}

// A nonzero id decides alone and the name is ignored; the name counts only with id 0. The pointer
// leads into _dialogs and holds only until that table changes.
const PickTemplateDialogRecord* PickTemplates::FindDialog(std::u16string_view name, int32_t id) const
{
    const auto found = std::find_if(_dialogs.begin(), _dialogs.end(), [&](const PickTemplateDialogRecord& record) {
        return id != 0 ? record.templateNumber == id : EqualsIgnoringCase(NameOf(record), name);
    });
    return found != _dialogs.end() ? &*found : nullptr;
}

bool PickTemplates::FindPickDialogTemplate(std::u16string_view name, int32_t id, PickTemplateDialogRecord& out) const
{
    const PickTemplateDialogRecord* found = FindDialog(name, id);
    if (found == nullptr)
        return false;
    // Handed out as a copy, so the caller's record survives a later load or reload.
    out = *found;
    return true;
}

bool PickTemplates::HasPickDialogTemplate(std::u16string_view name, int32_t id) const
{
    return FindDialog(name, id) != nullptr;
}

bool PickTemplates::FindPickControlTemplate(int32_t dialogId, int32_t control, PickTemplateControlRecord& out) const
{
    const auto found = std::find_if(_controls.begin(), _controls.end(), [&](const PickTemplateControlRecord& record) {
        return record.dialogId == dialogId && record.controlNumber == control;
    });
    if (found == _controls.end())
        return false;
    out = *found;
    return true;
}

void PickTemplates::ReloadPickTemplates(bool reload)
{
    // Without reload the tables are just emptied; templates return as later loads ask for them.
    if (!reload) {
        _controls.clear();
        _dialogs.clear();
        _askedByName.clear();
        return;
    }
    // Into new tables: a page built earlier asked for its templates only
    // then, so a template the server does not give now keeps its last good
    // copy rather than leave that page with the fallback box until a restart.
    PickTemplates fresh(_connection);
    for (const PickTemplateDialogRecord& old : _dialogs) {
        const std::u16string_view name = NameOf(old);
        const bool byName
            = std::find(_askedByName.begin(), _askedByName.end(), old.templateNumber) != _askedByName.end();
        // A template asked for by name is loaded by name again so that its further templates are
        // followed too; a load by number fetches that one template alone.
        const bool loaded
            = byName ? !name.empty() && fresh.Load(name, 0, true) : fresh.Load(u"", old.templateNumber, true);
        // A template whose load by name failed may already be in the new table as another's
        // further template; keeping the old copy as well would enter it twice.
        if (loaded || fresh.HasPickDialogTemplate(u"", old.templateNumber))
            continue;
        if (byName)
            fresh._askedByName.push_back(old.templateNumber);
        fresh._dialogs.push_back(old);
        std::copy_if(_controls.begin(), _controls.end(), std::back_inserter(fresh._controls),
                     [&old](const PickTemplateControlRecord& item) { return item.dialogId == old.templateNumber; });
    }
    // Replaced only after the loop, which still reads the old records and views of their names.
    _dialogs = std::move(fresh._dialogs);
    _controls = std::move(fresh._controls);
    _askedByName = std::move(fresh._askedByName);
}

void PickTemplates::LoadPickDialogTemplate(std::u16string_view name, int32_t number) { Load(name, number, false); }

bool PickTemplates::Load(std::u16string_view name, int32_t number, bool wholeOnly)
{
    // A cached template is not asked for again, so a further template named by several items costs
    // one request.
    if (HasPickDialogTemplate(name, number))
        return true;
    if (_connection == nullptr)
        return false;
    const std::string name8 = platform::ToUtf8(name);
    PickTemplateDialogRecord record{};
    if (!_connection->GetPickTempDlg(CutToNameBytes(name8), number, record))
        return false;
    std::vector<PickTemplateControlRecord> items(CServerConnection::kPickTemplateItems);
    int32_t itemCount = 0;
    int32_t copied = 0;
    const bool itemsRead = _connection->GetPickTempCtrl(record.templateNumber, itemCount, items.data(), copied);
    // With wholeOnly nothing is stored unless the items came too, which lets a reload fall back to
    // the old copy. Otherwise the dialog is kept without items and the result is false.
    if (!itemsRead && wholeOnly)
        return false;

    // Only a request by name follows further templates, so two templates that name each other
    // cannot recurse without end.
    const bool topLevel = number == 0;
    std::vector<int32_t> further;
    _dialogs.push_back(record);
    if (topLevel)
        _askedByName.push_back(record.templateNumber);
    if (topLevel && NamesFurther(record.refersFurther, record.furtherTemplate))
        further.push_back(record.furtherTemplate);
    if (itemsRead) {
        // The records the server sent, not the count it names.
        const int32_t walked = std::clamp(copied, 0, kMaxItemsPerTemplate);
        for (int32_t i = 0; i < walked; ++i) {
            const PickTemplateControlRecord& item = items[static_cast<std::size_t>(i)];
            _controls.push_back(item);
            if (topLevel && NamesFurther(item.refersFurther, item.furtherTemplate))
                further.push_back(item.furtherTemplate);
        }
    }

    // The nested loads ask by number and so remember nothing further.
    for (const int32_t nested : further)
        Load(u"", nested, wholeOnly);
    // Speaks for this template alone; a further template that failed to load does not change the
    // result.
    return itemsRead;
}
