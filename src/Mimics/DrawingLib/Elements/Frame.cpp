/*
 * Loads another page file into a frame, draws it scaled to the frame's rectangle and stands
 * between that page and the outer one. ReloadFromPath drives the loading: it unloads the old page,
 * reads the new one through LoadInnerMimic and watches the file for changes. Bindings of the inner
 * page arrive at RegisterBinding, where a FrameBinding becomes a property exported by the frame
 * and the others are passed on to the data provider. Drawing and redraw requests use
 * GetInnerTransform to get from inner to outer coordinates, while presses and wheel turns use its
 * inverse. An inner page must be detached before it is released, as that is what empties the
 * binding lists.
 */
#include "Mimics/DrawingLib/Elements/Frame.h"

#include "Mimics/DrawingLib/Bindings/FrameBinding.h"
#include "Mimics/DrawingLib/ConvertParams/ConvertParams.h"
#include "Mimics/DrawingLib/Elements/ElementTreePainter.h"
#include "Mimics/DrawingLib/Elements/FrameElement.h"
#include "Mimics/DrawingLib/Elements/IContainer.h"
#include "Mimics/DrawingLib/Elements/ProjectRootElement.h"
#include "Mimics/DrawingLib/Graphics/Font.h"
#include "Mimics/DrawingLib/Graphics/HorzAlignment.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/Host/ITextLayout.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/IExportedPD.h"
#include "Mimics/DrawingLib/Properties/MissingValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Properties/ValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/Text/PathUtilities.h"
#include "Mimics/DrawingLib/Xml/LineNumberError.h"
#include "Mimics/DrawingLib/Xml/XmlProjectReader.h"
#include "platform/FatalErrorReporter.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

namespace Drawing {

namespace {

constexpr uint32_t kLoadFailureTextArgb = 0xFFFF0000u;
constexpr uint32_t kLoadFailureOutlineArgb = 0xFF606060u;
constexpr float kOutlineWidth = 1.0f;

// Paths of the inner pages being read at this moment, across all frames:
// a frame whose page leads back to one of them is recursive.
std::unordered_set<std::u16string>& LoadingSet()
{
    static std::unordered_set<std::u16string> paths(8);
    return paths;
}

// Keeps a path in the loading set while one page is read.
class LoadingEntry {
public:
    explicit LoadingEntry(std::u16string path)
        : _path(std::move(path))
    {
        // Callers test IsLoading before making an entry, so a path is entered once and the
        // destructor never removes an entry that belongs to an outer load.
        LoadingSet().insert(_path);
    }
    ~LoadingEntry() { LoadingSet().erase(_path); }
    LoadingEntry(const LoadingEntry&) = delete;
    LoadingEntry& operator=(const LoadingEntry&) = delete;

private:
    std::u16string _path;
};

// Example: page A, opened outside any frame, frames B, and B frames A. The set grows to {B} and
// then {B, A}, so the frame in A that asks for B again is refused.
bool IsLoading(const StringBuffer& path) { return LoadingSet().count(std::u16string(path.View())) != 0; }

char16_t LowerAscii(char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c - u'A' + u'a') : c; }

// First position of needle in text without regard to ASCII case, a path
// separator matching either separator.
std::size_t FindFolderNoCase(std::u16string_view text, std::u16string_view needle)
{
    // Makes a needle longer than the text a plain miss; the loop below then has at least one
    // position to try.
    if (needle.size() > text.size())
        return std::u16string_view::npos;
    for (std::size_t i = 0; i + needle.size() <= text.size(); ++i) {
        bool match = true;
        for (std::size_t j = 0; j < needle.size() && match; ++j) {
            const char16_t a = text[i + j];
            const char16_t b = needle[j];
            // Only a backslash in the needle is flexible: u"Setup\\" finds both "setup\" and
            // "SETUP/".
            if (b == u'\\')
                match = a == u'\\' || a == u'/';
            else
                match = LowerAscii(a) == LowerAscii(b);
        }
        if (match)
            return i;
    }
    return std::u16string_view::npos;
}

// Decides by the exact class name. Both callers still cast afterwards, and a binding that has the
// name but fails the cast is dropped without being registered.
bool IsFrameBinding(Binding* binding)
{
    const char16_t* className = binding->GetType()->GetClassName();
    return className != nullptr && std::u16string_view(className) == u"FrameBinding";
}

// A frame keeps its inner page upright by undoing the rotation the
// renderer carries at each element.
void UndoRotation(IRenderer& renderer, const Rect& frameRect)
{
    // Turning about the frame's centre keeps the page in place: if the renderer's transform
    // carries a 30 degree turn, a turn of -30 degrees about that point cancels it.
    const Vector center = frameRect.GetCenter();
    renderer.MultiplyTransform(Matrix::Rotation(-renderer.GetTransform().GetRotationAngle(), center.x, center.y));
}

// The inner page is drawn with one context; its containers clip only while
// the frame plays.
class InnerPagePainter final : public ElementTreePainter {
public:
    InnerPagePainter(const DrawContext& context, const Rect& frameRect, bool keepHorizontal, bool playing)
        : _context(context)
        , _frameRect(frameRect)
        , _keepHorizontal(keepHorizontal)
        , _playing(playing)
    {}

protected:
    // Each element gets the same context, held by reference, so the context must outlive the
    // painter. In Frame::Draw both are locals and the context is declared first.
    DrawContext BuildDrawContext(Element*) override { return _context; }
    bool ClipsContainerChildren() override { return _playing; }
    void OnBeforeElementTransform(Element*, IRenderer& renderer) override
    {
        if (_keepHorizontal)
            UndoRotation(renderer, _frameRect);
    }
    // Turned off together with the rotation undo, because elements are then drawn under a
    // transform other than the one they would normally have.
    bool FindsChildrenByArea() override { return !_keepHorizontal; }

private:
    const DrawContext& _context;
    Rect _frameRect;
    bool _keepHorizontal;
    bool _playing;
};

} // namespace

