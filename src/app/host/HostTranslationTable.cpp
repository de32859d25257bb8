/*
 * Reads a translation workbook into the dictionary and reads it again when the host reports a
 * change. Load runs Read, then stores the path and takes a watch; the watch's callback gets this
 * object as its context and runs Read on the stored path. Read turns a false result and a thrown
 * line error alike into one log entry and false.
 */
#include "app/host/HostTranslationTable.h"

#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "Mimics/DrawingLib/Xml/LineNumberError.h"
#include "SystemUtilities/CQORLog.h"
#include "app/host/ITranslationTableOwner.h"
#include "platform/Utf.h"

#include <string>

namespace {

constexpr const char* kLogSource = "CZentavialApp::LoadTranslationTable";

} // namespace

HostTranslationTable::HostTranslationTable(Drawing::Dictionary& dictionary, Drawing::IArchiveMemberReader& reader,
                                           ITranslationTableOwner& owner)
    : _dictionary(dictionary)
    , _reader(reader)
    , _owner(owner)
{}

HostTranslationTable::~HostTranslationTable() = default;

bool HostTranslationTable::Read(const Drawing::StringBuffer& path, bool again)
{
    Drawing::StringBuffer error;
    try {
        if (again ? _dictionary.Reload(path, _reader, &error) : _dictionary.Load(path, _reader, &error))
            return true;
    } catch (const Drawing::LineNumberError& lineError) {
        error = Drawing::StringBuffer::MakeFormatted(u"line %u", lineError.GetLine());
    }
    CQORLog::AddLog("Translation table " + platform::ToUtf8(std::u16string(path.View()))
                        + " not read: " + platform::ToUtf8(std::u16string(error.View())),
                    CQORLog::kReportError, kLogSource);
    return false;
}

bool HostTranslationTable::Load(const Drawing::StringBuffer& path)
{
    if (!Read(path, false))
        return false;
    // Stored only after a good read, and before the watch is taken, because the callback reads the
    // file from this path.
    _path = path;
    // The new watch replaces the old one, which must end first: one callback
    // and context watch a file once.
    _watch.reset();
    _watch = _owner.WatchTranslationTable(path, &HostTranslationTable::OnTableChanged, this);
    return true;
}

void HostTranslationTable::OnTableChanged(void* context)
{
    auto* self = static_cast<HostTranslationTable*>(context);
    // A failed reload is logged in Read and the owner hears nothing; the watch stays, so the next
    // change to the file gets another try.
    if (self->Read(self->_path, true))
        self->_owner.OnTranslationTableReloaded();
}
