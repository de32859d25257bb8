#pragma once

#include "diagnostics/CFieldBusDisplayBase.h"

// The nodes' network figures: version, CPU counters, spanning-tree state and
// the four ports' link, flags, role, neighbour and BPDU counts. A node shows
// only while both its node and network records report.
class CFieldBusDisplayNetworkDiagnostics : public CFieldBusDisplayBase {
public:
    static constexpr int kTemplate = 144;

    CFieldBusDisplayNetworkDiagnostics(IFieldBusServer& server, QWidget* parent = nullptr);

protected:
    void AddHeadings() override;
    bool ReadRecords() override;
    bool ShowsRow(int record) const override;
    void FillRow(int row, int record) override;
};
