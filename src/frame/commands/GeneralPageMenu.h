#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QMenu;
class QWidget;

// The General page menu of bottom-bar function 7: which items it offers,
// with which texts and checks, from the station settings and the state of
// the servers and the frame. GUI thread.
class GeneralPageMenu {
public:
    // [GeneralPage] flags in the settings' order.
    enum Flag : int {
        SkipOrInhibitPage,
        SubSkipPage,
        SubInhibitPage,
        SubActiveInhibitPage,
        SubUnavailablePage,
        SubLastAlarmPage,
        SubLastSensorFailPage,
        SubReportNoAlarmPage,
        SubReportNoSensorFailPage,
        Carousel,
        Dimming,
        WatchResponsibility,
        DisplayContentsLogFile,
        DisplayTime,
        UseAltLanguage,
        Exit,
        FlagCount
    };

    static constexpr std::size_t kMaxSchemeItems = 101;
    static constexpr int32_t kFirstSchemeCommand = 35000;
    static constexpr int32_t kFixedSchemeItems = 6;
    // The texts the menu resource gives its exit and cancel items.
    static constexpr std::u16string_view kResourceExitText = u"&8 Exit";
    static constexpr std::u16string_view kResourceCancelText = u"&0 Cancel";

    struct State {
        std::vector<int> flags = std::vector<int>(FlagCount);
        // DEFAULTCOLORSCHEMA: menu 161 with the six fixed schemes.
        bool defaultColorSchema = true;
        bool activeServer = false;
        bool lastPagesAvailable = false;
        bool carouselRunning = false;
        // USEDAYRGB, USEDAWNRGB, USEDUSKRGB, USENIGHTRGB, USEDUSKINVRGB,
        // USENIGHTINVRGB.
        std::vector<int> useRgb = std::vector<int>(6);
        // The colour-scheme store's index of the scheme in use.
        int32_t schemeIndex = 0;
        std::vector<std::u16string> schemeNames;
        bool easFunctionAvailable = false;
        bool displayLocalTime = false;
        bool altLanguageOffered = false;
        bool useAltLanguage = false;
        bool exitOnFKey = false;
        // Application texts and captions by id, empty when missing.
        std::function<std::u16string(int32_t textId)> text;
    };

    struct Item {
        int32_t commandId = 0;
        std::u16string text;
        bool checked = false;
        std::vector<Item> children;
        bool IsSubmenu() const { return !children.empty() || commandId == 0; }
    };

    static std::vector<Item> BuildItems(const State& state);
    // A popup menu of the items; its actions carry the command ids as data.
    static std::unique_ptr<QMenu> CreateMenu(const std::vector<Item>& items, QWidget* parent);
};
