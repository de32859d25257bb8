#pragma once

#include "MimicServer/CMimicObject.h"

#include <QPointer>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class CExcelRead_ADO;
class CGridTT;

// A tank-table grid window over its primitive: the workbook's table, with
// the rows and columns of two live values marked. GUI thread.
class CMOTankTableGrid : public CMimicObject {
public:
    static constexpr uint32_t kDefaultBorderColor = 0x808080;

    CMOTankTableGrid();
    CMOTankTableGrid(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context);
    ~CMOTankTableGrid() override;

    CMimicObject* Create(CMimic* page, LxPrimitive* primitive, MimicRefreshContext* context, CMimicView* view) override;
    bool Refresh(MimicRefreshContext* context, bool force) override;

    // Null without a window to place it in.
    CGridTT* Grid() const;
    // The folder and the workbook (a base name) handed to the grid.
    const std::u16string& Folder() const { return _folder; }
    const std::u16string& WorkbookName() const { return _workbook; }

    // Kinds 0..2 divide by 1000, 100, 10; 4..6 multiply by 10, 100, 1000.
    static double ScaleByKind(double value, int32_t kind);
    // The grid's colours as shown (COLORREF, by CGridTT kind): the mark of
    // the level's row stands 3:1 apart from the other cells, and the cells'
    // text reads on both; hues kept.
    static void ShowMarkApart(std::array<uint32_t, 7>& shown);

private:
    void CreateGrid();

    int32_t _levelKind = 0;
    int32_t _secondKind = 0;
    int32_t _levelChannel = 0;
    int32_t _secondChannel = 0;
    double _gridWidth = 1.0;
    double _gridHeight = 1.0;
    std::u16string _workbook;
    std::u16string _folder;
    std::array<uint32_t, 7> _colors{};
    std::u16string _font;
    std::unique_ptr<CExcelRead_ADO> _reader;
    // The window's parent may take it down first.
    QPointer<CGridTT> _grid;
};
