/*
 * Stands in for the main window so that a service can be driven without one. Getters answer from
 * public fields that a test fills beforehand, while commands leave their trace in the shared calls
 * list, in separate vectors and counters, or nowhere at all. Only what goes into calls can be
 * ordered against other calls; the separate records keep an order just among themselves. The
 * factory hands each new frame to its caller and keeps a plain pointer to the latest, through
 * which a test reaches the fields after the application has taken ownership.
 */
#pragma once

#include "app/IMainFrameFactory.h"
#include "app/desktop/IMainFrame.h"
#include "connection/ServerRecords.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

// A main frame for the shell's service tests: answers from fields the test
// sets and records what the services ask of it.
class FakeMainFrame : public IMainFrame {
public:
    // Calls in the order made: "refresh", "layout", "texts", "apply 0" / "apply 1", "job".
    std::vector<std::string> calls;
    // Handed back by LoadTexts as it stands; set it before the call to play another result.
    int32_t loadTextsResult = 1;
    std::u16string jobName;
    std::array<std::u16string, kCabinTextCount> cabinTexts{};
    // The built-in English captions the services use.
    std::map<int32_t, std::u16string> captions{{10201, u"Reset KUB"}, {10202, u"Reset D.man"}, {10203, u"PATROL TIMER"},
                                               {10205, u"OFF"},       {10601, u"UT"},          {10602, u"LT"}};
    // The configuration areas' names by index; none by default.
    std::map<int32_t, std::u16string> areaNames;
    std::u16string dateTimeFormat = u"%d.%m.%Y %H:%M";
    bool channelPageShown = false;
    int32_t selectedChannel = 0;
    // Decides whether PlayOverLocalHorn takes a file; StopLocalHorn does not clear it, so a test
    // that wants silence afterwards must reset it itself.
    bool hornSounding = false;
    std::vector<std::string> playedOverHorn;
    int localHornStops = 0;
    std::vector<IoServerDetails> detailsChanges;

