/*
 * Runs one mimic page as a Qt widget, from a loaded drawing to live values, operator locking and
 * repainting. OnInitialUpdate walks the graph, normalises object names, creates the page's objects
 * and fills maps from keys to channel texts. RestartUpdates then turns those maps into a sorted
 * channel table and starts the timer. On a tick, RefreshPass reads channel records in batches,
 * polls the page lock and lets the objects redraw from the shared _context, which points at the
 * view's own maps. CheckControlAccess guards operator actions with the lock and then the password.
 * StopUpdates undoes the running state but leaves the timer going for idle channels.
 */
#include "MimicServer/CMimicView.h"

#include "MimicServer/MimicTextLegibility.h"

#include "Loox/LxDynamic.h"
#include "Loox/LxElement.h"
#include "Loox/LxGraph.h"
#include "Loox/LxPrimitive.h"
#include "MimicServer/CMOAlarmArea.h"
#include "MimicServer/CMOClientEditorInterface.h"
#include "MimicServer/CMimic.h"
#include "MimicServer/CMimicChannel.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/IMimicInputHost.h"
#include "MimicServer/MimicDataSource.h"
#include "MimicServer/MimicImageVariants.h"
#include "MimicServer/MimicPageScripts.h"
#include "MimicServer/MimicTextLegibility.h"

#include "Loox/LxElementPainter.h"
#include "Mimics/DrawingLib/Events/LoggedOutEvent.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"
#include "SystemUtilities/ThreadActivityScope.h"
#include "app/desktop/IPasswordPrompt.h"
#include "connection/ChannelRecords.h"
#include "platform/QtPlatform/TimeBaseChange.h"

#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QString>
#include <QTimer>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cstdio>
#include <set>
#include <span>
#include <string_view>