// Reads a framed page: an inner page never names its own translation table.
class Frame::XmlFrameReader : public XmlProjectReader {
public:
    XmlFrameReader(const std::vector<uint8_t>& bytes, StringBuffer filePath, FrameRootElement* root)
        : XmlProjectReader(bytes, std::move(filePath), root)
        , _frameRoot(root)
    {}

protected:
    bool SetValueFromText(Object* object, ValuePropertyDescriptor* pd, TextRange text) override
    {
        // Answering true reports the attribute as handled while leaving it unapplied, so the table
        // that LoadInnerMimic set on the root before reading stays in force. Other objects' values
        // take the normal path.
        if (object == _frameRoot && pd == &RootElement::TranslationTableFilePD)
            return true;
        return XmlProjectReader::SetValueFromText(object, pd, text);
    }

    // A page file as the program writes it may be shown in a frame; its
    // page-only attributes are kept unapplied, so the outer page's colours
    // and theme stay in force.
    const TypeDescriptor* FindType(TextRange name) override
    {
        const TypeDescriptor* type = XmlProjectReader::FindType(name);
        return type == &ProjectRootElement::StaticType ? &FrameRootElement::StaticType : type;
    }

private:
    // Not owned: the frame holds the root in _innerRootElement while the reader runs. It is needed
    // here only to recognise the root among the objects being read.
    FrameRootElement* _frameRoot;
};

StaticValuePropertyDescriptor<ColorPDTraits>
    Frame::ShadowColorPD({.name = u"ShadowColor", .category = u"SHADOW"}, Color::ShadowColor,
                         MemberAccessors<ColorPDTraits, &Frame::GetShadowColor, &Frame::SetShadowColor>());
StaticValuePropertyDescriptor<CoordPDTraits>
    Frame::ShadowRadiusPD({.name = u"ShadowRadius",
                           .description = u"Set value 0 for no shadow, other values to get a Shadow effect",
                           .category = u"SHADOW"},
                          0.0f, MemberAccessors<CoordPDTraits, &Frame::GetShadowRadius, &Frame::SetShadowRadius>());
StaticValuePropertyDescriptor<ShadowStylePDTraits>
    Frame::ShadowStylePD({.name = u"ShadowStyle", .category = u"SHADOW"}, ShadowStyle::RightShadow,
                         MemberAccessors<ShadowStylePDTraits, &Frame::GetShadowStyle, &Frame::SetShadowStyle>());

namespace {
PropertyDescriptor* const kFrameBasePDs[] = {&Frame::ShadowColorPD, &Frame::ShadowRadiusPD, &Frame::ShadowStylePD};
} // namespace

// The null factory means a plain Frame is not created by type; derived types supply their own. The
// last argument adds the properties that differ from one frame to the next.
const TypeDescriptor Frame::StaticType(u"FrameBase", nullptr, &RotatableRectangularElement::StaticType, nullptr,
                                       kFrameBasePDs, &Frame::GetExportedPDList);