    void RefreshBarsAndView() override { calls.emplace_back("refresh"); }
    void ApplyLineSettings() override { calls.emplace_back("line settings"); }
    void RecalcLayout() override { calls.emplace_back("layout"); }
    void ApplyLanguageToActiveView(int32_t useAltLanguage) override
    {
        calls.push_back("apply " + std::to_string(useAltLanguage));
    }
    int32_t LoadTexts() override
    {
        calls.emplace_back("texts");
        return loadTextsResult;
    }
    // An ID missing from captions gives an empty text instead of failing; find is used because
    // operator[] would insert an entry and cannot be called on a const map.
    std::u16string GetCaption(int32_t textId) const override
    {
        const auto found = captions.find(textId);
        return found != captions.end() ? found->second : std::u16string();
    }
    // Replaces the name and the whole set of cabin texts at once, so nothing of the previous job
    // is left; GetCabinText then answers from the new set.
    void SetJobTexts(const std::u16string& name, const std::array<std::u16string, kCabinTextCount>& texts) override
    {
        calls.emplace_back("job");
        jobName = name;
        cabinTexts = texts;
    }
    std::u16string GetAreaName(int32_t index) const override
    {
        const auto found = areaNames.find(index);
        return found != areaNames.end() ? found->second : std::u16string();
    }
    // An index below 0 or from kCabinTextCount upwards gives an empty text. The lower bound is
    // tested before the cast, as -1 would turn into a huge unsigned index.
    std::u16string GetCabinText(int32_t index) const override
    {
        return index >= 0 && index < kCabinTextCount ? cabinTexts[static_cast<std::size_t>(index)] : std::u16string();
    }
    std::u16string GetDateTimeFormat() const override { return dateTimeFormat; }
    bool IsChannelPageShown() const override { return channelPageShown; }
    int32_t GetSelectedChannel() const override { return selectedChannel; }
    // Refuses, and records nothing, unless hornSounding is set, so playedOverHorn holds just the
    // files that were accepted.
    bool PlayOverLocalHorn(const std::string& file) override
    {
        if (!hornSounding)
            return false;
        playedOverHorn.push_back(file);
        return true;
    }
    // Counted apart from calls, so a test can check the number of stops but not their place among
    // the other calls.
    void StopLocalHorn() override { ++localHornStops; }
    void OnServerDetailsChanged(const IoServerDetails& details) override { detailsChanges.push_back(details); }
    // The commands with empty bodies here and below leave no trace, so a test cannot tell from
    // this frame whether they were called.
    void ExecutePageCommand(int32_t) override {}
    void OnBarButton(int32_t) override {}
    void HandleAckButton() override {}
    int32_t GetCurrentGroupNumber() const override { return 0; }
    void SetCurrentGroupNumber(int32_t) override {}
    void SetWantedGroup(int32_t) override {}
    void PostCommand(int32_t) override {}
    void ShowSystemInformationDialog() override { calls.emplace_back("system information"); }
    // Answers that there is no record and leaves the caller's flags untouched.
    bool GetTopButtonPageRecord(int32_t, TopButtonFlags&) const override { return false; }
    void OnSelectColorScheme(int32_t) override {}
    // Writes the same field that GetSelectedChannel reads, so a selection made by a service is
    // seen by its next query.
    void SetSelectedChannel(int32_t channelNumber) override { selectedChannel = channelNumber; }
    void OnUseAlternativeLanguage() override {}
    void OnDisplayLocalTime() override {}
    void SelectServer(int32_t) override {}
    void SetBorderHorn(int32_t kind, bool on) override { borderHorns.emplace_back(kind, on); }
    void FollowPatrolWarning(bool warning) override { patrolWarnings.push_back(warning); }
    void StopClusterTimer() override { ++clusterTimerStops; }
    void StartOperation() override { calls.emplace_back("start operation"); }
    void SetLastAlarmLines(int32_t lineCount, bool force) override
    {
        calls.emplace_back("alarm lines " + std::to_string(lineCount) + (force ? " forced" : ""));
    }
    void ShowMaximized() override { calls.emplace_back("show maximized"); }
    // Always succeeds; splashOpen stays true from then on, since nothing in this class clears it.
    bool OpenSplashPage() override
    {
        calls.emplace_back("splash");
        splashOpen = true;
        return true;
    }
    void CloseMainWindow() override { calls.emplace_back("close"); }
    void BringToFront() override { calls.emplace_back("front"); }
    void PlaceCursorAtBottomRight() override { calls.emplace_back("cursor"); }
    void OnServerStatusMessage(uint32_t wParam, int32_t lParam) override
    {
        statusMessages.emplace_back(wParam, lParam);
    }
    void RequestEasPage() override { calls.emplace_back("eas page"); }
    void OnDeskKeyboardKey(int32_t virtualKey, bool shiftHeld, bool controlHeld, bool keyDown) override
    {
        deskKeys.push_back({virtualKey, shiftHeld, controlHeld, keyDown});
    }
    void EndReplayOnExit() override { calls.emplace_back("end replay"); }
    // Keeps just the latest number for each byte offset. The number is stored before the callback
    // runs, so the callback already finds it in the map; the test for an empty function is needed
    // because calling one throws.
    void SetSaveChangesNumber(int32_t byteOffset, int32_t changeNumber) override
    {
        saveChangesNumbers[byteOffset] = changeNumber;
        if (onSaveChangesNumber)
            onSaveChangesNumber(byteOffset);
    }

    struct DeskKey {
        int32_t virtualKey = 0;
        bool shift = false;
        bool control = false;
        bool down = false;
        // Lets a test compare a recorded key with an expected one as a whole, all four fields at
        // once.
        bool operator==(const DeskKey&) const = default;
    };
    bool splashOpen = false;
    // What the system borders told, in order.
    std::vector<std::pair<int32_t, bool>> borderHorns;
    std::vector<bool> patrolWarnings;
    int clusterTimerStops = 0;
    std::vector<std::pair<uint32_t, int32_t>> statusMessages;
    std::vector<DeskKey> deskKeys;
    std::map<int32_t, int32_t> saveChangesNumbers;
    // Called after each number is given, with its byte offset.
    std::function<void(int32_t byteOffset)> onSaveChangesNumber;

    // The calls other than "job", which every job-message check makes.
    std::vector<std::string> ViewCalls() const
    {
        // Built anew from calls each time, with the order of the remaining entries kept; calls
        // itself is not changed.
        std::vector<std::string> result;
        for (const std::string& call : calls) {
            if (call != "job")
                result.push_back(call);
        }
        return result;
    }
};

// Makes FakeMainFrames; the last one made stays reachable.
class FakeMainFrameFactory : public IMainFrameFactory {
public:
    std::unique_ptr<IMainFrame> CreateMainFrame() override
    {
        auto frame = std::make_unique<FakeMainFrame>();
        // The address must be taken before the return, which moves ownership to the caller and
        // leaves frame empty.
        lastFrame = frame.get();
        ++framesMade;
        return frame;
    }

    // Not owned: it is valid only while the receiver of the frame keeps it alive, and null until
    // the first frame is made.
    FakeMainFrame* lastFrame = nullptr;
    int framesMade = 0;
};
