/*
 * Supplies the filter for page files and ties a path property to a filter function, which is
 * called on every request, so the descriptor stores no filter of its own.
 */
#include "Mimics/DrawingLib/Properties/PathPropertyDescriptor.h"

#include <iterator>

namespace Drawing {

const FileFilter& GetPageFileFilter()
{
    static const FileFilterEntry entries[] = {{u"Drawing Files", u"*.vemx"}, {u"All Files", u"*.*"}};
    // The filter points into entries, so both are static and the returned reference stays valid
    // after the call.
    static const FileFilter filter{entries, static_cast<uint32_t>(std::size(entries)), u"vemx"};
    return filter;
}

PathPropertyDescriptor::PathPropertyDescriptor(const PropertyInfo& info, const StringBuffer& defaultValue,
                                               ValueAccessors<PathPDTraits> accessors, FileFilterFunction fileFilter)
    : StaticValuePropertyDescriptor<PathPDTraits>(info, defaultValue, accessors)
    , _fileFilter(fileFilter)
{}

const FileFilter& PathPropertyDescriptor::GetFileFilterFor(Object*) const { return GetFileFilter(); }

} // namespace Drawing
