#pragma once

#include "Mimics/DrawingLib/Host/IFileWatchHandle.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <memory>

class ITranslationTableOwner;
namespace Drawing {
class Dictionary;
class IArchiveMemberReader;
} // namespace Drawing

// The translation workbook of the pages: loaded into the dictionary and,
// once loaded, reloaded whenever the file changes, until released. GUI thread.
class HostTranslationTable {
public:
    static constexpr const char16_t* kFileName = u"TranslationTable.xlsx";

    // The owner watches the loaded table and hears of each successful
    // reload. dictionary, reader and owner must outlive this object.
    HostTranslationTable(Drawing::Dictionary& dictionary, Drawing::IArchiveMemberReader& reader,
                         ITranslationTableOwner& owner);
    ~HostTranslationTable();
    HostTranslationTable(const HostTranslationTable&) = delete;
    HostTranslationTable& operator=(const HostTranslationTable&) = delete;

    // A failed load keeps the watch of the last table that loaded.
    bool Load(const Drawing::StringBuffer& path);
    void Release() { _watch.reset(); }
    bool IsWatching() const { return _watch != nullptr; }

private:
    static void OnTableChanged(void* context);
    bool Read(const Drawing::StringBuffer& path, bool again);

    Drawing::Dictionary& _dictionary;
    Drawing::IArchiveMemberReader& _reader;
    ITranslationTableOwner& _owner;
    Drawing::StringBuffer _path;
    std::unique_ptr<Drawing::IFileWatchHandle> _watch;
};
