/*
 * Shows a picture file chosen by the selected theme, with the plain file as fallback and an error
 * message as the last resort. SetFilePath strips a theme suffix and then loads at once between
 * change events or, while reading quietly, only marks the load as pending, so that Draw or a
 * getter does it on first need. Load subscribes to theme changes and, once it has a picture, to
 * animation ticks. A theme change unloads and loads again; a tick picks the frame that Draw hands
 * to the renderer.
 */
#include "Mimics/DrawingLib/Elements/Image.h"

#include "Mimics/DrawingLib/Elements/DrawContext.h"
#include "Mimics/DrawingLib/Events/AnimationTickEvent.h"
#include "Mimics/DrawingLib/Events/SelectedThemeChangedEvent.h"
#include "Mimics/DrawingLib/Graphics/ColorTable.h"
#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/Host/ITextLayout.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Text/PathUtilities.h"
#include "Mimics/DrawingLib/Text/RelativePath.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Drawing {

namespace {

constexpr uint32_t kLoadErrorArgb = 0xFFFF0000u;
constexpr float kLoadErrorFrameWidth = 1.0f;
constexpr float kDimmedOpacity = 0.2f;

const FileFilter& GetImageFileFilter()
{
    static const FileFilterEntry entries[] = {
        {u"Image files", u"*.bmp;*.png;*.ico;*.jpg;*.jpeg;*.gif;*.tif;*.tiff;*.wmp"},
        {u"All Files", u"*.*"},
    };
    static const FileFilter filter{entries, static_cast<uint32_t>(std::size(entries)), nullptr};
    return filter;
}

bool IsFolderSeparator(char16_t unit) { return unit == u'\\' || unit == u'/'; }

// Where the extension starts (its "."), or the end for a name without one.
std::size_t ExtensionStart(std::u16string_view path)
{
    // The scan runs backwards and stops at a folder separator, so a dot in a folder name isn't
    // taken for an extension: "v1.2/pump" gives 9, its full length.
    for (std::size_t i = path.size(); i-- > 0;) {
        if (path[i] == u'.')
            return i;
        if (IsFolderSeparator(path[i]))
            break;
    }
    return path.size();
}

char16_t Lower(char16_t unit)
{
    // Folds only A to Z; other units must match exactly.
    return unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit - u'A' + u'a') : unit;
}

bool EqualsIgnoringCase(std::u16string_view a, std::u16string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i]))
            return false;
    }
    return true;
}

// Where "pump_Night.png"'s theme suffix starts (its "_"), or npos for a
// name without one.
std::size_t ThemeSuffixStart(std::u16string_view path, std::size_t extension)
{
    // Only the name counts: no separator follows its extension.
    std::size_t underscore = extension;
    // When the scan runs past index 0 the decrement wraps underscore round to npos, which the
    // check after the loop relies on. An extension at index 0 wraps at once.
    while (underscore-- > 0) {
        if (path[underscore] == u'_')
            break;
        if (IsFolderSeparator(path[underscore]))
            return std::u16string_view::npos;
    }
    if (underscore == std::u16string_view::npos)
        return underscore;
    // For "pump_Night.png" extension is 10 and underscore is 4, so the 5 units from index 5 give
    // "Night".
    const std::u16string_view suffix = path.substr(underscore + 1, extension - underscore - 1);
    // An underscore alone doesn't make a suffix: "main_pump.png" keeps its name unless "pump" is
    // the name of a predefined theme.
    for (const auto& [theme, name] : ColorTable::GetPredefinedThemes()) {
        if (EqualsIgnoringCase(suffix, name.View()))
            return underscore;
    }
    return std::u16string_view::npos;
}

