/*
 * Forms the top of a drawing's element tree and ties it to the project or frame that shows it.
 * AttachProjectOrFrame stores the host, starts playing if the host plays, announces the play
 * windows and joins the data provider; DetachProjectOrFrame undoes this in reverse and must run
 * before the destructor. Clipping and the coordinate origin follow settings kept in the
 * _containerElement member. The root's own Draw paints nothing except a notice when the drawing
 * was not completely loaded.
 */
#include "Mimics/DrawingLib/Elements/RootElement.h"

#include "Mimics/DrawingLib/Events/FlashEvent.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "platform/FatalErrorReporter.h"

#include <iterator>
#include <string_view>

namespace Drawing {

namespace {

const FileFilter& GetTranslationTableFileFilter()
{
    static const FileFilterEntry entries[] = {{u"Translation Table Files", u"*.xlsx"}, {u"All Files", u"*.*"}};
    static const FileFilter filter{entries, static_cast<uint32_t>(std::size(entries)), u"xlsx"};
    return filter;
}

float ReadIgnoredCoord(RootElement*) { return 0.0f; }

// Drops the value: the root has no position of its own, yet X and Y can be set without an error
// and read as 0.
void WriteIgnoredCoord(RootElement*, float) {}

} // namespace

PathPropertyDescriptor RootElement::TranslationTableFilePD(
    {.name = u"TranslationTableFile",
     .description = u"The path to the file containing the foreign language translations, or empty if this drawing "
                    u"doesn't use a translation table.",
     .category = u"COMMON",
     .serializable = false},
    StringBuffer(),
    MemberAccessors<PathPDTraits, &RootElement::GetTranslationTableFile, &RootElement::SetTranslationTableFile>(),
    &GetTranslationTableFileFilter);
PathPropertyDescriptor RootElement::OnScreenNumpadFramePathPD(
    {.name = u"OnScreenNumpadFramePath", .category = u"COMMON"}, StringBuffer(),
    MemberAccessors<PathPDTraits, &RootElement::GetOnScreenNumpadFramePath, &RootElement::SetOnScreenNumpadFramePath>(),
    &GetPageFileFilter);
PathPropertyDescriptor
    RootElement::OnScreenKeyboardFramePathPD({.name = u"OnScreenKeyboardFramePath", .category = u"COMMON"},
                                             StringBuffer(),
                                             MemberAccessors<PathPDTraits, &RootElement::GetOnScreenKeyboardFramePath,
                                                             &RootElement::SetOnScreenKeyboardFramePath>(),
                                             &GetPageFileFilter);
StaticValuePropertyDescriptor<StringPDTraits> RootElement::VemxGraphVersionPD(
    {.name = u"VemxGraphVersion",
     .description = u"Determines the graphical version where this file was last saved in",
     .category = u"COMMON",
     .browsable = false},
    StringBuffer(u"0.0"),
    MemberAccessors<StringPDTraits, &RootElement::GetVemxGraphVersion, &RootElement::SetVemxGraphVersion>());
StaticValuePropertyDescriptor<CoordPDTraits>
    RootElement::XPD({.name = u"X", .browsable = false, .serializable = false}, 0.0f,
                     FreeAccessors<CoordPDTraits, &ReadIgnoredCoord, &WriteIgnoredCoord>());
StaticValuePropertyDescriptor<CoordPDTraits>
    RootElement::YPD({.name = u"Y", .browsable = false, .serializable = false}, 0.0f,
                     FreeAccessors<CoordPDTraits, &ReadIgnoredCoord, &WriteIgnoredCoord>());

namespace {
// The base type is SizableRectangularElement, so the container properties are not inherited and
// have to be listed here beside the root's own.
PropertyDescriptor* const kRootPDs[] = {
    &ContainerElement::ChildrenPD,
    &ContainerElement::GridSpacingPD,
    &ContainerElement::ClipToBoundsPD,
    &ContainerElement::CoordSysPlacementPD,
    &ContainerElement::PermissionLevelRequestedPD,
    &ContainerElement::UserActionPasswordTimeoutPD,
    &RootElement::TranslationTableFilePD,
    &RootElement::OnScreenNumpadFramePathPD,
    &RootElement::OnScreenKeyboardFramePathPD,
    &RootElement::VemxGraphVersionPD,
    &RootElement::XPD,
    &RootElement::YPD,
};
} // namespace

const TypeDescriptor RootElement::StaticType(u"RootElement", nullptr, &SizableRectangularElement::StaticType, nullptr,
                                             kRootPDs);

RootElement::RootElement()
    : _projectOrFrame(nullptr)
    , _containerElement(this)
    , _translationTableFile(TranslationTableFilePD.GetDefaultValue())
    , _onScreenNumpadFramePath(OnScreenNumpadFramePathPD.GetDefaultValue())
    , _onScreenKeyboardFramePath(OnScreenKeyboardFramePathPD.GetDefaultValue())
    , _graphVersion(VemxGraphVersionPD.GetDefaultValue())
    , _loadErrorLine(0)
{
    // Flash ticks are received just when an application with a flash source exists at
    // construction; a root built earlier stays without them.
    if (const void* flashEventSource = Application != nullptr ? Application->GetFlashEventSource() : nullptr)
        _flashConnection = ConnectEventHandler<FlashEvent>(flashEventSource, &RootElement::OnFlashEvent, this);
}

RootElement::~RootElement()
{
    DRAWING_ASSERT(_projectOrFrame == nullptr);
    // The connection holds this object as its context, so it is dropped before the children are
    // torn down and no tick reaches a partly destroyed tree.
    _flashConnection.Reset();
    _containerElement.RemoveAllChildren();
}

const TypeDescriptor* RootElement::GetType() const { return &StaticType; }

bool RootElement::IsIgnoredChildElement(const char16_t* nameBegin, const char16_t* nameEnd) const
{
    // The name is a range that need not end in a null character. The match is exact, so Themes is
    // ignored and themes is not.
    return std::u16string_view(nameBegin, static_cast<std::size_t>(nameEnd - nameBegin)) == u"Themes";
}

void RootElement::Draw(IRenderer& renderer, const DrawContext& context)
{
    if (_loadErrorLine == 0)
        return;
    // While detached, the host of the draw context supplies the path; with neither, the path stays
    // empty and the line number is still shown.
    IProjectOrFrame* projectOrFrame = _projectOrFrame != nullptr ? _projectOrFrame : context.projectOrFrame;
    const StringBuffer path = projectOrFrame != nullptr ? projectOrFrame->GetPath() : StringBuffer();
    StringBuffer text = StringBuffer::MakeFormatted(u"Could not completely load (Unknown XML)\r\nFile : %s\r\n", path);
    text.AppendFormat(u"Line : %u\r\n", _loadErrorLine);
    renderer.DrawOverlayText(text, GetRect());
}

// Empty because the root has no visible shape of its own; size changes are redrawn by the two
// geometry methods below.
void RootElement::Invalidate() {}

RootElement* RootElement::AsRootElement() { return this; }

IContainer* RootElement::AsContainer() { return this; }

void RootElement::OnGeometryChanging()
{
    // Asked for before the change and again after it, so the redraw covers the old size and the
    // new one. A detached root has no host to tell.
    if (_projectOrFrame != nullptr)
        _projectOrFrame->InvalidatePolygon(nullptr, 0, 0.0f, nullptr);
}

void RootElement::OnGeometryChanged()
{
    if (_projectOrFrame != nullptr)
        _projectOrFrame->InvalidatePolygon(nullptr, 0, 0.0f, nullptr);
}

Matrix RootElement::GetChildTransform() const
{
    // With Center, the child origin lies in the middle: a page of 800 by 600 moves the children by
    // 400, 300. Other placements keep the root's own origin.
    if (_containerElement.GetCoordSysPlacement() != CoordSysPlacement::Center)
        return Matrix::Identity();
    return Matrix::Translation(GetWidth() / 2.0f, GetHeight() / 2.0f);
}

bool RootElement::GetClipToBounds() const { return _containerElement.GetClipToBounds(); }

Rect RootElement::GetClipRect() const { return GetRect(); }

void RootElement::AttachProjectOrFrame(IProjectOrFrame* projectOrFrame)
{
    DRAWING_CHECK_OR_RETURN(projectOrFrame != nullptr);
    DRAWING_CHECK_OR_RETURN(_projectOrFrame == nullptr);
    // Stored before the steps below, so elements that look up their host while starting can find
    // it.
    _projectOrFrame = projectOrFrame;
    if (projectOrFrame->IsPlaying())
        StartPlaying();
    for (IPlayWindow* window : projectOrFrame->GetPlayWindows())
        OnAddedToPlayWindow(window);
    AttachDataProvider(projectOrFrame);
    projectOrFrame->InvalidatePolygon(nullptr, 0, 0.0f, nullptr);
}

void RootElement::DetachProjectOrFrame(IProjectOrFrame* projectOrFrame)
{
    DRAWING_CHECK_OR_RETURN(projectOrFrame != nullptr);
    DRAWING_CHECK_OR_RETURN(_projectOrFrame == projectOrFrame);
    // A press held inside ends while its bindings still write its release.
    if (projectOrFrame->IsPlaying()) {
        // A copy, so that a handler run by a release can change the host's window list without
        // upsetting this loop.
        const std::vector<IPlayWindow*> windows = projectOrFrame->GetPlayWindows();
        for (IPlayWindow* window : windows)
            window->OnElementsLeaving(projectOrFrame);
    }
    projectOrFrame->InvalidatePolygon(nullptr, 0, 0.0f, nullptr);
    // From here the attach steps are undone in reverse: bindings, then windows, then playing.
    DetachDataProvider(projectOrFrame);
    for (IPlayWindow* window : projectOrFrame->GetPlayWindows())
        OnRemovingFromPlayWindow(window);
    if (projectOrFrame->IsPlaying())
        StopPlaying();
    // Checked while the pointer is still set, since it is read through it: by now the elements
    // must have given up their bindings with this host.
    DRAWING_ASSERT(!_projectOrFrame->AnyBindingRegistered());
    _projectOrFrame = nullptr;
}

void RootElement::SetTranslationTableFile(const StringBuffer& path)
{
    if (_translationTableFile == path)
        return;
    // Written out instead of using SetNotified, because the table has to be loaded between storing
    // the path and announcing the change; listeners then run after the load. An empty path loads
    // nothing.
    OnPropertyChanging(&TranslationTableFilePD, InvalidationMode::None);
    _translationTableFile = path;
    // A workbook that cannot be read leaves the texts untranslated; a format
    // error inside it reaches the caller as the line-number error.
    if (!path.IsEmpty())
        Dictionary::Instance().Load(path);
    OnPropertyChanged(&TranslationTableFilePD, InvalidationMode::None);
}

void RootElement::SetOnScreenNumpadFramePath(const StringBuffer& path)
{
    SetNotified(_onScreenNumpadFramePath, path, &OnScreenNumpadFramePathPD, InvalidationMode::None);
}

void RootElement::SetOnScreenKeyboardFramePath(const StringBuffer& path)
{
    SetNotified(_onScreenKeyboardFramePath, path, &OnScreenKeyboardFramePathPD, InvalidationMode::None);
}

void RootElement::SetVemxGraphVersion(const StringBuffer& version)
{
    SetNotified(_graphVersion, version, &VemxGraphVersionPD, InvalidationMode::None);
}

void RootElement::OnFlashEvent(void* context, int32_t argument)
{
    // The context is the pointer the constructor passed when connecting, so it can be cast
    // straight back.
    static_cast<RootElement*>(context)->OnFlashTick(argument);
}

} // namespace Drawing
