/*
 * Turns sixteen check boxes into 0/1 flags and keeps them in both the profile and the shared
 * StationSettings. Load takes the flags from the settings, BuildControls shows them, Validate
 * reads the boxes back and Save writes the flags out. Save looks only at _flags, so a changed box
 * reaches it only if Validate has run in between.
 */
#include "dialogs/properties/CAccessSheetGeneralPage.h"

#include "app/station/StationSettings.h"
#include "dialogs/properties/IProfileWriter.h"
#include "dialogs/properties/PageChannelEdits.h"
#include "dialogs/properties/SheetControls.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QVBoxLayout>

namespace {

struct GeneralPageEntry {
    const char* key;
    const char* caption;
};

// Index i ties a key and caption here to kEntryIds[i], _boxes[i], _flags[i] and
// generalPageMenu.at(i), so an entry that is added or moved has to change in step in each of them.
constexpr GeneralPageEntry kGeneralPageEntries[CAccessSheetGeneralPage::kEntryCount] = {
    {"GENPAGEMENUSKIPORINHIBBITPAGE", "1.  Skip Page/Inhibit Page"},
    {"GENSUBPAGEMENUSKIPPAGE", "  1.1   Skip Page"},
    {"GENSUBPAGEMENUINHIBBITPAGE", "  1.2   Inhibit Page"},
    {"GENSUBPAGEMENUACTIVEINHIBBITPAGE", "  1.3   Active Inhibit Page"},
    {"GENSUBPAGEMENUUNAVAILABLEPAGE", "  1.4   Unavailable Page"},
    {"GENSUBPAGEMENULASTALARMPAGE", "  1.5   Last Alarm Page"},
    {"GENSUBPAGEMENULASTSENSORFAILPAGE", "  1.6   Last SensorFail Page"},
    {"GENSUBPAGEMENUREPORTNOALARMPAGE", "  1.7   Report No Alarm Page"},
    {"GENSUBPAGEMENUREPORTNOSENSORFAILPAGE", "  1.8   Report No SensorFail Page"},
    {"GENPAGEMENUCAROUSELON", "2.  Carousel On/Off"},
    {"GENPAGEMENUDIMMING", "3.  Dimming"},
    {"GENPAGEMENUWRS", "4.  Watch Responsibility System"},
    {"GENPAGEMENUDISPLAYCONTENTSLOGFILE", "5.  Display Contents Log File"},
    {"GENPAGEMENUDISPLAYTIME", "6.  Display Local/GMT Time"},
    {"GENPAGEMENUUSEALTLANGUAGE", "7.  Use Alternative Language"},
    {"GENPAGEMENUEXIT", "8.  Exit"},
};
// Entries 1 to 8 are the sub-entries of entry 0; index 9, the carousel entry, is the first one
// that does not depend on it.
constexpr std::size_t kFirstOtherEntry = 9;

} // namespace

CAccessSheetGeneralPage::CAccessSheetGeneralPage(const RequiredLevelTable& levels, StationSettings& settings,
                                                 QWidget* parent)
    : CAccessSheetPage(QStringLiteral("General Page Permissions"), kProtectedAction, levels, parent)
    , _settings(settings)
{}

void CAccessSheetGeneralPage::Load()
{
    for (std::size_t i = 0; i < kEntryCount; ++i)
        _flags[i] = _settings.generalPageMenu.at(i) != 0 ? 1 : 0;
}

void CAccessSheetGeneralPage::BuildControls()
{
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Allow this client to use General Button Selection(s):"), this);
    auto* entries = new QVBoxLayout(group);
    for (std::size_t i = 0; i < kEntryCount; ++i) {
        _boxes[i] = SheetControls::Check(group, kEntryIds[i], QString::fromLatin1(kGeneralPageEntries[i].caption), 0);
        _boxes[i]->setChecked(_flags[i] != 0);
        entries->addWidget(_boxes[i]);
    }
    layout->addWidget(group);
    layout->addStretch(1);
    // clicked is not emitted by setChecked, so the initial state gets its rule from showEvent
    // instead.
    connect(_boxes[0], &QCheckBox::clicked, this, [this] { ApplySubEntryRule(); });
}

void CAccessSheetGeneralPage::showEvent(QShowEvent* event)
{
    CAccessSheetPage::showEvent(event);
    // On a read-only page the rule would enable the sub-entries whenever box 0 is checked, so it
    // is left out.
    if (!IsReadOnly())
        ApplySubEntryRule();
}

void CAccessSheetGeneralPage::ApplySubEntryRule()
{
    // Only the enabled state changes: a greyed sub-entry keeps its check, and Validate still reads
    // it.
    const bool enabled = _boxes[0]->isChecked();
    for (std::size_t i = 1; i < kFirstOtherEntry; ++i)
        _boxes[i]->setEnabled(enabled);
}

bool CAccessSheetGeneralPage::Validate()
{
    // Before BuildControls the box pointers are null, so the loaded flags stand as they are.
    if (IsBuilt()) {
        for (std::size_t i = 0; i < kEntryCount; ++i)
            _flags[i] = _boxes[i]->isChecked() ? 1 : 0;
    }
    return true;
}

void CAccessSheetGeneralPage::Save(IProfileWriter& ini)
{
    if (IsReadOnly())
        return;
    for (std::size_t i = 0; i < kEntryCount; ++i)
        ini.WriteProfileInt("GeneralPage", kGeneralPageEntries[i].key, _flags[i]);
    for (std::size_t i = 0; i < kEntryCount; ++i)
        _settings.generalPageMenu.at(i) = _flags[i];
}
