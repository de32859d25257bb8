/*
 * Moves a map's camera by one step per execution, with the map, step size and kind of move held as
 * properties. Execute finds the map and handles rotations first, because their step is in degrees.
 * Pans and zooms then turn the step into a distance relative to the current view width, so the
 * same step moves less when the map is zoomed in.
 */
#include "Mimics/DrawingLib/UserActions/MapPZRUserAction.h"

#include "Mimics/DrawingLib/Elements/Map.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

#include <cmath>
#include <numbers>

namespace Drawing {

StaticValuePropertyDescriptor<Int32PDTraits> MapPZRUserAction::MapIdentifierPD(
    {.name = u"MapIdentifier",
     .description = u"Identifier of the Map (0 based index).\r\nUse default (-1) for closest Map."},
    -1, MemberAccessors<Int32PDTraits, &MapPZRUserAction::GetMapIdentifier, &MapPZRUserAction::SetMapIdentifier>());
StaticValuePropertyDescriptor<UInt32PDTraits>
    MapPZRUserAction::StepPD({.name = u"Step"}, 1u,
                             MemberAccessors<UInt32PDTraits, &MapPZRUserAction::GetStep, &MapPZRUserAction::SetStep>());
StaticValuePropertyDescriptor<MapPZRPDTraits> MapPZRUserAction::ActionTypePD(
    {.name = u"ActionType"}, MAP_PZR::ZoomIn,
    MemberAccessors<MapPZRPDTraits, &MapPZRUserAction::GetActionType, &MapPZRUserAction::SetActionType>());

namespace {
PropertyDescriptor* const kMapPZRPDs[]
    = {&MapPZRUserAction::MapIdentifierPD, &MapPZRUserAction::StepPD, &MapPZRUserAction::ActionTypePD};

// Scans the table up to its null name. A value outside the table gives an empty string rather than
// null, so the formatting in GetDescription has a string to print.
const char16_t* ActionTypeName(MAP_PZR type)
{
    for (const EnumNameValuePair* entry = kMapPZRNames; entry->name != nullptr; ++entry) {
        if (entry->value == static_cast<int32_t>(type))
            return entry->name;
    }
    return u"";
}
} // namespace

// The registered name has no R, unlike the C++ class, so a lookup by type name must use this
// spelling.
const TypeDescriptor MapPZRUserAction::StaticType(u"MapPZUserAction", u"Map Pan, Zoom or Rotate action",
                                                  &UserAction::StaticType, &MapPZRUserAction::Create, kMapPZRPDs);

Object* MapPZRUserAction::Create() { return CreateObject<MapPZRUserAction>(); }

MapPZRUserAction::MapPZRUserAction()
    : _mapIdentifier(MapIdentifierPD.GetDefaultValue())
    , _step(StepPD.GetDefaultValue())
    , _actionType(ActionTypePD.GetDefaultValue())
{}

const TypeDescriptor* MapPZRUserAction::GetType() const { return &StaticType; }

ObjectRef<Object> MapPZRUserAction::Clone() const { return MakeObject<MapPZRUserAction>(*this); }

int32_t MapPZRUserAction::GetLogCategory() const { return 0; }

void MapPZRUserAction::GetDescription(StringBuffer& description) const
{
    // A new action reads "Zoom In: -1 Step: 1". The cast matches the signed %d format.
    description.Format(u"%s: %d Step: %d", ActionTypeName(_actionType), _mapIdentifier, static_cast<int32_t>(_step));
}

void MapPZRUserAction::SetMapIdentifier(int32_t identifier)
{
    SetNotified(_mapIdentifier, identifier, &MapIdentifierPD, InvalidationMode::None);
}

void MapPZRUserAction::SetStep(uint32_t step) { SetNotified(_step, step, &StepPD, InvalidationMode::None); }

void MapPZRUserAction::SetActionType(MAP_PZR type)
{
    SetNotified(_actionType, type, &ActionTypePD, InvalidationMode::None);
}

void MapPZRUserAction::Execute(IDrawingApplication*, IPlayWindow* window, IProjectOrFrame* project)
{
    Map* map = Map::FindMapForAction(_mapIdentifier, GetOwner(), window, project);
    const float rotation = map->GetCameraRotation();
    // Rotations return before the step limits apply, so a step of 270 works here. The sum is
    // passed on without wrapping: 350 plus 20 reaches the map as 370.
    switch (_actionType) {
    case MAP_PZR::RotateClockwise:
        map->SetCameraRotation(rotation + static_cast<float>(_step));
        return;
    case MAP_PZR::RotateAntiClockwise:
        map->SetCameraRotation(rotation - static_cast<float>(_step));
        return;
    default:
        break;
    }
    // A step of 0 has no quotient, and above 100 the quotient is 0.
    if (_step == 0 || _step > kMaxPercentStep)
        return;
    // Integer division makes the distance a whole fraction of the width. A step of 25 gives 4 and
    // a quarter of the width, 30 gives 3 and a third, and 51 to 100 give 1 and the full width.
    const uint32_t quotient = kMaxPercentStep / _step;
    const float width = map->GetCameraViewWidth();
    const float d = width / static_cast<float>(quotient);
    double offsetDegrees = 0.0;
    // Zooms change the width by d, so from a width of 200 with a step of 25, zooming in gives 150
    // and zooming out gives 250. Pans only choose a direction here, in degrees from the camera's
    // up direction.
    switch (_actionType) {
    case MAP_PZR::ZoomIn:
        map->SetCameraViewWidth(width - d);
        return;
    case MAP_PZR::ZoomOut:
        map->SetCameraViewWidth(width + d);
        return;
    case MAP_PZR::PanUp:
        offsetDegrees = 0.0;
        break;
    case MAP_PZR::PanDown:
        offsetDegrees = 180.0;
        break;
    case MAP_PZR::PanLeft:
        offsetDegrees = 270.0;
        break;
    case MAP_PZR::PanRight:
        offsetDegrees = 90.0;
        break;
    default:
        return;
    }
    // Adding the camera rotation makes a pan follow the view rather than the map axes. Sine drives
    // X and cosine drives Y, so at rotation 0 Pan Up adds d to Y and Pan Right adds d to X. At
    // rotation 90 Pan Right has an angle of 180 and lowers Y instead.
    const auto angle = static_cast<float>((static_cast<double>(rotation) + offsetDegrees) * std::numbers::pi / 180.0);
    map->SetCameraX(std::sin(angle) * d + map->GetCameraX());
    map->SetCameraY(std::cos(angle) * d + map->GetCameraY());
}

} // namespace Drawing