// The pieces one after the other, built in place in one piece.
StringBuffer Joined(std::initializer_list<std::u16string_view> pieces)
{
    std::size_t total = 0;
    for (const std::u16string_view piece : pieces)
        total += piece.size();
    StringBuffer result;
    char16_t* out = result.GetBuffer(static_cast<uint32_t>(total));
    for (const std::u16string_view piece : pieces)
        out = std::copy(piece.begin(), piece.end(), out);
    result.ReleaseBuffer(static_cast<int32_t>(total));
    return result;
}

// The path without its theme suffix; none for a path without one, which
// is used as given.
std::optional<StringBuffer> WithoutThemeSuffix(const StringBuffer& path)
{
    const std::u16string_view text = path.View();
    const std::size_t extension = ExtensionStart(text);
    const std::size_t underscore = ThemeSuffixStart(text, extension);
    if (underscore == std::u16string_view::npos)
        return std::nullopt;
    return Joined({text.substr(0, underscore), text.substr(extension)});
}

// Load takes a null source to mean that there is nothing to subscribe to.
const void* ApplicationEventSource() { return Application != nullptr ? Application->GetFlashEventSource() : nullptr; }

// The loaded path is the element's own finding; writes from outside change nothing.
void IgnoreLoadedPathWrite(Image*, const StringBuffer&) {}

StringBuffer GetLoadedPathOf(Image* image) { return image->GetLoadedPath(); }

} // namespace

PathPropertyDescriptor Image::FilePathPD(
    {.name = u"FilePath",
     .description = u"Path of the image file. Use separate files for each theme by appending _Day, _Night etc. to "
                    u"the file name.",
     .category = u"COMMON"},
    StringBuffer(), MemberAccessors<PathPDTraits, &Image::GetFilePath, &Image::SetFilePath>(), &GetImageFileFilter);
// Not serialized, because Load derives the value from FilePath and the selected theme.
PathPropertyDescriptor Image::LoadedPathPD(
    {.name = u"LoadedPath",
     .description = u"Path to the file actually loaded; the file corresponding to the current theme if it exists, "
                    u"otherwise some fallback file for another theme.",
     .category = u"COMMON",
     .serializable = false},
    StringBuffer(), FreeAccessors<PathPDTraits, &GetLoadedPathOf, &IgnoreLoadedPathWrite>(), &GetImageFileFilter);

namespace {
PropertyDescriptor* const kImagePDs[] = {&Image::FilePathPD, &Image::LoadedPathPD};
} // namespace

const TypeDescriptor Image::StaticType(u"Bitmap", u"Bitmap", &RotatableRectangularElement::StaticType, &Image::Create,
                                       kImagePDs);

Object* Image::Create() { return CreateObject<Image>(); }

Image::Image()
    : _frameIndex(0)
{}

// The event handlers hold this object as a plain pointer, so the connections are dropped before it
// goes away.
Image::~Image() { Unload(); }

const TypeDescriptor* Image::GetType() const { return &StaticType; }

StringBuffer Image::RemoveThemeSuffix(const StringBuffer& path)
{
    std::optional<StringBuffer> stripped = WithoutThemeSuffix(path);
    return stripped ? std::move(*stripped) : path;
}

StringBuffer Image::GetThemedPath(const StringBuffer& path, int32_t theme)
{
    const auto& themes = ColorTable::GetPredefinedThemes();
    const auto found = themes.find(theme);
    if (found == themes.end())
        return path;
    const std::u16string_view text = path.View();
    // The suffix goes in front of the extension: for a theme named "Night", "pump.png" is split at
    // 4 and becomes "pump_Night.png". A name without an extension gets the suffix at its end.
    const std::size_t extension = ExtensionStart(text);
    return Joined({text.substr(0, extension), u"_", found->second.View(), text.substr(extension)});
}

void Image::SetFilePath(StringBuffer path)
{
    // Most paths carry no suffix: they are stored as given, not copied first.
    if (std::optional<StringBuffer> stripped = WithoutThemeSuffix(path))
        StoreFilePath(std::move(*stripped));
    else
        StoreFilePath(std::move(path));
}

