#pragma once

#include "diagnostics/CFieldBusDisplayBase.h"

// The board counters of each JYX processor; Reset (and Esc) asks the
// server to clear them.
class CFieldBusJyxunitDINDiagnostics : public CFieldBusDisplayBase {
public:
    static constexpr int kTemplate = 308;

    CFieldBusJyxunitDINDiagnostics(IFieldBusServer& server, QWidget* parent = nullptr);

protected:
    void AddHeadings() override;
    bool ReadRecords() override;
    void FillRow(int row, int record) override;
};
