#include "dialogs/properties/CAccessSheet.h"

#include "app/desktop/ScreenPlacement.h"
#include "dialogs/properties/CAccessSheetPage.h"

#include <QDialogButtonBox>
#include <QStyle>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

namespace {

// Loading and saving go Permissions, Show, Printing, Miscellaneous,
// Clustering, Dimming, Joystick, General, desk keyboard.
constexpr std::array<CAccessSheet::Tab, CAccessSheet::kPageCount> kLoadOrder
    = {CAccessSheet::kPermissions,   CAccessSheet::kShow,       CAccessSheet::kPrinting,
       CAccessSheet::kMiscellaneous, CAccessSheet::kClustering, CAccessSheet::kDimming,
       CAccessSheet::kJoystick,      CAccessSheet::kGeneral,    CAccessSheet::kDpKeyboard};

} // namespace

CAccessSheet::CAccessSheet(Pages pages, QWidget* parent)
    : QDialog(parent)
    , _tabs(new QTabWidget(this))
{
    setObjectName(QStringLiteral("clientProperties"));
    setWindowTitle(QStringLiteral("Client Properties"));
    setModal(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(_tabs);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &CAccessSheet::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &CAccessSheet::reject);
    for (int tab = 0; tab < kPageCount; ++tab) {
        if (pages[tab] == nullptr)
            continue;
        _pages[tab] = pages[tab].release();
        _tabs->addTab(_pages[tab], _pages[tab]->Caption());
    }
    // Every tab's caption in the row where the screen allows: scroll
    // arrows would cut the last ones.
    const QRect available = ScreenPlacement::AvailableGeometry(parent != nullptr ? parent->window() : this);
    const int tabsWidth
        = _tabs->tabBar()->sizeHint().width() + 2 * _tabs->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
    // Only where the row fits: a minimum set lower would let the pages be
    // squeezed below what their own controls need.
    if (tabsWidth <= available.width() - 2 * layout->contentsMargins().left())
        _tabs->setMinimumWidth(tabsWidth);
    _shownIndex = _tabs->currentIndex();
    connect(_tabs, &QTabWidget::currentChanged, this, &CAccessSheet::OnTabChanged);
    // The pages build their controls when first shown, so the sheet takes its
    // size only then: it is placed again at every size it takes.
    ScreenPlacement::Keep(*this, parent != nullptr ? parent->window() : nullptr, ScreenPlacement::Anchor::Center);
}

CAccessSheet::~CAccessSheet() = default;

void CAccessSheet::SetUserLevel(int32_t level)
{
    for (CAccessSheetPage* page : _pages) {
        if (page != nullptr)
            page->SetUserLevel(level);
    }
}

void CAccessSheet::LoadPages()
{
    for (const Tab tab : kLoadOrder) {
        if (_pages[tab] != nullptr)
            _pages[tab]->Load();
    }
}

void CAccessSheet::SavePages(IProfileWriter& ini)
{
    for (const Tab tab : kLoadOrder) {
        if (_pages[tab] != nullptr)
            _pages[tab]->Save(ini);
    }
}

void CAccessSheet::ShowSaveNotices()
{
    for (const Tab tab : kLoadOrder) {
        if (_pages[tab] != nullptr)
            _pages[tab]->ShowSaveNotices();
    }
}

bool CAccessSheet::Run(int32_t userLevel, IProfileWriter& ini, const std::function<void()>& beforeSave)
{
    SetUserLevel(userLevel);
    LoadPages();
    if (exec() != QDialog::Accepted)
        return false;
    if (beforeSave)
        beforeSave();
    SavePages(ini);
    return true;
}

void CAccessSheet::accept()
{
    auto* shown = static_cast<CAccessSheetPage*>(_tabs->currentWidget());
    if (shown != nullptr && shown->IsBuilt() && !shown->Validate())
        return;
    QDialog::accept();
}

void CAccessSheet::OnTabChanged(int index)
{
    if (_returning)
        return;
    auto* left = static_cast<CAccessSheetPage*>(_tabs->widget(_shownIndex));
    if (left != nullptr && left->IsBuilt() && !left->Validate()) {
        // The operator stays on the page that was told what is wrong.
        _returning = true;
        _tabs->setCurrentIndex(_shownIndex);
        _returning = false;
        return;
    }
    _shownIndex = index;
}
