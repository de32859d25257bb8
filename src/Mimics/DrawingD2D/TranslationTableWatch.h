#pragma once

#include "Mimics/DrawingD2D/FileChangeWatcher.h"
#include "Mimics/DrawingD2D/HostFileOperations.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <memory>

namespace Drawing {
class Dictionary;
}

namespace Drawing::Windows {

// Loads a translation workbook into a dictionary and reloads it whenever the
// file changes, for as long as it lives. GUI thread only.
class TranslationTableWatch {
public:
    TranslationTableWatch(Dictionary& dictionary, FileChangeWatcher& watcher);
    ~TranslationTableWatch();
    TranslationTableWatch(const TranslationTableWatch&) = delete;
    TranslationTableWatch& operator=(const TranslationTableWatch&) = delete;

    // Watches the file only when the first load succeeded. A format error in
    // the workbook raises LineNumberError.
    bool Load(const StringBuffer& path, StringBuffer* errorText = nullptr);
    uint32_t GetReloadCount() const noexcept { return _reloads; }
    const StringBuffer& GetLastError() const noexcept { return _lastError; }

private:
    static void OnWorkbookChanged(void* context);

    Dictionary& _dictionary;
    FileChangeWatcher& _watcher;
    HostFileOperations _files;
    StringBuffer _path;
    StringBuffer _lastError;
    uint32_t _reloads = 0;
    std::unique_ptr<FileChangeNotificationToken> _token;
};

} // namespace Drawing::Windows
