#pragma once

#include "app/host/CZentavialAppServices.h"
#include "app/host/HostAccessors.h"

#include <cstdint>
#include <string>

class AppFolders;
class TextTable;
namespace Drawing {
class IChannelReader;
class IEditorZentavialApplication;
} // namespace Drawing
namespace Drawing::Windows {
class ChannelCollector;
}

// What start-up and shutdown ask of the application object: the page
// engine's host to install, the services it forwards to, the configuration
// it loads. GUI thread.
class IShellApplication {
public:
    virtual ~IShellApplication() = default;

    virtual Drawing::IEditorZentavialApplication& Host() = 0;
    virtual Drawing::IChannelReader& ChannelReader() = 0;

    // The started shell's services, from the end of start-up until exit.
    virtual void StartServices(const CZentavialAppServices& services) = 0;
    virtual void StopServices() = 0;
    // The shell's folders, from the start of start-up until exit; may be null.
    virtual void SetFolders(const AppFolders* folders) = 0;
    virtual void SetAccessorContext(const HostAccessors::AccessorContext& context) = 0;
    // The language the pages' channel, group and trend reads ask in, after a switch.
    virtual void SetAccessorUseAltLanguage(int32_t useAltLanguage) = 0;
    virtual void SetTrendFolders(const HostAccessors::TrendFolders& folders) = 0;
    // May be null.
    virtual void SetTextTable(const TextTable* texts) = 0;
    // Null detaches it.
    virtual void SetChannelCollector(Drawing::Windows::ChannelCollector* collector) = 0;
    virtual void StartTickEvents() = 0;
    virtual void StopTickEvents() = 0;
    virtual void ReleaseCollectedValues() = 0;
    // The background containers stop and leave their provider.
    virtual void StopBackgroundProcessing() = 0;

    virtual bool LoadServerGroups() = 0;
    virtual bool LoadGroupConfig() = 0;
    virtual bool LoadPageConfig() = 0;
    // The database's reason when the last group or page load failed.
    virtual const std::string& ConfigurationError() const = 0;
    virtual bool ReloadTableConfig() = 0;
};