// The shadow fields take their start values from the descriptors, so an untouched frame matches
// the defaults declared above.
Frame::Frame()
    : _keepHorizontal(false)
    , _recursive(false)
    , _shadowRadius(ShadowRadiusPD.GetDefaultValue())
    , _shadowColor(ShadowColorPD.GetDefaultValue())
    , _shadowStyle(ShadowStylePD.GetDefaultValue())
    , _errorLine(0)
{}

Frame::~Frame()
{
    // The watch goes first so that its callback cannot reach a frame that is being taken apart.
    // The unload that follows calls OnInnerRootReplaced, but in a destructor that resolves to the
    // empty version in this class, not to an override.
    _fileWatch.reset();
    UnloadInnerMimic();
}

const TypeDescriptor* Frame::GetType() const { return &StaticType; }

// The pointers returned are owned by _exportedPDs and stay valid only until the last inner binding
// of that name is unregistered. An object that is not a Frame gives an empty list.
std::vector<PropertyDescriptor*> Frame::GetExportedPDList(Object* object)
{
    std::vector<PropertyDescriptor*> result;
    if (auto* frame = dynamic_cast<Frame*>(object)) {
        for (const auto& pd : frame->_exportedPDs)
            result.push_back(pd.get());
    }
    return result;
}

// Matches by name, so a descriptor from elsewhere is exchanged for this frame's exported one of
// the same name. Without a match the argument comes back unchanged.
ValuePropertyDescriptor* Frame::ResolveExportedPD(ValuePropertyDescriptor* pd)
{
    const std::u16string_view name(pd->GetName());
    for (const auto& exported : _exportedPDs) {
        if (std::u16string_view(exported->GetName()) == name)
            return exported.get();
    }
    return pd;
}

StringBuffer Frame::GetTemplatePath(const StringBuffer& path)
{
    const std::u16string_view text = path.View();
    const std::size_t setup = FindFolderNoCase(text, u"Setup\\");
    const std::size_t mimics = FindFolderNoCase(text, u"Mimics\\");
    // Returning the path unchanged tells the caller there is no template. Since mimics lies beyond
    // setup after this test, mimics - 1 below cannot wrap around.
    if (setup == std::u16string_view::npos || mimics == std::u16string_view::npos || mimics == 0 || mimics <= setup)
        return path;
    // Up to, not including, the separator in front of "Mimics\".
    std::u16string result(text.substr(0, setup));
    // Example: in "D:\Plant\Setup\Mimics\Main.xml" setup is 9 and mimics is 15. The first 9
    // characters, "Template" and the text from 14 on give "D:\Plant\Template\Mimics\Main.xml".
    // Folders between the two names are left out.
    result += u"Template";
    result += text.substr(mimics - 1);
    return StringBuffer(std::u16string_view(result));
}

void Frame::ReloadFromPath(const StringBuffer& path)
{
    if (path == _path)
        return;
    // Asked for before the unload, while the old page can still say what it covers, and again at
    // the end for the new one.
    Invalidate();
    if (!_path.IsEmpty()) {
        // Stops the old file's callback before its page is taken down.
        _fileWatch.reset();
        UnloadInnerMimic();
    }
    _path = path;
    // Only a page that loaded, from a path that is not relative, is watched. One that stopped at
    // an XML error counts as loaded, so correcting the file reloads it. The watch is on the
    // requested path even when a template supplied the content.
    if (!_path.IsEmpty() && LoadInnerMimic() && !PathIsRelative(_path.View()) && Application != nullptr)
        _fileWatch = Application->WatchFile(_path, &Frame::OnWatchedFileChanged, this);
    Invalidate();
}

void Frame::OnWatchedFileChanged(void* context)
{
    auto* frame = static_cast<Frame*>(context);
    // The reload may release the last outside reference through a binding.
    const ObjectRef<Frame> keepAlive(frame);
    frame->Invalidate();
    // Unloads and loads directly, because ReloadFromPath would return at once for an unchanged
    // path. The file watch is left alone and serves the next change too.
    frame->UnloadInnerMimic();
    if (!frame->_path.IsEmpty())
        frame->LoadInnerMimic();
    frame->Invalidate();
}

