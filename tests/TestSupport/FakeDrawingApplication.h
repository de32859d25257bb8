/*
 * Stands in for the drawing engine's host in tests. Constructing the fake puts it in the global
 * Drawing::Application, so engine code that asks the host lands here; answers come from public
 * fields, maps and std::function hooks, and many calls also note their arguments for the test to
 * compare. Files, watches and channel writes are kept in memory, and a changed file is not
 * announced until the test calls NotifyFileChanged. History reads go through a separate object
 * that holds copies of the hooks, so that they can run on another thread without touching the
 * fake.
 */
#pragma once

#include "Mimics/DrawingLib/Host/BackgroundElements.h"
#include "Mimics/DrawingLib/Host/HeldControls.h"
#include "Mimics/DrawingLib/Host/IChannelValueWriter.h"
#include "Mimics/DrawingLib/Host/IEditorZentavialApplication.h"
#include "Mimics/DrawingLib/Host/IFileWatchHandle.h"
#include "Mimics/DrawingLib/Host/IImage.h"
#include "Mimics/DrawingLib/Host/IScheduler.h"
#include "Mimics/DrawingLib/Variables/IVariableManagerHost.h"
#include "TestSupport/FixedTextLayout.h"
#include "platform/ProgramClock.h"
#include "platform/TimeBases.h"

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <tuple>
#include <utility>
#include <vector>

namespace TestSupport {

// The host for engine tests: answers from fields the test sets and installs
// itself as Drawing::Application for its lifetime (the previous pointer comes
// back afterwards).
// The history reads of a fake host: its hooks, copied when the list takes
// them; no hook answers nothing read.
class HookedHistoryReads final : public Drawing::IHistoryReads {
public:
    using SummaryDetailsHook = std::function<HRESULT(
        int32_t, int32_t, std::vector<AlarmSummaryRecord>&, int32_t&, const std::chrono::local_seconds*,
        const std::chrono::local_seconds*, const GroupTable*, int32_t, const ChannelRange*)>;
    using SummaryHook = std::function<HRESULT(int32_t, int32_t, int32_t&, std::vector<AlarmSummaryRecord>&)>;
    using OperatorLogHook
        = std::function<HRESULT(int32_t, int32_t, std::vector<OperatorLogReadEntry>&, int32_t&,
                                std::chrono::local_seconds, std::chrono::local_seconds, const OperatorLogFilter&)>;

    // Takes the hooks by value, so replacing a hook on the fake later does not reach an object
    // already handed out. Whatever a hook captures by reference must outlive this object.
    HookedHistoryReads(SummaryDetailsHook details, SummaryHook summary, OperatorLogHook log)
        : _details(std::move(details))
        , _summary(std::move(summary))
        , _log(std::move(log))
    {}

