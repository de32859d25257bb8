#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// What a right click on a page offers: the "Channel Util" menu's items for
// the operator's rights and the channel page's selection, and on full-screen
// pages which hidden bar a click near the top or bottom edge brings back.
class ChannelUtilMenu {
public:
    static constexpr int32_t kMenuResource = 152;
    static constexpr int32_t kCommandConfig = 32781;
    static constexpr int32_t kCommandAcknowledge = 32782;
    static constexpr int32_t kCommandGraphicBuilder = 32784;
    static constexpr int32_t kCommandSkipChannel = 32845;
    static constexpr int kTopBarBandPx = 46;
    static constexpr int kBottomBarBandPx = 50;

    struct Item {
        int32_t command;
        std::string_view text;
        friend bool operator==(const Item&, const Item&) = default;
    };

    struct Rights {
        bool editorAllowed = false;
        bool configAllowed = false;
        bool acknowledgeAllowed = false;
        bool acknowledgeMenuDisabled = false; // DISABLEACKMOUSEMENU
        bool channelPageShown = false;
        int32_t selectedChannel = 0;
    };

    struct Bars {
        bool enabled = false; // USEBUTTOMBARSONFSM
        bool top = false;     // USETOPDLGBARONFSM
        bool bottom = false;  // USEBOTTOMBARONFSM
    };

    enum class BarRestore { None, Top, Bottom };

    // The whole menu as the resource holds it.
    static const std::vector<Item>& ResourceItems();
    static bool IsShown(const Rights& rights);
    // The items left for these rights, in the resource's order.
    static std::vector<Item> Items(const Rights& rights);
    // clickY: the click's position in the view; mainClientHeight: the main
    // window's client height.
    static BarRestore RestoreBar(const Bars& bars, int clickY, int mainClientHeight);
};
