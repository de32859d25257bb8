#pragma once

#include "Mimics/DrawingLib/Properties/PDTraits.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"

#include <cstdint>

namespace Drawing {

struct FileFilterEntry {
    const char16_t* description;
    const char16_t* pattern;
};

// What a file dialog for a Path property offers.
struct FileFilter {
    const FileFilterEntry* entries;
    uint32_t count;
    const char16_t* defaultExtension;
};

// ("Drawing Files", "*.vemx"), ("All Files", "*.*"), default extension "vemx".
const FileFilter& GetPageFileFilter();

// A static Path property with its editors' file filter.
class PathPropertyDescriptor : public StaticValuePropertyDescriptor<PathPDTraits> {
public:
    using FileFilterFunction = const FileFilter& (*)();

    PathPropertyDescriptor(const PropertyInfo& info, const StringBuffer& defaultValue,
                           ValueAccessors<PathPDTraits> accessors, FileFilterFunction fileFilter);

    const FileFilter& GetFileFilter() const { return _fileFilter(); }
    // What a file dialog offers for this property of object; properties
    // whose choice depends on the object answer for it.
    virtual const FileFilter& GetFileFilterFor(Object* object) const;

private:
    FileFilterFunction _fileFilter;
};

} // namespace Drawing
