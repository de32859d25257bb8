/*
 * Returns the camera of one map to the view width and aim point that the Map type declares as
 * defaults. Execute finds the map from the stored index, the owner, the window and the project,
 * then sets three properties one after another. The rotation is not touched;
 * ResetMapCameraRotationUserAction resets that.
 */
#include "Mimics/DrawingLib/UserActions/ResetMapCameraUserAction.h"

#include "Mimics/DrawingLib/Elements/Map.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

// Actions of this type start at -1 as well, because the constructor takes its value from this
// descriptor.
StaticValuePropertyDescriptor<Int32PDTraits> ResetMapCameraUserAction::MapIdentifierPD(
    {.name = u"MapIdentifier",
     .description = u"Identifier of the Map (0 based index).\r\nUse default (-1) for closest Map."},
    -1,
    MemberAccessors<Int32PDTraits, &ResetMapCameraUserAction::GetMapIdentifier,
                    &ResetMapCameraUserAction::SetMapIdentifier>());

namespace {
PropertyDescriptor* const kResetMapCameraPDs[] = {&ResetMapCameraUserAction::MapIdentifierPD};
} // namespace

const TypeDescriptor ResetMapCameraUserAction::StaticType(u"ResetMapCameraUserAction", u"Reset Map Camera Position",
                                                          &UserAction::StaticType, &ResetMapCameraUserAction::Create,
                                                          kResetMapCameraPDs);

Object* ResetMapCameraUserAction::Create() { return CreateObject<ResetMapCameraUserAction>(); }

ResetMapCameraUserAction::ResetMapCameraUserAction()
    : _mapIdentifier(MapIdentifierPD.GetDefaultValue())
{}

const TypeDescriptor* ResetMapCameraUserAction::GetType() const { return &StaticType; }

ObjectRef<Object> ResetMapCameraUserAction::Clone() const { return MakeObject<ResetMapCameraUserAction>(*this); }

int32_t ResetMapCameraUserAction::GetLogCategory() const { return 0; }

void ResetMapCameraUserAction::GetDescription(StringBuffer& description) const
{
    // The text holds the stored index, so a run on the closest map is logged as -1 and not with
    // that map's own index.
    description.Format(u"Reset Map Camera Position: %d", _mapIdentifier);
}

void ResetMapCameraUserAction::SetMapIdentifier(int32_t identifier)
{
    SetNotified(_mapIdentifier, identifier, &MapIdentifierPD, InvalidationMode::None);
}

void ResetMapCameraUserAction::Execute(IDrawingApplication*, IPlayWindow* window, IProjectOrFrame* project)
{
    // A failed lookup throws, so the setters below run only with a map, and the exception keeps
    // the run loop from logging the action.
    Map* map = Map::FindMapForAction(_mapIdentifier, GetOwner(), window, project);
    map->SetCameraViewWidth(Map::CameraViewWidthPD.GetDefaultValue());
    map->SetCameraX(Map::CameraXPD.GetDefaultValue());
    map->SetCameraY(Map::CameraYPD.GetDefaultValue());
}

} // namespace Drawing
