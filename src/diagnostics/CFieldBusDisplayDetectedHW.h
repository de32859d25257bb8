#pragma once

#include "diagnostics/CFieldBusDisplayBase.h"

// The hardware each node detected: its PCB identification and the kind,
// microprocessor, hardware and firmware version of each module.
class CFieldBusDisplayDetectedHW : public CFieldBusDisplayBase {
public:
    static constexpr int kTemplate = 143;

    CFieldBusDisplayDetectedHW(IFieldBusServer& server, QWidget* parent = nullptr);

protected:
    void AddHeadings() override;
    bool ReadRecords() override;
    void FillRow(int row, int record) override;
};
