/*
 * Lists the works order texts of each node, one column for the panel and one per board. Two blocks
 * are needed: the node records say which entries exist and how they are coloured, and the works
 * order block holds the texts under the same record index. ReadRecords succeeds only when both
 * have been read.
 */
#include "diagnostics/CFieldBusDisplayWorksOrders.h"

#include "diagnostics/FieldBusRecords.h"

namespace fbr = FieldBusRecords;

CFieldBusDisplayWorksOrders::CFieldBusDisplayWorksOrders(IFieldBusServer& server, QWidget* parent)
    : CFieldBusDisplayBase(Description{.templateId = kTemplate,
                                       .caption = "FieldBus diagnostics  -  Display WorksOrders",
                                       .columns = 11,
                                       .rows = 123,
                                       .panelRows = true,
                                       .scope = "fbd w timer"},
                           server, parent)
{}

void CFieldBusDisplayWorksOrders::AddHeadings()
{
    int column = 0;
    AddNodeHeadings(column);
    AddColumnHeading(column, QStringLiteral("Panel"));
    for (int board = 1; board <= 8; ++board)
        AddColumnHeading(column, QString::asprintf("IOBrd: %d", board));
}

bool CFieldBusDisplayWorksOrders::ReadRecords() { return ReadNodes() && ReadWorksOrders(); }

void CFieldBusDisplayWorksOrders::FillRow(int row, int record)
{
    const uint8_t* node = NodeRecord(record);
    SetPresenceCell(1, row, node);
    const uint8_t* orders = WorksOrders() + fbr::kWorksOrderBytes * static_cast<std::size_t>(record);
    // Entry 0 is the panel in column 2, boards follow from column 3.
    for (int k = 0; k < fbr::ModuleEntries(node); ++k) {
        const uint8_t* text = orders + fbr::kWorksOrderTextBytes * static_cast<std::size_t>(k);
        QString order;
        // A text may fill its field without a closing zero, so the field length ends the loop as
        // well. An empty text still writes its cell, which replaces what stood there.
        for (std::size_t i = 0; i < fbr::kWorksOrderTextBytes && text[i] != 0; ++i)
            order.append(QChar(text[i]));
        SetCell(2 + k, row, order, ModuleColour(node, k, false));
    }
}
