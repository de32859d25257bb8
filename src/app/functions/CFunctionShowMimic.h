#pragma once

#include "app/station/FunctionLibrary.h"

// Shows the mimic page of "MimicNumber", or without one the first page.
class CFunctionShowMimic : public CQORFunctionShowMimic {
public:
    CFunctionShowMimic();
    int32_t Run(CQORParameterList& parameters) override;
};