void Image::StoreFilePath(StringBuffer stored)
{
    // The comparison comes after the suffix was removed, so setting "pump_Night.png" while
    // "pump.png" is stored changes nothing if "Night" is a predefined theme.
    if (stored == _filePath)
        return;
    if (IsReadingQuietly()) {
        // Nothing is told of the load: it waits until the picture is
        // first drawn or asked for.
        Unload();
        _filePath = std::move(stored);
        // The getters for the loaded path, image and frame index, and Draw too, call EnsureLoaded
        // first, so none of them shows what was left from the old path.
        _loadPending = true;
        return;
    }
    // Load replaces the loaded path too, so both properties are announced, with the LoadedPath
    // events nested inside those of FilePath. Mode None leaves the redraw to the one call at the
    // end.
    OnPropertyChanging(&FilePathPD, InvalidationMode::None);
    OnPropertyChanging(&LoadedPathPD, InvalidationMode::None);
    Unload();
    _filePath = std::move(stored);
    Load();
    OnPropertyChanged(&LoadedPathPD, InvalidationMode::None);
    OnPropertyChanged(&FilePathPD, InvalidationMode::None);
    InvalidatePolygon(0.0f, nullptr, 0);
}

void Image::Load()
{
    // Cleared before anything can fail, so a failed load isn't repeated by each paint or getter
    // call. The next attempt comes with a new path or a theme change.
    _loadPending = false;
    _image = nullptr;
    _loadedPath.Clear();
    // Without a layout, DrawLoadError builds a fresh message if this load fails too.
    _errorLayout = nullptr;
    _errorText.Clear();
    if (Application == nullptr || _filePath.IsEmpty())
        return;
    const StringBuffer themed = GetThemedPath(_filePath, Application->GetSelectedTheme());
    ObjectRef<IImage> image;
    const void* source = ApplicationEventSource();
    // The themed file wins over the stored path: for "pump.png" under a theme named "Night" the
    // tries are "pump_Night.png", then "pump.png". An image reference left null counts as a
    // failure even with a good result code.
    if (SUCCEEDED(Application->CreateBitmapFromFile(themed, image)) && image) {
        _loadedPath = themed;
    } else {
        // Drops whatever the first try may have left before the reference is passed out again.
        image = nullptr;
        if (SUCCEEDED(Application->CreateBitmapFromFile(_filePath, image)) && image) {
            _loadedPath = _filePath;
        } else {
            // The picture may exist only for another theme: switching to it
            // loads it.
            if (source != nullptr)
                _themeConnection
                    = ConnectEventHandler<SelectedThemeChangedEvent>(source, &Image::OnSelectedThemeChanged, this);
            return;
        }
    }
    _image = std::move(image);
    DRAWING_ASSERT(_image != nullptr);
    if (source != nullptr) {
        _themeConnection = ConnectEventHandler<SelectedThemeChangedEvent>(source, &Image::OnSelectedThemeChanged, this);
        // Ticks matter only when there are frames to step through, so the failure branch above
        // subscribes to theme changes alone.
        _tickConnection = ConnectEventHandler<AnimationTickEvent>(Application->GetAnimationTickEventSource(),
                                                                  &Image::OnAnimationTick, this);
    }
    _frameIndex = 0;
}

// Leaves the loaded path and the error message as they are; Load resets those itself.
void Image::Unload()
{
    _themeConnection.Reset();
    _tickConnection.Reset();
    _image = nullptr;
}

void Image::OnSelectedThemeChanged(void* context, int32_t)
{
    auto* self = static_cast<Image*>(context);
    // Keeps the old picture alive until the new one is loaded and announced, since Unload gives up
    // the element's own reference.
    const ObjectRef<IImage> kept = self->_image;
    self->OnPropertyChanging(&LoadedPathPD, InvalidationMode::None);
    // This resets the very connection the handler is being called through; Load makes the new one.
    self->Unload();
    self->Load();
    self->OnPropertyChanged(&LoadedPathPD, InvalidationMode::None);
    self->InvalidatePolygon(0.0f, nullptr, 0);
}

