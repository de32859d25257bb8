#pragma once

#include "Mimics/DrawingD2D/WindowsUserActions/ClientCommandTypes.h"
#include "Mimics/DrawingLib/Properties/StaticValuePropertyDescriptor.h"
#include "Mimics/DrawingLib/UserActions/IButtonUserAction.h"
#include "Mimics/DrawingLib/UserActions/UserAction.h"

#include <cstdint>

namespace Drawing::Windows {

// Asks the IO server to print one of the client's alarm or channel pages.
// GUI thread only; blocks while the server answers.
class PrintZentavialPagesClickAction : public UserAction, public IButtonUserAction {
public:
    static const TypeDescriptor StaticType;
    static StaticValuePropertyDescriptor<PrintPageTypePDTraits> PrintPageTypePD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> PrintAlarmsOfGroupPD;
    static StaticValuePropertyDescriptor<UInt32PDTraits> NrOfDaysPD;

    PrintZentavialPagesClickAction() noexcept;
    PrintZentavialPagesClickAction(const PrintZentavialPagesClickAction& other) = default;

    const TypeDescriptor* GetType() const override;
    ObjectRef<Object> Clone() const override;
    StringBuffer GetDisplayName() const override;
    int32_t GetLogCategory() const override { return 1; }
    void GetDescription(StringBuffer& description) const override;
    // Throws Drawing::Exception when no server takes the request or it has
    // nothing to print.
    void Execute(IDrawingApplication* application, IPlayWindow* window, IProjectOrFrame* project) override;

    PrintPageType GetPrintPageType() const noexcept { return _printPageType; }
    void SetPrintPageType(PrintPageType type);
    uint32_t GetPrintAlarmsOfGroup() const noexcept { return _printAlarmsOfGroup; }
    void SetPrintAlarmsOfGroup(uint32_t group);
    uint32_t GetNrOfDays() const noexcept { return _nrOfDays; }
    void SetNrOfDays(uint32_t days);

private:
    PrintPageType _printPageType;
    uint32_t _printAlarmsOfGroup;
    uint32_t _nrOfDays;
};

} // namespace Drawing::Windows
