#pragma once

#include "app/station/FunctionLibrary.h"

// The system information window as a function of the library, for a
// function key or a button.
class CFunctionSystemInformation : public CQORFunction {
public:
    CFunctionSystemInformation();
    int32_t Run(CQORParameterList& parameters) override;
    std::u16string GetName() const override { return u"System Information"; }
    std::u16string GetDescription() const override
    {
        return u"System Information shows important data, and lets user switch between servers.";
    }
    std::u16string GetClass() const override { return u"System"; }
};