// True means there is an inner root, perhaps only partly read, in which case _errorLine holds the
// line where reading stopped. False leaves no root, and _recursive then tells a loop apart from a
// file that could not be read.
bool Frame::LoadInnerMimic()
{
    DRAWING_ASSERT(!_path.IsEmpty());
    DRAWING_ASSERT(_innerRootElement == nullptr);
    if (_path.IsEmpty() || _innerRootElement)
        return false;
    // Cleared at the start so that a failure from the previous load does not show on this one.
    _errorLine = 0;
    // The path as requested and the file actually read are both checked, so
    // a page leading back to itself through a template is caught too.
    if (IsLoading(_path)) {
        _recursive = true;
        return false;
    }
    _recursive = false;
    if (Application == nullptr)
        return false;

    StringBuffer file = _path;
    std::vector<uint8_t> bytes;
    if (!Application->ReadFileBytes(file, bytes, nullptr)) {
        // Only a page that is not there gives way to its template: one that
        // is there but does not read shows its own load error.
        if (Application->FileExists(_path))
            return false;
        const StringBuffer templatePath = GetTemplatePath(_path);
        // An unchanged path means it has no Setup and Mimics folders in that order, so there is no
        // second place to look.
        if (templatePath == _path)
            return false;
        if (IsLoading(templatePath)) {
            _recursive = true;
            return false;
        }
        file = templatePath;
        if (!Application->ReadFileBytes(file, bytes, nullptr))
            return false;
    }

    // Lives until the function returns, so frames inside the page that load during the read find
    // this file in the set. It names the file actually read, which may be the template.
    const LoadingEntry loading{std::u16string(file.View())};
    _innerRootElement = MakeObject<FrameRootElement>();
    {
        // Must precede the read: the reader skips the page's own table attribute, so this value is
        // the one in force while elements are created.
        _innerRootElement->SetTranslationTableFile(_translationTablePath);
        try {
            // Inside the try: the reader decodes the whole file as it is made.
            XmlFrameReader reader(bytes, _path, _innerRootElement.Get());
            reader.ReadProject(_path);
        } catch (const LineNumberError& error) {
            // The elements read before the error are kept. The page is still attached and drawn,
            // with the line number shown as a message.
            _errorLine = error.GetLine();
        }
    }
    // Done only after the read has ended, so the frame's registrations see the page as far as it
    // could be read. The hook follows, when the new root is attached.
    _innerRootElement->AttachProjectOrFrame(this);
    OnInnerRootReplaced();
    return true;
}

void Frame::UnloadInnerMimic()
{
    if (_innerRootElement) {
        // Moving the reference to a local keeps the page alive through its detach and the hook,
        // while GetRootElement already reports no page.
        const ObjectRef<FrameRootElement> root = std::move(_innerRootElement);
        root->DetachProjectOrFrame(this);
        OnInnerRootReplaced();
    }
    // Detaching must have unregistered each binding of the page. Anything left here would be a
    // pointer into a page that is about to be released.
    DRAWING_ASSERT(_nonFrameBindings.empty());
    DRAWING_ASSERT(_exportedPDs.empty());
}

Matrix Frame::GetInnerTransform() const
{
    const float innerWidth = _innerRootElement ? _innerRootElement->GetWidth() : 0.0f;
    const float innerHeight = _innerRootElement ? _innerRootElement->GetHeight() : 0.0f;
    // An empty inner page gets no scale rather than an infinite one.
    const float sx = innerWidth != 0.0f ? GetWidth() / innerWidth : 0.0f;
    const float sy = innerHeight != 0.0f ? GetHeight() / innerHeight : 0.0f;
    // Scale, then shift: a page of 800 by 600 in a frame of 400 by 300 at (100, 50) gets the scale
    // 0.5, so its point (40, 20) lands on (120, 60).
    return Matrix(sx, 0.0f, 0.0f, sy, GetX(), GetY());
}

// To be asked before inverting the inner transform: a width or height of 0 gives a zero scale,
// which has no inverse.
bool Frame::HasMappableInnerRoot() const
{
    return _innerRootElement && _innerRootElement->GetWidth() != 0.0f && _innerRootElement->GetHeight() != 0.0f;
}

void Frame::OnInnerRootReplaced() {}

RootElement* Frame::GetRootElement() { return _innerRootElement.Get(); }

void Frame::RegisterBinding(Binding* binding)
{
    if (IsFrameBinding(binding)) {
        if (auto* frameBinding = dynamic_cast<FrameBinding*>(binding))
            RegisterFrameBinding(frameBinding);
        return;
    }
    const auto it = std::find(_nonFrameBindings.begin(), _nonFrameBindings.end(), binding);
    if (it != _nonFrameBindings.end()) {
        DRAWING_ASSERT_TEXT("find (_nonFrameBindings.begin(), _nonFrameBindings.end(), binding) == "
                            "_nonFrameBindings.end()");
        return;
    }
    // Recorded even when there is no provider yet; AttachDataProvider registers the whole list
    // once one arrives.
    _nonFrameBindings.push_back(binding);
    if (IDataProvider* provider = GetDataProvider())
        provider->RegisterBinding(binding);
}

