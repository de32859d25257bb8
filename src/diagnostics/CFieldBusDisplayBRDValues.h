#pragma once

#include "diagnostics/CFieldBusDisplayBase.h"

// Each node's microprocessor type and the kind and version of its modules.
class CFieldBusDisplayBRDValues : public CFieldBusDisplayBase {
public:
    static constexpr int kTemplate = 310;

    CFieldBusDisplayBRDValues(IFieldBusServer& server, QWidget* parent = nullptr);

protected:
    void AddHeadings() override;
    bool ReadRecords() override;
    void FillRow(int row, int record) override;
};
