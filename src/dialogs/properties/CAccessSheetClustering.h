#pragma once

#include "dialogs/properties/CAccessSheetPage.h"

#include <array>
#include <cstdint>
#include <string>

class IPanelPcDevice;
class QLineEdit;
struct StationSettings;
namespace platform {
class IMessageBox;
}

// "Clustering/Panel-PC": the client cluster of this station and the channels
// of its Panel-PC device; saving starts or stops the device's Modbus/TCP
// link when the channels change between none and some. GUI thread.
class CAccessSheetClustering : public CAccessSheetPage {
public:
    static constexpr int32_t kProtectedAction = 11;
    static constexpr int kNameMaxLength = 30;
    static constexpr int kChannelMaxLength = 6;
    static constexpr int32_t kNameEdit = 1279;
    static constexpr std::size_t kChannelCount = 8;
    // PPC_ set dimming, set horn, get dimming, get horn, input 1, input 2;
    // server-1 and server-2 IP channels.
    static constexpr std::array<int32_t, kChannelCount> kChannelEdits{1477, 1478, 1479, 1480, 1481, 1482, 1485, 1486};

    // panelPc may be null (no link to start or stop).
    CAccessSheetClustering(const RequiredLevelTable& levels, StationSettings& settings, IPanelPcDevice* panelPc,
                           platform::IMessageBox& messageBox, QWidget* parent = nullptr);

    void Load() override;
    void Save(IProfileWriter& ini) override;
    bool Validate() override;

protected:
    void BuildControls() override;

private:
    StationSettings& _settings;
    IPanelPcDevice* _panelPc;
    platform::IMessageBox& _messageBox;
    QString _clusterName;
    std::array<QString, kChannelCount> _channels;
    QLineEdit* _nameEdit = nullptr;
    std::array<QLineEdit*, kChannelCount> _channelEdits{};
};
