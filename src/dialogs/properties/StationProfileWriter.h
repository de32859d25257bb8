#pragma once

#include "SystemUtilities/IniFile.h"
#include "dialogs/properties/IProfileWriter.h"

#include <optional>
#include <set>
#include <string>
#include <vector>

class StationIni;

// The station INI under the sheet's pages: the writes of one save replace
// the file once (Finish); a failed write is logged and its key kept for the
// one notice after saving. A key the pages could not have read (notRead,
// named as StationSettings::KeyName names it) is not written: its page shows
// a value that is not the file's. GUI thread.
class StationProfileWriter final : public IProfileWriter {
public:
    explicit StationProfileWriter(StationIni& ini, std::set<std::string> notRead = {});
    ~StationProfileWriter() override;
    StationProfileWriter(const StationProfileWriter&) = delete;
    StationProfileWriter& operator=(const StationProfileWriter&) = delete;

    // Holds the writes until Finish, so a save replaces the file once.
    void BeginSave();
    // Writes what was held; when the file cannot be replaced every held key
    // counts as not written.
    void Finish();

    bool WriteProfileInt(std::string_view section, std::string_view key, std::int64_t value) override;
    bool WriteProfileStringValue(std::string_view section, std::string_view key, std::string_view value) override;
    IniValue<std::string> GetProfileStringDefault(std::string_view section, std::string_view key,
                                                  std::string defaultValue) override;

    // "Section/KEY" of every write that failed, in write order.
    const std::vector<std::string>& FailedKeys() const { return _failed; }
    // The text that tells the operator which keys were not written; empty
    // when all were.
    std::u16string FailureNotice() const;

private:
    bool Record(bool written, std::string_view section, std::string_view key);
    // True, noting the key, when it was not read.
    bool LeftOut(std::string_view section, std::string_view key);

    StationIni& _ini;
    struct HeldWrites {
        explicit HeldWrites(StationIni& ini);
        IniFile::Batch batch;
    };

    std::optional<HeldWrites> _batch;
    std::vector<std::string> _held;
    std::vector<std::string> _failed;
    std::set<std::string> _notRead;
    std::vector<std::string> _notReadWrites;
};
