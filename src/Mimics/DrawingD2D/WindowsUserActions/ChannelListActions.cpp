/*
 * Adds typed channels to the ChannelList beside the action's owner, and empties that list again on
 * request. AddChannelToChannelList::Execute reads the owner's text both as a number and as tag
 * text, hands it to the list and writes the next number, or nothing, back to the input box. It
 * keeps the number and the trimmed text, from which GetDescription builds the log line, so that
 * line tells what was typed only once Execute has run. Both actions find their list through
 * NearestChannelList.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/ChannelListActions.h"

#include "Mimics/DrawingD2D/WindowsElements/ChannelList.h"
#include "Mimics/DrawingD2D/WindowsUserActions/ActionValueObjects.h"
#include "Mimics/DrawingD2D/WindowsUserActions/FindNearestSibling.h"
#include "Mimics/DrawingLib/Elements/ChannelListInputBox.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <limits>
#include <vector>

namespace Drawing::Windows {

namespace {

constexpr int32_t kChannelListLogCategory = 2;

constexpr char16_t kNoChannelList[]
    = u"Couldn't find a ChannelList element among the siblings of the clickaction ('siblings' = children of the "
      u"same Panel, TabPage etc.)";

// Callers need no null check: without a list this throws, so an action stops before it has changed
// anything.
ChannelList& NearestChannelList(const Element* owner)
{
    // The static_cast is sound because the filter accepts only elements whose exact type is
    // ChannelList.
    auto* list = static_cast<ChannelList*>(FindNearestSibling(owner, IsOfExactType(ChannelList::StaticType)));
    if (list == nullptr)
        throw Exception(StringBuffer(kNoChannelList));
    return *list;
}

// Strips spaces and the characters from tab to carriage return at both ends, the same blanks
// ReadTypedNumber skips. Text made only of blanks comes out empty, and GetDescription then logs
// channel 0 instead of a tag.
StringBuffer TrimmedText(const StringBuffer& text)
{
    std::u16string_view view = text.View();
    while (!view.empty() && (view.front() == u' ' || (view.front() >= u'\t' && view.front() <= u'\r')))
        view.remove_prefix(1);
    while (!view.empty() && (view.back() == u' ' || (view.back() >= u'\t' && view.back() <= u'\r')))
        view.remove_suffix(1);
    return StringBuffer(view);
}

PropertyDescriptor* const kAddChannelPDs[] = {&AddChannelToChannelList::ChannelNumberPD};

} // namespace

StaticValuePropertyDescriptor<ChannelNumberPDTraits> AddChannelToChannelList::ChannelNumberPD(
    PropertyInfo{.name = u"ChannelNumber"},
    MemberAccessors<ChannelNumberPDTraits, &AddChannelToChannelList::GetChannelNumber,
                    &AddChannelToChannelList::SetChannelNumber>());

const TypeDescriptor AddChannelToChannelList::StaticType(u"AddChannelToChannelList",
                                                         u"Add Channel Number to the Channel List ",
                                                         &UserAction::StaticType,
                                                         &CreateObject<AddChannelToChannelList>, kAddChannelPDs);

const TypeDescriptor* AddChannelToChannelList::GetType() const { return &StaticType; }

ObjectRef<Object> AddChannelToChannelList::Clone() const { return MakeObject<AddChannelToChannelList>(*this); }

int32_t AddChannelToChannelList::GetLogCategory() const { return kChannelListLogCategory; }

void AddChannelToChannelList::GetDescription(StringBuffer& description) const
{
    // A tag name reads as channel 0: the log names what the operator typed.
    if (_channelNumber == 0 && !_typedTag.IsEmpty()) {
        description = StringBuffer(u"Add Channel To ChannelList: ");
        description.Append(_typedTag);
        return;
    }
    // The cast shows a typed minus sign again: -5 is kept as 4294967291 and printed as -5.
    description = StringBuffer::MakeFormatted(u"Add Channel To ChannelList: %d", static_cast<int32_t>(_channelNumber));
}

void AddChannelToChannelList::SetChannelNumber(uint32_t channelNumber)
{
    SetNotified(_channelNumber, channelNumber, &ChannelNumberPD, InvalidationMode::None);
}

uint32_t AddChannelToChannelList::ReadTypedNumber(const StringBuffer& text)
{
    const std::u16string_view view = text.View();
    std::size_t at = 0;
    while (at < view.size() && (view[at] == u' ' || (view[at] >= u'\t' && view[at] <= u'\r')))
        ++at;
    bool negative = false;
    if (at < view.size() && (view[at] == u'+' || view[at] == u'-')) {
        negative = view[at] == u'-';
        ++at;
    }
    // Must be 64 bits wide because the range check comes after the multiplication: the largest
    // value carried into a round is 4294967295, and ten times that plus 9 still fits.
    uint64_t magnitude = 0;
    for (; at < view.size() && view[at] >= u'0' && view[at] <= u'9'; ++at) {
        magnitude = magnitude * 10 + (view[at] - u'0');
        // Far beyond any channel number: no number at all.
        if (magnitude > std::numeric_limits<uint32_t>::max())
            return std::numeric_limits<uint32_t>::max();
    }
    // A negative number wraps around 32 bits, so -5 becomes 4294967291. That is not 0, so Execute
    // treats it as a channel number and not as a tag alone.
    return negative ? static_cast<uint32_t>(0 - magnitude) : static_cast<uint32_t>(magnitude);
}

void AddChannelToChannelList::Execute(IDrawingApplication*, IPlayWindow*, IProjectOrFrame*)
{
    ChannelList& list = NearestChannelList(GetOwner());
    // Keeps the list alive until the method returns, whatever the calls below do to the page.
    const ObjectRef<ChannelList> held(&list);
    const StringBuffer text = OwnerText(*this);
    // Replaces any ChannelNumber set before, and does so without SetNotified, unlike the
    // property's setter.
    _channelNumber = ReadTypedNumber(text);
    _typedTag = TrimmedText(text);
    // Only the input box itself is written back; a button has no number.
    auto* box = dynamic_cast<ChannelListInputBox*>(GetOwner());
    StringBuffer proposed;
    // Text that starts with digits is used both ways: 12AB offers channel 12 and then the whole
    // text as tags. Text that reads as 0 is tried as tags only.
    if (_channelNumber != 0) {
        const bool added = list.AddChannel(_channelNumber);
        list.AddChannelsByTag(text);
        // Only a number the list accepted gets a successor, padded to five digits, so 42 would
        // show as 00042. Otherwise proposed stays empty and the box is cleared, after a tag entry
        // too.
        if (added)
            proposed = StringBuffer::MakeFormatted(
                u"%05d", static_cast<int32_t>(ChannelList::NextChannelNumber(_channelNumber)));
    } else {
        list.AddChannelsByTag(text);
    }
    if (box != nullptr)
        box->SetText(proposed);
}

const TypeDescriptor ResetChannelList::StaticType(u"ResetChannelList", u"Reset Channel List", &UserAction::StaticType,
                                                  &CreateObject<ResetChannelList>, nullptr, 0);

const TypeDescriptor* ResetChannelList::GetType() const { return &StaticType; }

ObjectRef<Object> ResetChannelList::Clone() const { return MakeObject<ResetChannelList>(*this); }

int32_t ResetChannelList::GetLogCategory() const { return kChannelListLogCategory; }

void ResetChannelList::GetDescription(StringBuffer& description) const
{
    description = StringBuffer(u"Reset Channel List");
}

void ResetChannelList::Execute(IDrawingApplication*, IPlayWindow*, IProjectOrFrame*)
{
    ChannelList& list = NearestChannelList(GetOwner());
    const ObjectRef<ChannelList> held(&list);
    // The references in the vector hold the boxes while the list is cleared. Having no box is no
    // error; with several, only the last one found is blanked.
    const std::vector<ObjectRef<Element>> boxes
        = FindSiblings(GetOwner(), IsOfExactType(ChannelListInputBox::StaticType));
    list.Clear();
    if (!boxes.empty())
        static_cast<ChannelListInputBox*>(boxes.back().Get())->SetText(StringBuffer());
}

} // namespace Drawing::Windows