void Frame::UnregisterBinding(Binding* binding)
{
    if (IsFrameBinding(binding)) {
        if (auto* frameBinding = dynamic_cast<FrameBinding*>(binding))
            UnregisterFrameBinding(frameBinding);
        return;
    }
    const auto it = std::find(_nonFrameBindings.begin(), _nonFrameBindings.end(), binding);
    if (it == _nonFrameBindings.end()) {
        DRAWING_ASSERT_TEXT("it != _nonFrameBindings.end()");
        return;
    }
    if (IDataProvider* provider = GetDataProvider())
        provider->UnregisterBinding(binding);
    // Searched for again instead of reusing the iterator, which would be invalid if the provider
    // call had changed the list.
    _nonFrameBindings.erase(std::find(_nonFrameBindings.begin(), _nonFrameBindings.end(), binding));
}

bool Frame::AnyBindingRegistered() const { return !_nonFrameBindings.empty() || !_exportedPDs.empty(); }

void Frame::RegisterFrameBinding(FrameBinding* binding)
{
    // Inner bindings that use the same exported name share one property of the frame: the first
    // creates it, later ones are only added to it.
    const StringBuffer& name = binding->GetExportedPropertyName();
    for (const auto& exported : _exportedPDs) {
        if (std::u16string_view(exported->GetName()) == name.View()) {
            if (auto* exportedPD = dynamic_cast<IExportedPD*>(exported.get()))
                exportedPD->AddInnerBinding(binding);
            return;
        }
    }

    std::unique_ptr<ValuePropertyDescriptor> created;
    // A binding with conversion parameters lets those decide the exported type; otherwise the type
    // follows the property the binding writes to.
    if (ConvertParams* cp = binding->GetConvertParams()) {
        created = cp->CreateExportedPD(name.c_str(), this);
    } else {
        PropertyDescriptor* targetPD = binding->GetTargetPropertyDescriptor();
        ValuePropertyDescriptor* valuePD = targetPD != nullptr ? targetPD->AsValuePropertyDescriptor() : nullptr;
        DRAWING_CHECK_OR_RETURN(valuePD != nullptr);
        created = valuePD->CreateExportedPD(name.c_str(), this);
    }
    DRAWING_CHECK_OR_RETURN(created != nullptr);
    auto* exportedPD = dynamic_cast<IExportedPD*>(created.get());
    DRAWING_CHECK_OR_RETURN(exportedPD != nullptr);
    // The first binding seeds the value from the inner page.
    exportedPD->AddInnerBinding(binding);

    // A value the outer page stored, or the one left by an earlier unload.
    const auto [begin, end] = name.GetRange();
    // Looked up before the new descriptor joins _exportedPDs, so the name still leads to the kept
    // text. Applied after the seeding above, the stored value wins over the inner page's own.
    if (auto* missing = dynamic_cast<MissingValuePropertyDescriptor*>(FindPropertyDescriptor(begin, end))) {
        const StringBuffer text = missing->GetText();
        const auto [textBegin, textEnd] = text.GetRange();
        created->SetValueFromText(this, textBegin, textEnd);
        RemoveMissingPD(missing);
    }

    // The raw pointer is for the events: the unique_ptr is empty once it has moved into the list.
    ValuePropertyDescriptor* raw = created.get();
    RaisePDInsertingEvent(raw);
    _exportedPDs.push_back(std::move(created));
    RaisePDInsertedEvent(raw);
}