namespace {

// The view's host as the image variants ask it.
class ViewImageColors : public IImageVariantColors {
public:
    explicit ViewImageColors(const IMimicViewHost& host)
        : _host(host)
    {}
    uint32_t MapSchemeColor(uint32_t color) const override { return _host.GetSchemeColor(color); }
    uint32_t DimColorRef(uint32_t color) const override { return _host.DimColorRef(color); }

private:
    const IMimicViewHost& _host;
};

// Folds only the letters A to Z, by adding 32 ('M' 77 becomes 'm' 109). Other characters, accented
// letters included, must match exactly. An empty prefix matches any text.
bool StartsWithNoCase(std::u16string_view text, std::u16string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (std::size_t i = 0; i < prefix.size(); ++i) {
        const auto lower = [](char16_t c) { return c >= u'A' && c <= u'Z' ? static_cast<char16_t>(c + 32) : c; };
        if (lower(text[i]) != lower(prefix[i]))
            return false;
    }
    return true;
}

// With equal sizes the prefix test covers the whole text, so it amounts to equality.
bool EqualsNoCase(std::u16string_view a, std::u16string_view b)
{
    return a.size() == b.size() && StartsWithNoCase(a, b);
}

// The result is empty when the primitive has no elements, so the callers' prefix tests simply
// fail. The primitive itself must not be null.
std::u16string FirstElementName(LxPrimitive* primitive)
{
    const LxElement* element = primitive->firstElement();
    return element != nullptr ? FromLooxText(element->name()) : std::u16string();
}

// The application's IO-server client through the older pages' facade.
class FacadeChannelReader : public IMimicChannelReader {
public:
    BlockRead ReadValues(int32_t count, const int32_t* channels, _CHANUPDATERECORD* records) override
    {
        return _client.UpdateBlockChannelData(count, channels, records);
    }
    BlockRead ReadConfiguration(int32_t count, const int32_t* channels, _CHANTEXTRECORD* records) override
    {
        return _client.GetBlockChannelData(count, channels, records);
    }
    BlockRead ReadModuleData(int32_t count, const int32_t* channels, int32_t* values) override
    {
        return _client.GetBlockChannelVRAXData(count, channels, values);
    }
    int32_t GetUseAltLanguage() const override { return _client.GetUseAltLanguage(); }

private:
    CMOClientEditorInterface _client;
};

// The application's IO servers through the older pages' facade.
class FacadeLockServer : public IMimicLockServer {
public:
    void GetMimicLock(int32_t page, std::u16string& owner, bool& locked) override
    {
        int32_t flag = 0;
        _client.GetMimicLock(page, owner, flag);
        locked = flag != 0;
    }
    void SetMimicLock(int32_t page, bool lock) override { _client.SetMimicLock(page, lock ? 1 : 0); }
    bool IsOwnClientName(const std::u16string& name) const override { return _client.IsOwnClientName(name); }
    bool IsShuttingDown() const override { return _client.IsShuttingDown(); }
    bool IsAutoLoginMarked() const override { return _client.IsAutoLoginMarked(); }

private:
    CMOClientEditorInterface _client;
};

// Key under which ApplyPageSettings files the page's lock channel in _valueChannels, so that its
// values are read along with the page's own.
constexpr const char16_t* kLockChannelKey = u"LC01";
// Owner text that stands for the lock channel instead of a client name. PollMimicLock stores it
// while that channel holds the page, and CheckMimicLock refuses control when it meets it.
constexpr const char16_t* kLockChannelOwner = u"-1";

void ReplaceAll(std::string& text, std::string_view from, std::string_view to)
{
    // The search resumes behind the inserted text, so a replacement that contains the searched
    // text cannot loop. The searched text must not be empty.
    for (auto at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
}

void SetTextElementValue(LxElement* element, const std::u16string& text)
{
    const std::string narrow = ToLooxText(text);
    // Both the element's string and its VAL property get the text before the element executes, so
    // the two agree when it runs.
    element->string(narrow.c_str());
    element->set("VAL", narrow.c_str());
    element->execute(0);
}

std::u16string Decimal(int64_t value)
{
    // std::to_string yields only ASCII digits and a minus sign here, so copying char by char into
    // UTF-16 is exact.
    const std::string text = std::to_string(value);
    return std::u16string(text.begin(), text.end());
}

} // namespace

// The delegated constructor takes the raw pointer while the parameter still owns the document.
// Ownership moves only afterwards, so _document stays valid and _ownedDocument merely decides who
// deletes it.
CMimicView::CMimicView(std::unique_ptr<CMimicDoc> document, IMimicViewHost* host, QWidget* parent)
    : CMimicView(document.get(), host, parent)
{
    _ownedDocument = std::move(document);
}

// Borrows the document, which has to outlive the view in this form. The facade reader and lock
// server made here are the defaults that the two setters fall back to. The timer is only
// connected; RestartUpdates starts it.
CMimicView::CMimicView(CMimicDoc* document, IMimicViewHost* host, QWidget* parent)
    : QWidget(parent)
    , _document(document)
    , _host(host)
    , _ownReader(std::make_unique<FacadeChannelReader>())
    , _reader(_ownReader.get())
    , _timer(new QTimer(this))
    , _ownLockServer(std::make_unique<FacadeLockServer>())
    , _lockServer(_ownLockServer.get())
{
    // The page's own background shows, never the widget's.
    setAttribute(Qt::WA_OpaquePaintEvent);
    connect(_timer, &QTimer::timeout, this, [this] { OnTimer(); });
    // The context holds pointers to the view's own containers, not copies, so channels registered
    // later are seen by the objects without wiring them up again.
    _context.channels = &_channels;
    _context.configurationChannels = &_configChannels;
    _context.valueChannels = &_valueChannels;
    _context.idleChannels = &_idleChannels;
    _context.moduleChannels = &_moduleChannels;
    StartInput();
}

// StopUpdates runs only for a page that is updating, so the hooks, dialogs, lock and channels are
// also cleared here for one that is not; the repeated calls then find nothing left to do. The
// document goes last but before the QWidget base deletes the child widgets.
CMimicView::~CMimicView()
{
    CloseAllPickActionDialogs();
    CMOClientEditorInterface::ClearControlAccessCheck(this);
    CMOClientEditorInterface::ClearActiveMimicView(this);
    if (_updating)
        StopUpdates(false);
    ReleaseMimicLock();
    DeleteChannels();
    // The repaint handler captures this view, and a borrowed document's graph can outlive it, so
    // the handler has to come off.
    AttachGraph(nullptr);
    // The objects may still refer to the view's children.
    _ownedDocument.reset();
}

// Passing null detaches: the handler is then taken off the document's graph. A repaint request
// with a negative width or height stands for the whole widget.
void CMimicView::AttachGraph(LxGraph* graph)
{
    if (graph != nullptr) {
        graph->setRepaintHandler([this](int x, int y, int width, int height) {
            if (width < 0 || height < 0)
                update();
            else
                update(x, y, width, height);
        });
    } else if (LxGraph* own = _document != nullptr ? _document->GetGraph() : nullptr) {
        own->setRepaintHandler({});
    }
}

void CMimicView::SetLockServer(IMimicLockServer* server)
{
    _lockServer = server != nullptr ? server : _ownLockServer.get();
}

void CMimicView::SetPasswordPrompt(IPasswordPrompt* prompt) { _passwordPrompt = prompt; }

// The reader passed in is borrowed and must stay alive while it is set. Null brings back the
// view's own facade reader.
void CMimicView::SetChannelReader(IMimicChannelReader* reader)
{
    _reader = reader != nullptr ? reader : _ownReader.get();
}

// Maps a page to the number shown in the activity table. Pages 1 to 640 keep their own number,
// page 0 gives 641, the EAS page (-1) gives 642, and other pages share 643.
int32_t CMimicView::TimerIdFor(int32_t page)
{
    if (page >= 1 && page <= 640)
        return page;
    if (page == 0)
        return 641;
    return page == -1 ? 642 : 643;
}

// The table owns its channels, so a pointer obtained from FindChannel is dead after this call.
void CMimicView::DeleteChannels()
{
    for (CMimicChannel* channel : _channels)
        delete channel;
    _channels.clear();
}

// A binary search, which relies on _channels being sorted by number without duplicates.
// CollectChannels keeps that order when it inserts. Null means the number is not in the table.
CMimicChannel* CMimicView::FindChannel(uint32_t channel) const
{
    const auto at = std::lower_bound(_channels.begin(), _channels.end(), channel,
                                     [](const CMimicChannel* c, uint32_t n) { return c->ChannelNumber() < n; });
    return at != _channels.end() && (*at)->ChannelNumber() == channel ? *at : nullptr;
}

// Produces a sorted list of distinct channel numbers and also adds a CMimicChannel to the table
// for a number that has none yet. The module channels join only when a second map is given, which
// is how the full list is built.
void CMimicView::CollectChannels(std::vector<uint32_t>& channels, const MimicRefreshContext::ChannelMap& first,
                                 const MimicRefreshContext::ChannelMap* second)
{
    channels.clear();
    std::set<std::u16string> texts;
    for (const auto& [name, text] : first)
        texts.insert(text);
    if (second != nullptr) {
        for (const auto& [name, text] : *second)
            texts.insert(text);
        for (const auto& [name, text] : _moduleChannels)
            texts.insert(text);
    }
    // The set yields the texts in string order, so "10" comes before "9". Inserting at the lower
    // bound restores numeric order: 10 goes in first, then 9 lands in front of it. Different texts
    // may also give the same number, hence the second duplicate test.
    for (const auto& text : texts) {
        std::u16string field = text;
        const auto channel = static_cast<uint32_t>(ReadNextInt(field));
        const auto at = std::lower_bound(channels.begin(), channels.end(), channel);
        if (at != channels.end() && *at == channel)
            continue;
        channels.insert(at, channel);
        if (FindChannel(channel) == nullptr) {
            const auto place
                = std::lower_bound(_channels.begin(), _channels.end(), channel,
                                   [](const CMimicChannel* c, uint32_t n) { return c->ChannelNumber() < n; });
            _channels.insert(place, new CMimicChannel(channel));
        }
    }
}

// Drops the channel table and rebuilds it from the maps, so it can be called repeatedly on a shown
// page. The settings must be applied before the configuration is read, because a changed lock
// channel alters the list that is asked for.
bool CMimicView::RestartUpdates()
{
    // Called again when the server's configuration changed.
    _unknownChannels.Readmit();
    DeleteChannels();
    // This list covers the value, configuration and module maps and so creates the channel
    // objects. The two calls after it only pick out the subsets that have their own read requests.
    CollectChannels(_allChannels, _valueChannels, &_configChannels);
    CollectChannels(_configChannelList, _configChannels, nullptr);
    CollectChannels(_moduleChannelList, _moduleChannels, nullptr);
    if (_document != nullptr) {
        ApplyPageSettings();
        ReadAllChannelConfiguration();
        UpdateVisibility();
        // From here RefreshPass takes the full path instead of the one for idle channels.
        _updating = true;
        _document->Mimic().SetRunning(1);
        _document->Mimic().SetupBlinking();
        _host->StartDrawingEnhancement();
        if (LxGraph* graph = _document->GetGraph(); graph != nullptr) {
            if (_hasAnimation)
                graph->activateAnimation(_animationInterval);
            graph->refresh();
        }
    }
    _timerId = TimerIdFor(_pageNumber);
    // The host's period is kept within the two limits, so a zero or huge setting can neither flood
    // the server nor stall the page.
    _refreshPeriod = std::clamp(_host->GetMimicRefreshTime(), kMinRefreshPeriodMs, kMaxRefreshPeriodMs);
    _timer->start(_refreshPeriod);
    _setTimerStart = 1;
    // The page's objects ask the running view before they write a channel.
    CMOClientEditorInterface::SetControlAccessCheck(
        [this](int32_t showMessages) { return CheckControlAccess(showMessages != 0); }, this);
    CMOClientEditorInterface::SetActiveMimicView(this);
    if (Drawing::ILoginSession* session = _host->GetLoginSession())
        _loggedOut = Drawing::ConnectEventHandler<Drawing::LoggedOutEvent>(session, &CMimicView::OnLoggedOut, this);
    return true;
}

// The event gives back the bare pointer that RestartUpdates passed when it connected, so the
// context must be a CMimicView. Held buttons, open confirmations and slider drags end here because
// they belong to the operator who has left.
void CMimicView::OnLoggedOut(void* context)
{
    auto* view = static_cast<CMimicView*>(context);
    view->ReleasePushButtons();
    view->EndConfirmations();
    view->EndSliderDrags();
}

// Reads the page's control settings anew and derives the control and password state from them. The
// EAS page takes them from the station, other pages from the page cycle.
void CMimicView::ApplyPageSettings()
{
    // Kept because the calls below overwrite _requiredLevel, and a change of level has to withdraw
    // an accepted password.
    const int32_t previousLevel = _requiredLevel;
    if (_host->IsShowingEasMimic()) {
        // The EAS mimic has no page-cycle position: the station's settings.
        _pageNumber = -1;
        _host->GetEasMimicControl(_allowControl, _requiredLevel);
        _lockChannel = 0;
    } else {
        // The page cycle may have changed since the page was shown.
        _host->GetCurrentPageSettings(_settings);
        _pageNumber = _settings.page;
        _allowControl = _settings.allowControl;
        _requiredLevel = _settings.level;
        // The channel list is rebuilt only when the lock channel changed. A number below 1 means
        // the page has none, so its key leaves the map and its values are no longer requested.
        if (_settings.lockChannel != _lockChannel) {
            _lockChannel = _settings.lockChannel;
            if (_lockChannel >= 1)
                SetKeyChannel(kLockChannelKey, _lockChannel);
            else
                _valueChannels.erase(kLockChannelKey);
            CollectChannels(_allChannels, _valueChannels, &_configChannels);
        }
    }
    _controlState = _allowControl ? ControlState::Allowed : ControlState::NotAllowed;
    if (!_allowControl)
        SetFocusFrame(nullptr, false);
    _mimicLock = true;
    // Only levels 0 to 3 ask for a password. Any other number, such as the 100 that StopUpdates
    // stores, leaves the page unprotected.
    if (_requiredLevel >= 0 && _requiredLevel <= 3) {
        _passwordProtected = true;
        // A password accepted for another level does not pass this one.
        if (_requiredLevel != previousLevel)
            _passwordAccepted = false;
        // A channel chosen before the settings were read again is chosen
        // again, under the page's password.
        if (_controlState != ControlState::NotAllowed)
            SetFocusFrame(nullptr, false);
    } else {
        _passwordProtected = false;
        _passwordAccepted = false;
    }
}

// The return value tells whether the channel is in the table. For an unknown channel the state is
// set to 0, so it must not be read as "no alarm" without checking the result.
bool CMimicView::GetChannelAlarmState(uint32_t channel, int32_t& state) const
{
    const CMimicChannel* found = FindChannel(channel);
    state = found != nullptr ? found->GetAlarmState() : 0;
    return found != nullptr;
}

// Decides who may operate the page, once in a full refresh pass and after the values were read, so
// that the lock channel is judged on current data. The lock channel comes first: while it holds
// the page, the server is not asked at all.
void CMimicView::PollMimicLock()
{
    if (!_allowControl) {
        _lockNotHeld = true;
        return;
    }
    int32_t alarm = 0;
    if (_lockChannel >= 1 && GetChannelAlarmState(static_cast<uint32_t>(_lockChannel), alarm)) {
        // A lock channel whose records have not come may be in alarm: the
        // page stays locked until they tell.
        const CMimicChannel* lock = FindChannel(static_cast<uint32_t>(_lockChannel));
        if (alarm != 0 || !lock->HasValue() || !lock->HasConfiguration()) {
            _mimicLock = true;
            _serverLocked = true;
            _controlState = ControlState::Locked;
            _lockNotHeld = true;
            _lockOwner = kLockChannelOwner;
            _lockChannelActive = true;
            return;
        }
        _lockChannelActive = false;
    }
    _lockServer->GetMimicLock(_pageNumber, _lockOwner, _serverLocked);
    if (_lockOwner == kLockChannelOwner)
        _mimicLock = false;
    // The server reports a lock held by this station as locked too, so the owner's name decides:
    // our own lock allows control, a foreign one blocks it.
    if (_serverLocked) {
        const bool own = _lockServer->IsOwnClientName(_lockOwner);
        _controlState = own ? ControlState::Allowed : ControlState::Locked;
        _lockNotHeld = !own;
    } else {
        // A free page counts as allowed although this station does not hold it yet. The lock
        // itself is taken in CheckMimicLock, when the operator first acts.
        _controlState = ControlState::Allowed;
        if (_lockOwner != kLockChannelOwner)
            _lockNotHeld = true;
    }
}

// The order matters. A page locked by another station must not bring up a password dialog, and
// CheckMimicLock may withdraw the accepted password, which CheckPassword has to see.
bool CMimicView::CheckControlAccess(bool showMessages) { return CheckMimicLock(showMessages) && CheckPassword(); }

// Asks the server again instead of trusting the last poll, since another station may have taken
// the page between two ticks. On success the page is locked for this station.
bool CMimicView::CheckMimicLock(bool showMessages)
{
    if (!_allowControl || _lockChannelActive) {
        if (_lockChannelActive) {
            _host->ShowMessage(_host->GetTextItem(kTextMimicLocked));
            update();
        }
        return false;
    }
    _lockServer->GetMimicLock(_pageNumber, _lockOwner, _serverLocked);
    const bool own = _serverLocked && _lockServer->IsOwnClientName(_lockOwner);
    if (_serverLocked && !own && _lockOwner != kLockChannelOwner) {
        // The message about the other user appears once; with _lockMessageShown set, later
        // attempts are refused silently.
        if (!showMessages || _lockMessageShown)
            return false;
        _lockMessageShown = true;
        _host->ShowMessage(u"Mimic is already in use by " + _lockOwner + u".");
        update();
        return false;
    }
    if (_lockOwner == kLockChannelOwner)
        return false;
    // Set also when the lock is already ours. The page number is remembered separately because
    // ApplyPageSettings can change _pageNumber, and the release must name the page that was
    // actually locked.
    _lockServer->SetMimicLock(_pageNumber, true);
    _lockedPage = _pageNumber;
    _lockNotHeld = false;
    // A lock taken anew asks for the password again.
    if (!own)
        _passwordAccepted = false;
    return true;
}

// Returns true straight away for an unprotected page or a password accepted earlier. A freshly
// accepted password is remembered, yet the present action usually still gets false.
bool CMimicView::CheckPassword()
{
    if (!_passwordProtected || _passwordAccepted)
        return true;
    if (!_passwordDialogAllowed)
        return false;
    // While the prompt is open, events can bring another action here. The cleared flag refuses
    // that action instead of opening a second dialog on top.
    _passwordDialogAllowed = false;
    const PasswordAnswer answer = _passwordPrompt != nullptr ? _passwordPrompt->Ask(_requiredLevel, PasswordMode::Level)
                                                             : PasswordAnswer::WithoutDialog();
    _passwordDialogAllowed = true;
    if (answer.accepted) {
        _passwordAccepted = true;
        // The action that asked acts only under auto-login; otherwise the
        // operator repeats it.
        return _lockServer->IsAutoLoginMarked();
    }
    // Reported only when the answer names no user. A refusal for a user who was found gets no
    // message from here.
    if (!answer.userFound && _passwordPrompt != nullptr)
        _passwordPrompt->ShowWrongPassword();
    return false;
}

// Safe to call repeatedly: _lockedPage is reset after the first release, so a second call does not
// reach the server. During shutdown the server call is skipped, but the page is forgotten all the
// same.
void CMimicView::ReleaseMimicLock()
{
    if (_lockedPage != kNoLockedPage) {
        // The lock this view took goes back also while the lock channel is in
        // alarm: else every other station reads it in use until this one
        // comes back. The server refuses an unlock from another holder.
        if (!_lockServer->IsShuttingDown())
            _lockServer->SetMimicLock(_lockedPage, false);
        _lockedPage = kNoLockedPage;
    }
    _mimicLock = false;
}

// Takes the page out of operation: hooks first, then pending operator actions, then the lock, and
// the channel table last. The timer keeps running, and with _updating false its passes serve only
// idle channels.
void CMimicView::StopUpdates(bool keepIdleChannels)
{
    // The Config command no longer offers the channel this page selected.
    CMOClientEditorInterface().ClearConfigToolTarget();
    CMOClientEditorInterface::ClearControlAccessCheck(this);
    CMOClientEditorInterface::ClearActiveMimicView(this);
    SetFocusFrame(nullptr, false);
    _loggedOut.Reset();
    ReleasePushButtons();
    EndConfirmations();
    EndSliderDrags();
    ReleaseMimicLock();
    _passwordProtected = false;
    _passwordAccepted = false;
    // A value outside 0 to 3, so that the next ApplyPageSettings sees a protected page's level as
    // changed and asks for the password afresh.
    _requiredLevel = 100;
    _updating = false;
    if (_document != nullptr) {
        // A horn a border sounded outlives its page: Stop Horn or the border
        // turning off ends it.
        _document->Mimic().SetRunning(0);
        if (_hasAnimation && _document->GetGraph() != nullptr)
            _document->GetGraph()->stopAnimation();
    }
    // A left page reads only what its idle objects still show.
    ClearChannels(keepIdleChannels && _hasIdleChannels);
}

// Empties the lists and the table but not the maps from keys to channels, so RestartUpdates can
// rebuild everything later. With rebuildIdle the table is filled again from the idle channels
// alone.
void CMimicView::ClearChannels(bool rebuildIdle)
{
    _allChannels.clear();
    _configChannelList.clear();
    _moduleChannelList.clear();
    DeleteChannels();
    CloseAllPickActionDialogs();
    if (rebuildIdle) {
        CollectChannels(_allChannels, _idleChannels, nullptr);
        ReadAllChannelConfiguration();
    }
}

namespace {

// Batches in order; the last one may be short. Empty lists ask nothing. The
// channels the server answered no record for are left out, each of the others
// gets its own record.
template <typename Record, typename Read, typename Use>
void ReadInBatches(UnknownChannels& unknown, std::string_view what, const std::vector<uint32_t>& channels,
                   std::size_t batch, Read read, Use use)
{
    // Admit sorts out which channels are worth asking. The admission needs a name of its own
    // because the span below only looks into its list.
    const UnknownChannels::Admission admission = unknown.Admit(channels);
    const std::span<const int32_t> asked(admission.asked);
    // With 250 admitted channels and a batch of 100 the calls ask for 100, 100 and 50.
    for (std::size_t start = 0; start < asked.size(); start += batch) {
        unknown.ReadBatch<Record>(asked.subspan(start, std::min(batch, asked.size() - start)), what, read,
                                  [&use](UnknownChannels::Answer answer, int32_t channel, const Record* record) {
                                      if (answer == UnknownChannels::Answer::Record)
                                          use(static_cast<uint32_t>(channel), *record);
                                  });
    }
}

} // namespace

// Brings the table up to date for one tick: first the current values, then the configuration and
// module data that are due or still outstanding.
void CMimicView::ReadChannelValues()
{
    bool configurationChanged = false;
    ReadInBatches<_CHANUPDATERECORD>(
        _unknownChannels, "current values", _allChannels, kValueBatch,
        [this](int32_t n, const int32_t* list, _CHANUPDATERECORD* records) {
            return _reader->ReadValues(n, list, records);
        },
        [this, &configurationChanged](uint32_t channel, const _CHANUPDATERECORD& record) {
            if (CMimicChannel* c = FindChannel(channel))
                c->Update(record);
            // One flagged record is enough to read all configuration again. The function then
            // returns, since that read already covers what the rest would ask for.
            if (record.reserved2 != 0)
                configurationChanged = true;
        });
    if (configurationChanged) {
        ReadAllChannelConfiguration();
        return;
    }
    // Records that have not come since the table was built (a restart while
    // the reads failed) are asked for again on every tick until they come.
    std::vector<uint32_t> configuration = _configChannelList;
    std::vector<uint32_t> moduleData;
    for (const CMimicChannel* channel : _channels) {
        if (!channel->HasConfiguration())
            configuration.push_back(channel->ChannelNumber());
    }
    for (const uint32_t number : _moduleChannelList) {
        if (const CMimicChannel* channel = FindChannel(number); channel != nullptr && !channel->HasZoneValue())
            moduleData.push_back(number);
    }
    // std::unique removes only neighbouring duplicates, so the list must be sorted first. A list
    // of 3 and 9 with 3 and 5 outstanding becomes 3, 5, 9, and channel 3 is asked for once.
    std::sort(configuration.begin(), configuration.end());
    configuration.erase(std::unique(configuration.begin(), configuration.end()), configuration.end());
    ReadChannelConfiguration(configuration);
    ReadModuleData(moduleData);
}

void CMimicView::ReadChannelConfiguration(const std::vector<uint32_t>& channels)
{
    ReadInBatches<_CHANTEXTRECORD>(
        _unknownChannels, "configuration record", channels, kConfigurationBatch,
        [this](int32_t n, const int32_t* list, _CHANTEXTRECORD* records) {
            return _reader->ReadConfiguration(n, list, records);
        },
        [this](uint32_t channel, const _CHANTEXTRECORD& record) {
            if (CMimicChannel* c = FindChannel(channel))
                c->SetConfiguration(record);
        });
}

// Also requests a forced refresh, because objects may have drawn texts from the old records. When
// it is called during a pass, the force takes effect on the following one.
void CMimicView::ReadAllChannelConfiguration()
{
    ReadChannelConfiguration(_allChannels);
    _forceRefresh = true;
    ReadModuleData(_moduleChannelList);
}

void CMimicView::ReadModuleData(const std::vector<uint32_t>& channels)
{
    ReadInBatches<int32_t>(
        _unknownChannels, "module data", channels, kModuleBatch,
        [this](int32_t n, const int32_t* list, int32_t* values) { return _reader->ReadModuleData(n, list, values); },
        [this](uint32_t channel, const int32_t& value) {
            if (CMimicChannel* c = FindChannel(channel))
                c->SetZoneValue(value);
        });
}

void CMimicView::OnTimer()
{
    // The timer id tells the pages apart in the activity table.
    char routine[20];
    std::snprintf(routine, sizeof routine, "MimicView timer %3d", static_cast<int>(_timerId));
    ThreadActivityScope scope(routine);
    RefreshPass();
    scope.Finish();
}

// One tick of the page. Values are read first, then the lock is polled, then the objects draw, and
// images and legibility follow because they depend on the colours the objects have just set.
void CMimicView::RefreshPass()
{
    ReleaseTouchPress();
    // Starts at 1 in RestartUpdates and stops at 7, which it reaches after six passes.
    if (_setTimerStart < 7)
        ++_setTimerStart;
    // Taken and cleared before anything is read, so a request raised during this pass, for example
    // by a configuration change, survives for the next one.
    const bool force = _forceRefresh;
    _forceRefresh = false;
    CMimic& mimic = _document->Mimic();
    // A page that has been left, or is not running, reads and refreshes only what its idle objects
    // need.
    if (!_updating) {
        if (_hasIdleChannels) {
            ReadChannelValues();
            _context.tickCount = MimicRefreshContext::TickNow();
            mimic.IdleRefreshAll(&_context, force);
        }
        return;
    }
    LxGraph* graph = _document->GetGraph();
    if (graph == nullptr || graph->primitiveCount() == 0) {
        show();
        return;
    }
    ReadChannelValues();
    PollMimicLock();
    const bool dimmed = _host->IsDimmingSchemeBeyondDefault();
    // On the first pass under a dimmed scheme the objects wait until RecolorForScheme has mapped
    // the drawing's colours; they are refreshed below instead, so each case refreshes them once.
    if (!(_firstRefresh && dimmed)) {
        _context.tickCount = MimicRefreshContext::TickNow();
        mimic.RefreshAll(&_context, force);
    }
    ApplyAltLanguageTexts();
    RefreshCabinTexts();
    AnimatePixmaps();
    if (_firstRefresh) {
        // Done on the first pass only: recolouring maps whatever colours the elements have at that
        // moment, so repeating it would map colours already mapped. The shadows follow, as their
        // lines take their colours from the recoloured rectangles.
        if (dimmed) {
            RecolorForScheme();
            _context.tickCount = MimicRefreshContext::TickNow();
            mimic.RefreshAll(&_context, force);
            ReplaceShadows();
        }
        show();
        _firstRefresh = false;
    } else {
        graph->refresh();
    }
    ApplyColorSchemeImages(false);
    DropSelectionWithoutLock();
    KeepTextsLegible();
    update();
}

// Applies one blink phase between two ticks. The legibility step is repeated because blinking can
// change colours that the last pass had mended, and it must come before the graph is refreshed.
void CMimicView::Blink(int32_t phase)
{
    if (!_updating || _document == nullptr)
        return;
    CMimic& mimic = _document->Mimic();
    LxGraph* graph = _document->GetGraph();
    if (graph != nullptr && mimic.UsesBlinkState())
        graph->setBlinkState(phase, 1);
    mimic.SetFlashStateAll(phase);
    mimic.BlinkAll(phase);
    KeepTextsLegible();
    if (graph != nullptr)
        graph->refresh();
    update();
}

void CMimicView::KeepTextsLegible()
{
    // A dimmed scheme darkens a text, a graphic that carries a value or a
    // frame that shows a state and what lies behind it alike, until neither
    // reads; the objects set their colours again on every pass.
    // A graphic an operator reads a value from reads in every scheme; the
    // texts are mended after it, on what it became.
    LxGraph* graph = _document != nullptr ? _document->GetGraph() : nullptr;
    if (graph == nullptr)
        return;
    MimicTextLegibility::KeepValuesVisible(*graph);
    if (_host->IsDimmingSchemeBeyondDefault()) {
        MimicTextLegibility::KeepTextsLegible(*graph);
        MimicTextLegibility::KeepStateFramesVisible(*graph);
    }
}

// Works out the screen area left for the page and, as a side effect, updates _scaleX and _scaleY.
// Take a 1920 by 1080 space at 0,0 with a 40 bottom bar, a 20 alarm line and a 60 top bar: right
// becomes 1916 and bottom 1080 - 60 - 60 - 4 = 956. A page of 958 by 478 then gets a scale of 2
// both ways.
MimicRect CMimicView::GetAvailableArea(bool byZoom)
{
    MimicFitSpace space = _host->GetMainWindowSpace();
    // Without a main window the widget stands in, at its own position on the screen.
    if (space.clientWidth <= 0) {
        const QPoint corner = mapToGlobal(QPoint(0, 0));
        space = MimicFitSpace{width(), height()};
        space.left = corner.x();
        space.top = corner.y();
    }
    MimicRect area{space.left, space.top, space.left + space.clientWidth, space.top + space.clientHeight};
    // A full-screen page gives up room for a bar only if bars are shown there and that bar is
    // among them. Other pages always do. The top bar also comes off the bottom edge, so the area's
    // top stays put.
    const bool full = _document != nullptr && _document->Mimic().HasLayerFlagF();
    if (!full || (space.barsOnFullScreen && space.bottomBarOnFullScreen))
        area.bottom -= space.bottomBarHeight + space.bottomAlarmLineHeight;
    if (!full || (space.barsOnFullScreen && space.topBarOnFullScreen))
        area.bottom -= space.topBarHeight;
    area.right -= 4;
    area.bottom -= 4;
    if (_document == nullptr)
        return area;
    double pageWidth = 0;
    double pageHeight = 0;
    if (byZoom) {
        // By zoom, both scales are the graph's zoom factor; otherwise they come from the design
        // size. If the page reports no size, the previous scales remain.
        if (_document->Mimic().GetMimicSize(pageWidth, pageHeight) != 0) {
            LxGraph* graph = _document->GetGraph();
            _scaleX = _scaleY = graph != nullptr ? graph->zoom() : 1.0;
        }
    } else if (_document->Mimic().GetSizeClass(pageWidth, pageHeight) != CMimic::kSizeNotSet && pageWidth > 0
               && pageHeight > 0) {
        _scaleY = (area.bottom - area.top) / pageHeight;
        _scaleX = (area.right - area.left) / pageWidth;
    }
    return area;
}

// Calls GetAvailableArea even when the main window gives no space, since that call also renews the
// scale factors. The forced refresh makes the next pass redraw objects whose visibility may have
// changed.
void CMimicView::UpdateVisibility()
{
    if (_document == nullptr)
        return;
    _forceRefresh = true;
    const MimicRect area = GetAvailableArea(false);
    // Without the main window's space nothing is known to lie outside it.
    if (_host->GetMainWindowSpace().clientWidth > 0)
        _document->Mimic().UpdateVisibilityAll(area);
}

// Visible alarm areas acknowledge just the rows they show. Only a page without a visible area, or
// no page at all, acknowledges everything through the facade.
bool CMimicView::AcknowledgeAlarmAreas()
{
    bool found = false;
    if (_document != nullptr) {
        CMimic& mimic = _document->Mimic();
        // The mimic keeps the position of this walk itself, so nothing called in the loop may
        // begin another one.
        for (CMimicObject* object = mimic.GetFirstObject(); object != nullptr; object = mimic.GetNextObject()) {
            auto* area = dynamic_cast<CMOAlarmArea*>(object);
            if (area != nullptr && area->IsVisible() != 0) {
                area->AcknowledgeShownRows();
                found = true;
            }
        }
    }
    if (!found)
        CMOClientEditorInterface().AcknowledgeAll();
    return true;
}

// Looks the elements up by name on each pass instead of keeping pointers. The name is tried as a
// primitive of its own first, then as an element inside the primitive it was found in. Cabin
// numbers run from 0 to 23; higher ones are skipped.
void CMimicView::RefreshCabinTexts()
{
    LxGraph* graph = _document->GetGraph();
    for (const auto& cabin : _cabinElements) {
        const std::string elementName = ToLooxText(cabin.element);
        LxElement* element = nullptr;
        if (LxPrimitive* primitive = graph->getPrimitiveFromName(elementName.c_str()))
            element = primitive->firstElement();
        else if (LxPrimitive* owner = graph->getPrimitiveFromName(ToLooxText(cabin.primitive).c_str()))
            element = owner->elementNamed(elementName.c_str());
        if (element != nullptr && cabin.cabin < 24)
            SetTextElementValue(element, _host->GetCabinDescriptionText(static_cast<int32_t>(cabin.cabin)));
    }
}

// Maps the canvas colours and every element's colours to the current scheme in place, then lets
// the objects recolour themselves on top of that.
void CMimicView::RecolorForScheme()
{
    LxGraph* graph = _document->GetGraph();
    graph->canvasBackground(_host->GetSchemeColor(graph->canvasBackground()));
    graph->defaultForeground(_host->GetSchemeColor(graph->defaultForeground()));
    // The scale factors from the design size, before the objects recolour.
    GetAvailableArea(false);
    for (LxPrimitive* primitive = graph->nextPrimitive(nullptr); primitive != nullptr;
         primitive = graph->nextPrimitive(primitive)) {
        for (LxElement* element = primitive->firstElement(); element != nullptr;
             element = primitive->nextElement(element)) {
            element->background(_host->GetSchemeColor(element->background()));
            element->foreground(_host->GetSchemeColor(element->foreground()));
        }
    }
    _document->Mimic().ApplyColorSchemeAll();
}

void CMimicView::ReplaceShadows()
{
    // Loox draws element shadows in fixed colours; lines in the scheme's
    // colours stand in for them. New lines go to the end of the graph, so
    // the walk stops at the primitives there were.
    LxGraph* graph = _document->GetGraph();
    std::vector<LxPrimitive*> primitives;
    for (LxPrimitive* primitive = graph->nextPrimitive(nullptr); primitive != nullptr;
         primitive = graph->nextPrimitive(primitive))
        primitives.push_back(primitive);
    for (LxPrimitive* primitive : primitives) {
        const std::u16string name = FirstElementName(primitive);
        // Primitives named NE... are placed by their own coordinates alone. For others the
        // element's offset is added: a primitive at x 100 with an element offset of 20 gives 120,
        // while an NE primitive stays at 100.
        const bool absolute = name.starts_with(u"NE");
        for (LxElement* element = primitive->firstElement(); element != nullptr;
             element = primitive->nextElement(element)) {
            const int kind = element->graphicClass();
            if (kind == 4 && element->shadowThickness() >= 2 && element->lineWidth() <= 5 && element->show() != 0) {
                const double x = absolute ? primitive->x() : primitive->x() + element->rx();
                const double y = absolute ? primitive->y() : primitive->y() + element->ry();
                if ((x != 0 || y != 0) && _shadowLines.size() < kShadowLineCap)
                    AddShadowLines(primitive, element, x, y);
            }
            // Must follow the drawing of the lines, which reads the shadow's thickness and
            // direction. The built-in shadow goes even where no lines were made for it.
            if (kind == 13 || kind == 0 || kind == 4) {
                element->shadowInverted(0, 0);
                element->shadowThickness(0);
            }
        }
    }
}

// Builds up to four lines just inside the rectangle's border. With line width 1 and thickness 2, c
// is 4 and h is 2, so a 100 by 50 rectangle at 10,10 gets lines from 12,12 to 108,58. Thickness is
// capped at 5. A line that cannot be created is left out, so callers may get fewer than four.
std::vector<LxPrimitive*> CMimicView::MakeShadowLines(LxElement* rect, double x, double y, bool shown)
{
    const int thickness = std::min(rect->shadowThickness(), 5);
    const int c = rect->lineWidth() + thickness + 1;
    const int h = (c + 1) / 2;
    const double x1 = x + h;
    const double y1 = y + h;
    const double x2 = x + h + rect->rwidth() - c;
    const double y2 = y + h + rect->rheight() - c;
    const std::array<uint32_t, 4> colors
        = CMOClientEditorInterface::ShadowLineColors(rect->foreground(), rect->shadowInverted() == 0);
    struct Line {
        const char* name;
        double x1, y1, x2, y2;
        uint32_t color;
    };
    const Line lines[] = {{"LINE1", x1, y1, x2, y1, colors[0]},
                          {"LINE2", x2, y1, x2, y2, colors[1]},
                          {"LINE3", x1, y2, x2, y2, colors[2]},
                          {"LINE4", x1, y1, x1, y2, colors[3]}};
    LxGraph* graph = _document->GetGraph();
    std::vector<LxPrimitive*> made;
    for (const Line& line : lines) {
        LxLine* one = LxLine::create(graph, line.name, line.x1, line.y1, line.x2, line.y2);
        if (one == nullptr)
            continue;
        if (LxElement* element = one->firstElement()) {
            element->foreground(line.color);
            element->lineWidth(thickness);
            element->show(shown ? 1 : 0);
        }
        made.push_back(one);
    }
    return made;
}

void CMimicView::AddShadowLines(LxPrimitive*, LxElement* rect, double x, double y)
{
    // The cast holds because MakeShadowLines fills its result with nothing but LxLine objects.
    for (LxPrimitive* line : MakeShadowLines(rect, x, y, true))
        _shadowLines.push_back(static_cast<LxLine*>(line));
}

// Gives a push button a group of shadow lines, hidden at first. It applies the same limits as
// ReplaceShadows: thickness at least 2, line width at most 5, a visible rectangle and a position
// other than 0,0.
void CMimicView::AddPushButtonShadow(const std::u16string& name, int32_t index, LxPrimitive* primitive)
{
    if (NamePrefixOf(name) != u"MO:PB:")
        return;
    LxGraph* graph = _document->GetGraph();
    LxElement* rect = primitive->firstElement();
    while (rect != nullptr && rect->graphicClass() != 4)
        rect = primitive->nextElement(rect);
    if (rect == nullptr || rect->shadowThickness() < 2 || rect->lineWidth() > 5 || rect->show() == 0)
        return;
    const double x = primitive->x() + rect->rx();
    const double y = primitive->y() + rect->ry();
    if (x == 0 && y == 0)
        return;
    // The push button shows and hides them; they lie just above it.
    std::u16string groupName = name;
    // Swaps the first five characters, so "MO:PB:0012" becomes "LINES:0012" and the group can be
    // matched to its button by number.
    groupName.replace(0, 5, u"LINES");
    LxGroup* group = LxGroup::create(graph, ToLooxText(groupName).c_str(), MakeShadowLines(rect, x, y, false));
    ++_insertedGroups;
    const int32_t count = graph->primitiveCount();
    // Moves the new group from the end of the graph to just above its button. With 10 primitives
    // and the button at index 3, the count is 11 and _insertedGroups is 2, so 11 - (2 + 3) = 6
    // steps bring it from 10 to 4. Earlier groups have shifted later buttons, which
    // _insertedGroups makes up for as long as buttons are handled in ascending order.
    for (int32_t steps = count - (_insertedGroups + index); group != nullptr && steps > 0; --steps)
        group->stepDown(0);
}

// Switches a pixmap's script between its still and moving form by the channel's alarm state: "+0;"
// becomes "+1;" in alarm and back again afterwards. A script already in the right form is not
// written again.
void CMimicView::AnimatePixmaps()
{
    LxGraph* graph = _document->GetGraph();
    for (const auto& pixmap : _pixmapChannels) {
        const CMimicChannel* channel = FindChannel(pixmap.channel);
        if (channel == nullptr)
            continue;
        LxPrimitive* primitive = nullptr;
        // The stored position counts from 0, so position 2 takes three calls. It was recorded
        // after the push-button groups were inserted and stays right only while later primitives
        // are added at the end.
        for (uint32_t i = 0; i <= pixmap.primitive; ++i)
            primitive = graph->nextPrimitive(primitive);
        LxElement* element = primitive != nullptr ? primitive->firstElement() : nullptr;
        if (element == nullptr)
            continue;
        std::string script = element->scriptText();
        const bool alarm = channel->GetAlarmState() != 0;
        const std::string_view from = alarm ? "+0;" : "+1;";
        if (script.find(from) == std::string::npos)
            continue;
        ReplaceAll(script, from, alarm ? "+1;" : "+0;");
        element->scriptText(script.c_str(), 1);
    }
}

// Acts only when the language setting has changed since the last pass. Only the value 1 selects
// the alternative text.
void CMimicView::ApplyAltLanguageTexts()
{
    const bool alternative = _reader->GetUseAltLanguage() == 1;
    if (alternative == _altLanguage)
        return;
    _altLanguage = alternative;
    LxGraph* graph = _document->GetGraph();
    for (const auto& text : _altTexts) {
        LxPrimitive* primitive = nullptr;
        for (uint32_t i = 0; i <= text.primitive; ++i)
            primitive = graph->nextPrimitive(primitive);
        if (primitive == nullptr)
            continue;
        LxElement* element = primitive->firstElement();
        // Element numbers count from 1, so element 3 is two steps past the first. From there the
        // walk goes on to the next element of class 1, the one that can take the text.
        for (uint32_t n = 1; element != nullptr && n < text.element; ++n)
            element = primitive->nextElement(element);
        while (element != nullptr && element->graphicClass() != 1)
            element = primitive->nextElement(element);
        if (element == nullptr)
            continue;
        const std::u16string& shown = alternative ? text.b : text.a;
        if (!shown.empty())
            SetTextElementValue(element, shown);
    }
    // Forced because the colour scheme has not changed, and without force the call would return
    // before choosing images for the new language.
    ApplyColorSchemeImages(true);
}

int32_t IMimicViewHost::GetColorSchemeIndex() const { return CMOClientEditorInterface().GetCurrentColorSchemeIndex(); }

uint32_t IMimicViewHost::DimColorRef(uint32_t color) const { return CMOClientEditorInterface().DimColorRef(color); }

int32_t IMimicViewHost::GetScreenInstance() const
{
    // A plain start counts as screen 1 elsewhere, but its images carry no
    // client suffix.
    return CMOClientEditorInterface().SwitchedScreen();
}

// Chooses the image variants for scheme, screen and language. Without force it works only when the
// scheme differs from the one applied last, so calling it on every tick costs little.
void CMimicView::ApplyColorSchemeImages(bool force)
{
    LxGraph* graph = _document != nullptr ? _document->GetGraph() : nullptr;
    const int32_t scheme = _host->GetColorSchemeIndex();
    if (graph == nullptr || (!force && scheme == _imageScheme))
        return;
    const ViewImageColors colors(*_host);
    const MimicImageVariants::Target target{.scheme = scheme,
                                            .screen = _host->GetScreenInstance(),
                                            .altLanguage = _altLanguage,
                                            .background = graph->canvasBackground() & 0xFFFFFFu,
                                            .foreground = graph->defaultForeground() & 0xFFFFFFu};
    LxPrimitive** primitives = nullptr;
    int32_t count = 0;
    _document->Mimic().GetPrimitiveArray(primitives, count);
    MimicImageVariants(colors).Apply(primitives, count, target);
    // GetPrimitiveArray hands out an array that the caller must free, here and in OnInitialUpdate.
    CMimic::FreePrimitiveArray(primitives);
    _imageScheme = scheme;
}

void CMimicView::Reject(const std::u16string& text)
{
    _host->ShowMessage(text);
    _host->PostMimicCommand();
}

// Splits a data source into a dialog template's name and the action's text. In "X#PATPL@Open$" the
// name runs from index 4 to the '@' at 7, giving "TPL", and the text from 8 to the last character
// but one, giving "Open". Without "#PA" the name starts at index 2 and the text at 0.
void CMimicView::RegisterPickActionReference(const std::u16string& elementName, const std::u16string& source)
{
    const std::size_t p = source.find(u"#PA");
    const std::size_t q = p != std::u16string::npos ? source.find(u'@', p) : std::u16string::npos;
    // Limited to the source's length, because substr throws when its start lies beyond the end.
    const std::size_t nameStart = std::min(p != std::u16string::npos ? p + 3 : 2, source.size());
    const std::size_t nameEnd = std::min(source.find(u'@', nameStart), source.size());
    const std::size_t textStart = q != std::u16string::npos ? q + 1 : 0;
    // The text runs to the data source's end less its last character.
    const std::size_t textEnd = source.empty() ? 0 : source.size() - 1;
    _host->LoadPickDialogTemplate(source.substr(nameStart, nameEnd - nameStart), 0);
    _pickActions[elementName] = textStart < textEnd ? source.substr(textStart, textEnd - textStart) : std::u16string();
}

// Reads the settings between BEGIN and END in a data source split by '$'. BEGIN must be the third
// field, otherwise nothing is registered.
void CMimicView::RegisterPickAction(const std::u16string& text)
{
    std::u16string rest = text;
    std::u16string field;
    for (int i = 0; i < 3; ++i)
        ExtractNextToken(field, rest, u"$");
    if (!EqualsNoCase(field, u"BEGIN"))
        return;
    while (!rest.empty()) {
        const std::u16string next = rest.substr(0, rest.find(u'$'));
        if (EqualsNoCase(next, u"END"))
            break;
        std::u16string key;
        std::u16string value;
        ExtractNextToken(key, rest, u"=");
        ExtractNextToken(value, rest, u"$");
        // A value such as "TPL,5" loads template TPL with the number 5. Reading stops here, so
        // keys after this one are not seen.
        if (EqualsNoCase(key, u"PRE_WARN")) {
            if (!value.empty()) {
                const std::size_t comma = value.find(u',');
                std::u16string number = comma != std::u16string::npos ? value.substr(comma + 1) : std::u16string();
                _host->LoadPickDialogTemplate(value.substr(0, comma), ReadNextInt(number));
            }
            break;
        }
        if (EqualsNoCase(key, u"ZENTAVIALAPPNR")) {
            // Pads the pick action's number to four digits, so number 7 gives the key "PA:0007".
            // OnInitialUpdate raises the count before calling, so the number is that of the
            // current action.
            const std::string formatted
                = QStringLiteral("PA:%1").arg(_pickActionCount, 4, 10, QChar(u'0')).toStdString();
            std::u16string channelKey(formatted.begin(), formatted.end());
            SetKeyChannel(channelKey, ReadNextInt(value));
        }
    }
}

// Points image primitives at their file in the local Images folder and fetches a newer copy from
// the remote folder if there is one. The local name is set even when no remote folder is known.
void CMimicView::SyncImages()
{
    const std::filesystem::path mimics = _host->MimicFolder();
    if (mimics.empty())
        return;
    const std::filesystem::path images = mimics / "Images";
    LxGraph* graph = _document->GetGraph();
    for (LxPrimitive* primitive = graph->nextPrimitive(nullptr); primitive != nullptr;
         primitive = graph->nextPrimitive(primitive)) {
        LxElement* element = primitive->firstElement();
        if (element == nullptr || element->graphicClass() != 11)
            continue;
        const std::optional<std::filesystem::path> local = LocalImagePath(images, FromLooxText(element->imageName()));
        if (!local)
            continue;
        element->imageName(local->string().c_str());
        std::u16string remote;
        if (!_host->GetRemoteImageFolder(remote))
            continue;
        // Outside Windows std::filesystem takes a backslash for an ordinary character, so a path
        // such as "D:\Img" would not split into folders.
        std::replace(remote.begin(), remote.end(), u'\\', u'/');
        // Failures leave the local file as it is.
        CopyNewerImage(std::filesystem::path(ToLooxText(remote)) / local->filename(), *local);
    }
}

void CMimicView::SetKeyChannel(const std::u16string& key, int32_t channel) { _valueChannels[key] = Decimal(channel); }

// Turns a loaded drawing into a running page. Names are normalised and shadow groups inserted
// first, then positions recorded, then objects created, and updates start last, when the channel
// maps are filled. A rejected page returns before updates start.
CMimicView::InitialUpdate CMimicView::OnInitialUpdate()
{
    LxGraph* graph = _document != nullptr ? _document->GetGraph() : nullptr;
    if (graph == nullptr)
        return InitialUpdate::NoGraph;
    AttachGraph(graph);
    _cabinElements.clear();
    _altTexts.clear();
    _pixmapChannels.clear();

    if (!_host->IsShowingEasMimic()) {
        // The version must match exactly; a newer drawing is refused just like an older one. The
        // EAS page skips this check and keeps the preset animation interval.
        const int32_t version = ParseMimicVersion(graph->getLayerName(2));
        if (version != kRequiredVersion) {
            Reject(QStringLiteral("MimicVersion: %1\nZentavial asks for: %2")
                       .arg(version)
                       .arg(kRequiredVersion)
                       .toStdU16String());
            return InitialUpdate::WrongVersion;
        }
        _animationInterval = ParseAnimationInterval(graph->getLayerName(4), _animationInterval);
    }

    CMimic& mimic = _document->Mimic();
    _insertedGroups = 1;
    LxPrimitive** primitives = nullptr;
    int32_t count = 0;
    mimic.GetPrimitiveArray(primitives, count);
    for (int32_t i = 0; i < count; ++i) {
        LxPrimitive* primitive = primitives[i];
        primitive->selectable(0, 0);
        if (primitive->dynamic() == nullptr)
            continue;
        primitive->dynamic()->sensitive(0);
        LxElement* first = primitive->firstElement();
        const std::u16string name = FirstElementName(primitive);
        // A short object name gets the full "MO:xx:" form, its first two characters becoming the
        // code. This has to precede the shadow step, which recognises push buttons by "MO:PB:" and
        // therefore reads the name again.
        if (first != nullptr && IsBareObjectCode(name)) {
            const std::u16string prefix = u"MO:" + name.substr(0, 2) + u":";
            first->name(ToLooxText(MakeNumberedName(prefix, ObjectNumberOf(name))).c_str());
        }
        AddPushButtonShadow(FirstElementName(primitive), i, primitive);
    }
    // The shadow groups joined the graph.
    CMimic::FreePrimitiveArray(primitives);
    // Fetched again so that the index i below counts the inserted groups. The positions stored
    // from it are later walked through the graph one primitive at a time.
    mimic.GetPrimitiveArray(primitives, count);

    for (int32_t i = 0; i < count; ++i) {
        LxPrimitive* primitive = primitives[i];
        const std::u16string primitiveName = FirstElementName(primitive);
        if (primitiveName.starts_with(u"MO"))
            continue;
        // Counts the elements from 1, as ApplyAltLanguageTexts expects.
        uint32_t number = 0;
        for (LxElement* element = primitive->firstElement(); element != nullptr;
             element = primitive->nextElement(element)) {
            ++number;
            const std::u16string name = FromLooxText(element->name());
            const std::u16string script = FromLooxText(element->scriptText());
            if (StartsWithNoCase(name, u"EASTX")) {
                _cabinElements.push_back(
                    {name, primitiveName, static_cast<uint32_t>(std::max(0, ParseCabinScript(script)))});
            } else if (StartsWithNoCase(name, u"ALTTEXT")) {
                AltText text{{}, {}, static_cast<uint32_t>(i), number};
                if (ParseAltTextScript(script, text.a, text.b))
                    _altTexts.push_back(std::move(text));
            } else if (StartsWithNoCase(name, u"pixmap") && !script.empty()) {
                _hasAnimation = true;
                std::u16string channel = ParsePixmapScript(script);
                if (!channel.empty()) {
                    const int32_t number = ReadNextInt(channel);
                    _pixmapChannels.push_back({static_cast<uint32_t>(i), static_cast<uint32_t>(number)});
                    // Registering the channel among the value channels gets it read on each tick;
                    // AnimatePixmaps needs its alarm state. The primitive's position makes the
                    // key.
                    SetKeyChannel(u"AM" + Decimal(i), number);
                }
            }
        }
    }

    // The objects count their periods from now, as they are made (the XY
    // plot's first sample comes a period on, when the values have come).
    _context.tickCount = MimicRefreshContext::TickNow();
    for (int32_t i = 0; i < count; ++i) {
        LxPrimitive* primitive = primitives[i];
        if (primitive->dynamic() == nullptr)
            continue;
        if (LxElement* first = primitive->firstElement(); first != nullptr)
            first->userData(_pickActionCount + 1);
        const std::u16string name = FirstElementName(primitive);
        // A dynamic primitive must carry an MO or PA name. One that does not rejects the whole
        // page, and the array has to be freed on this way out too.
        if (!StartsWithNoCase(name, u"MO") && !StartsWithNoCase(name, u"PA")) {
            CMimic::FreePrimitiveArray(primitives);
            Reject(_host->GetTextItem(kTextIncompatibleFormat) + u"\n"
                   + _host->GetTextItem(kTextConversionNotImplemented));
            return InitialUpdate::IncompatibleObject;
        }
        const std::u16string source = FromLooxText(primitive->dynamic()->dataSource());
        if (source.empty())
            continue;
        mimic.CreateObjectFor(primitive, &_context, this);
        if (StartsWithNoCase(name, u"PA") || source.find(u"#PA") != std::u16string::npos) {
            RegisterPickActionReference(name, source);
            ++_pickActionCount;
            RegisterPickAction(source);
        }
    }
    CollectToolTips(primitives, count);
    CMimic::FreePrimitiveArray(primitives);

    // Runs after the loop so that objects can refer to others that come later in the drawing.
    _document->ResolveAllReferences();
    SyncImages();
    // Can be told only now, when the objects exist. It decides whether the page goes on reading
    // after it has been left.
    _hasIdleChannels = !_idleChannels.empty();
    RestartUpdates();
    return InitialUpdate::Built;
}

// Gathers the tip areas once, so hovering needs no search through the objects. Only MO:TT: objects
// with a data source and without a pick action count.
void CMimicView::CollectToolTips(LxPrimitive* const* primitives, int32_t count)
{
    _toolTips.clear();
    for (int32_t i = 0; i < count; ++i) {
        LxPrimitive* primitive = primitives[i];
        if (primitive->dynamic() == nullptr || *primitive->dynamic()->dataSource() == '\0')
            continue;
        const std::u16string name = FirstElementName(primitive);
        if (StartsWithNoCase(name, u"PA") || !name.starts_with(u"MO:TT:")
            || FromLooxText(primitive->dynamic()->dataSource()).find(u"#PA") != std::u16string::npos)
            continue;
        MimicRect rect;
        std::u16string text;
        if (_document->Mimic().GetToolTipOf(name, rect, text))
            _toolTips.push_back({QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)), text});
    }
}

