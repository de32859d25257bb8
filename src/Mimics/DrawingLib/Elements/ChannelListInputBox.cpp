/*
 * Implements a rectangle with a line of text that an operator can edit while the page plays,
 * provided the box has at least one text-entered action. A click hands the box to the play window
 * as its keyboard input element, and the entered text comes back through a static callback that
 * asks permission, stores the text and runs the actions. The untranslated phrase is kept apart
 * from the text layout, which holds the translated text and also the font. Because the layout may
 * be null when it could not be made, the methods that read it fall back to the rectangle, the
 * default font or the phrase.
 */
#include "Mimics/DrawingLib/Elements/ChannelListInputBox.h"

#include "Mimics/DrawingLib/Elements/DrawContext.h"
#include "Mimics/DrawingLib/Elements/ShapeColors.h"
#include "Mimics/DrawingLib/Graphics/DrawingUtilities.h"
#include "Mimics/DrawingLib/Host/IDrawingApplication.h"
#include "Mimics/DrawingLib/Host/IPlayWindow.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/Host/IRenderer.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Text/Dictionary.h"
#include "Mimics/DrawingLib/UserActions/IChannelListInputBoxUserAction.h"
#include "Mimics/DrawingLib/UserActions/RunUserActions.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"
#include "platform/FatalErrorReporter.h"

#include <vector>

