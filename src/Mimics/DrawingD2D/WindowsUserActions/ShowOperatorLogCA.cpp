#include "Mimics/DrawingD2D/WindowsUserActions/ShowOperatorLogCA.h"

#include "Mimics/DrawingD2D/WindowsElements/OperatorLogList.h"
#include "Mimics/DrawingD2D/WindowsUserActions/FindNearestSibling.h"
#include "Mimics/DrawingLib/ObjectModel/Exception.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing::Windows {

StaticValuePropertyDescriptor<OperatorLogActionPDTraits> ShowOperatorLogCA::ActionTypePD(
    PropertyInfo{.name = u"ActionType"}, 0,
    MemberAccessors<OperatorLogActionPDTraits, &ShowOperatorLogCA::GetActionType, &ShowOperatorLogCA::SetActionType>());

namespace {
PropertyDescriptor* const kShowOperatorLogPDs[] = {&ShowOperatorLogCA::ActionTypePD};
} // namespace

const TypeDescriptor ShowOperatorLogCA::StaticType(u"ShowOperatorLogClickAction", u"Show Operator Log Click Action",
                                                   &UserAction::StaticType, &CreateObject<ShowOperatorLogCA>,
                                                   kShowOperatorLogPDs);

const TypeDescriptor* ShowOperatorLogCA::GetType() const { return &StaticType; }

ObjectRef<Object> ShowOperatorLogCA::Clone() const { return MakeObject<ShowOperatorLogCA>(*this); }

void ShowOperatorLogCA::GetDescription(StringBuffer& description) const
{
    StringBuffer name;
    OperatorLogActionPDTraits::Format(_actionType, name);
    description.Format(u"Show Operator Log: %s", name.c_str());
}

void ShowOperatorLogCA::Execute(IDrawingApplication*, IPlayWindow*, IProjectOrFrame*)
{
    // A list class derived from the operator log is another list.
    Element* found = FindNearestSibling(GetOwner(), IsOfExactType(OperatorLogList::StaticType));
    if (found == nullptr)
        throw Exception(u"Couldn't find a Operator Log List among the siblings of the clickaction ");
    const ObjectRef<Element> held(found);
    auto& list = static_cast<OperatorLogList&>(*found);
    // The step is read aside; a day the server cannot give ends it on the
    // day shown, and the list tells the operator when the answer comes.
    if (_actionType == 0)
        list.NextDay();
    else if (_actionType == 1)
        list.PreviousDay();
}

void ShowOperatorLogCA::SetActionType(int32_t type)
{
    SetNotified(_actionType, type, &ActionTypePD, InvalidationMode::None);
}

} // namespace Drawing::Windows
