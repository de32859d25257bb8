#pragma once

#include "diagnostics/CFieldBusDisplayBase.h"

// Each node's loads, loop count and message figures with the error
// percentage; Reset (and Esc) asks the server to clear the counters.
class CFieldBusDisplayValues : public CFieldBusDisplayBase {
public:
    static constexpr int kTemplate = 312;

    CFieldBusDisplayValues(IFieldBusServer& server, QWidget* parent = nullptr);

protected:
    void AddHeadings() override;
    bool ReadRecords() override;
    void FillRow(int row, int record) override;
};
