/*
 * Builds the menu by taking away: Items copies the full list of ResourceItems and erases what the
 * rights rule out, which keeps the order. IsShown and RestoreBar work from their arguments alone
 * and keep no state between calls.
 */
#include "MimicServer/ChannelUtilMenu.h"

#include <algorithm>

namespace {

bool ChannelPageMenu(const ChannelUtilMenu::Rights& rights)
{
    return rights.channelPageShown && (rights.configAllowed || rights.acknowledgeAllowed)
        && rights.selectedChannel != 0;
}

} // namespace

const std::vector<ChannelUtilMenu::Item>& ChannelUtilMenu::ResourceItems()
{
    static const std::vector<Item> items{{kCommandAcknowledge, "&Acknowledge"},
                                         {kCommandConfig, "&Config"},
                                         {kCommandGraphicBuilder, "&Graphic Builder"},
                                         {kCommandSkipChannel, "Skip this Channel"}};
    return items;
}

bool ChannelUtilMenu::IsShown(const Rights& rights)
{
    const bool acknowledge = rights.acknowledgeAllowed && !rights.acknowledgeMenuDisabled;
    return rights.editorAllowed
        || (rights.channelPageShown && (rights.configAllowed || acknowledge) && rights.selectedChannel != 0);
}

std::vector<ChannelUtilMenu::Item> ChannelUtilMenu::Items(const Rights& rights)
{
    std::vector<Item> items = ResourceItems();
    const auto remove = [&items](int32_t command) {
        std::erase_if(items, [command](const Item& item) { return item.command == command; });
    };
    // This item goes whatever the rights are.
    remove(kCommandSkipChannel);
    if (ChannelPageMenu(rights)) {
        if (!rights.configAllowed)
            remove(kCommandConfig);
        if (!rights.acknowledgeAllowed || rights.acknowledgeMenuDisabled)
            remove(kCommandAcknowledge);
        remove(kCommandGraphicBuilder);
    } else {
        // Away from the channel page's menu only the graphic builder is left.
        remove(kCommandAcknowledge);
        remove(kCommandConfig);
    }
    return items;
}

ChannelUtilMenu::BarRestore ChannelUtilMenu::RestoreBar(const Bars& bars, int clickY, int mainClientHeight)
{
    if (!bars.enabled)
        return BarRestore::None;
    // While the top bar is hidden too, the bottom band grows by the top band. In a window 1000
    // high a click then counts from 904 down (50 + 46 = 96), otherwise from 950.
    const int topBand = bars.top ? 0 : kTopBarBandPx;
    // Tested first, so the top bar wins where a low window makes the two bands overlap.
    if (!bars.top && clickY <= kTopBarBandPx)
        return BarRestore::Top;
    if (!bars.bottom && mainClientHeight - clickY <= kBottomBarBandPx + topBand)
        return BarRestore::Bottom;
    return BarRestore::None;
}