bool CMimicView::event(QEvent* event)
{
    if (event->type() == platform::TimeBaseChange::Type()) {
        // Every object writes its times anew on the next pass.
        RequestForcedRefresh();
        update();
        return true;
    }
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
        // Comes before the base class hands out the mouse event, so the handlers already find the
        // pending focus settled.
        TakePendingFocus();
        break;
    default:
        break;
    }
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        for (const ToolTip& tip : _toolTips) {
            // The first tip that contains the cursor wins. Its rectangle goes along to QToolTip,
            // which hides the text once the cursor leaves it.
            if (tip.rect.contains(help->pos())) {
                QToolTip::showText(help->globalPos(), QString::fromStdU16String(tip.text), this, tip.rect);
                return true;
            }
        }
        QToolTip::hideText();
        // Ignoring the event lets Qt offer it to the parent widget, although this view has dealt
        // with it.
        event->ignore();
        return true;
    }
    return QWidget::event(event);
}

// Because of WA_OpaquePaintEvent Qt does not clear the widget beforehand, so each path must cover
// it fully. Without a graph the window colour is filled in; otherwise the graph draws the whole
// client area, whatever part was asked for.
void CMimicView::paintEvent(QPaintEvent*)
{
    LxGraph* graph = _document != nullptr ? _document->GetGraph() : nullptr;
    if (graph == nullptr) {
        QPainter painter(this);
        painter.fillRect(rect(), palette().window());
        return;
    }
    graph->smoothing(_host->GetDrawingEnhancement());
    const QRect client = rect();
    graph->OnRefresh(this, client.left(), client.top(), client.width(), client.height());
}
