#pragma once

#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/ObjectModel/IRefCounted.h"
#include "Mimics/DrawingLib/ObjectModel/ObjectRef.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>

namespace Drawing {

class IFileBytesReader;

// A colour-table file read once and shared by every page and frame that
// names it, for as long as any of them holds it. The process-wide cache is
// keyed by the path, compared with case. GUI thread only.
class SharedColorTableFile final : public IRefCounted {
public:
    // The cached entry for path with a new reference, or a new entry read
    // through files. An unreadable file gives an entry with the predefined
    // colours only and the reader's error text; a malformed one raises
    // LineNumberError and leaves nothing cached.
    static ObjectRef<SharedColorTableFile> Open(const StringBuffer& path, IFileBytesReader& files);

    SharedColorTableFile(const SharedColorTableFile&) = delete;
    SharedColorTableFile& operator=(const SharedColorTableFile&) = delete;

    void AddRef() override;
    void Release() override;

    const StringBuffer& GetPath() const noexcept { return _path; }
    const StringBuffer& GetErrorText() const noexcept { return _errorText; }
    ColorTable* GetColorTable() const noexcept { return _table.Get(); }

private:
    explicit SharedColorTableFile(const StringBuffer& path);
    ~SharedColorTableFile();

    StringBuffer _path;
    StringBuffer _errorText;
    ObjectRef<ColorTable> _table;
    int32_t _refCount = 1;
};

} // namespace Drawing
