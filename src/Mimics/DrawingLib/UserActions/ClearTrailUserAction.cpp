/*
 * Clears the trails of elements placed on one map, then redraws that map. The map is chosen when
 * the action executes, from the stored identifier, the action's owner, and the window and project
 * passed in. The identifier is exposed through a property descriptor, which also supplies the
 * constructor's starting value.
 */
#include "Mimics/DrawingLib/UserActions/ClearTrailUserAction.h"

#include "Mimics/DrawingLib/Elements/Map.h"
#include "Mimics/DrawingLib/Elements/RotatableRectangularElement.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

StaticValuePropertyDescriptor<Int32PDTraits> ClearTrailUserAction::MapIdentifierPD(
    {.name = u"MapIdentifier",
     .description = u"Identifier of the Map (0 based index).\r\nUse default (-1) for closest Map."},
    -1,
    MemberAccessors<Int32PDTraits, &ClearTrailUserAction::GetMapIdentifier, &ClearTrailUserAction::SetMapIdentifier>());

namespace {
PropertyDescriptor* const kClearTrailPDs[] = {&ClearTrailUserAction::MapIdentifierPD};
} // namespace

const TypeDescriptor ClearTrailUserAction::StaticType(u"ClearTrailUserAction", u"Clear Trail on Map",
                                                      &UserAction::StaticType, &ClearTrailUserAction::Create,
                                                      kClearTrailPDs);

Object* ClearTrailUserAction::Create() { return CreateObject<ClearTrailUserAction>(); }

// Taking the default from the descriptor keeps a new action and the declared default equal, here
// -1.
ClearTrailUserAction::ClearTrailUserAction()
    : _mapIdentifier(MapIdentifierPD.GetDefaultValue())
{}

const TypeDescriptor* ClearTrailUserAction::GetType() const { return &StaticType; }

ObjectRef<Object> ClearTrailUserAction::Clone() const { return MakeObject<ClearTrailUserAction>(*this); }

int32_t ClearTrailUserAction::GetLogCategory() const { return 1; }

void ClearTrailUserAction::GetDescription(StringBuffer& description) const
{
    // An action left at its default reads "Clear Trail on Map: -1", as the number is not
    // translated into words.
    description.Format(u"Clear Trail on Map: %d", _mapIdentifier);
}

void ClearTrailUserAction::SetMapIdentifier(int32_t identifier)
{
    SetNotified(_mapIdentifier, identifier, &MapIdentifierPD, InvalidationMode::None);
}

void ClearTrailUserAction::Execute(IDrawingApplication*, IPlayWindow* window, IProjectOrFrame* project)
{
    Map* map = Map::FindMapForAction(_mapIdentifier, GetOwner(), window, project);
    // Walks the list returned by GetChildren and skips elements of other types, since the cast
    // gives null for them.
    for (const ObjectRef<Element>& child : map->GetChildren()) {
        if (auto* element = dynamic_cast<RotatableRectangularElement*>(child.Get()))
            element->ClearTrail();
    }
    // One invalidation after the loop covers the cleared trails, and it happens even when no child
    // matched.
    map->Invalidate();
}

} // namespace Drawing
