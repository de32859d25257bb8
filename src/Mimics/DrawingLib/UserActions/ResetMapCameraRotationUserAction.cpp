/*
 * Sets the camera rotation of one map back to the default that the Map type declares. The single
 * setting is the map index; Execute passes it with the owner, window and project to
 * Map::FindMapForAction and changes the map it gets back. The same index appears in the text for
 * the operator log.
 */
#include "Mimics/DrawingLib/UserActions/ResetMapCameraRotationUserAction.h"

#include "Mimics/DrawingLib/Elements/Map.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

// Both the property's default and, through the constructor, the starting value of a new action.
// Being below every 0 based index, -1 cannot be mistaken for a map's own number.
StaticValuePropertyDescriptor<Int32PDTraits> ResetMapCameraRotationUserAction::MapIdentifierPD(
    {.name = u"MapIdentifier",
     .description = u"Identifier of the Map (0 based index).\r\nUse default (-1) for closest Map."},
    -1,
    MemberAccessors<Int32PDTraits, &ResetMapCameraRotationUserAction::GetMapIdentifier,
                    &ResetMapCameraRotationUserAction::SetMapIdentifier>());

namespace {
PropertyDescriptor* const kResetMapCameraRotationPDs[] = {&ResetMapCameraRotationUserAction::MapIdentifierPD};
} // namespace

const TypeDescriptor ResetMapCameraRotationUserAction::StaticType(u"ResetMapCameraRotationUserAction",
                                                                  u"Reset Map Camera Rotation", &UserAction::StaticType,
                                                                  &ResetMapCameraRotationUserAction::Create,
                                                                  kResetMapCameraRotationPDs);

Object* ResetMapCameraRotationUserAction::Create() { return CreateObject<ResetMapCameraRotationUserAction>(); }

ResetMapCameraRotationUserAction::ResetMapCameraRotationUserAction()
    : _mapIdentifier(MapIdentifierPD.GetDefaultValue())
{}

const TypeDescriptor* ResetMapCameraRotationUserAction::GetType() const { return &StaticType; }

ObjectRef<Object> ResetMapCameraRotationUserAction::Clone() const
{
    return MakeObject<ResetMapCameraRotationUserAction>(*this);
}

int32_t ResetMapCameraRotationUserAction::GetLogCategory() const { return 0; }

void ResetMapCameraRotationUserAction::GetDescription(StringBuffer& description) const
{
    // Logs the index as configured, not the map that was found: with the default the text ends in
    // -1.
    description.Format(u"Reset Map Camera Rotation: %d", _mapIdentifier);
}

void ResetMapCameraRotationUserAction::SetMapIdentifier(int32_t identifier)
{
    SetNotified(_mapIdentifier, identifier, &MapIdentifierPD, InvalidationMode::None);
}

void ResetMapCameraRotationUserAction::Execute(IDrawingApplication*, IPlayWindow* window, IProjectOrFrame* project)
{
    Map* map = Map::FindMapForAction(_mapIdentifier, GetOwner(), window, project);
    // The pointer is used untested, so this relies on the lookup never returning null. The default
    // is read from Map's descriptor on each run, so no second copy of it has to be kept in step
    // here.
    map->SetCameraRotation(Map::CameraRotationPD.GetDefaultValue());
}

} // namespace Drawing