namespace Drawing {

namespace {

constexpr float kPaddingX = 3.0f;
// Half of kOutlineWidth; the two belong together and should be changed together.
constexpr float kOutlineGrowth = 0.25f;
constexpr float kOutlineWidth = 0.5f;

// The cast tests for the interface at run time, so a null action answers false just like an action
// of another kind.
bool IsChannelListInputBoxAction(UserAction* action)
{
    return dynamic_cast<IChannelListInputBoxUserAction*>(action) != nullptr;
}

using TextEnteredActions = UserActionListAccessors<ChannelListInputBox, &ChannelListInputBox::GetTextEnteredActions>;
// The object argument is ignored: the offered types depend on the filter alone, so every box
// offers the same ones.
std::vector<const TypeDescriptor*> TextEnteredActionTypes(Object*)
{
    return UserActionList::GetInsertableTypes(&IsChannelListInputBoxAction);
}

// Inserts check for an action only; editors offer only this box's actions.
const UserActionList::Checks kTextEnteredChecks{u"index <= textBox->_textEnteredActions.size()",
                                                u"index < textBox->_textEnteredActions.size()", u"asUA != nullptr",
                                                nullptr};

} // namespace

// The constructor reads the starting colour, tab index and alignment from these descriptors, so
// changing a default here also changes what a new box starts with.
StaticValuePropertyDescriptor<ColorPDTraits> ChannelListInputBox::TextColorPD(
    {.name = u"TextColor", .category = u"COMMON"}, Color::Foreground,
    MemberAccessors<ColorPDTraits, &ChannelListInputBox::GetTextColor, &ChannelListInputBox::SetTextColor>());
// No default value is given here: the starting font is the one the constructor passes to its first
// layout.
StaticValuePropertyDescriptor<FontPDTraits> ChannelListInputBox::FontPD(
    {.name = u"Font", .category = u"MISC", .browsable = false},
    MemberAccessors<FontPDTraits, &ChannelListInputBox::GetFont, &ChannelListInputBox::SetFont>());
StaticValuePropertyDescriptor<TranslatableStringPDTraits> ChannelListInputBox::TextPD(
    {.name = u"Text",
     .description = u"The text displayed by the text box. This is editable by the end user if TextEnteredActions has "
                    u"some actions.",
     .category = u"COMMON"},
    StringBuffer(),
    MemberAccessors<TranslatableStringPDTraits, &ChannelListInputBox::GetText, &ChannelListInputBox::SetText>());
StaticValuePropertyDescriptor<Int32PDTraits> ChannelListInputBox::TabIndexPD(
    {.name = u"TabIndex",
     .description = u"Specifies whether the user can use the Tab key to move keyboard input to this element, and also "
                    u"specifies the Tab order. A negative value prevents this element from getting keyboard input. A "
                    u"Zero value gives keyboard input automatically. Positive values specify the Tab order.",
     .category = u"MISC"},
    -1, MemberAccessors<Int32PDTraits, &ChannelListInputBox::GetTabIndex, &ChannelListInputBox::SetTabIndex>());
StaticValuePropertyDescriptor<HorzAlignmentPDTraits>
    ChannelListInputBox::HorzAlignmentPD({.name = u"HorzAlignment", .category = u"COMMON"}, HorzAlignment::Center,
                                         MemberAccessors<HorzAlignmentPDTraits, &ChannelListInputBox::GetHorzAlignment,
                                                         &ChannelListInputBox::SetHorzAlignment>());

ObjectCollectionPropertyDescriptor ChannelListInputBox::TextEnteredActionsPD(
    {.name = u"TextEnteredActions",
     .description = u"A list of actions performed when the end user edits this text and presses Enter. The end user is "
                    u"allowed to edit this text only if at least one action is specified here.",
     .category = u"MISC"},
    &TextEnteredActions::Insert, &TextEnteredActions::Remove, &TextEnteredActions::Count, &TextEnteredActions::GetItem,
    &TextEnteredActionTypes);

namespace {
// Holds only the descriptors this class adds; the Rectangle type is handed to StaticType
// separately. A new property of the box needs an entry here as well as its definition.
PropertyDescriptor* const kChannelListInputBoxPDs[] = {
    &ChannelListInputBox::TextColorPD,     &ChannelListInputBox::FontPD,
    &ChannelListInputBox::TextPD,          &ChannelListInputBox::TabIndexPD,
    &ChannelListInputBox::HorzAlignmentPD, &ChannelListInputBox::TextEnteredActionsPD,
};
} // namespace

const TypeDescriptor ChannelListInputBox::StaticType(u"ChannelListInputBox", nullptr, &Rectangle::StaticType,
                                                     &ChannelListInputBox::Create, kChannelListInputBoxPDs);

Object* ChannelListInputBox::Create() { return CreateObject<ChannelListInputBox>(); }

// The hash starts as that of the empty phrase, to match the empty _phrase; SetText compares
// hashes, so the two must agree from the start. The empty layout is made at once because the font
// has no field of its own and lives in the layout.
ChannelListInputBox::ChannelListInputBox()
    : _phraseHash(PhraseHash::kEmptyPhrase)
    , _textColor(TextColorPD.GetDefaultValue())
    , _tabIndex(TabIndexPD.GetDefaultValue())
    , _horzAlignment(HorzAlignmentPD.GetDefaultValue())
    , _textEnteredActions(&TextEnteredActionsPD, kTextEnteredChecks, nullptr)
{
    _textLayout = CreateLayout(StringBuffer(), Font::GetDefaultControlFont());
}

// The list is emptied while the box still exists, since Clear is given the box itself.
ChannelListInputBox::~ChannelListInputBox() { _textEnteredActions.Clear(this); }

const TypeDescriptor* ChannelListInputBox::GetType() const { return &StaticType; }

// The actions are not part of Rectangle, so they have to be passed the provider here;
// DetachDataProvider mirrors this, and an override that skipped either call would leave one side
// out.
void ChannelListInputBox::AttachDataProvider(IDataProvider* provider)
{
    _textEnteredActions.AttachDataProvider(provider);
    Rectangle::AttachDataProvider(provider);
}

void ChannelListInputBox::DetachDataProvider(IDataProvider* provider)
{
    _textEnteredActions.DetachDataProvider(provider);
    Rectangle::DetachDataProvider(provider);
}

// Answers null when there is no application or the layout cannot be made. SetFont and SetText
// replace their layout only with a non-null result, so a failure there leaves the old one showing.
ObjectRef<ITextLayout> ChannelListInputBox::CreateLayout(const StringBuffer& text, const Font& font) const
{
    DRAWING_CHECK_OR_RETURN(Application != nullptr, nullptr);
    ObjectRef<ITextLayout> layout;
    const HRESULT hr = Application->CreateTextFormat(layout, text.c_str(), -1, font, 0.0f, true);
    DRAWING_CHECK_OR_RETURN(SUCCEEDED(hr) && layout, nullptr);
    return layout;
}

// The result is placed by the size of the text and not cut to the rectangle, so it can be larger
// than the box; Draw and Invalidate therefore work with the union of both. Without a layout it is
// the rectangle itself.
Rect& ChannelListInputBox::GetTextBounds(Rect& bounds)
{
    bounds = _textLayout ? AlignTextInRect(GetRect(), 1, 1, kPaddingX, 0.0f, *_textLayout) : GetRect();
    return bounds;
}

// The action list doubles as the switch for editing: a box with no actions is display only,
// whatever its tab index.
bool ChannelListInputBox::CanReceiveKeyboardInput()
{
    return !AreUserActionsLocked() && !_textEnteredActions.IsEmpty();
}

ValuePropertyDescriptor* ChannelListInputBox::GetTabIndexPD() { return &TabIndexPD; }

// A refused press leaves capturingElementOut as it was, so the box captures the mouse only when it
// also takes the keyboard input. The box is passed as the callback's context, which OnTextEntered
// casts back.
void ChannelListInputBox::OnMouseDown(IPlayWindow* window, bool playMode, float x, float y,
                                      Element*& capturingElementOut)
{
    if (!GetRect().Contains(x, y) || !playMode || !CanReceiveKeyboardInput())
        return;
    window->SetKeyboardInputElement(this, &ChannelListInputBox::OnTextEntered, this, false);
    capturingElementOut = this;
}

// The container is tested first because the permission check needs it; a box taken off its page
// while being edited drops the entry. Permission is asked before the text changes, so a refusal
// leaves the old text in place.
void ChannelListInputBox::OnTextEntered(void* context, const char16_t* text, IPlayWindow* window)
{
    auto* box = static_cast<ChannelListInputBox*>(context);
    if (box->GetContainer() == nullptr)
        return;
    // The actions may remove the box from its page; this reference keeps it alive until the
    // callback returns.
    const ObjectRef<ChannelListInputBox> keepAlive(box);
    if (window->CheckUserActionPermission(box->GetContainer(), box) == 0)
        return;
    const StringBuffer entered(text);
    // The text is set before the actions run, so they find the new entry in the box. An empty
    // entry is stored too but runs no action. The actions run from a snapshot, so one that edits
    // the list does not disturb the loop.
    box->SetText(entered);
    // An action's exception leaves to the play window.
    if (!entered.IsEmpty())
        RunUserActionsUntilFailure(box->_textEnteredActions.Snapshot(), window);
}

void ChannelListInputBox::Draw(IRenderer& renderer, const DrawContext& context)
{
    Rect textBounds;
    GetTextBounds(textBounds);
    // Text can reach past the rectangle, so testing the rectangle alone would skip a redraw where
    // only the overhanging text needs it.
    const auto corners = Rect::Union(textBounds, GetRect()).GetCorners();
    if (!renderer.IsInUpdateRegion(corners.data(), 4))
        return;

    // The input colour replaces the fill only while playing, and only in the window whose keyboard
    // input this box holds; another window showing the same page keeps the normal fill.
    Color fillColor = GetFillColor();
    IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    if (projectOrFrame != nullptr && projectOrFrame->IsPlaying() && context.window != nullptr
        && context.window->GetKeyboardInputElement() == this)
        fillColor = Color::KeyboardInputBackground;

    DrawBorder(renderer, context, GetBorderWidth(), GetBorderColor(), GetBorderStyle(), GetCornerRoundRadius());
    DrawFill(renderer, context, GetBorderWidth(), fillColor, GetFillPattern(), GetFillPatternColor(),
             GetLightingStyle(), GetCornerRoundRadius());

    // Without a layout or a visible text colour the drawing ends here, after border and fill, and
    // the frame outline is left out as well.
    uint32_t textArgb = 0;
    if (!_textLayout || !GetEffectiveTextColor(context, _textColor, textArgb))
        return;
    renderer.DrawTextLayout(_textLayout.Get(), textBounds.x, textBounds.y, textArgb, Matrix::Identity(), nullptr,
                            HorzAlignment::Center);
    if (context.showFrameOutlines) {
        renderer.DrawRectangle(LookUpArgb(context, Color::Grid, context.dimmed), LineStyle::Flat, kOutlineWidth,
                               textBounds.Inflated(kOutlineGrowth), 0.0f);
    }
}

// Only the area that shows something is invalidated. For example, with a transparent fill, border
// width 0, flash phase 0 and visible text, just the text bounds are redrawn; if the text is empty
// too, nothing is. A flash phase other than 0 counts the rectangle as visible whatever its own
// colours.
void ChannelListInputBox::Invalidate()
{
    IProjectOrFrame* projectOrFrame = TryGetProjectOrFrame();
    if (projectOrFrame == nullptr || projectOrFrame->GetPlayWindows().empty())
        return;
    const auto transparent = [this](Color color) { return IsTransparentArgb(LookUpArgbForInvalidate(*this, color)); };
    const bool rectangleVisible = GetFlashPhase() != 0 || !transparent(GetFillColor())
        || (GetBorderWidth() > 0.0f && !transparent(GetBorderColor()));
    const bool textVisible = _textLayout && !_textLayout->GetText().IsEmpty() && !transparent(_textColor);
    Rect area;
    if (rectangleVisible && textVisible) {
        Rect textBounds;
        area = Rect::Union(GetTextBounds(textBounds), GetRect());
    } else if (rectangleVisible) {
        area = GetRect();
    } else if (textVisible) {
        GetTextBounds(area);
    } else {
        return;
    }
    const auto corners = area.GetCorners();
    InvalidatePolygon(0.0f, corners.data(), 4);
}

ValuePropertyDescriptor* ChannelListInputBox::GetTextColorPD() { return &TextColorPD; }
ValuePropertyDescriptor* ChannelListInputBox::GetHorzAlignmentPD() { return &HorzAlignmentPD; }
ValuePropertyDescriptor* ChannelListInputBox::GetFontPD() { return &FontPD; }
ValuePropertyDescriptor* ChannelListInputBox::GetTextPD() { return &TextPD; }

void ChannelListInputBox::SetTextColor(Color value)
{
    SetNotified(_textColor, value, &TextColorPD, InvalidationMode::Subtree);
}

Font ChannelListInputBox::GetFont() const
{
    return _textLayout ? _textLayout->GetFont() : Font::GetDefaultControlFont();
}

// Invalidate measures the current layout, so it is called once for the area of the old text and
// again for the new one; with only the second call, a smaller font could leave remains of the
// larger text. The displayed text is reused, so no translation is needed.
void ChannelListInputBox::SetFont(const Font& value)
{
    if (value == GetFont())
        return;
    Invalidate();
    OnPropertyChanging(&FontPD, InvalidationMode::None);
    if (ObjectRef<ITextLayout> layout = CreateLayout(GetDisplayedText(), value))
        _textLayout = std::move(layout);
    OnPropertyChanged(&FontPD, InvalidationMode::None);
    Invalidate();
}

// This is the phrase as it was set, not its translation; GetDisplayedText gives what the layout
// shows.
StringBuffer ChannelListInputBox::GetText() const { return _phrase; }

StringBuffer ChannelListInputBox::GetDisplayedText() const { return _textLayout ? _textLayout->GetText() : _phrase; }

// Whether the phrase changed and whether the display changed are decided separately. Setting the
// same translatable phrase after a language change raises no property notifications, yet still
// replaces the layout if the translation differs. Setting the same plain text again returns at
// once.
void ChannelListInputBox::SetText(const StringBuffer& value)
{
    const PhraseHash phrase = HashTranslatablePhrase(value.View());
    const bool changed = phrase.hash != _phraseHash;
    // The same text again is translated again: that is how a language change reaches it.
    if (!changed && !phrase.translatable)
        return;
    const StringBuffer displayed
        = phrase.translatable ? Dictionary::Instance().Translate(value, phrase.hash, IsPlaying()) : value;
    if (changed) {
        OnPropertyChanging(&TextPD, InvalidationMode::None);
        _phrase = value;
        _phraseHash = phrase.hash;
    }
    // Plain text gets here only when it has changed, so it always gets a new layout; a
    // translatable phrase gets one only if its translation differs from what is shown. Invalidate
    // on both sides covers the old and the new text bounds.
    if (!phrase.translatable || !(displayed == GetDisplayedText())) {
        Invalidate();
        if (ObjectRef<ITextLayout> layout = CreateLayout(displayed, GetFont()))
            _textLayout = std::move(layout);
        Invalidate();
    }
    if (changed)
        OnPropertyChanged(&TextPD, InvalidationMode::None);
}

// All negative values mean the same, so they are stored as -1: a value of -7 becomes -1, while 0
// and above are kept.
void ChannelListInputBox::SetTabIndex(int32_t value)
{
    SetNotified(_tabIndex, value < -1 ? -1 : value, &TabIndexPD, InvalidationMode::None);
}

void ChannelListInputBox::SetHorzAlignment(HorzAlignment value)
{
    SetNotified(_horzAlignment, value, &HorzAlignmentPD, InvalidationMode::None);
}

} // namespace Drawing
