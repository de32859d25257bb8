#include "Mimics/DrawingLib/Graphics/SharedColorTableFile.h"

#include "Mimics/DrawingLib/Host/IFileBytesReader.h"
#include "Mimics/DrawingLib/Xml/XmlObjectReader.h"
#include "platform/FatalErrorReporter.h"

#include <map>
#include <vector>

namespace Drawing {

namespace {

// Holds no references: an entry leaves the map when its last holder
// releases it.
std::map<StringBuffer, SharedColorTableFile*>& Cache()
{
    static std::map<StringBuffer, SharedColorTableFile*> cache;
    return cache;
}

} // namespace

SharedColorTableFile::SharedColorTableFile(const StringBuffer& path)
    : _path(path)
{
    _table = MakeObject<ColorTable>(this);
}

SharedColorTableFile::~SharedColorTableFile() = default;

ObjectRef<SharedColorTableFile> SharedColorTableFile::Open(const StringBuffer& path, IFileBytesReader& files)
{
    auto& cache = Cache();
    const auto it = cache.find(path);
    if (it != cache.end())
        return ObjectRef<SharedColorTableFile>(it->second);

    auto entry = ObjectRef<SharedColorTableFile>::Adopt(new SharedColorTableFile(path));
    cache.emplace(path, entry.Get());
    std::vector<uint8_t> bytes;
    if (files.ReadFileBytes(path, bytes, &entry->_errorText)) {
        // A format error drops the only reference as it passes, which takes
        // the entry out of the cache again.
        XmlObjectReader reader(bytes, path);
        reader.ReadXmlDeclaration(nullptr);
        reader.ReadObject(entry->_table.Get());
    }
    return entry;
}

void SharedColorTableFile::AddRef()
{
    DRAWING_ASSERT(_refCount > 0);
    ++_refCount;
}

void SharedColorTableFile::Release()
{
    DRAWING_ASSERT(_refCount > 0);
    if (--_refCount != 0)
        return;
    const std::size_t eraseCount = Cache().erase(_path);
    DRAWING_ASSERT(eraseCount == 1);
    delete this;
}

} // namespace Drawing
