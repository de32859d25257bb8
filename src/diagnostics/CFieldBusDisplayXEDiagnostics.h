#pragma once

#include "diagnostics/CFieldBusDisplayBase.h"

// The 150 extended (ES) counters of each JYX processor; Reset (and Esc)
// asks the server to clear the counters.
class CFieldBusDisplayXEDiagnostics : public CFieldBusDisplayBase {
public:
    static constexpr int kTemplate = 309;

    CFieldBusDisplayXEDiagnostics(IFieldBusServer& server, QWidget* parent = nullptr);

protected:
    void AddHeadings() override;
    bool ReadRecords() override;
    void FillRow(int row, int record) override;
};