void Image::OnAnimationTick(void* context, uint64_t clockMs)
{
    auto* self = static_cast<Image*>(context);
    if (!self->_image)
        return;
    const uint32_t frameCount = self->_image->GetFrameCount();
    // Keeps the modulo below from dividing by zero.
    if (frameCount == 0)
        return;
    // The frame comes from the clock and not from counting ticks, so late or missed ticks don't
    // slow the animation. With 4 frames at 500 ms, 500 / 70 is 7 and 7 % 4 gives frame 3.
    const auto frame = static_cast<uint32_t>(clockMs / kFrameDurationMs % frameCount);
    // A picture with a single frame always computes 0 and returns here, so ticks cause no redraw
    // for it.
    if (frame == self->_frameIndex)
        return;
    self->_frameIndex = frame;
    self->Invalidate();
}

void Image::Invalidate()
{
    const auto corners = GetRect().GetCorners();
    InvalidatePolygon(0.0f, corners.data(), 4);
}

// Not for derived types, which may do more.
bool Image::ReadsQuietly() const { return GetType() == &StaticType; }

void Image::Draw(IRenderer& renderer, const DrawContext& context)
{
    const Rect rect = GetRect();
    const auto corners = rect.GetCorners();
    // Tested before EnsureLoaded, so painting another part of the page doesn't load a pending
    // picture.
    if (!renderer.IsInUpdateRegion(corners.data(), 4))
        return;
    EnsureLoaded();
    if (!_image) {
        DrawLoadError(renderer, context);
        return;
    }
    // In flash phase 1 the picture is left out while the flash clock that applies, fast or normal,
    // is off. In other phases it is drawn regardless of the clocks.
    if (GetFlashPhase() == 1 && !(GetFlashFast() ? context.fastFlashPhaseOn : context.flashPhaseOn))
        return;
    renderer.DrawImage(_image.Get(), _frameIndex, rect.x, rect.y, rect.width, rect.height,
                       context.dimmed ? kDimmedOpacity : 1.0f);
}

void Image::DrawLoadError(IRenderer& renderer, const DrawContext& context)
{
    const int32_t theme = Application != nullptr ? Application->GetSelectedTheme() : 0;
    StringBuffer shownPath = GetThemedPath(_filePath, theme);
    // Shortens the path to one relative to the drawing's folder. If there is no project or frame,
    // no folder, or no relative form, the full path is shown.
    if (IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame()) {
        StringBuffer folder = projectOrFrame->GetPath();
        if (!folder.IsEmpty() && PathRemoveFileSpec(folder)) {
            StringBuffer relative;
            if (PathMakeRelative(folder.View(), shownPath.View(), relative))
                shownPath = relative;
        }
    }
    StringBuffer text(u"Can't load ");
    text.Append(shownPath);
    // Repaints with the same text reuse the layout. While there is none, each repaint tries to
    // create it again.
    if (!_errorLayout || !(text == _errorText)) {
        _errorLayout = nullptr;
        _errorText = text;
        if (Application != nullptr)
            Application->CreateTextFormat(_errorLayout, text.c_str(), -1, Font::GetMessageFont(), 0.0f, true);
    }
    const Rect rect = GetRect();
    if (_errorLayout)
        renderer.DrawTextLayout(_errorLayout.Get(), GetX(), GetY(), kLoadErrorArgb, Matrix(), nullptr,
                                HorzAlignment::Center);
    // Drawn even when there is no text layout, so the failed picture still leaves its outline on
    // the page.
    renderer.DrawRectangle(LookUpArgb(context, Color::Foreground, true), LineStyle::Flat, kLoadErrorFrameWidth, rect,
                           0.0f);
}

} // namespace Drawing
