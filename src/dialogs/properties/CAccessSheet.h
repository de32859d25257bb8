#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>

class CAccessSheetPage;
class IProfileWriter;
class QTabWidget;

// The "Client Properties" sheet: its pages in tabs, OK and Cancel, no
// Apply. Holds the pages the program built, in tab order; a page left out
// has no tab. GUI thread.
class CAccessSheet : public QDialog {
public:
    static constexpr int kPageCount = 9;
    // Tab positions (0-based) of the pages.
    enum Tab : int {
        kPermissions = 0,
        kShow = 1,
        kPrinting = 2,
        kClustering = 3,
        kDimming = 4,
        kMiscellaneous = 5,
        kJoystick = 6,
        kGeneral = 7,
        kDpKeyboard = 8,
    };
    using Pages = std::array<std::unique_ptr<CAccessSheetPage>, kPageCount>;

    explicit CAccessSheet(Pages pages, QWidget* parent = nullptr);
    ~CAccessSheet() override;

    // The level the password dialog granted; the sheet hands it to every page.
    void SetUserLevel(int32_t level);
    // Each page's Load, then Save, in the pages' loading order.
    void LoadPages();
    void SavePages(IProfileWriter& ini);
    // The pages' restart notices, in the same order; once the station INI
    // holds what SavePages wrote.
    void ShowSaveNotices();
    // The command's sequence: the level handed over, the pages loaded, the
    // sheet run modally; on OK beforeSave runs and the pages are saved.
    // False when the sheet was cancelled, which saves nothing.
    bool Run(int32_t userLevel, IProfileWriter& ini, const std::function<void()>& beforeSave);

    CAccessSheetPage* Page(Tab tab) const { return _pages[tab]; }
    QTabWidget* Tabs() const { return _tabs; }

    // OK: the shown page must validate first.
    void accept() override;

private:
    void OnTabChanged(int index);

    QTabWidget* _tabs;
    std::array<CAccessSheetPage*, kPageCount> _pages{};
    int _shownIndex = -1;
    bool _returning = false;
};
