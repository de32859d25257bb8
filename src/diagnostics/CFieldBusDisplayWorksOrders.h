#pragma once

#include "diagnostics/CFieldBusDisplayBase.h"

// The works order of each node's panel and I/O boards.
class CFieldBusDisplayWorksOrders : public CFieldBusDisplayBase {
public:
    static constexpr int kTemplate = 142;

    CFieldBusDisplayWorksOrders(IFieldBusServer& server, QWidget* parent = nullptr);

protected:
    void AddHeadings() override;
    bool ReadRecords() override;
    void FillRow(int row, int record) override;
};
