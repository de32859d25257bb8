#pragma once

#include "Mimics/DrawingLib/ObjectModel/BindableObject.h"
#include "Mimics/DrawingLib/ObjectModel/IClonable.h"
#include "Mimics/DrawingLib/Text/StringBuffer.h"

#include <cstdint>

namespace Drawing {

class Element;
class IDrawingApplication;
class IPlayWindow;
class IProjectOrFrame;

// Base of what an element runs when the operator uses it. An action sits in
// at most one action list of one element, its owner, and shares the owner's
// data provider. Concrete actions derive from the marker interfaces of the
// lists they may stand in. GUI thread only.
class UserAction : public BindableObject, public IClonable {
public:
    static const TypeDescriptor StaticType; // registered without a class name

    UserAction() noexcept;
    // The copy names the same owner but is in no list and not attached.
    UserAction(const UserAction& other);

    const TypeDescriptor* GetType() const override;

    // Handed to the operator log with the description.
    virtual int32_t GetLogCategory() const;
    // The text the operator log records.
    virtual void GetDescription(StringBuffer& description) const = 0;
    // Throws Drawing::Exception when it fails.
    virtual void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) = 0;
    // Whether the action's effect is in force.
    virtual bool IsRunning(IPlayWindow* window, IProjectOrFrame* projectOrFrame);
    // Ends an effect still in force; the owner calls it when shown or hidden.
    virtual void Abort();
    // Whether the last input given to the action was taken.
    virtual bool WasInputAccepted();

    // Attaches to the owner's provider, if any, after setting the owner.
    void AttachToOwner(Element* owner);
    // Detaches from the owner's provider, if any, before clearing the owner.
    void DetachFromOwner(Element* owner);
    Element* GetOwner() const noexcept { return _owner; }

private:
    Element* _owner;
};

} // namespace Drawing