void Frame::UnregisterFrameBinding(FrameBinding* binding)
{
    const std::u16string_view name = binding->GetExportedPropertyName().View();
    const auto it = std::find_if(_exportedPDs.begin(), _exportedPDs.end(),
                                 [name](const auto& pd) { return std::u16string_view(pd->GetName()) == name; });
    if (it == _exportedPDs.end()) {
        DRAWING_ASSERT_TEXT("it != _exportedPDs.end()");
        return;
    }
    ValuePropertyDescriptor* pd = it->get();
    auto* exportedPD = dynamic_cast<IExportedPD*>(pd);
    DRAWING_CHECK_OR_RETURN(exportedPD != nullptr);
    exportedPD->RemoveInnerBinding(binding);
    // Other inner bindings still use the property, so it stays. Only the removal of the last one
    // takes it off the frame.
    if (!exportedPD->GetInnerBindings().empty())
        return;

    // The value outlives the inner page as a kept attribute of the frame.
    StringBuffer text;
    // The value is saved as text before the descriptor goes. On a reload, a value of 5 is kept as
    // "5" here and handed back by RegisterFrameBinding when the new page exports the same name.
    pd->GetValueAsText(this, text);
    auto missing = std::make_unique<MissingValuePropertyDescriptor>(pd->GetName());
    const auto [begin, end] = text.GetRange();
    missing->SetValueFromText(this, begin, end);

    RaisePDRemovingEvent(pd);
    std::unique_ptr<ValuePropertyDescriptor> removed;
    // Searched for again by address, since handlers of the removing event may have changed the
    // list.
    const auto again
        = std::find_if(_exportedPDs.begin(), _exportedPDs.end(), [pd](const auto& held) { return held.get() == pd; });
    if (again != _exportedPDs.end()) {
        // Held in a local so that the descriptor is still alive for the removed event; it is
        // destroyed when the function returns.
        removed = std::move(*again);
        _exportedPDs.erase(again);
    }
    RaisePDRemovedEvent(pd);
    // Added only after the exported property is gone, so the frame does not hold the same name
    // twice.
    AddMissingPD(std::move(missing));
}

void Frame::OnBeforeWrite(void* context)
{
    // Passes the provider's event on as the frame's own, so listeners inside the inner page need
    // to know only the frame. The context must be the Frame given when connecting.
    RaiseEvent<IDataProvider::BeforeWriteToBindingsEvent>(static_cast<Frame*>(context)->AsEventSource());
}

void Frame::OnAfterWrite(void* context)
{
    RaiseEvent<IDataProvider::AfterWriteToBindingsEvent>(static_cast<Frame*>(context)->AsEventSource());
}

void Frame::AttachDataProvider(IDataProvider* provider)
{
    if (provider != nullptr) {
        // Works on a copy because a registration may add or remove bindings, which would
        // invalidate iteration over the member itself.
        const std::vector<Binding*> bindings = _nonFrameBindings;
        for (Binding* binding : bindings)
            provider->RegisterBinding(binding);
        _beforeWriteConnection = ConnectEventHandler<IDataProvider::BeforeWriteToBindingsEvent>(
            provider->GetBeforeWriteToBindingsEventSource(), &Frame::OnBeforeWrite, this);
        _afterWriteConnection = ConnectEventHandler<IDataProvider::AfterWriteToBindingsEvent>(
            provider->GetAfterWriteToBindingsEventSource(), &Frame::OnAfterWrite, this);
    }
    RotatableRectangularElement::AttachDataProvider(provider);
}

void Frame::DetachDataProvider(IDataProvider* provider)
{
    // Mirrors the attach, where the base call comes last. The bindings stay in _nonFrameBindings,
    // ready for the next provider.
    RotatableRectangularElement::DetachDataProvider(provider);
    if (provider != nullptr) {
        _beforeWriteConnection.Reset();
        _afterWriteConnection.Reset();
        const std::vector<Binding*> bindings = _nonFrameBindings;
        for (Binding* binding : bindings)
            provider->UnregisterBinding(binding);
    }
}

bool Frame::TakesAttributeList() const { return true; }

void Frame::OnAttributesRead(AttributeList& attributes)
{
    // Unknown names go last: they may be exported by the page that Path loads.
    std::size_t end = attributes.size();
    // Walks backwards, with everything from end on unknown and everything between i and end known.
    // For [X, Path, Y] with X and Y unknown, Y stays, then X changes places with Path, giving
    // [Path, X, Y]. The known names may change their order among themselves.
    for (std::size_t i = attributes.size(); i-- > 0;) {
        const auto [begin, nameEnd] = attributes[i].first.GetRange();
        if (FindPropertyDescriptor(begin, nameEnd) == nullptr) {
            --end;
            std::swap(attributes[i], attributes[end]);
        }
    }
}

void Frame::OnAddedToPlayWindow(IPlayWindow* window)
{
    if (std::find(_pws.begin(), _pws.end(), window) != _pws.end()) {
        DRAWING_ASSERT_TEXT("it == _pws.end()");
        return;
    }
    // The frame is entered before its inner page, and removal runs in the opposite order, so the
    // page is never in a window that the frame has already left.
    _pws.push_back(window);
    RotatableRectangularElement::OnAddedToPlayWindow(window);
    if (_innerRootElement)
        _innerRootElement->OnAddedToPlayWindow(window);
}

