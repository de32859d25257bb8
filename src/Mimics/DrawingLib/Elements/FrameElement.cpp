/*
 * Registers the concrete frame type with its two properties and gives Path a setter that reloads
 * the inner page. Path is read through the base class but written through SetPath here, while
 * KeepHorizontal uses the base class accessors both ways.
 */
#include "Mimics/DrawingLib/Elements/FrameElement.h"

#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"

namespace Drawing {

PathPropertyDescriptor FrameElement::PathPD(
    {.name = u"Path",
     .description = u"Path to the \"small drawing\" embedded in this frame. This is displayed here and stored in XML "
                    u"as a path relative to the \"big drawing\".",
     .category = u"COMMON"},
    StringBuffer(), MemberAccessors<PathPDTraits, &Frame::GetFramePath, &FrameElement::SetPath>(), &GetPageFileFilter);
StaticValuePropertyDescriptor<BoolPDTraits> FrameElement::KeepHorizontalPD(
    {.name = u"KeepHorizontal",
     .description = u"When true, the button is kept horizontal even if its container is rotated.",
     .category = u"MISC"},
    false, MemberAccessors<BoolPDTraits, &Frame::GetKeepHorizontal, &Frame::SetKeepHorizontal>());

namespace {
PropertyDescriptor* const kFramePDs[] = {&FrameElement::PathPD, &FrameElement::KeepHorizontalPD};
} // namespace

const TypeDescriptor FrameElement::StaticType(u"Frame", u"Frame", &Frame::StaticType, &FrameElement::Create, kFramePDs);

Object* FrameElement::Create() { return CreateObject<FrameElement>(); }

const TypeDescriptor* FrameElement::GetType() const { return &StaticType; }

ValuePropertyDescriptor* FrameElement::GetKeepHorizontalPD() { return &KeepHorizontalPD; }

void FrameElement::SetPath(const StringBuffer& path)
{
    // An equal path returns before any event is raised, so setting the same path again doesn't
    // reload the page.
    if (path == GetFramePath())
        return;
    const PropertyChange change = PropertyChange::ValueChange(&PathPD);
    // Listeners of the changing event still read the old path, since the reload comes only after
    // it.
    RaisePropertyChangingEvent(change);
    ReloadFromPath(path);
    RaisePropertyChangedEvent(change);
}

} // namespace Drawing
