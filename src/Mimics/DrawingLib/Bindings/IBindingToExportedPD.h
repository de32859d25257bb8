#pragma once

#include "Mimics/DrawingLib/Bindings/IBinding.h"

namespace Drawing {

class IExportedPD;

// A binding of an inner page fed by an exported property of its frame.
class IBindingToExportedPD : public virtual IBinding {
public:
    virtual ~IBindingToExportedPD() = default;
    virtual void SetParentExportedPD(IExportedPD* parentExportedPD) = 0;
    virtual void ClearParentExportedPD(IExportedPD* parentExportedPD) = 0;
};

} // namespace Drawing
