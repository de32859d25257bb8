/*
 * Applies a configured status to the message selected in a chat list on the page. Execute searches
 * the element tree from the project's root each time it runs, so the action keeps no link to a
 * list and follows changes to the page. The status is the one setting; it is exposed as a
 * property, and the description turns it into a name.
 */
#include "Mimics/DrawingD2D/WindowsUserActions/SetChatMessageStatusCA.h"

#include "Mimics/DrawingD2D/WindowsElements/ChatMessageList.h"
#include "Mimics/DrawingLib/Elements/RootElement.h"
#include "Mimics/DrawingLib/Host/IProjectOrFrame.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

// The default of 2 has to agree with the initial value of _status in the class, because the
// constructor does not read it from here.
StaticValuePropertyDescriptor<MessageStatusPDTraits> SetChatMessageStatusCA::SetMessageStatusPD(
    PropertyInfo{.name = u"SetMessageStatusPD", .description = u"Select status will be set to selected message"}, 2,
    MemberAccessors<MessageStatusPDTraits, &SetChatMessageStatusCA::GetStatus, &SetChatMessageStatusCA::SetStatus>());

namespace {

PropertyDescriptor* const kSetChatMessageStatusPDs[] = {&SetChatMessageStatusCA::SetMessageStatusPD};

// The chat list the whole page's visit meets last.
ObjectRef<ChatMessageList> LastChatList(IProjectOrFrame* project)
{
    // Stays null when there is no project, no root element or no list on the page; the caller
    // handles the three cases alike.
    ObjectRef<ChatMessageList> found;
    RootElement* root = project != nullptr ? project->GetRootElement() : nullptr;
    if (root == nullptr)
        return found;
    root->VisitElements(false, [&found](Element* element, bool*) {
        // The type is compared exactly, so an element of a type derived from ChatMessageList is
        // passed over. The match is also what makes the static cast valid. Each hit replaces the
        // previous one, so with two lists the one visited second is returned.
        if (element->GetType() == &ChatMessageList::StaticType)
            found = ObjectRef<ChatMessageList>(static_cast<ChatMessageList*>(element));
    });
    return found;
}

} // namespace

const TypeDescriptor SetChatMessageStatusCA::StaticType(u"SetChatMessageStatus", u"Set Chat Message Status",
                                                        &UserAction::StaticType, &CreateObject<SetChatMessageStatusCA>,
                                                        kSetChatMessageStatusPDs);

const TypeDescriptor* SetChatMessageStatusCA::GetType() const { return &StaticType; }

ObjectRef<Object> SetChatMessageStatusCA::Clone() const { return MakeObject<SetChatMessageStatusCA>(*this); }

void SetChatMessageStatusCA::GetDescription(StringBuffer& description) const
{
    StringBuffer name;
    // The number is translated by the same traits that the property uses, so both draw on one name
    // table, where 2 stands for "Read" and 3 for "Done".
    MessageStatusPDTraits::Format(_status, name);
    description.Format(u"Set Chat Message Status: %s", name.c_str());
}

void SetChatMessageStatusCA::Execute(IDrawingApplication*, IPlayWindow*, IProjectOrFrame* project)
{
    const ObjectRef<ChatMessageList> list = LastChatList(project);
    // Checked before the list is used, since the search reports a missing list as null and not by
    // throwing.
    if (!list)
        throw Exception(u"Couldn't find a ChatMessageList element in the mimic!");
    list->SetSelectedMessageStatus(_status);
}

void SetChatMessageStatusCA::SetStatus(int32_t status)
{
    SetNotified(_status, status, &SetMessageStatusPD, InvalidationMode::None);
}

} // namespace Drawing::Windows
