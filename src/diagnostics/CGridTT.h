#pragma once

#include "diagnostics/CQORGrid.h"

#include <QColor>
#include <QFont>
#include <QPen>
#include <QString>

#include <array>
#include <vector>

class CExcelRead_ADO;
class QTimer;

// A read-only grid showing the tank table of a workbook (the sheet with the
// lowest number) and marking the cells that match a live row value and
// column key. Its owner sets it up, fills it once and highlights on every
// refresh. The cells are drawn in the seven colours by kind. GUI thread.
class CGridTT : public CQORGrid {
public:
    // The colour kinds of SetColor.
    enum Kind : int {
        kCellText = 0,
        kCellBackground = 1,
        kHeadingText = 2,
        kHeadingBackground = 3,
        kHighlightBackground = 4,
        kGridBackground = 5,
        kBorder = 6,
        kKindCount = 7
    };
    // A workbook whose reader ran out of its wall time is read again after
    // these delays, each twice the one before, until it opens.
    static constexpr int kFirstRefillMs = 2000;
    static constexpr int kLastRefillMs = 60000;
    static constexpr int kSetUpColumns = 10;
    static constexpr int kSetUpRows = 100;

    struct _TABLE_POINT {
        double first = 0.0;
        double second = 0.0;
    };
    struct _TANK_TABLE {
        int pairCount = 0;
        int rowCount = 0;
        std::vector<double> keys;
        // Pair after pair: pair p, data row r at p * rowCount + r.
        std::vector<_TABLE_POINT> points;
    };

    explicit CGridTT(CExcelRead_ADO& reader, QWidget* parent = nullptr);
    ~CGridTT() override;

    void SetFont(const QString& face, int points);
    void SetScale(double horizontal, double vertical);
    // Creates the grid window over rect with a client edge and sets it up.
    void Create(const QRect& rect);
    void OnSetup();
    void SetColor(const QColor& color, int kind);
    const QColor& Color(int kind) const;
    const QPen& BorderPen() const { return _borderPen; }
    void ApplyCellStyle();
    // Lowers the grid so that it ends within room pixels on a whole row.
    void FitWholeRows(int room);
    void SetFolder(const QString& folder) { _folder = folder; }
    void SetFileName(const QString& fileName) { _fileName = fileName; }

    bool Initialize(const QString& fileName);
    // 1 when a table is shown.
    int FillGrid();
    void HighlightCurrentValue(double rowValue, double columnKey);
    void ClearTables();

    int TableCount() const { return static_cast<int>(_tables.size()); }
    const std::vector<_TANK_TABLE>& Tables() const { return _tables; }
    const std::vector<double>& TableKeys() const { return _tableKeys; }
    int LastPointIndex() const { return _lastPointIndex; }

    bool OnEditStart(int column, int row) override;
    // Tank tables keep the workbook's order.
    static int SortCompare(const QORGridCell*, const QORGridCell*, int) { return 0; }

private:
    struct Highlight {
        int point = -1;
        int column = 0;
        bool secondColumn = false;
        bool between = false;
        bool operator==(const Highlight&) const = default;
    };

    // Logs the message and keeps it as the reader's last error; false.
    bool LoadFailed(const QString& message, const char* source = "CGridTT::Initialize");
    bool ReadTable(const QString& sheetName, _TANK_TABLE& table);
    void MarkCells(const Highlight& highlight, const QColor& background);
    void ApplySetUpSizes();
    void Refill();

    CExcelRead_ADO& _reader;
    QString _fileName;
    QString _folder;
    QString _fontFace = QStringLiteral("MS Sans Serif");
    int _fontPoints = 8;
    double _horizontalScale = 1.0;
    double _verticalScale = 1.0;
    std::array<QColor, kKindCount> _colors;
    QPen _borderPen;
    std::vector<_TANK_TABLE> _tables;
    std::vector<double> _tableKeys;
    std::vector<QString> _sheetNames;
    int _lastPointIndex = 0;
    Highlight _previous;
    QFont _font;
    int _setUpRowHeight = 0;
    int _setUpColumnWidth = 0;
    QTimer* _refill;
    int _refillMs = kFirstRefillMs;
    int _fitRoom = -1;
};
