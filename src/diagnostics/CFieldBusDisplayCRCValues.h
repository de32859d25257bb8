#pragma once

#include "diagnostics/CFieldBusDisplayBase.h"

// The CRC values of each node's set-up files beside the I/O side's, a
// mismatch coloured; cells are written only when they change.
class CFieldBusDisplayCRCValues : public CFieldBusDisplayBase {
public:
    static constexpr int kTemplate = 311;

    CFieldBusDisplayCRCValues(IFieldBusServer& server, QWidget* parent = nullptr);

protected:
    void AddHeadings() override;
    bool ReadRecords() override;
    void FillRow(int row, int record) override;
};
