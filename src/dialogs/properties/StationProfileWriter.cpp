/*
 * Passes the pages' settings on to the station INI and keeps account of the keys that did not get
 * there. A save runs BeginSave, the writes, Finish and then FailureNotice. In between, a
 * successful write is merely held, so its key waits in _held until Finish learns whether the file
 * was replaced. Keys that were not read are turned away before the INI is touched and listed apart
 * from the failed ones.
 */
#include "dialogs/properties/StationProfileWriter.h"

#include "SystemUtilities/CQORLog.h"
#include "app/station/StationIni.h"
#include "app/station/StationSettings.h"
#include "platform/Utf.h"

#include <utility>

namespace {

constexpr std::string_view kWriterSource = "CAccessSheet::SavePages";

// The spelling for the log and the notice; the lookup in _notRead uses StationSettings::KeyName
// instead.
std::string ProfileKeyName(std::string_view section, std::string_view key)
{
    return std::string(section) + "/" + std::string(key);
}

} // namespace

StationProfileWriter::HeldWrites::HeldWrites(StationIni& ini)
    : batch(ini.HoldWrites())
{}

StationProfileWriter::StationProfileWriter(StationIni& ini, std::set<std::string> notRead)
    : _ini(ini)
    , _notRead(std::move(notRead))
{}

StationProfileWriter::~StationProfileWriter() = default;

void StationProfileWriter::BeginSave()
{
    // A second call during a save keeps the running batch and what it holds.
    if (!_batch)
        _batch.emplace(_ini);
}

void StationProfileWriter::Finish()
{
    // Without a BeginSave there is nothing held to commit.
    if (!_batch)
        return;
    // The result must be taken before the reset destroys the batch. After the reset, Record treats
    // writes as direct again and no longer adds them to _held.
    const bool written = _batch->batch.Commit();
    _batch.reset();
    if (!written) {
        CQORLog::AddLog("The station INI " + _ini.FilePath().string() + " could not be written", CQORLog::kReportError,
                        kWriterSource);
        // Record had accepted these keys, but none of them reached the file.
        for (std::string& key : _held)
            _failed.push_back(std::move(key));
    }
    _held.clear();
}

bool StationProfileWriter::Record(bool written, std::string_view section, std::string_view key)
{
    if (!written) {
        CQORLog::AddLog("The station INI key " + ProfileKeyName(section, key) + " could not be written",
                        CQORLog::kReportError, kWriterSource);
        _failed.push_back(ProfileKeyName(section, key));
    } else if (_batch) {
        // Within a batch, true means accepted and not yet on disk, so the key is remembered in
        // case Finish fails.
        _held.push_back(ProfileKeyName(section, key));
    }
    return written;
}

bool StationProfileWriter::LeftOut(std::string_view section, std::string_view key)
{
    if (!_notRead.contains(StationSettings::KeyName(section, key)))
        return false;
    CQORLog::AddLog("The station INI key " + ProfileKeyName(section, key) + " was not read, so it is not written",
                    CQORLog::kReportError, kWriterSource);
    _notReadWrites.push_back(ProfileKeyName(section, key));
    return true;
}

bool StationProfileWriter::WriteProfileInt(std::string_view section, std::string_view key, std::int64_t value)
{
    // A refused key returns false without passing through Record, so it appears in the notice's
    // second list and not among FailedKeys.
    if (LeftOut(section, key))
        return false;
    return Record(_ini.WriteProfileInt(section, key, value), section, key);
}

bool StationProfileWriter::WriteProfileStringValue(std::string_view section, std::string_view key,
                                                   std::string_view value)
{
    if (LeftOut(section, key))
        return false;
    return Record(_ini.WriteProfileStringValue(section, key, value), section, key);
}

IniValue<std::string> StationProfileWriter::GetProfileStringDefault(std::string_view section, std::string_view key,
                                                                    std::string defaultValue)
{
    return _ini.GetProfileStringDefault(section, key, std::move(defaultValue), true);
}

std::u16string StationProfileWriter::FailureNotice() const
{
    std::string text;
    if (!_failed.empty()) {
        text = "These settings could not be written to the station INI:";
        for (const std::string& key : _failed)
            text += "\n" + key;
    }
    if (!_notReadWrites.empty()) {
        // The blank line is added only when the first list was written, so a notice with unread
        // keys alone starts with its heading.
        text += std::string(text.empty() ? "" : "\n\n")
            + "These settings were not saved: the station INI could not be read for them:";
        for (const std::string& key : _notReadWrites)
            text += "\n" + key;
    }
    return platform::ToUtf16(text);
}
