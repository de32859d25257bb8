/*
 * Adds two properties to a page's root: a colour-table file, held as a shared object whose path is
 * read back from it, and a number that mirrors the host's selected theme. Descriptors tie both to
 * their accessors, so a value set by name runs the same code as a direct call. The theme lives in
 * the host application and is not stored here, so its accessors are static and work through
 * Application, which may be null.
 */
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"

#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Xml/LineNumberError.h"

#include <iterator>

namespace Drawing {

namespace {

const FileFilter& GetColorTableFileFilter()
{
    static const FileFilterEntry entries[] = {{u"Color Table Files", u"*.colortable"}, {u"All Files", u"*.*"}};
    static const FileFilter filter{entries, static_cast<uint32_t>(std::size(entries)), u"colortable"};
    return filter;
}

// The element argument is ignored because the theme is one value for the whole host.
float ReadSelectedThemeTest(ProjectRootElement*) { return ProjectRootElement::GetSelectedThemeTest(); }

void WriteSelectedThemeTest(ProjectRootElement*, float value) { ProjectRootElement::SetSelectedThemeTest(value); }

} // namespace

PathPropertyDescriptor ProjectRootElement::ColorTableFilePD(
    {.name = u"ColorTableFile",
     .description = u"The path to the color set file, or empty if this drawing doesn't use a color set file. (When "
                    u"this file is used as a frame in a larger drawing, all color-related properties are read from "
                    u"that drawing instead.)",
     .category = u"COMMON"},
    StringBuffer(),
    MemberAccessors<PathPDTraits, &ProjectRootElement::GetColorTableFile, &ProjectRootElement::SetColorTableFile>(),
    &GetColorTableFileFilter);
// Not serialized, because the value is the host's current theme and not something the page holds.
StaticValuePropertyDescriptor<FloatPDTraits> ProjectRootElement::SelectedThemeTestPD(
    {.name = u"SelectedThemeTest", .category = u"COMMON", .serializable = false},
    FreeAccessors<FloatPDTraits, &ReadSelectedThemeTest, &WriteSelectedThemeTest>());

namespace {
PropertyDescriptor* const kProjectRootPDs[]
    = {&ProjectRootElement::ColorTableFilePD, &ProjectRootElement::SelectedThemeTestPD};
} // namespace

const TypeDescriptor ProjectRootElement::StaticType(u"ProjectRootElement", nullptr, &RootElement::StaticType, nullptr,
                                                    kProjectRootPDs);

const TypeDescriptor* ProjectRootElement::GetType() const { return &StaticType; }

bool ProjectRootElement::GetClipToBounds() const { return false; }

StringBuffer ProjectRootElement::GetColorTableFile() const
{
    return _colorTableFile ? _colorTableFile->GetPath() : StringBuffer();
}

void ProjectRootElement::SetColorTableFile(const StringBuffer& path)
{
    // A path that failed to load leaves no file behind, so setting it again does not count as
    // unchanged and opens it once more.
    if (path.IsEmpty() ? !_colorTableFile : (_colorTableFile && _colorTableFile->GetPath() == path))
        return;
    const PropertyChange change = PropertyChange::ValueChange(&ColorTableFilePD);
    RaisePropertyChangingEvent(change);
    // Without a host there is nothing to read the file through, so the path is dropped and reads
    // back as empty.
    if (path.IsEmpty() || Application == nullptr) {
        _colorTableFile = nullptr;
    } else {
        // Absorbing the format error here lets the changed event still follow the changing event.
        try {
            _colorTableFile = SharedColorTableFile::Open(path, *Application);
        } catch (const LineNumberError&) {
            // The page then draws with the colour lookup's defaults.
            _colorTableFile = nullptr;
        }
    }
    RaisePropertyChangedEvent(change);
}

float ProjectRootElement::GetSelectedThemeTest()
{
    // Host themes count from 1, one above the value returned: theme 3 gives 2. Theme 1, an unknown
    // theme and a missing host give 0.
    switch (Application != nullptr ? Application->GetSelectedTheme() : 0) {
    case 2:
        return 1.0f;
    case 3:
        return 2.0f;
    case 4:
        return 3.0f;
    default:
        return 0.0f;
    }
}

void ProjectRootElement::SetSelectedThemeTest(float value)
{
    // Written as a negated range so that NaN, which fails both comparisons, is rejected too.
    if (Application == nullptr || !(value >= -0.5f && value < 3.5f))
        return;
    // Halves round up: 1.4 selects theme 2, 1.5 selects theme 3, and 2.5 up to the limit keeps 4.
    int32_t theme = 4;
    if (value < 0.5f)
        theme = 1;
    else if (value < 1.5f)
        theme = 2;
    else if (value < 2.5f)
        theme = 3;
    Application->SetSelectedTheme(theme);
}

} // namespace Drawing
