/*
 * Edits the station's cluster name and eight channel numbers, six for the Panel-PC device and two
 * for the servers. Load copies the settings into text members, BuildControls makes the edits from
 * that text, Validate takes the typed text back, and Save turns it into numbers for the settings
 * and the INI. Save reads the text members and not the edits, so Validate has to run before typed
 * changes can be saved. A page that was not built saves what Load gave it.
 */
#include "dialogs/properties/CAccessSheetClustering.h"

#include "app/station/StationSettings.h"
#include "connection/LocalDevices/IPanelPcDevice.h"
#include "dialogs/properties/IProfileWriter.h"
#include "dialogs/properties/PageChannelEdits.h"
#include "dialogs/properties/SheetControls.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace {

struct ClusteringChannel {
    const char* key;
    int32_t labelId;
    const char* caption;
};

// Index i means the same channel here, in kChannelEdits, _channels and _channelEdits, so a row
// moved here must move there too. Rows 0 to 5 belong to ppcChannels, row 6 is
// serverIpCfgChannelOne and row 7 serverIpCfgChannelTwo.
constexpr ClusteringChannel kClusteringChannels[] = {
    {"PPC_SET_DIMMING_CHANNEL", 1483, "Set Dimming Channel:"},
    {"PPC_SET_HORN_OUTPUT_CHANNEL", 1149, "Set Horn Output Channel:"},
    {"PPC_GET_DIMMING_CHANNEL", 1150, "Get Dimming Channel:"},
    {"PPC_GET_HORN_OUTPUT_CHANNEL", 1151, "Get Horn Output Channel:"},
    {"PPC_GET_DIGITAL_INPUT_ONE_CHANNEL", 1152, "Get Digital Input 1 Channel:"},
    {"PPC_GET_DIGITAL_INPUT_TWO_CHANNEL", 1153, "Get Digital Input 2 Channel:"},
    {"SERVER_IP_CFG_CHANNEL_ONE", 1484, "Server-1 IP Channel:"},
    {"SERVER_IP_CFG_CHANNEL_TWO", 1154, "Server-2 IP Channel:"},
};
constexpr std::size_t kPanelPcChannels = 6;

} // namespace

CAccessSheetClustering::CAccessSheetClustering(const RequiredLevelTable& levels, StationSettings& settings,
                                               IPanelPcDevice* panelPc, platform::IMessageBox& messageBox,
                                               QWidget* parent)
    : CAccessSheetPage(QStringLiteral("Clustering/Panel-PC"), kProtectedAction, levels, parent)
    , _settings(settings)
    , _panelPc(panelPc)
    , _messageBox(messageBox)
{}

void CAccessSheetClustering::Load()
{
    _clusterName = QString::fromStdString(_settings.clusterName);
    for (std::size_t i = 0; i < kPanelPcChannels; ++i)
        _channels[i] = PageChannelEdits::FromInt(_settings.ppcChannels.at(i));
    _channels[6] = PageChannelEdits::FromInt(_settings.serverIpCfgChannelOne);
    _channels[7] = PageChannelEdits::FromInt(_settings.serverIpCfgChannelTwo);
}

// Load must come first, since the edits take their start text from the members it fills.
void CAccessSheetClustering::BuildControls()
{
    using namespace PageChannelEdits;
    auto* layout = new QVBoxLayout(this);

    auto* cluster = new QGroupBox(QStringLiteral("Clustering"), this);
    auto* clusterGrid = new QGridLayout(cluster);
    clusterGrid->addWidget(SheetControls::Label(cluster, 1280, QStringLiteral("Client Cluster:")), 0, 0);
    _nameEdit = MakeTextEdit(cluster, kNameEdit);
    SetLimitedText(_nameEdit, _clusterName, kNameMaxLength);
    clusterGrid->addWidget(_nameEdit, 0, 1);
    layout->addWidget(cluster);

    auto* panel = new QGroupBox(QStringLiteral("Panel-PC Configuration"), this);
    auto* panelGrid = new QGridLayout(panel);
    auto* servers = new QGroupBox(QStringLiteral("Multiple Server IP-Config Display Channels"), this);
    auto* serverGrid = new QGridLayout(servers);
    for (std::size_t i = 0; i < kChannelCount; ++i) {
        const bool panelRow = i < kPanelPcChannels;
        QGroupBox* group = panelRow ? panel : servers;
        QGridLayout* grid = panelRow ? panelGrid : serverGrid;
        // Rows count from 0 in each group: index 5 is row 5 of the Panel-PC grid, index 6 is row 0
        // of the server grid.
        const int row = static_cast<int>(panelRow ? i : i - kPanelPcChannels);
        const ClusteringChannel& channel = kClusteringChannels[i];
        grid->addWidget(SheetControls::Label(group, channel.labelId, QString::fromLatin1(channel.caption)), row, 0);
        _channelEdits[i] = MakeDigitsEdit(group, kChannelEdits[i]);
        SetLimitedText(_channelEdits[i], _channels[i], kChannelMaxLength);
        grid->addWidget(_channelEdits[i], row, 1);
    }
    layout->addWidget(panel);
    layout->addWidget(servers);
    layout->addStretch(1);
}

// Two passes: every length is checked first, and only then is the text taken over, so a refused
// page leaves the members as they were.
bool CAccessSheetClustering::Validate()
{
    // The edit pointers are null until BuildControls has run.
    if (!IsBuilt())
        return true;
    if (!PageChannelEdits::CheckLength(_nameEdit, kNameMaxLength, _messageBox))
        return false;
    for (QLineEdit* edit : _channelEdits) {
        if (!PageChannelEdits::CheckLength(edit, kChannelMaxLength, _messageBox))
            return false;
    }
    _clusterName = _nameEdit->text();
    for (std::size_t i = 0; i < kChannelCount; ++i)
        _channels[i] = _channelEdits[i]->text();
    return true;
}

void CAccessSheetClustering::Save(IProfileWriter& ini)
{
    if (!IsEditable())
        return;
    const std::string name = _clusterName.toStdString();
    _settings.clusterName = name;
    ini.WriteProfileStringValue("Settings", "CLUSTERNAME", name);
    _settings.clusterFlag = StationSettings::IsClusterName(name) ? 1 : 0;

    // Taken before the loop overwrites the channels, as it is compared with the state after it.
    const bool panelPcBefore = _settings.UsesPanelPc();
    for (std::size_t i = 0; i < kChannelCount; ++i) {
        const int32_t value = SheetControls::ToInt(_channels[i]);
        ini.WriteProfileInt("Settings", kClusteringChannels[i].key, value);
        if (i < kPanelPcChannels)
            _settings.ppcChannels.at(i) = value;
        else if (i == kPanelPcChannels)
            _settings.serverIpCfgChannelOne = value;
        else
            _settings.serverIpCfgChannelTwo = value;
    }
    const bool panelPcAfter = _settings.UsesPanelPc();
    // Only a change of state acts: new numbers for a device that stays in use neither start nor
    // stop it.
    if (_panelPc != nullptr && panelPcAfter != panelPcBefore) {
        if (panelPcAfter)
            _panelPc->Start();
        else
            _panelPc->Stop();
    }
}
