#pragma once

#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IFileWatchHandle.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <functional>
#include <memory>

namespace Drawing {
class Dictionary;
}

// The translation workbook of the pages: loaded into the dictionary and,
// once loaded, reloaded whenever the file changes, until released. GUI thread.
class HostTranslationTable {
public:
    static constexpr const char16_t* kFileName = u"TranslationTable.xlsx";

    using WatchFunction = std::function<std::unique_ptr<Drawing::IFileWatchHandle>(
        const Drawing::StringBuffer& path, Drawing::IDrawingApplication::FileChangedCallback callback, void* context)>;

    // watch starts a watch that waits until the file is readable; reloaded
    // runs after each successful reload. dictionary and reader must outlive
    // this object.
    HostTranslationTable(Drawing::Dictionary& dictionary, Drawing::IArchiveMemberReader& reader, WatchFunction watch,
                         std::function<void()> reloaded);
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
    WatchFunction _startWatch;
    std::function<void()> _reloaded;
    Drawing::StringBuffer _path;
    std::unique_ptr<Drawing::IFileWatchHandle> _watch;
};
