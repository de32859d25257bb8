/*
 * Draws a bordered, filled rectangle with a text that can wrap, scroll, turn by quarter turns and
 * be edited from the play window. Later changes of the text's layout go through SetLayout, which
 * makes it at once for a box in a container and otherwise only notes text, font and width until
 * EnsureLayout needs them. Code that reads _textLayout must therefore call EnsureLayout first, or
 * answer from the pending values as GetFont and GetDisplayedText do. The phrase as set is kept
 * apart from the translated text, which lives in the layout. Text entry runs from OnMouseDown
 * through OnTextEntered to the actions, whose verdict may start a flashing timer.
 */
#include "Mimics/DrawingLib/Elements/TextBox.h"

#include "Mimics/DrawingLib/Elements/DrawContext.h"
#include "Mimics/DrawingLib/Elements/ShapeColors.h"
#include "Mimics/DrawingLib/Graphics/DrawingUtilities.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/Host/IScheduler.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "Mimics/DrawingLib/UserActions/ITextBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/RunUserActions.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"
#include "platform/FatalErrorReporter.h"

#include <cmath>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

namespace Drawing {

namespace {

// Serves as the default of the Text property and as the constructor's first phrase, so a new box
// holds exactly what its descriptor calls the default.
constexpr char16_t kDefaultText[] = u"(Text)";
constexpr float kOutlineGrowth = 0.25f;
constexpr float kOutlineWidth = 0.5f;

// AutoSize has no field behind it: it reads as false, which is also its default, and a write is
// dropped. Code that names the property still finds a descriptor.
bool ReadAutoSize(TextBox*) { return false; }

void WriteAutoSize(TextBox*, bool) {}

// An action qualifies by implementing the interface, whatever its type descriptor says; a null
// action gives false.
bool IsTextBoxAction(UserAction* action) { return dynamic_cast<ITextBoxUserAction*>(action) != nullptr; }

using TextEnteredActions = UserActionListAccessors<TextBox, &TextBox::GetTextEnteredActions>;
// The object is not looked at, so the list is the same for each box. The single-action and the
// list descriptor share it.
std::vector<const TypeDescriptor*> TextEnteredActionTypes(Object*)
{
    return UserActionList::GetInsertableTypes(&IsTextBoxAction);
}

// The single action of older pages holds no value.
UserAction* GetNoTextEnteredAction(Object*) { return nullptr; }
void SetNoTextEnteredAction(Object*, UserAction*) {}

// Inserts check for an action only; editors offer only text-box actions.
const UserActionList::Checks kTextEnteredChecks{u"index <= textBox->_textEnteredActions.size()",
                                                u"index < textBox->_textEnteredActions.size()", u"asUA != nullptr",
                                                nullptr};

// Quarter turns only, keeping the sign: 450 -> 90, -100 -> -90, 360 -> 0.
float NormalizeRotation(float degrees)
{
    // The cast drops the fraction toward zero, so 135 degrees is one quarter turn and gives 90,
    // and 89 gives 0. The remainder keeps the sign: -450 is -5 quarter turns, -5 % 4 is -1, and
    // the result is -90.
    const auto quarterTurns = static_cast<int64_t>(degrees / 90.0f);
    return 90.0f * static_cast<float>(quarterTurns % 4);
}

// Counts the lines that fit completely: an extent of 50 with lines of 12 gives 4. ApplyScrollRange
// uses it both for the lines of the text and for those of the visible page, so the two are in the
// same unit.
int64_t WholeLines(float extent, float lineHeight)
{
    // Written as negated comparisons so that a NaN ends here too, together with zero and negative
    // values. The division below then has a positive divisor.
    if (!(lineHeight > 0.0f) || !(extent > 0.0f))
        return 0;
    return static_cast<int64_t>(extent / lineHeight);
}

} // namespace

bool TextBoxTextPD::DiffersFromDefault(Object* object) const
{
    const auto* box = dynamic_cast<const TextBox*>(object);
    if (box != nullptr && box->GetObfuscateTexts())
        return false;
    return StaticValuePropertyDescriptor<TranslatableStringPDTraits>::DiffersFromDefault(object);
}

StaticValuePropertyDescriptor<HorzAlignmentPDTraits> TextBox::HorzAlignmentPD(
    {.name = u"HorzAlignment", .category = u"COMMON"}, kHorzAlignmentDefault,
    MemberAccessors<HorzAlignmentPDTraits, &TextBox::GetHorzAlignment, &TextBox::SetHorzAlignment>());
StaticValuePropertyDescriptor<VertAlignmentPDTraits> TextBox::VertAlignmentPD(
    {.name = u"VertAlignment", .category = u"COMMON"}, kVertAlignmentDefault,
    MemberAccessors<VertAlignmentPDTraits, &TextBox::GetVertAlignment, &TextBox::SetVertAlignment>());
StaticValuePropertyDescriptor<ColorPDTraits>
    TextBox::TextColorPD({.name = u"TextColor", .category = u"COMMON"}, kTextColorDefault,
                         MemberAccessors<ColorPDTraits, &TextBox::GetTextColor, &TextBox::SetTextColor>());
StaticValuePropertyDescriptor<ColorPDTraits> TextBox::TextEnteredErrorColorPD(
    {.name = u"TextEnteredErrorColor",
     .description = u"Specifies the flashing color when text entered error",
     .category = u"MISC"},
    kTextEnteredErrorColorDefault,
    MemberAccessors<ColorPDTraits, &TextBox::GetTextEnteredErrorColor, &TextBox::SetTextEnteredErrorColor>());
StaticValuePropertyDescriptor<CoordPDTraits> TextBox::LeftRightPaddingPD(
    {.name = u"LeftRightPadding",
     .description = u"Distance between the left border and text (applies when text is left-aligned), or between the "
                    u"right border and text (when text is right-aligned).",
     .category = u"MISC"},
    kLeftRightPaddingDefault,
    MemberAccessors<CoordPDTraits, &TextBox::GetLeftRightPadding, &TextBox::SetLeftRightPadding>());
StaticValuePropertyDescriptor<CoordPDTraits> TextBox::TopBottomPaddingPD(
    {.name = u"TopBottomPadding",
     .description = u"Distance between the top border and text (applies when text is aligned to top), or between the "
                    u"bottom border and text (when text is aligned to bottom).",
     .category = u"MISC"},
    kTopBottomPaddingDefault,
    MemberAccessors<CoordPDTraits, &TextBox::GetTopBottomPadding, &TextBox::SetTopBottomPadding>());
// Gets no default value, unlike the properties beside it. A box with neither a layout nor a
// pending font answers with the default control font, see GetFont.
StaticValuePropertyDescriptor<FontPDTraits>
    TextBox::FontPD({.name = u"Font", .category = u"MISC", .browsable = false},
                    MemberAccessors<FontPDTraits, &TextBox::GetFont, &TextBox::SetFont>());
TextBoxTextPD TextBox::TextPD(
    {.name = u"Text",
     .description = u"The text displayed by the text box. This is editable by the end user if TextEnteredActions has "
                    u"some actions.",
     .category = u"COMMON"},
    StringBuffer(kDefaultText), MemberAccessors<TranslatableStringPDTraits, &TextBox::GetText, &TextBox::SetText>());
StaticValuePropertyDescriptor<BoolPDTraits>
    TextBox::AutoSizePD({.name = u"AutoSize", .category = u"MISC", .browsable = false, .serializable = false}, false,
                        FreeAccessors<BoolPDTraits, &ReadAutoSize, &WriteAutoSize>());
StaticValuePropertyDescriptor<BoolPDTraits>
    TextBox::MultilinePD({.name = u"Multiline",
                          .description = u"Specifies whether the text wraps at the right margin.",
                          .category = u"MISC"},
                         kMultilineDefault,
                         MemberAccessors<BoolPDTraits, &TextBox::GetMultiline, &TextBox::SetMultiline>());
StaticValuePropertyDescriptor<BoolPDTraits> TextBox::KeepHorizontalPD(
    {.name = u"KeepHorizontal",
     .description = u"When true, the textbox is kept horizontal even if its container is rotated.",
     .category = u"MISC"},
    kKeepHorizontalDefault, MemberAccessors<BoolPDTraits, &TextBox::GetKeepHorizontal, &TextBox::SetKeepHorizontal>());
TypedObjectPropertyDescriptor<UserAction>
    TextBox::TextEnteredActionPD({.name = u"TextEnteredAction", .browsable = false, .serializable = false},
                                 &TextEnteredActionTypes, &GetNoTextEnteredAction, &SetNoTextEnteredAction);
ObjectCollectionPropertyDescriptor TextBox::TextEnteredActionsPD(
    {.name = u"TextEnteredActions",
     .description = u"A list of actions performed when the end user edits this text and presses Enter. The end user is "
                    u"allowed to edit this text only if at least one action is specified here.",
     .category = u"MISC"},
    &TextEnteredActions::Insert, &TextEnteredActions::Remove, &TextEnteredActions::Count, &TextEnteredActions::GetItem,
    &TextEnteredActionTypes);
StaticValuePropertyDescriptor<Int32PDTraits> TextBox::TabIndexPD(
    {.name = u"TabIndex",
     .description = u"Specifies whether the user can use the Tab key to move keyboard input to this element, and also "
                    u"specifies the Tab order. A negative value prevents this element from getting keyboard input. A "
                    u"Zero value gives keyboard input automatically. Positive values specify the Tab order.",
     .category = u"MISC"},
    kTabIndexDefault, MemberAccessors<Int32PDTraits, &TextBox::GetTabIndex, &TextBox::SetTabIndex>());
StaticValuePropertyDescriptor<TextTypePDTraits>
    TextBox::TextTypePD({.name = u"TextType", .description = u"", .category = u"MISC"}, _TEXT_ENUM_TYPE::Default,
                        MemberAccessors<TextTypePDTraits, &TextBox::GetTextType, &TextBox::SetTextType>());
StaticValuePropertyDescriptor<BoolPDTraits> TextBox::ObfuscateTextsPD(
    {.name = u"ObfuscateTexts", .description = u"", .browsable = false, .serializable = false}, kObfuscateTextsDefault,
    MemberAccessors<BoolPDTraits, &TextBox::GetObfuscateTexts, &TextBox::SetObfuscateTexts>());
// Bound to the field and not to a setter: OnMouseDown reads the value when text entry starts, so a
// change leaves nothing to lay out again.
StaticValuePropertyDescriptor<BoolPDTraits> TextBox::UseDefaultOSKPD(
    {.name = u"UseDefaultOSK",
     .description = u"This setting will determine whether the global OSK will be shown when the user will input text.",
     .category = u"MISC"},
    kUseDefaultOSKDefault, FieldAccessors<BoolPDTraits, &TextBox::_useDefaultOSK>());
// The setter rounds to quarter turns, so a value may read back differently from how it was
// written: 100 comes back as 90.
StaticValuePropertyDescriptor<CoordPDTraits>
    TextBox::RotationPD({.name = u"Rotation",
                         .description = u"Only support rotation with degrees is multiples of 90 (0, 90, 180, 270, ...)",
                         .category = u"LAYOUT"},
                        kRotationDefault,
                        MemberAccessors<CoordPDTraits, &TextBox::GetRotation, &TextBox::SetRotation>());
StaticValuePropertyDescriptor<CoordPDTraits> TextBox::VertScrollBarSizePD(
    {.name = u"VertScrollBarSize",
     .description = u"Width of the vertical scroll bar. Set to zero to hide it.",
     .category = u"COMMON"},
    kVertScrollBarSizeDefault,
    MemberAccessors<CoordPDTraits, &TextBox::GetVertScrollBarSize, &TextBox::SetVertScrollBarSize>());
StaticValuePropertyDescriptor<BoolPDTraits> TextBox::EnableVertScrollBarPD(
    {.name = u"EnableVertScrollBar",
     .description = u"This setting will determine whether the Vertical ScrollBar is used.",
     .category = u"COMMON"},
    kEnableVertScrollBarDefault,
    MemberAccessors<BoolPDTraits, &TextBox::GetEnableVertScrollBar, &TextBox::SetEnableVertScrollBar>());
StaticValuePropertyDescriptor<ColorPDTraits> TextBox::ScrollBarFillColorPD(
    {.name = u"ScrollBarFillColor", .category = u"COMMON"}, kScrollBarFillColorDefault,
    MemberAccessors<ColorPDTraits, &TextBox::GetScrollBarFillColor, &TextBox::SetScrollBarFillColor>());
StaticValuePropertyDescriptor<ColorPDTraits> TextBox::ScrollButtonFillColorPD(
    {.name = u"ScrollButtonFillColor", .category = u"COMMON"}, kScrollButtonFillColorDefault,
    MemberAccessors<ColorPDTraits, &TextBox::GetScrollButtonFillColor, &TextBox::SetScrollButtonFillColor>());
StaticValuePropertyDescriptor<ColorPDTraits> TextBox::ScrollArrowFillColorPD(
    {.name = u"ScrollArrowFillColor", .category = u"COMMON"}, kScrollArrowFillColorDefault,
    MemberAccessors<ColorPDTraits, &TextBox::GetScrollArrowFillColor, &TextBox::SetScrollArrowFillColor>());

namespace {
// StaticType is built from this table, so a new property needs an entry here besides its
// definition above.
PropertyDescriptor* const kTextBoxPDs[] = {
    &TextBox::HorzAlignmentPD,
    &TextBox::VertAlignmentPD,
    &TextBox::TextColorPD,
    &TextBox::TextEnteredErrorColorPD,
    &TextBox::LeftRightPaddingPD,
    &TextBox::TopBottomPaddingPD,
    &TextBox::FontPD,
    &TextBox::TextPD,
    &TextBox::AutoSizePD,
    &TextBox::MultilinePD,
    &TextBox::KeepHorizontalPD,
    &TextBox::TextEnteredActionPD,
    &TextBox::TextEnteredActionsPD,
    &TextBox::TabIndexPD,
    &TextBox::TextTypePD,
    &TextBox::ObfuscateTextsPD,
    &TextBox::UseDefaultOSKPD,
    &TextBox::RotationPD,
    &TextBox::VertScrollBarSizePD,
    &TextBox::EnableVertScrollBarPD,
    &TextBox::ScrollBarFillColorPD,
    &TextBox::ScrollButtonFillColorPD,
    &TextBox::ScrollArrowFillColorPD,
};
} // namespace

// The address of this object identifies the type: GetType returns it, and GetDrawTestRect compares
// against it to tell a plain TextBox from a derived type.
const TypeDescriptor TextBox::StaticType(u"TextBox", nullptr, &Rectangle::StaticType, &TextBox::Create, kTextBoxPDs);

Object* TextBox::Create() { return CreateObject<TextBox>(); }

// Fields start from the same constants that their descriptors have as defaults; changing one
// without the other would make a new box differ from its own defaults. The text type is read from
// TextTypePD itself, so that descriptor must be constructed before the first box is.
TextBox::TextBox()
    // Copied from one made once: a short text copies without a call.
    : _phrase([]() -> const StringBuffer& {
        // The size of the array counts the terminating zero, hence the minus one: "(Text)" has 7
        // array elements and a length of 6.
        static const StringBuffer text(kDefaultText, static_cast<uint32_t>(std::size(kDefaultText) - 1));
        return text;
    }())
    // The default text's key, worked out once.
    , _phraseHash([] {
        static const uint32_t hash = HashTranslatablePhrase(kDefaultText).hash;
        return hash;
    }())
    , _rotation(kRotationDefault)
    , _leftRightPadding(kLeftRightPaddingDefault)
    , _topBottomPadding(kTopBottomPaddingDefault)
    , _textColor(kTextColorDefault)
    , _textEnteredErrorColor(kTextEnteredErrorColorDefault)
    , _horzAlignment(kHorzAlignmentDefault)
    , _vertAlignment(kVertAlignmentDefault)
    , _multiline(kMultilineDefault)
    , _keepHorizontal(kKeepHorizontalDefault)
    , _tabIndex(kTabIndexDefault)
    , _textType(TextTypePD.GetDefaultValue())
    , _obfuscateTexts(kObfuscateTextsDefault)
    , _useDefaultOSK(kUseDefaultOSKDefault)
    , _textEnteredActions(&TextEnteredActionsPD, kTextEnteredChecks, nullptr)
    , _vertScrollBarSize(kVertScrollBarSizeDefault)
    , _enableVertScrollBar(kEnableVertScrollBarDefault)
    , _scrollBar(this, 0, ScrollBar::kVertical)
    , _scrollBarFillColor(kScrollBarFillColorDefault)
    , _scrollButtonFillColor(kScrollButtonFillColorDefault)
    , _scrollArrowFillColor(kScrollArrowFillColorDefault)
{
    // Outside play the default text becomes a phrase of the dictionary.
    _pendingText = Dictionary::Instance().Translate(_phrase, _phraseHash, false);
    // No layout is made here: text and font wait in the pending fields. The state is Made and not
    // Installed, so EnsureLayout will later create the layout without touching the scroll range
    // set below.
    _pendingFont = Font::GetDefaultControlFont();
    _pendingLayout = PendingLayout::Made;
    _scrollBar.SetBounds(GetScrollBarRect());
    // An empty range with a page of 0, for which Draw leaves the bar out. Real numbers come from
    // ApplyScrollRange.
    _scrollBar.SetValues(0, 0, 0, 1, 0, false);
    _scrollBar.SetTrackColor(_scrollBarFillColor);
    _scrollBar.SetFaceColor(_scrollButtonFillColor);
    _scrollBar.SetArrowColor(_scrollArrowFillColor);
    // OnScrolled is static and gets the box back through the untyped context, so the handler and
    // this pointer belong together.
    _scrollBar.SetOwnerScrolledHandler(&TextBox::OnScrolled, this);
}

TextBox::~TextBox()
{
    _textEnteredActions.Clear(this);
    // The timer's callback works on a raw pointer to this box, so the timer is dropped before any
    // member is destroyed.
    _errorTimer.reset();
}

const TypeDescriptor* TextBox::GetType() const { return &StaticType; }

// The name is a begin and end pair and is compared over its full length. "TextEnteredActions", one
// letter longer, does not match and goes on to the base class.
bool TextBox::IsIgnoredChildElement(const char16_t* nameBegin, const char16_t* nameEnd) const
{
    // The single-action element of older pages holds nothing any more.
    if (std::u16string_view(nameBegin, static_cast<size_t>(nameEnd - nameBegin)) == u"TextEnteredAction")
        return true;
    return Rectangle::IsIgnoredChildElement(nameBegin, nameEnd);
}

// The actions need the provider as well as the rectangle part. Anything that is attached here has
// to be detached in DetachDataProvider too, or it would stay tied to a provider the box has left.
void TextBox::AttachDataProvider(IDataProvider* provider)
{
    _textEnteredActions.AttachDataProvider(provider);
    Rectangle::AttachDataProvider(provider);
}

void TextBox::DetachDataProvider(IDataProvider* provider)
{
    _textEnteredActions.DetachDataProvider(provider);
    Rectangle::DetachDataProvider(provider);
}

// Gives null when there is no application object or the host makes no layout, so each caller has
// to test the result. A maximum width of 0 is what RebuildLayout passes for a text that does not
// wrap.
ObjectRef<ITextLayout> TextBox::CreateLayout(const StringBuffer& text, const Font& font, float maxWidth) const
{
    DRAWING_CHECK_OR_RETURN(Application != nullptr, nullptr);
    ObjectRef<ITextLayout> layout;
    const HRESULT hr = Application->CreateTextFormat(layout, text.c_str(), -1, font, maxWidth, true);
    DRAWING_CHECK_OR_RETURN(SUCCEEDED(hr) && layout, nullptr);
    return layout;
}

// The text is taken by value on purpose: callers pass GetDisplayedText(), a reference into the
// pending text or the current layout, both of which this method replaces. With a reference
// parameter the source could vanish while still in use.
void TextBox::SetLayout(StringBuffer text, const Font& font, float maxWidth)
{
    if (GetContainer() != nullptr) {
        // The pending values are out of date from here on. If the state stayed set, the next
        // EnsureLayout would replace the new layout with one made from the old text.
        _pendingLayout = PendingLayout::None;
        InstallLayout(CreateLayout(text, font, maxWidth));
        return;
    }
    _pendingText = std::move(text);
    _pendingFont = font;
    _pendingMaxWidth = maxWidth;
    // The height is noted now, as an immediate installation would have used it. The box may have
    // another size by the time EnsureLayout makes the layout, and a resize comes back here only
    // for a multiline box.
    _pendingTextHeight = GetTextRect().height;
    _pendingLayout = PendingLayout::Installed;
    NoteDrawBoundsChanged();
}

// A null layout is ignored, so after a failed creation the box goes on showing its previous text.
void TextBox::InstallLayout(ObjectRef<ITextLayout> layout)
{
    if (!layout)
        return;
    _textLayout = std::move(layout);
    // The text's bounds are part of the box's test rectangle.
    NoteDrawBoundsChanged();
    // A newly installed layout starts at its first line, so each rebuild, as after a resize of a
    // multiline box, also scrolls back to the top.
    ApplyScrollRange(0, GetTextRect().height);
}

ITextLayout* TextBox::EnsureLayout() const
{
    if (_pendingLayout == PendingLayout::None)
        return _textLayout.Get();
    // Made late, the layout is installed as it would have been at once.
    auto* self = const_cast<TextBox*>(this);
    // The state is cleared before the layout is made, so there is one attempt for each set of
    // pending values. After a failure the previous layout, or null, is returned from then on
    // without trying again.
    const PendingLayout pending = std::exchange(self->_pendingLayout, PendingLayout::None);
    ObjectRef<ITextLayout> layout = CreateLayout(_pendingText, _pendingFont, _pendingMaxWidth);
    self->_pendingText.Clear();
    if (layout) {
        self->_textLayout = std::move(layout);
        if (pending == PendingLayout::Installed)
            self->ApplyScrollRange(0, _pendingTextHeight);
    }
    return _textLayout.Get();
}

// Answers from the pending values where there are any, so that asking for the width does not force
// a layout to be made.
float TextBox::GetLayoutMaxWidth() const
{
    if (_pendingLayout != PendingLayout::None)
        return _pendingMaxWidth;
    return _textLayout ? _textLayout->GetMaxWidth() : 0.0f;
}

// The layout has to exist first: a pending one that was made afterwards would put the position
// back to 0.
void TextBox::SetScrollRange(int64_t position)
{
    EnsureLayout();
    ApplyScrollRange(position, GetTextRect().height);
}

// Sets the range in whole lines. A layout 120 high with lines of 12 has 10 lines, and a text area
// 50 high shows a page of 4. Without a layout the line height is 0 and both counts are 0. It must
// not call EnsureLayout, which itself calls this method.
void TextBox::ApplyScrollRange(int64_t position, float textHeight)
{
    const float lineHeight = _textLayout ? _textLayout->GetFirstLineHeight() : 0.0f;
    const int64_t lines = _textLayout ? WholeLines(_textLayout->GetHeight(), lineHeight) : 0;
    const int64_t page = WholeLines(textHeight, lineHeight);
    _scrollBar.SetValues(0, lines, position, 1, page, false);
}

void TextBox::ApplyDisplayedText(StringBuffer text)
{
    // Outside a tree, as while being read, nothing shows it to redraw.
    if (GetContainer() == nullptr) {
        SetLayout(std::move(text), GetFont(), GetLayoutMaxWidth());
        return;
    }
    // One request for the old place and the new: a value change costs the
    // window one rectangle, not two.
    Rect before;
    // Measured before SetLayout, because afterwards the bounds of the old text are gone and a
    // shorter new text would leave parts of it on the screen.
    const bool shownBefore = GetInvalidateArea(before);
    SetLayout(std::move(text), GetFont(), GetLayoutMaxWidth());
    Rect after;
    const bool shownAfter = GetInvalidateArea(after);
    if (!shownBefore && !shownAfter)
        return;
    // GetInvalidateArea does not fill in its rectangle when it returns false, so the union is
    // formed only if both calls succeeded.
    const Rect area = shownBefore && shownAfter ? Rect::Union(before, after) : shownBefore ? before : after;
    const auto corners = area.GetCorners();
    InvalidatePolygon(0.0f, corners.data(), 4);
}

// Lays out the text already shown, without translating it again. A wrapping text takes its width
// from GetTextRect, so a change of border, size or scroll bar must be stored before this is
// called.
void TextBox::RebuildLayout()
{
    const float maxWidth = _multiline ? GetTextRect().width : 0.0f;
    SetLayout(GetDisplayedText(), GetFont(), maxWidth);
}

// The part of the box left for the text after border and scroll bar. With a width of 100, a border
// of 4 and a bar of 10 in use, an inside border leaves 4 to 86, which is 82 wide; a centered one
// takes half its width on each side and leaves 2 to 88.
Rect TextBox::GetTextRect() const
{
    const Rect r = GetRect();
    const float b = GetBorderWidth();
    const float s = IsScrollBarUsed() ? _vertScrollBarSize : 0.0f;
    switch (GetLinePosition()) {
    case LinePosition::Inside:
        return Rect::FromCorners(r.x + b, r.y + b, r.x + r.width - b - s, r.y + r.height - b);
    case LinePosition::Centered:
        return Rect::FromCorners(r.x + b / 2, r.y + b / 2, r.x + r.width - b / 2 - s, r.y + r.height - b / 2);
    case LinePosition::Outside:
    default:
        return Rect::FromCorners(r.x, r.y, r.x + r.width - b / 2 - s, r.y + r.height);
    }
}

// Takes the bar's size whether or not the bar is in use, unlike GetTextRect. With an inside border
// of 4, a width of 100 and a bar of 10, the bar starts at 86, just where the text area ends.
Rect TextBox::GetScrollBarRect() const
{
    const Rect r = GetRect();
    const float b = GetBorderWidth();
    const float s = _vertScrollBarSize;
    switch (GetLinePosition()) {
    case LinePosition::Inside:
        return {r.x + r.width - b - s, r.y + b, s, r.height - 2 * b};
    case LinePosition::Centered:
        return {r.x + r.width - b / 2 - s, r.y + b / 2, s, r.height - b};
    case LinePosition::Outside:
    default:
        return {r.x + r.width - s, r.y, s, r.height};
    }
}

// The place of the text before rotation; Draw and GetTextBounds turn it themselves. Without a
// layout there is nothing to align, and the whole text area stands in.
Rect TextBox::GetAlignedTextBox() const
{
    if (EnsureLayout() == nullptr)
        return GetTextRect();
    return AlignTextInRect(GetTextRect(), static_cast<int32_t>(_horzAlignment), static_cast<int32_t>(_vertAlignment),
                           _leftRightPadding, _topBottomPadding, *_textLayout);
}

// Fills the argument and also returns it, so that a call can stand inside a Rect::Union. A turned
// text rotates about its own center: 100 by 20 around (50, 10), turned by 90 degrees, covers 40 to
// 60 across and -40 to 60 down.
Rect& TextBox::GetTextBounds(Rect& bounds)
{
    bounds = GetAlignedTextBox();
    if (_rotation != 0.0f) {
        const Vector center = bounds.GetCenter();
        bounds = Matrix::Rotation(_rotation, center.x, center.y).TransformBounds(bounds);
    }
    return bounds;
}

void TextBox::OnGeometryChanged()
{
    Rectangle::OnGeometryChanged();
    // A text that does not wrap is laid out with width 0, whatever the size of the box, so a
    // resize leaves its layout valid.
    if (!_multiline)
        return;
    RebuildLayout();
    if (_enableVertScrollBar)
        _scrollBar.SetBounds(GetScrollBarRect());
}

// The bar takes its width from the text, so a change of its size or use affects the line breaks as
// well as its own rectangle. The two setters that call this pass InvalidationMode::None and leave
// the redraw to the last line here.
void TextBox::OnScrollBarLayoutChanged()
{
    RebuildLayout();
    _scrollBar.SetBounds(GetScrollBarRect());
    Invalidate();
}

// A text type other than Default makes the box editable even with no action in the list. Locked
// user actions override both.
bool TextBox::CanReceiveKeyboardInput()
{
    if (AreUserActionsLocked())
        return false;
    return !_textEnteredActions.IsEmpty() || _textType != _TEXT_ENUM_TYPE::Default;
}

ValuePropertyDescriptor* TextBox::GetTabIndexPD() { return &TabIndexPD; }

void TextBox::OnMouseDown(IPlayWindow* window, bool playMode, float x, float y, Element*& capturingElementOut)
{
    // Made before the bar is used, so that the bar has the range of the current text and no late
    // layout resets the position in the middle of a drag.
    EnsureLayout();
    // Comes before the play-mode test, so the bar takes presses outside play too. The return keeps
    // a press on the bar from starting text entry.
    if (IsScrollBarUsed() && _scrollBar.GetBounds().Contains(x, y)) {
        _scrollBar.OnMouseDown(x, y);
        // The mouse is captured only if the bar took the press on one of its parts, since later
        // moves and the release act on a pressed part only.
        if (_scrollBar.GetPressedPart() != ScrollBar::kPartNone)
            capturingElementOut = this;
        return;
    }
    if (!GetRect().Contains(x, y) || !playMode || !CanReceiveKeyboardInput())
        return;
    // The window gets the callback together with its context: OnTextEntered casts that pointer
    // back to a TextBox, so the two arguments must stay a matching pair.
    window->SetKeyboardInputElement(this, &TextBox::OnTextEntered, this, _useDefaultOSK);
    capturingElementOut = this;
}

void TextBox::OnMouseMove(IPlayWindow*, bool playMode, float x, float y)
{
    EnsureLayout();
    if (playMode && IsScrollBarUsed() && _scrollBar.GetPressedPart() != ScrollBar::kPartNone)
        _scrollBar.OnMouseMove(x, y);
}

void TextBox::OnMouseUp(IPlayWindow*, bool, float x, float y)
{
    EnsureLayout();
    // No play-mode test here, unlike in OnMouseMove: a part that was pressed outside play has to
    // be released as well.
    if (IsScrollBarUsed() && _scrollBar.GetPressedPart() != ScrollBar::kPartNone)
        _scrollBar.OnMouseUp(x, y);
}

// Ends a drag for which no release will arrive; the part would otherwise stay pressed and follow
// later moves. No position is known, so the origin is passed. Whether the bar is still in use is
// not asked, so one switched off during the drag is released too.
void TextBox::OnCaptureLost(IPlayWindow*)
{
    if (_scrollBar.GetPressedPart() != ScrollBar::kPartNone)
        _scrollBar.OnMouseUp(0.0f, 0.0f);
}

bool TextBox::OnMouseWheel(IPlayWindow*, bool playMode, float, float, int32_t wheelDelta)
{
    if (!playMode || _vertScrollBarSize == 0.0f || !IsScrollBarUsed())
        return false;
    EnsureLayout();
    // Only the sign of the delta counts: 120 and 360 both go back by a single line.
    if (wheelDelta > 0)
        _scrollBar.ScrollBackward(1);
    else
        _scrollBar.ScrollForward(1);
    return true;
}

// Takes over a finished entry: stores the text, runs the actions and flashes the box if one of
// them rejects the input. The context is the box that was passed to SetKeyboardInputElement.
void TextBox::OnTextEntered(void* context, const char16_t* text, IPlayWindow* window)
{
    auto* box = static_cast<TextBox*>(context);
    // The box may have left its page while the editor was open.
    if (box->GetContainer() == nullptr)
        return;
    // An action may take this box off its page and drop the last reference to it; the lines after
    // the actions still use the box.
    const ObjectRef<TextBox> keepAlive(box);
    // Asked before anything changes: without permission the old text stays and no action runs.
    if (window->CheckUserActionPermission(box->GetContainer(), box) == 0)
        return;
    // Stored before the actions run, so that they find the new text in the box. A rejection
    // further down does not put the old text back.
    box->SetText(StringBuffer(text));
    // An action's exception leaves to the play window: no verdict on the entry then.
    const std::vector<ObjectRef<UserAction>> actions = box->_textEnteredActions.Snapshot();
    // The actions come from a snapshot that holds references, so an action that changes the list
    // disturbs neither this run nor the loop below.
    RunUserActionsUntilFailure(actions, window);
    box->_inputRejected = false;
    bool accepted = true;
    // One rejection is enough. With an empty list, as in a box that is editable by its text type
    // alone, the entry counts as accepted.
    for (const ObjectRef<UserAction>& action : actions) {
        if (!action->WasInputAccepted())
            accepted = false;
    }
    if (accepted)
        return;
    box->_inputRejected = true;
    // The count is refilled before the timer is looked at, so a second rejection during a flash
    // extends it on the timer already running.
    box->_errorTogglesLeft = kErrorFlashToggles;
    if (box->_errorTimer)
        return;
    IScheduler* scheduler = Application != nullptr ? Application->GetScheduler() : nullptr;
    DRAWING_CHECK_OR_RETURN(scheduler != nullptr);
    box->_errorTimer = scheduler->CreateTimer(&TextBox::OnErrorTimer, box, kErrorFlashIntervalMs, true);
}

// Flips the error phase once per tick until the toggles are used up; an even number of them leaves
// the phase as it was before. The final call only releases the timer. With _errorTimer empty
// again, OnTextEntered can start a new one.
void TextBox::OnErrorTimer(void* context, bool final)
{
    auto* box = static_cast<TextBox*>(context);
    if (final) {
        box->_errorTimer.reset();
        return;
    }
    if (box->_errorTogglesLeft > 0) {
        box->_errorPhase = !box->_errorPhase;
        --box->_errorTogglesLeft;
        box->Invalidate();
    }
    // The flash is over: no timer keeps ticking for nothing.
    if (box->_errorTogglesLeft == 0)
        box->_errorTimer.reset();
}

// The position is a line index. The whole range is set again around it, with line and page counts
// taken from the current layout.
void TextBox::OnScrolled(void* context, ScrollBar*, int64_t, int64_t newPosition)
{
    auto* box = static_cast<TextBox*>(context);
    box->SetScrollRange(newPosition);
    box->Invalidate();
}

// A derived type may draw outside the box and its text, so it gets no test rectangle from here,
// and the argument is left as it was.
bool TextBox::GetDrawTestRect(Rect& rect)
{
    if (GetType() != &StaticType)
        return false;
    Rect textBounds;
    rect = Rect::Union(GetTextBounds(textBounds), GetRect());
    return true;
}

void TextBox::Draw(IRenderer& renderer, const DrawContext& context)
{
    Rect textBounds;
    GetTextBounds(textBounds);
    const Rect area = Rect::Union(textBounds, GetRect());
    const auto corners = area.GetCorners();
    // The text may reach beyond the box, so the union of both is tested. The rectangle alone would
    // skip a draw in which just the overhanging text has to be painted.
    if (!renderer.IsInUpdateRegion(corners.data(), 4))
        return;

    Color fillColor = GetFillColor();
    IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    // Only the window that has this box as its keyboard input element shows the input background;
    // the same page drawn in another window keeps its normal fill.
    if (projectOrFrame != nullptr && projectOrFrame->IsPlaying() && context.window != nullptr
        && context.window->GetKeyboardInputElement() == this)
        fillColor = Color::KeyboardInputBackground;

    Matrix savedTransform;
    if (_keepHorizontal) {
        // Cancels the rotation already in the renderer's transform: under a container turned by 30
        // degrees the box is turned by -30 about its own center. The saved transform is put back
        // at the end, so a return added in between would have to restore it too.
        savedTransform = renderer.GetTransform();
        const Vector center = GetRect().GetCenter();
        renderer.MultiplyTransform(Matrix::Rotation(-savedTransform.GetRotationAngle(), center.x, center.y));
    }

    DrawBorder(renderer, context, GetBorderWidth(), GetBorderColor(), GetBorderStyle(), GetCornerRoundRadius());
    if (IsErrorColorShown()) {
        DrawFill(renderer, context, GetBorderWidth(), _textEnteredErrorColor, FillPattern::Solid,
                 _textEnteredErrorColor, LightingStyle::None, GetCornerRoundRadius());
    } else {
        DrawFill(renderer, context, GetBorderWidth(), fillColor, GetFillPattern(), GetFillPatternColor(),
                 GetLightingStyle(), GetCornerRoundRadius());
    }

    uint32_t textArgb = 0;
    if (EnsureLayout() != nullptr && GetEffectiveTextColor(context, _textColor, textArgb)) {
        const Rect box = GetAlignedTextBox();
        Matrix rotation;
        if (_rotation != 0.0f) {
            // Turning the aligned box about its center does not move that center, so the center of
            // the rotated bounds is the same point that GetTextBounds turned about.
            const Vector center = textBounds.GetCenter();
            rotation = Matrix::Rotation(_rotation, center.x, center.y);
        }
        if (_obfuscateTexts) {
            // Masked: one asterisk per character, never the text itself.
            const StringBuffer masked(std::u16string(_textLayout->GetText().GetStrLen(), u'*'));
            // Used for this draw only. Stored in _textLayout, the asterisks would come back from
            // GetDisplayedText as the box's text.
            const ObjectRef<ITextLayout> maskedLayout
                = CreateLayout(masked, _textLayout->GetFont(), _textLayout->GetMaxWidth());
            if (maskedLayout)
                renderer.DrawTextLayout(maskedLayout.Get(), box.x, box.y, textArgb, rotation, nullptr, _horzAlignment);
        } else if (IsScrollBarUsed()) {
            // Turns the position from lines into a distance: position 3 with lines of 12 moves the
            // text up by 36. The clip cuts off the lines that this pushes out of the text area.
            const float offset = static_cast<float>(_scrollBar.GetPosition()) * _textLayout->GetFirstLineHeight();
            const Rect clip = GetTextRect();
            renderer.DrawTextLayout(_textLayout.Get(), box.x, box.y, textArgb,
                                    Matrix::Translation(0.0f, -offset) * rotation, &clip, _horzAlignment);
        } else {
            renderer.DrawTextLayout(_textLayout.Get(), box.x, box.y, textArgb, rotation, nullptr, _horzAlignment);
        }
    }

    if (context.showFrameOutlines) {
        const uint32_t gridArgb = LookUpArgb(context, Color::Grid, context.dimmed);
        const Rect outline = textBounds.Inflated(kOutlineGrowth);
        renderer.DrawRectangle(gridArgb, LineStyle::Flat, kOutlineWidth, outline, 0.0f);
        // The cross through the center tells a box that is kept horizontal from the others while
        // outlines are shown.
        if (_keepHorizontal) {
            const Vector center = outline.GetCenter();
            renderer.DrawPlainLine(gridArgb, center.x, outline.y, center.x, outline.GetBottom(), kOutlineWidth);
            renderer.DrawPlainLine(gridArgb, outline.x, center.y, outline.GetRight(), center.y, kOutlineWidth);
        }
    }

    // A page of 0 means that not even one whole line fits, as with a text area 10 high and lines
    // of 12; the bar is left out then. It is drawn before the transform is restored, so it stays
    // aligned with the box.
    if (IsScrollBarUsed() && _vertScrollBarSize > 0.0f && _scrollBar.GetPageSize() > 0)
        _scrollBar.Draw(renderer, context);

    if (_keepHorizontal)
        renderer.SetTransform(savedTransform);
}

void TextBox::Invalidate()
{
    // Outside any tree (as while its page is read) nothing shows it.
    if (GetContainer() == nullptr && AsRootElement() == nullptr)
        return;
    Rect area;
    if (!GetInvalidateArea(area))
        return;
    const auto corners = area.GetCorners();
    InvalidatePolygon(0.0f, corners.data(), 4);
}

// Finds the smallest of three areas that needs a redraw: box and text, box alone or text alone.
// False means that no play window is open or that neither part is visible, and the argument is
// then left unset.
bool TextBox::GetInvalidateArea(Rect& area)
{
    IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    if (projectOrFrame == nullptr || projectOrFrame->GetPlayWindows().empty())
        return false;
    // One table for the three colours: finding it costs more than a look-up.
    const ColorTable& table = Drawing::FindColorTableForInvalidate(*this);
    const int32_t theme = ElementHelpers::SelectedTheme();
    const auto transparent = [&](Color color) { return IsTransparentArgb(table.GetArgb(color, theme)); };
    // A flash phase other than 0 counts the rectangle as visible whatever its colors; a border
    // counts only with both a width and a color that is not transparent.
    const bool rectangleVisible = GetFlashPhase() != 0 || !transparent(GetFillColor())
        || (GetBorderWidth() > 0.0f && !transparent(GetBorderColor()));
    const bool textVisible = EnsureLayout() != nullptr && !_textLayout->GetText().IsEmpty() && !transparent(_textColor);
    if (rectangleVisible && textVisible) {
        Rect textBounds;
        area = Rect::Union(GetTextBounds(textBounds), GetRect());
    } else if (rectangleVisible) {
        area = GetRect();
    } else if (textVisible) {
        GetTextBounds(area);
    } else {
        return false;
    }
    return true;
}

// These getters hand out static descriptors that all boxes share; a caller must not delete them.
ValuePropertyDescriptor* TextBox::GetTextColorPD() { return &TextColorPD; }
ValuePropertyDescriptor* TextBox::GetHorzAlignmentPD() { return &HorzAlignmentPD; }
ValuePropertyDescriptor* TextBox::GetVertAlignmentPD() { return &VertAlignmentPD; }
ValuePropertyDescriptor* TextBox::GetMultilinePD() { return &MultilinePD; }
ValuePropertyDescriptor* TextBox::GetKeepHorizontalPD() { return &KeepHorizontalPD; }
ValuePropertyDescriptor* TextBox::GetFontPD() { return &FontPD; }
ValuePropertyDescriptor* TextBox::GetTextPD() { return &TextPD; }
ValuePropertyDescriptor* TextBox::GetObfuscateTextsPD() { return &ObfuscateTextsPD; }

// Alignment is applied when GetAlignedTextBox places the text, not inside the layout, so a redraw
// is enough here. The same holds for the vertical alignment and the top and bottom padding.
void TextBox::SetHorzAlignment(HorzAlignment value)
{
    SetNotified(_horzAlignment, value, &HorzAlignmentPD, InvalidationMode::Subtree);
}

void TextBox::SetVertAlignment(VertAlignment value)
{
    SetNotified(_vertAlignment, value, &VertAlignmentPD, InvalidationMode::Subtree);
}

void TextBox::SetTextColor(Color value) { SetNotified(_textColor, value, &TextColorPD, InvalidationMode::Subtree); }

void TextBox::SetTextEnteredErrorColor(Color value)
{
    SetNotified(_textEnteredErrorColor, value, &TextEnteredErrorColorPD, InvalidationMode::Subtree);
}

void TextBox::SetLeftRightPadding(float value)
{
    if (!SetNotified(_leftRightPadding, value, &LeftRightPaddingPD, InvalidationMode::None))
        return;
    RebuildLayout();
    Invalidate();
}

void TextBox::SetTopBottomPadding(float value)
{
    SetNotified(_topBottomPadding, value, &TopBottomPaddingPD, InvalidationMode::Subtree);
}

// The font has no field of its own: it belongs to the pending values or to the layout, so setting
// it means making a new layout.
Font TextBox::GetFont() const
{
    if (_pendingLayout != PendingLayout::None)
        return _pendingFont;
    return _textLayout ? _textLayout->GetFont() : Font::GetDefaultControlFont();
}

void TextBox::SetFont(const Font& value)
{
    if (value == GetFont())
        return;
    // Called before and after the change, because the new font may give the text other bounds: the
    // first call covers the old place, the second the new one. The notifications pass None for
    // that reason.
    Invalidate();
    OnPropertyChanging(&FontPD, InvalidationMode::None);
    SetLayout(GetDisplayedText(), value, GetLayoutMaxWidth());
    OnPropertyChanged(&FontPD, InvalidationMode::None);
    Invalidate();
}

// Returns the phrase as it was set, not its translation, so reading the property and setting it
// again keeps the dictionary's key.
StringBuffer TextBox::GetText() const { return _phrase; }

// The reference points into the pending text or the current layout. EnsureLayout clears the one
// and SetLayout may replace the other, so copy the text before calling either.
const StringBuffer& TextBox::GetDisplayedText() const
{
    if (_pendingLayout != PendingLayout::None)
        return _pendingText;
    return _textLayout ? _textLayout->GetText() : _phrase;
}

void TextBox::SetText(StringBuffer value)
{
    const PhraseHash phrase = HashTranslatablePhrase(value.View());
    // Sameness is judged by the hashes, so _phraseHash must be updated together with _phrase.
    const bool changed = phrase.hash != _phraseHash;
    // The same text again is translated again: that is how a language change reaches it.
    if (!changed && !phrase.translatable)
        return;
    StringBuffer displayed
        = phrase.translatable ? Dictionary::Instance().Translate(value, phrase.hash, IsPlaying()) : value;
    // A repeated phrase in a new language changes only what is shown: _phrase stays the same and
    // no change of the property is reported.
    if (changed) {
        OnPropertyChanging(&TextPD, InvalidationMode::None);
        _phrase = std::move(value);
        _phraseHash = phrase.hash;
    }
    // A text that is not translatable gets this far only if it changed, so it is applied without a
    // comparison. A translated one is compared first: setting the same phrase again in the same
    // language then costs no new layout.
    if (!phrase.translatable || !(displayed == GetDisplayedText()))
        ApplyDisplayedText(std::move(displayed));
    if (changed)
        OnPropertyChanged(&TextPD, InvalidationMode::None);
}

void TextBox::SetMultiline(bool value)
{
    if (value == _multiline)
        return;
    Invalidate();
    OnPropertyChanging(&MultilinePD, InvalidationMode::None);
    // Must be stored before RebuildLayout, which reads it to choose between the width of the text
    // area and 0.
    _multiline = value;
    RebuildLayout();
    OnPropertyChanged(&MultilinePD, InvalidationMode::None);
    Invalidate();
}

void TextBox::SetKeepHorizontal(bool value)
{
    SetNotified(_keepHorizontal, value, &KeepHorizontalPD, InvalidationMode::Subtree);
}

void TextBox::SetTabIndex(int32_t value)
{
    // All negative values mean the same and are stored as -1: setting -5 reads back as -1.
    SetNotified(_tabIndex, value < -1 ? -1 : value, &TabIndexPD, InvalidationMode::None);
}

void TextBox::SetTextType(_TEXT_ENUM_TYPE value)
{
    SetNotified(_textType, value, &TextTypePD, InvalidationMode::None);
    // Masking follows the type on each call: PassWord turns it on, and any other type turns it
    // off, even if it had been switched on separately.
    SetObfuscateTexts(value == _TEXT_ENUM_TYPE::PassWord);
}

// Needs no new layout, since Draw makes the masked one itself from the real text.
void TextBox::SetObfuscateTexts(bool value)
{
    SetNotified(_obfuscateTexts, value, &ObfuscateTextsPD, InvalidationMode::Element);
}

// Normalized before it is handed on, so 450 on a box already at 90 is the same value and not a
// change.
void TextBox::SetRotation(float value)
{
    SetNotified(_rotation, NormalizeRotation(value), &RotationPD, InvalidationMode::Subtree);
}

void TextBox::SetVertScrollBarSize(float value)
{
    // Negative sizes become 0, which hides the bar. Text and bar are laid out again only if the
    // stored size really changed.
    if (SetNotified(_vertScrollBarSize, value < 0.0f ? 0.0f : value, &VertScrollBarSizePD, InvalidationMode::None))
        OnScrollBarLayoutChanged();
}

void TextBox::SetEnableVertScrollBar(bool value)
{
    if (SetNotified(_enableVertScrollBar, value, &EnableVertScrollBarPD, InvalidationMode::None))
        OnScrollBarLayoutChanged();
}

void TextBox::SetScrollBarFillColor(Color value)
{
    SetNotified(_scrollBarFillColor, value, &ScrollBarFillColorPD, InvalidationMode::Element);
    // Draw does not pass colors to the bar, so this setter and the two below hand theirs on, as
    // the constructor does with the defaults.
    _scrollBar.SetTrackColor(value);
}

void TextBox::SetScrollButtonFillColor(Color value)
{
    SetNotified(_scrollButtonFillColor, value, &ScrollButtonFillColorPD, InvalidationMode::Element);
    _scrollBar.SetFaceColor(value);
}

void TextBox::SetScrollArrowFillColor(Color value)
{
    SetNotified(_scrollArrowFillColor, value, &ScrollArrowFillColorPD, InvalidationMode::Element);
    _scrollBar.SetArrowColor(value);
}

} // namespace Drawing