    ListRead GetSummaryListDetails(int32_t first, int32_t count, std::vector<AlarmSummaryRecord>& records,
                                   int32_t& total, const std::chrono::local_seconds* from,
                                   const std::chrono::local_seconds* to, const GroupTable* groups, int32_t rangeCount,
                                   const ChannelRange* ranges) override
    {
        // Without a hook the result is S_OK and records and total stay as the caller passed them,
        // so an unscripted read counts as done rather than failed.
        const HRESULT result
            = _details ? _details(first, count, records, total, from, to, groups, rangeCount, ranges) : S_OK;
        // SUCCEEDED tests the sign alone: S_FALSE (1) still becomes kRead, and E_FAIL becomes
        // kFailed.
        return SUCCEEDED(result) ? ListRead::kRead : ListRead::kFailed;
    }
    ListRead GetSummaryList(int32_t first, int32_t capacity, int32_t& total,
                            std::vector<AlarmSummaryRecord>& records) override
    {
        const HRESULT result = _summary ? _summary(first, capacity, total, records) : S_OK;
        return SUCCEEDED(result) ? ListRead::kRead : ListRead::kFailed;
    }
    ListRead GetOperatorLog(int32_t firstRow, int32_t rowCount, std::vector<OperatorLogReadEntry>& entries,
                            int32_t& total, std::chrono::local_seconds fromTime, std::chrono::local_seconds toTime,
                            const OperatorLogFilter& filter) override
    {
        const HRESULT result = _log ? _log(firstRow, rowCount, entries, total, fromTime, toTime, filter) : S_OK;
        return SUCCEEDED(result) ? ListRead::kRead : ListRead::kFailed;
    }

private:
    SummaryDetailsHook _details;
    SummaryHook _summary;
    OperatorLogHook _log;
};

class FakeDrawingApplication : public Drawing::IEditorZentavialApplication,
                               public Drawing::IVariableManagerHost,
                               public Drawing::IChannelValueWriter {
public:
    // Borrowed, like the other raw pointers among these fields: the fake never deletes them, so
    // the test keeps the objects alive as long as the engine may ask. Null is the answer until a
    // test sets one.
    Drawing::IScheduler* scheduler = nullptr;
    Drawing::ILoginSession* loginSession = nullptr;
    // Caption texts by text ID; the others answer empty.
    std::map<int32_t, std::u16string> captions;
    std::u16string decimalSeparator = u".";
    int32_t selectedTheme = 1;
    Drawing::IDataProvider* backgroundDataProvider = nullptr;
    Drawing::HeldControls heldControls;
    Drawing::BackgroundElements* backgroundElements = nullptr;
    Drawing::IVariableManager* variableManager = nullptr;
    Drawing::ObjectRef<Drawing::IImage> lockImage; // none: the call fails
    // Counts refused requests as well, so a test can tell a call that failed from one that was
    // never made.
    int lockImageRequests = 0;
    // Pictures by path for CreateBitmapFromFile; other paths fail.
    std::map<std::u16string, Drawing::ObjectRef<Drawing::IImage>> images;
    // Requests per path, counted before the lookup, so paths missing from images appear here too.
    std::map<std::u16string, int> imageRequests;
    // The host's file read answers from here; other paths fail.
    std::map<std::u16string, std::vector<uint8_t>> files;
    // Reads per path, failed ones included. FileExists does not count here, which lets a test
    // prove that contents were cached rather than read again.
    std::map<std::u16string, int> fileReads;
    // Files that are there but whose read fails.
    std::set<std::u16string> unreadableFiles;
    // Text layouts: FixedTextLayout unless a test plugs in the real ones.
    struct TextFormatRequest {
        // An own copy of the text, because the caller's buffer may be gone by the time the test
        // looks.
        std::u16string text;
        Drawing::Font font;
        float maxWidth = 0.0f;
        bool multiLine = false;
    };
    std::vector<TextFormatRequest> textFormatRequests;
    // When set, this makes the layout in place of FixedTextLayout. It is also given multiLine,
    // which the fixed layout is not.
    std::function<Drawing::ObjectRef<Drawing::ITextLayout>(const Drawing::StringBuffer& text, const Drawing::Font& font,
                                                           float maxWidth, bool multiLine)>
        textLayoutFactory;
    bool leftMouseButtonDown = false;
    // Stands still until the test moves it, and is separate from currentTimeSeconds: advancing one
    // leaves the other where it was.
    uint64_t tickCountMs = 0;
    // Watches that are alive, in the order they began.
    struct FileWatch {
        std::u16string path;
        FileChangedCallback callback = nullptr;
        void* context = nullptr;
        // Tells apart watches that share a path, callback and context; a handle removes its own
        // entry by this number.
        uint64_t id = 0;
    };
    std::vector<FileWatch> fileWatches;
    std::vector<int32_t> channelCollectionPauses;
    std::vector<int32_t> generalCommands;
    // Channel writes in order; each answers channelWriteResult.
    std::vector<std::pair<int32_t, double>> channelWrites;
    // Returned by SetChannelValue after the write was noted, so a failing value here still leaves
    // the attempt in channelWrites.
    HRESULT channelWriteResult = S_OK;

    // Fakes may be nested if they end in reverse order. With A made first and B second, B
    // remembers A; were A to end first, B's destructor would put the dead A back into
    // Drawing::Application.
    FakeDrawingApplication()
        : _previous(Drawing::Application)
    {
        Drawing::Application = this;
    }
    ~FakeDrawingApplication() override { Drawing::Application = _previous; }
    // A copy would restore the global pointer a second time, and the watch handles and event
    // sources depend on the address of this one object.
    FakeDrawingApplication(const FakeDrawingApplication&) = delete;
    FakeDrawingApplication& operator=(const FakeDrawingApplication&) = delete;

    // The resource number is ignored: whichever resource is asked for, the answer is lockImage.
    HRESULT CreateBitmapFromResource(int32_t, Drawing::ObjectRef<Drawing::IImage>& image) override
    {
        ++lockImageRequests;
        if (!lockImage)
            return E_FAIL;
        image = lockImage;
        return S_OK;
    }
    HRESULT CreateBitmapFromFile(const Drawing::StringBuffer& path, Drawing::ObjectRef<Drawing::IImage>& image) override
    {
        // The path is compared exactly as given, with no folding of case or separators, so a test
        // must store the spelling the engine uses.
        const std::u16string key(path.View());
        ++imageRequests[key];
        const auto it = images.find(key);
        if (it == images.end())
            return HRESULT_FROM_WIN32(ERROR_FILE_NOT_FOUND);
        image = it->second;
        return S_OK;
    }
    Drawing::IScheduler* GetScheduler() override { return scheduler; }
    HRESULT CreateTextFormat(Drawing::ObjectRef<Drawing::ITextLayout>& layout, const char16_t* text, int32_t length,
                             const Drawing::Font& font, float maxWidth, bool multiLine) override
    {
        // A negative length means that text ends at its zero; otherwise exactly length characters
        // are taken, with no terminator needed. With u"abcd" and length 2 the value is "ab", with
        // -1 it is "abcd".
        const Drawing::StringBuffer value
            = length < 0 ? Drawing::StringBuffer(text) : Drawing::StringBuffer(std::u16string_view(text, length));
        // Noted before the layout is made, so requests answered by a plugged-in factory are listed
        // as well.
        textFormatRequests.push_back({std::u16string(value.View()), font, maxWidth, multiLine});
        if (textLayoutFactory)
            layout = textLayoutFactory(value, font, maxWidth, multiLine);
        else
            layout = Drawing::ObjectRef<Drawing::ITextLayout>::Adopt(new FixedTextLayout(value, font, maxWidth));
        return S_OK;
    }
    bool IsLeftMouseButtonDown() override { return leftMouseButtonDown; }
    int32_t GetSelectedTheme() override { return selectedTheme; }
    void SetSelectedTheme(int32_t theme) override { selectedTheme = theme; }
    // Tests raise Drawing::FlashEvent on the application itself.
    const void* GetFlashEventSource() override { return this; }
    bool ReadFileBytes(const Drawing::StringBuffer& path, std::vector<uint8_t>& bytes,
                       Drawing::StringBuffer* errorText) override
    {
        const std::u16string key(path.View());
        ++fileReads[key];
        // Absence is looked at first: a path in unreadableFiles must also be in files, or it is
        // reported as not found instead of denied. On either failure bytes keeps what the caller
        // had in it.
        const auto it = files.find(key);
        if (it == files.end()) {
            if (errorText != nullptr)
                *errorText = Drawing::StringBuffer(u"The system cannot find the file specified.");
            return false;
        }
        if (unreadableFiles.count(key) != 0) {
            if (errorText != nullptr)
                *errorText = Drawing::StringBuffer(u"Access is denied.");
            return false;
        }
        bytes = it->second;
        return true;
    }
    // A file is there when it is in files (unreadable ones too).
    bool FileExists(const Drawing::StringBuffer& path) override
    {
        return files.count(std::u16string(path.View())) != 0;
    }
    Drawing::IDataProvider* GetBackgroundDataProvider() override { return backgroundDataProvider; }
    Drawing::HeldControls& GetHeldControls() override { return heldControls; }
    // The application itself, as for every application event.
    const void* GetAnimationTickEventSource() override { return this; }
    uint64_t GetTickCountMs() override { return tickCountMs; }
    std::unique_ptr<Drawing::IFileWatchHandle> WatchFile(const Drawing::StringBuffer& absolutePath,
                                                         FileChangedCallback callback, void* context) override
    {
        // Numbering begins at 1, as the counter is raised before use, so the default id 0 of a
        // FileWatch never belongs to a real watch.
        const uint64_t id = ++_nextWatchId;
        fileWatches.push_back({std::u16string(absolutePath.View()), callback, context, id});
        // The watch lasts as long as this handle. A caller that drops the result ends the watch at
        // once, through the handle's destructor.
        return std::make_unique<WatchHandle>(this, id);
    }
    int32_t SetChannelCollectionPause(int32_t flag) override
    {
        channelCollectionPauses.push_back(flag);
        return 0;
    }
    HRESULT ExecuteGeneralCommand(int32_t command) override
    {
        generalCommands.push_back(command);
        return S_OK;
    }
    // Tells every live watch of path that the file changed, as the host's
    // watcher does on the GUI thread.
    void NotifyFileChanged(std::u16string_view path)
    {
        // Goes through a copy because a callback may begin or end watches, which changes
        // fileWatches and would invalidate a loop over it.
        const std::vector<FileWatch> watches = fileWatches;
        for (const FileWatch& watch : watches) {
            // Looks the id up again just before the call. If watches 1 and 2 share a path and the
            // callback of 1 drops the handle of 2, then 2 is still in the copy but gone from the
            // list, and its context may be dead. A watch begun by a callback is not in the copy
            // and hears nothing this round.
            const bool alive = std::any_of(fileWatches.begin(), fileWatches.end(),
                                           [&](const FileWatch& live) { return live.id == watch.id; });
            if (alive && watch.path == path)
                watch.callback(watch.context);
        }
    }
    Drawing::BackgroundElements* GetBackgroundElements() override { return backgroundElements; }
    // Writes land in files, where ReadFileBytes finds them.
    bool WriteFileBytes(const Drawing::StringBuffer& path, const uint8_t* bytes, std::size_t byteCount,
                        Drawing::StringBuffer*) override
    {
        // Replaces the whole content and creates the entry if needed, so FileExists is true from
        // then on. It neither tells the watches nor lifts an entry in unreadableFiles; a test that
        // wants a change noticed calls NotifyFileChanged itself.
        files[std::u16string(path.View())].assign(bytes, bytes + byteCount);
        return true;
    }
    // Members by package path and member path; others fail.
    std::map<std::pair<std::u16string, std::u16string>, std::vector<uint8_t>> archiveMembers;
    bool ReadArchiveMember(const Drawing::StringBuffer& packagePath, const Drawing::StringBuffer& memberPath,
                           std::vector<uint8_t>& bytes, Drawing::StringBuffer* errorText) override
    {
        // Both paths must match exactly. Members are kept apart from files, so a package need not
        // exist there, and these reads are not counted.
        const auto it = archiveMembers.find({std::u16string(packagePath.View()), std::u16string(memberPath.View())});
        if (it == archiveMembers.end()) {
            if (errorText != nullptr)
                *errorText = Drawing::StringBuffer(u"The system cannot find the file specified.");
            return false;
        }
        bytes = it->second;
        return true;
    }
    // The event sources give the address of the fake itself. With several base classes a pointer
    // to one of the bases can hold a different address, so a test should raise events with the
    // address of the FakeDrawingApplication object, not with a base pointer turned into void.
    const void* GetOneSecondTickEventSource() override { return this; }
    const void* GetFormulaBindingEventSource() override { return this; }
    const void* GetSelectedThemeChangedEventSource() override { return this; }
    int32_t flashState = 0;
    int32_t GetFlashState() override { return flashState; }
    Drawing::ColorTable* colorTable = nullptr;
    Drawing::ColorTable* GetColorTable() override { return colorTable; }
    Drawing::ILoginSession* GetLoginSession() override { return loginSession; }
    Drawing::StringBuffer GetCaptionText(int32_t textId) override
    {
        // Uses find rather than the index operator, so asking for an unknown text does not add an
        // empty entry to the map the test set up.
        const auto found = captions.find(textId);
        return found != captions.end() ? Drawing::StringBuffer(std::u16string_view(found->second))
                                       : Drawing::StringBuffer();
    }
    Drawing::StringBuffer GetDecimalSeparator() override
    {
        return Drawing::StringBuffer(std::u16string_view(decimalSeparator));
    }
    Drawing::IVariableManager* GetVariableManager() override { return variableManager; }
    HRESULT SetChannelValue(int32_t channel, double value) override
    {
        // The overloads and wrappers that write a value end here, which makes channelWrites one
        // list in call order, whichever way the engine took.
        channelWrites.emplace_back(channel, value);
        return channelWriteResult;
    }

    // The host extension's operations: each answers its empty or failing value.
    const char16_t* GetApplicationName() override { return u"Zentavial"; }
    int32_t UnsupportedOperation() override { return 0; }
    // Without a hook the channel acknowledge fails and the button's succeeds.
    std::function<HRESULT(int32_t)> acknowledgeChannel;
    // Unset, the two differ: AcknowledgeChannel gives E_FAIL while AcknowledgeAlarmListAlarms
    // gives S_OK.
    std::function<HRESULT()> acknowledgeAlarmListAlarms;
    HRESULT AcknowledgeChannel(int32_t channel) override
    {
        return acknowledgeChannel ? acknowledgeChannel(channel) : E_FAIL;
    }
    HRESULT CallCabinPanelDefault() override { return E_FAIL; }
    HRESULT CallCabinPanel(int32_t) override { return E_FAIL; }
    HRESULT SelectCabinPanel(int32_t, int32_t) override { return E_FAIL; }
    HRESULT AcceptUnattendedCabin(int32_t) override { return E_FAIL; }
    bool EnumGroups(int32_t, int32_t&, GroupListEntry*) override { return false; }
    bool IsChannelOperationAllowed(int32_t kind) override
    {
        auto it = allowedOperations.find(kind);
        return it != allowedOperations.end() && it->second;
    }
    int32_t GetDimmingThemeIndex() override { return dimmingThemeIndex; }
    bool TestGroupFlag(int32_t index, int32_t kind) override
    {
        // The question is noted whatever the answer. A flag counts as set by being in groupFlags;
        // there is no stored false.
        groupFlagRequests.emplace_back(index, kind);
        return groupFlags.count({index, kind}) != 0;
    }
    Drawing::StringBuffer GetCabinDescription(int32_t cabin) override
    {
        auto it = cabinDescriptions.find(cabin);
        return it != cabinDescriptions.end() ? Drawing::StringBuffer(it->second) : Drawing::StringBuffer();
    }
    bool IsKubDeadManActive() override { return kubDeadManActive; }
    bool GetGroupLogPath(int32_t, Drawing::StringBuffer&) override { return false; }
    Drawing::StringBuffer GetKubDeadManDescription() override { return Drawing::StringBuffer(kubDeadManDescription); }
    int32_t GetGroupData(int32_t, int32_t, int32_t, _CHANTEXTRECORD*, int32_t&) override { return 0; }
    int32_t GetGroupLayout(int32_t, int32_t, int32_t, int32_t&, int32_t*, int32_t&) override { return 0; }
    Drawing::StringBuffer GetMiscellaneousString(int32_t kind, int32_t index) override
    {
        // The index is noted but plays no part in the answer: the text is found by kind alone, so
        // kind 3 gives the same text for index 0 and index 7.
        miscellaneousStringRequests.emplace_back(kind, index);
        const auto it = miscellaneousStrings.find(kind);
        return it != miscellaneousStrings.end() ? it->second : Drawing::StringBuffer();
    }
    Drawing::StringBuffer GetDataFolder(int32_t kind) override
    {
        const auto it = dataFolders.find(kind);
        return it != dataFolders.end() ? it->second : Drawing::StringBuffer();
    }
    HRESULT GetPatrolTimerStatus(int32_t& status) override
    {
        status = patrolTimerStatus;
        return S_OK;
    }
    HRESULT GetPatrolTimerValue(int32_t kind, int32_t& value) override
    {
        const auto it = patrolTimerValues.find(kind);
        // Written in both cases, so a caller that overlooks E_FAIL sees 0 and not an old value.
        value = it != patrolTimerValues.end() ? it->second : 0;
        return it != patrolTimerValues.end() ? S_OK : E_FAIL;
    }
    int32_t GetLogStorageData(int32_t, int32_t, int32_t, int32_t, const IoSystemTime&, const IoSystemTime&, int32_t&,
                              int32_t, TrendRowRecord*, int32_t&) override
    {
        return 0;
    }
    int32_t GetTrendMemoryData(int32_t, const IoSystemTime&, int32_t, int32_t&, TrendRowRecord*, int32_t&) override
    {
        return 0;
    }
    HRESULT ExecutePageCommand(int32_t) override { return S_OK; }
    HRESULT PressTopButton(int32_t) override { return S_OK; }
    HRESULT ResetKubDeadMan() override { return E_FAIL; }
    HRESULT AcknowledgeAlarmListAlarms() override
    {
        return acknowledgeAlarmListAlarms ? acknowledgeAlarmListAlarms() : S_OK;
    }
    HRESULT GetChannelByTagName(int32_t first, const char16_t* tag, int32_t length, int32_t* channels,
                                int32_t& count) override
    {
        // Without a hook the answer is 1, which is S_FALSE: SUCCEEDED holds for it although
        // channels and count are untouched. Callers tell it from a hit by comparing with S_OK.
        return getChannelByTagName ? getChannelByTagName(first, tag, length, channels, count) : 1;
    }
    HRESULT GetChannelData(int32_t alt, int32_t channel, _CHANTEXTRECORD& record) override
    {
        // Without a hook this is 0, the value of S_OK, and record keeps what the caller put in it.
        return getChannelData ? getChannelData(alt, channel, record) : 0;
    }
    HRESULT SetDimmingTheme(int32_t) override { return S_OK; }
    HRESULT PrintPages(int32_t, int32_t&, int32_t, int32_t) override { return E_FAIL; }
    HRESULT SetChannelSkip(int32_t, int32_t) override { return E_FAIL; }
    HRESULT RequestStopHorn() override { return S_OK; }
    Drawing::StringBuffer GetTopButtonDescription(int32_t button) override
    {
        const auto it = topButtonDescriptions.find(button);
        return it != topButtonDescriptions.end() ? it->second : Drawing::StringBuffer();
    }
    bool GetTopButtonState(int32_t button, int32_t kind) override
    {
        topButtonStateRequests.emplace_back(button, kind);
        // An entry holding false and no entry at all give the same answer; the request list shows
        // that the question was asked.
        const auto it = topButtonStates.find({button, kind});
        return it != topButtonStates.end() && it->second;
    }
    // Hands out the field itself, not a copy, so a change the test makes is seen through a
    // reference the engine already holds.
    const LockedChannelMap& GetLockedChannels() override { return lockedChannels; }
    // Counts the call and leaves groupPageRequests alone, so a cancelled request can still be
    // checked there.
    void CancelGroupPageRequest() override { ++cancelledGroupPageRequests; }
    std::vector<int32_t> ReturnEmptyList(int32_t) override { return {}; }
    int32_t GetClientId() override { return 0; }
    int32_t GetScreenNumber() override { return 1; }
    int32_t GetApplicationNumber() override { return applicationNumber; }
    const char16_t* GetLanguageName(int32_t kind) override
    {
        if (kind != 0)
            return u"Not Implemented";
        return useAltLanguage ? u"AltLanguage" : u"English";
    }
    void RequestGroupPage(int32_t group, int32_t value, bool post) override
    {
        // Notes the request without showing a page; a test that needs the page to change must do
        // that step itself.
        groupPageRequests.emplace_back(group, value, post);
    }
    bool GetSharedObjects(const char16_t*, SharedObjectMap& objects, int32_t) override
    {
        // Overwrites the caller's map even when there is nothing to give: with sharedObjects empty
        // the caller ends with an empty map and false. The name asked for is not looked at.
        objects = sharedObjects;
        return !objects.empty();
    }
    // The channel lists' entries live in channelListEntries.
    ChannelListEntries GetChannelListEntries() override { return channelListEntries; }
    // at throws std::out_of_range for a key that has no list, where UpdateChannelListEntries
    // creates one. The key stays in the map with an empty list. Being a float it must be the very
    // same value, as 0.1f and 0.1 differ.
    void ResetChannelListEntry(float key) override { channelListEntries.at(key).clear(); }
    void SetSelectedChannel(int32_t channel) override { selectedChannels.push_back(channel); }
    std::vector<int32_t> selectedChannels;
    // The drives listed, as given; the answer removableDrivesAnswer. Each
    // question notes the thread that asked.
    bool GetRemovableDrives(std::vector<Drawing::StringBuffer>& drives) override
    {
        {
            // The lock covers the list of askers alone, since several threads may ask at once. A
            // test takes removableDrivesMutex to read that list, and sets removableDrives and
            // removableDrivesAnswer before another thread can ask.
            std::lock_guard lock(removableDrivesMutex);
            removableDrivesAskedOn.push_back(std::this_thread::get_id());
        }
        // Appends, so drives already in the caller's list stay in front. The drives are handed
        // over even when the answer is false.
        drives.insert(drives.end(), removableDrives.begin(), removableDrives.end());
        return removableDrivesAnswer;
    }
    std::mutex removableDrivesMutex;
    std::vector<std::thread::id> removableDrivesAskedOn;
    std::vector<Drawing::StringBuffer> removableDrives;
    bool removableDrivesAnswer = true;
    LockedChannelMap lockedChannels;
    SharedObjectMap sharedObjects;
    // Acknowledges, commands, time values, channel writes and locks, the
    // translation table and channel lists: each answers its empty or failing value.
    HRESULT AcknowledgeChannelList(const std::vector<int32_t>& channels, const ChannelUpdateRecords& records) override
    {
        // The default is a failure, so a test of a successful acknowledge has to set the hook.
        return acknowledgeChannelList ? acknowledgeChannelList(channels, records) : E_FAIL;
    }
    // Scripted alarm-list answers: without one, each call answers as below.
    std::function<HRESULT(const std::vector<AlarmListEntry>&, const ChannelUpdateRecords&)> acknowledgeAlarmEntries;
    std::function<HRESULT(int32_t, int32_t, int32_t, const AlarmListFilter*, std::vector<AlarmListEntry>&,
                          ChannelUpdateRecords&, ChannelConfigurationRecords&, AlarmListSummary&)>
        readChannelList;
    // Together with getSummaryList and getOperatorLog this is not called by the fake itself:
    // TakeHistoryReads copies the three into the object that runs them, possibly on another
    // thread, so the hooks must cope with that.
    std::function<HRESULT(int32_t, int32_t, std::vector<AlarmSummaryRecord>&, int32_t&,
                          const std::chrono::local_seconds*, const std::chrono::local_seconds*, const GroupTable*,
                          int32_t, const ChannelRange*)>
        getSummaryListDetails;
    std::function<HRESULT(int32_t, int32_t, int32_t&, std::vector<AlarmSummaryRecord>&)> getSummaryList;
    std::function<HRESULT(const std::vector<int32_t>&, ChannelUpdateRecords&, ChannelConfigurationRecords&)>
        readChannelBlocks;
    // Scripted channel-list answers, the same way.
    std::function<HRESULT(int32_t, int32_t, _CHANTEXTRECORD&)> getChannelData;
    std::function<HRESULT(int32_t, const char16_t*, int32_t, int32_t*, int32_t&)> getChannelByTagName;
    std::function<HRESULT(int32_t, int32_t, int32_t, int32_t&, std::vector<int32_t>&, ChannelUpdateRecords&,
                          ChannelConfigurationRecords&, Drawing::StringBuffer&)>
        getGroupChannels;
    std::function<HRESULT(const std::vector<int32_t>&, const ChannelUpdateRecords&)> acknowledgeChannelList;
    HRESULT AcknowledgeAlarmEntries(const std::vector<AlarmListEntry>& entries,
                                    const ChannelUpdateRecords& records) override
    {
        return acknowledgeAlarmEntries ? acknowledgeAlarmEntries(entries, records) : E_FAIL;
    }
    HRESULT SendEasCommand(int32_t) override { return E_FAIL; }
    // The UTC reading (GMT shown) unless localDisplay.
    std::chrono::local_seconds ToDisplayTime(std::chrono::sys_seconds moment) override
    {
        // The UTC branch keeps the count and changes just its type: 1705320000 reads as 12:00 on
        // 2024-01-15. With localDisplay on a PC one hour ahead, the same moment reads as 13:00, a
        // count 3600 higher.
        return localDisplay ? platform::LocalReading(moment) : std::chrono::local_seconds{moment.time_since_epoch()};
    }
    // The station shows local time: the host answers the PC's reading of the
    // moment.
    bool localDisplay = false;
    // That reading in seconds, for a test that works out the zone's offset.
    static int64_t LocalDisplayTime(int64_t seconds)
    {
        // Subtracting the argument from the result gives the offset in seconds, 3600 for a zone
        // one hour ahead. The localDisplay switch has no effect here.
        return platform::LocalReading(std::chrono::sys_seconds{std::chrono::seconds{seconds}})
            .time_since_epoch()
            .count();
    }
    // Not tied to localDisplay or to the PC's zone: a test that wants the offset and the displayed
    // times to agree sets both.
    int32_t timeZoneOffsetMinutes = 0;
    int32_t GetTimeZoneOffsetMinutes() override { return timeZoneOffsetMinutes; }
    // The moment it is, seconds since 1970 (UTC); unset: the program
    // clock's, as the host's own is while no replay runs.
    std::optional<int64_t> currentTimeSeconds;
    std::chrono::sys_seconds GetCurrentTime() override
    {
        return std::chrono::sys_seconds{
            std::chrono::seconds{currentTimeSeconds ? *currentTimeSeconds : platform::WallNowSeconds()}};
    }
    HRESULT ChangeChannelValue(int32_t, int32_t, float) override { return E_FAIL; }
    HRESULT SetChannelValue(int32_t channel, float value) override
    {
        // The cast picks the double overload; without it this function would call itself without
        // end. The float's rounding is kept, so 0.1f is noted as about 0.100000001490116 and does
        // not equal the double 0.1, while 0.5f matches exactly.
        return SetChannelValue(channel, static_cast<double>(value));
    }
    HRESULT SetChannelValueDouble(int32_t channel, double value) override { return SetChannelValue(channel, value); }
    HRESULT SetChannelLock(int32_t, int32_t) override { return E_FAIL; }
    int32_t PressServer() override { return 0; }
    // Takes the float overload and so lands in channelWrites like an ordinary write; the first
    // argument is dropped.
    HRESULT WriteRelease(int32_t, int32_t channel, float value) override { return SetChannelValue(channel, value); }
    // Ends in SetChannelLock, which fails, so releasing a lock gives E_FAIL and leaves no trace in
    // channelWrites.
    HRESULT ReleaseChannelLock(int32_t, int32_t channel) override { return SetChannelLock(channel, 0); }
    void ReportRefusedRelease(int32_t, double) override {}
    void LoadTranslationTable() override {}
    void ReleaseTranslationTable() override {}
    ChannelListEntries::mapped_type::iterator UpdateChannelListEntries(float key, int32_t channel) override
    {
        // The index operator makes the list on first use, so a key need not be prepared. A channel
        // added twice is listed twice.
        auto& channels = channelListEntries[key];
        channels.push_back(channel);
        // The end position, not the place of the new entry, so a caller must not dereference it.
        return channels.end();
    }
    // No task is kept and nothing runs by the second, so a test has to bring about itself what a
    // task would do.
    void AddOneSecondTask(int32_t, int32_t) override {}
    void EndOneSecondTask(int32_t) override {}
    ChannelListEntries channelListEntries;
    // Group, page and table configuration.
    int32_t GetGroupOverviewEntries(std::vector<PageCycleEntry>& entries) override
    {
        // With no hook the count is 0 and entries keeps what the caller had in it; the vector is
        // not cleared.
        return getGroupOverviewEntries ? getGroupOverviewEntries(entries) : 0;
    }
    int32_t GetMimicOverviewEntries(std::vector<PageCycleEntry>& entries) override
    {
        return getMimicOverviewEntries ? getMimicOverviewEntries(entries) : 0;
    }
    HRESULT GetGroupOverview(GroupOverviewMap& groups, AlarmGroupMap& alarms, GroupLoggingMap& logging) override
    {
        // An unscripted call succeeds and leaves the three maps as passed, so old contents in a
        // reused map stay there.
        return getGroupOverview ? getGroupOverview(groups, alarms, logging) : S_OK;
    }
    HRESULT EnumMimics(MimicMap& pages) override { return enumMimics ? enumMimics(pages) : S_OK; }

    // Worker-run reads, authentication, group logging and alarm counters:
    // nothing read, refused, no alarms.
    HRESULT ReadChannelList(int32_t listKind, int32_t first, int32_t count, const AlarmListFilter* filter,
                            std::vector<AlarmListEntry>& entries, ChannelUpdateRecords& values,
                            ChannelConfigurationRecords& configurations, AlarmListSummary& summary) override
    {
        // S_OK without a hook means a successful read that touched none of the outputs; a test of
        // a failed read sets a hook that returns a failing HRESULT.
        return readChannelList
            ? readChannelList(listKind, first, count, filter, entries, values, configurations, summary)
            : S_OK;
    }
    // The history reads run the hooks as they are now, on the thread the
    // list reads on; a failed HRESULT is a failed read.
    std::shared_ptr<Drawing::IHistoryReads> TakeHistoryReads() override
    {
        // Replaces the hooks altogether: while it is set, getSummaryListDetails, getSummaryList
        // and getOperatorLog are not used for these reads.
        if (takeHistoryReads)
            return takeHistoryReads();
        // A new object for each call with the hooks as they stand now. It holds no pointer to the
        // fake, so it may outlive it as far as the hooks' own captures allow.
        return std::make_shared<HookedHistoryReads>(getSummaryListDetails, getSummaryList, getOperatorLog);
    }
    // Set: the history reads a test gives instead of the hooks.
    std::function<std::shared_ptr<Drawing::IHistoryReads>()> takeHistoryReads;
    HRESULT GetGroupChannels(int32_t group, int32_t first, int32_t count, int32_t& total,
                             std::vector<int32_t>& channels, ChannelUpdateRecords& values,
                             ChannelConfigurationRecords& configurations, Drawing::StringBuffer& name) override
    {
        if (getGroupChannels)
            return getGroupChannels(group, first, count, total, channels, values, configurations, name);
        // Empties just the channel list; total, values, configurations and name stay as the caller
        // passed them.
        channels.clear();
        return S_OK;
    }
    int32_t AuthenticateUser(const Drawing::StringBuffer&, const Drawing::StringBuffer&,
                             std::vector<int32_t>& rights) override
    {
        // Any name and password are refused with 1, and rights left from an earlier login are
        // cleared so that none carry over.
        rights.clear();
        return 1;
    }
    HRESULT ReadChannelBlocks(const std::vector<int32_t>& channels, ChannelUpdateRecords& values,
                              ChannelConfigurationRecords& configurations) override
    {
        return readChannelBlocks ? readChannelBlocks(channels, values, configurations) : S_OK;
    }
    HRESULT GetPanelEasPageData(int32_t first, int32_t count, int32_t& total,
                                std::vector<EasPageEntry>& entries) override
    {
        return getPanelEasPageData ? getPanelEasPageData(first, count, total, entries) : S_OK;
    }
    HRESULT SetGroupLogging(int32_t group, int32_t enable, Drawing::StringBuffer& message) override
    {
        // Fails by default and leaves message unchanged, so a test that expects a text has to
        // supply it through the hook.
        return setGroupLogging ? setGroupLogging(group, enable, message) : E_FAIL;
    }
    int32_t GetAlarmCount(int32_t index, int32_t category, int32_t kind) override
    {
        // Noted before the lookup, so a test sees which counts were asked for even where the
        // answer is the default 0.
        alarmCountRequests.emplace_back(index, category, kind);
        auto it = alarmCounts.find({index, category, kind});
        return it != alarmCounts.end() ? it->second : 0;
    }

    // Alarm counts by (index, category, kind) and operation permissions by
    // kind, 0 and refused when absent; every count request in order.
    std::map<std::tuple<int32_t, int32_t, int32_t>, int32_t> alarmCounts;
    // Repeated questions are listed again, which lets a test check how often a count is fetched as
    // well as which one.
    std::vector<std::tuple<int32_t, int32_t, int32_t>> alarmCountRequests;
    std::map<int32_t, bool> allowedOperations;
    // GetDataFolder answers by kind; other kinds are empty.
    std::map<int32_t, Drawing::StringBuffer> dataFolders;

    // The channel collector's host operations: no collector.
    // Null unless a test gives the histories (a collector's, say).
    std::function<Drawing::ObjectRef<Drawing::IChannelValueHistory>(int32_t channel, int64_t spanMs)>
        channelValueHistories;
    Drawing::ObjectRef<Drawing::IChannelValueHistory> GetChannelValueHistory(int32_t channel, int64_t spanMs) override
    {
        // The history asked for is not checked or noted here; a hook sees channel and span and may
        // itself return null.
        return channelValueHistories ? channelValueHistories(channel, spanMs) : nullptr;
    }
    HRESULT AddCollectorChannels(const Drawing::StringBuffer&, const std::vector<int32_t>&) override { return E_FAIL; }

    // EAS and dead-man state: the (index, kind) group flags that are set,
    // every flag request in order, cabin texts by cabin; the dimming index.
    std::set<std::pair<int32_t, int32_t>> groupFlags;
    // Pairs of (index, kind) in the order asked, repeats included.
    std::vector<std::pair<int32_t, int32_t>> groupFlagRequests;
    std::map<int32_t, std::u16string> cabinDescriptions;
    bool kubDeadManActive = false;
    std::u16string kubDeadManDescription = u"KUB DeadMan";
    int32_t dimmingThemeIndex = 0;

    // Patrol timer, top buttons, time texts, language and application
    // number: the fields below; a value kind, button or text kind without an
    // entry answers 0 with a failure, empty or false.
    int32_t patrolTimerStatus = 0;
    std::map<int32_t, int32_t> patrolTimerValues;
    std::map<int32_t, Drawing::StringBuffer> topButtonDescriptions;
    // Keyed by (button, kind), so one button can have a different state for each kind.
    std::map<std::pair<int32_t, int32_t>, bool> topButtonStates;
    std::vector<std::pair<int32_t, int32_t>> topButtonStateRequests;
    std::map<int32_t, Drawing::StringBuffer> miscellaneousStrings;
    std::vector<std::pair<int32_t, int32_t>> miscellaneousStringRequests;
    int32_t applicationNumber = 0;
    bool useAltLanguage = false;

    // The symbol collector and retain store a test plugs in; none by default.
    Drawing::Windows::ISymbolCollector* symbolCollector = nullptr;
    Drawing::Windows::ILocalRetainService* localRetainService = nullptr;
    Drawing::Windows::ISymbolCollector* GetSymbolCollector() override { return symbolCollector; }
    Drawing::Windows::ILocalRetainService* GetLocalRetainService() override { return localRetainService; }

    // The page lists' reads: answered by the hooks a test sets, else nothing.
    std::function<HRESULT(int32_t, int32_t, std::vector<OperatorLogReadEntry>&, int32_t&, std::chrono::local_seconds,
                          std::chrono::local_seconds, const OperatorLogFilter&)>
        getOperatorLog;
    // Unset, GetPanelEasPageData succeeds without touching total or entries.
    std::function<HRESULT(int32_t, int32_t, int32_t&, std::vector<EasPageEntry>&)> getPanelEasPageData;
    std::function<int32_t(std::vector<PageCycleEntry>&)> getGroupOverviewEntries;
    std::function<int32_t(std::vector<PageCycleEntry>&)> getMimicOverviewEntries;
    std::function<HRESULT(GroupOverviewMap&, AlarmGroupMap&, GroupLoggingMap&)> getGroupOverview;
    std::function<HRESULT(MimicMap&)> enumMimics;
    std::function<HRESULT(int32_t, int32_t, Drawing::StringBuffer&)> setGroupLogging;
    // RequestGroupPage calls: group, value, post.
    std::vector<std::tuple<int32_t, int32_t, bool>> groupPageRequests;
    int cancelledGroupPageRequests = 0;

private:
    // Ends a watch by its own destruction, which ties the entry in fileWatches to the lifetime of
    // the handle the engine holds.
    class WatchHandle final : public Drawing::IFileWatchHandle {
    public:
        WatchHandle(FakeDrawingApplication* owner, uint64_t id)
            : _owner(owner)
            , _id(id)
        {}
        ~WatchHandle() override
        {
            auto& watches = _owner->fileWatches;
            // Matches by id and not by path, so another watch on the same file stays. The order of
            // the remaining watches is kept, and if the test has already emptied the list nothing
            // happens.
            watches.erase(std::remove_if(watches.begin(), watches.end(),
                                         [this](const FileWatch& watch) { return watch.id == _id; }),
                          watches.end());
        }

    private:
        // Not owned, and used in the destructor: the handles must be gone before the fake is, so
        // objects that hold a watch have to be destroyed first.
        FakeDrawingApplication* _owner;
        uint64_t _id;
    };

    // Read from the global before the constructor's body overwrites it; may be null when no host
    // was installed.
    Drawing::IDrawingApplication* _previous;
    // Counts up and is never set back, so the number of an ended watch is not given to a later
    // one.
    uint64_t _nextWatchId = 0;
};

} // namespace TestSupport