void Frame::OnRemovingFromPlayWindow(IPlayWindow* window)
{
    const auto it = std::find(_pws.begin(), _pws.end(), window);
    if (it == _pws.end()) {
        DRAWING_ASSERT_TEXT("it != _pws.end()");
        return;
    }
    if (_innerRootElement)
        _innerRootElement->OnRemovingFromPlayWindow(window);
    RotatableRectangularElement::OnRemovingFromPlayWindow(window);
    _pws.erase(std::find(_pws.begin(), _pws.end(), window));
}

void Frame::Draw(IRenderer& renderer, const DrawContext& context)
{
    const Rect rect = GetRect();
    const auto corners = rect.GetCorners();
    if (!renderer.IsInUpdateRegion(corners.data(), 4))
        return;
    const uint32_t shadowArgb = LookUpArgb(context, _shadowColor, context.dimmed);
    // The outline and shadow come before the path is looked at, so a frame without a page can
    // still be seen in design view.
    if (context.designView || context.showFrameOutlines)
        renderer.DrawRectangle(LookUpArgb(context, Color::Grid, context.dimmed), LineStyle::Flat, kOutlineWidth, rect,
                               0.0f);
    if (_shadowRadius != 0.0f)
        renderer.DrawShadow(rect, 0, 0, _shadowStyle, _shadowRadius, shadowArgb);
    if (_path.IsEmpty())
        return;
    // A path without a root means the load failed, so the reason is drawn in place of the page.
    if (!_innerRootElement) {
        DrawLoadFailure(renderer, context, shadowArgb);
        return;
    }
    // A partly read page gets the message but is still drawn below, as far as it was loaded.
    if (_errorLine != 0) {
        StringBuffer text
            = StringBuffer::MakeFormatted(u"Could not completely load (Unknown XML)\r\nFile : %s\r\n", _path);
        text.AppendFormat(u"Line : %u\r\n", _errorLine);
        renderer.DrawOverlayText(text, rect);
    }
    if (!HasMappableInnerRoot())
        return;
    const Matrix saved = renderer.GetTransform();
    // Has to come before the inner transform, because the centre it turns about is given in the
    // coordinates of the page that holds the frame.
    if (_keepHorizontal)
        UndoRotation(renderer, rect);
    renderer.MultiplyTransform(GetInnerTransform());
    // The inner page gets a copy with the design aids off, so only this outermost frame shows an
    // outline and frames nested in it do not.
    DrawContext innerContext = context;
    innerContext.designView = false;
    innerContext.showFrameOutlines = false;
    InnerPagePainter painter(innerContext, rect, _keepHorizontal, IsPlaying());
    painter.DrawElement(_innerRootElement.Get(), renderer);
    // Puts back the transform saved above, so what is drawn after this frame is not scaled or
    // turned with it.
    renderer.SetTransform(saved);
}

void Frame::DrawLoadFailure(IRenderer& renderer, const DrawContext&, uint32_t shadowArgb)
{
    const Rect rect = GetRect();
    const StringBuffer text
        = _recursive ? StringBuffer(u"Recursive Frame!") : StringBuffer::MakeFormatted(u"Could not load\r\n%s", _path);
    // The message needs the application to build a layout and is left out if that fails. The
    // outline below does not depend on it, so a failed frame is still marked.
    ObjectRef<ITextLayout> layout;
    if (Application != nullptr
        && SUCCEEDED(Application->CreateTextFormat(layout, text.c_str(), -1, Font::GetMessageFont(), GetWidth(), true))
        && layout)
        renderer.DrawTextLayout(layout.Get(), GetX(), GetY(), kLoadFailureTextArgb, Matrix::Identity(), nullptr,
                                HorzAlignment::Left);
    if (_shadowRadius != 0.0f)
        renderer.DrawShadow(rect, 0, 0, _shadowStyle, _shadowRadius, shadowArgb);
    renderer.DrawRectangle(kLoadFailureOutlineArgb, LineStyle::Flat, kOutlineWidth, rect, 0.0f);
}

void Frame::Invalidate()
{
    // Only a completely read page answers for its own area. With an error message showing, or with
    // no page, the request is made for the frame itself.
    if (_innerRootElement && _errorLine == 0) {
        _innerRootElement->InvalidateChildren();
        return;
    }
    Element::InvalidatePolygon(0.0f, nullptr, 0);
}

void Frame::InvalidatePolygon(const Vector* points, uint32_t count, float margin, IPlayWindow*)
{
    // A frame that is in no page has nothing to redraw, which also covers changes made while it is
    // being set up.
    if (TryGetProjectOrFrame() == nullptr)
        return;
    if (points == nullptr || count == 0) {
        Element::InvalidatePolygon(0.0f, nullptr, 0);
        return;
    }
    if (!HasMappableInnerRoot()) {
        const auto corners = GetRect().GetCorners();
        Element::InvalidatePolygon(0.0f, corners.data(), 4);
        return;
    }
    const Matrix inner = GetInnerTransform();
    std::vector<Vector> mapped(points, points + count);
    inner.TransformPoints(mapped.data(), count);
    // The margin is mapped as a horizontal vector, so it follows the horizontal scale and ignores
    // the frame's position: a margin of 4 at the scale 0.5 becomes 2.
    const Vector marginVector = inner.TransformVector({margin, 0.0f});
    const float mappedMargin = std::sqrt(marginVector.x * marginVector.x + marginVector.y * marginVector.y);
    Element::InvalidatePolygon(mappedMargin, mapped.data(), count);
}

// Moves are not passed to the inner page. FloatingFrame overrides this to drag itself.
void Frame::OnMouseMove(IPlayWindow*, bool, float, float) {}

void Frame::OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut)
{
    if (!GetRect().Contains(x, y) || !playMode || Element::AreUserActionsLocked() || !HasMappableInnerRoot())
        return;
    // The inverse of the drawing transform: with the frame at (100, 50) and the scale 0.5, a press
    // at (120, 60) reaches the page as (40, 20). The test above rules out a zero scale.
    const Vector inner = GetInnerTransform().Inverted().TransformPoint({x, y});
    _innerRootElement->OnMouseDown(window, playMode, inner.x, inner.y, capturingElementOut);
}

void Frame::OnMouseUp(IPlayWindow*, bool, float, float) {}

bool Frame::OnMouseWheel(IPlayWindow* window, bool playMode, float x, float y, int32_t wheelDelta)
{
    // False reports the wheel turn as unused when there is no page to take it; otherwise the
    // page's own answer is returned.
    if (!HasMappableInnerRoot())
        return false;
    const Vector inner = GetInnerTransform().Inverted().TransformPoint({x, y});
    return _innerRootElement->OnMouseWheel(window, playMode, inner.x, inner.y, wheelDelta);
}

void Frame::OnGesture(IPlayWindow* window, bool playMode, uint32_t gestureFlags, float x, float y,
                      Element*& capturingElementOut)
{
    if (_innerRootElement)
        _innerRootElement->OnGesture(window, playMode, gestureFlags, x, y, capturingElementOut);
}

void Frame::OnLanguageChanged()
{
    if (_innerRootElement)
        _innerRootElement->RetranslateChildren();
}

void Frame::StartPlaying()
{
    // The frame starts before its page and stops after it, so the page plays only inside a frame
    // that is playing.
    RotatableRectangularElement::StartPlaying();
    if (_innerRootElement)
        _innerRootElement->StartPlaying();
}

void Frame::StopPlaying()
{
    if (_innerRootElement)
        _innerRootElement->StopPlaying();
    RotatableRectangularElement::StopPlaying();
}

void Frame::SetUserActionsLocked(bool locked)
{
    if (locked == GetUserActionsLocked())
        return;
    RotatableRectangularElement::SetUserActionsLocked(locked);
    const auto corners = GetRect().GetCorners();
    Element::InvalidatePolygon(0.0f, corners.data(), 4);
    // A page that does not clip may draw beyond the frame's rectangle, so redrawing the corners
    // alone would leave those parts stale.
    if (_innerRootElement && !_innerRootElement->GetClipToBounds())
        _innerRootElement->InvalidateChildren();
}

void Frame::OnShownChanged()
{
    RotatableRectangularElement::OnShownChanged();
    if (_innerRootElement)
        _innerRootElement->OnShownChanged();
}

void Frame::SetShadowColor(Color color) { SetNotified(_shadowColor, color, &ShadowColorPD, InvalidationMode::Element); }

void Frame::SetShadowRadius(float radius)
{
    SetNotified(_shadowRadius, radius, &ShadowRadiusPD, InvalidationMode::Element);
}

void Frame::SetShadowStyle(ShadowStyle style)
{
    SetNotified(_shadowStyle, style, &ShadowStylePD, InvalidationMode::Element);
}

void Frame::SetKeepHorizontal(bool keepHorizontal)
{
    // The descriptor belongs to FrameElement, but the field is kept here because drawing in this
    // class depends on it.
    SetNotified(_keepHorizontal, keepHorizontal, &FrameElement::KeepHorizontalPD, InvalidationMode::Element);
}

} // namespace Drawing
