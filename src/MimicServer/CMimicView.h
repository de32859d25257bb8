#pragma once

#include "Loox/LxElementPainter.h"
#include "MimicServer/CMimicDoc.h"
#include "MimicServer/IPickActionView.h"
#include "MimicServer/MimicRefreshContext.h"
#include "Mimics/DrawingLib/ObjectModel/EventConnection.h"
#include "connection/BlockRead.h"
#include "connection/UnknownChannels.h"

#include <QImage>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QWidget>

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CMOPushButton;
namespace Drawing {
class ILoginSession;
}
class CMimicChannel;
class CMimicDoc;
class CPickActionDlg;
class IMimicInputHost;
class IPageViewShell;
class IPasswordPrompt;
class LxElement;
class LxGraph;
class LxLine;
class LxPrimitive;
class QContextMenuEvent;
class QMenu;
class QMouseEvent;
class QTimer;
struct PickTemplateDialogRecord;
struct _CHANTEXTRECORD;
struct _CHANUPDATERECORD;

// The view's reads of channel data in batches; a batch counts only when
// every channel asked was answered, and only then are its records written.
// GUI thread.
class IMimicChannelReader {
public:
    virtual ~IMimicChannelReader() = default;
    virtual BlockRead ReadValues(int32_t count, const int32_t* channels, _CHANUPDATERECORD* records) = 0;
    virtual BlockRead ReadConfiguration(int32_t count, const int32_t* channels, _CHANTEXTRECORD* records) = 0;
    virtual BlockRead ReadModuleData(int32_t count, const int32_t* channels, int32_t* values) = 0;
    virtual int32_t GetUseAltLanguage() const = 0;
};

// The control settings of the page shown (its CL_Mimics position).
struct MimicPageSettings {
    int32_t page = 0;
    bool allowControl = false;
    int32_t level = 100;
    int32_t lockChannel = 0;
};

// What an older page's view needs of the shell. GUI thread.
class IMimicViewHost {
public:
    virtual ~IMimicViewHost() = default;
    virtual std::u16string GetTextItem(int32_t id) const = 0;
    virtual void ShowMessage(const std::u16string& text) = 0;
    // The requested page becomes 0 and the main frame gets its "Mimic"
    // command.
    virtual void PostMimicCommand() = 0;
    virtual bool IsShowingEasMimic() const = 0;
    // The EAS mimic's control: [Permissions] ALLOWCONTREAS and LEVEL_EAS.
    virtual void GetEasMimicControl(bool& allowControl, int32_t& level) const
    {
        allowControl = false;
        level = 100;
    }
    // The services below answer as a station without them by default: the
    // default colour scheme, no cabin texts, images where the page names
    // them, no pick-dialog templates.
    // The colour scheme: whether it dims beyond the default one, and a
    // colour as the scheme shows it.
    virtual bool IsDimmingSchemeBeyondDefault() const { return false; }
    virtual uint32_t GetSchemeColor(uint32_t color) const { return color; }
    // The description of an EAS cabin (0..23).
    virtual std::u16string GetCabinDescriptionText(int32_t /*cabin*/) const { return {}; }
    // The station's page folder (its Images folder holds the pages'
    // images); empty: the images stay where the page names them.
    virtual std::filesystem::path MimicFolder() const { return {}; }
    // The IO server's folder of newer images; false when it was not told.
    virtual bool GetRemoteImageFolder(std::u16string& /*folder*/) const { return false; }
    // Loads a pick-dialog template from the IO server (number 0: by name).
    virtual void LoadPickDialogTemplate(const std::u16string& /*name*/, int32_t /*number*/) {}
    // The main window's client rectangle on the screen, its bars' heights
    // and the full-screen bar flags; no width: the view's own window.
    virtual MimicFitSpace GetMainWindowSpace() const { return {}; }
    // For the images' scheme variants, by default the application's: the
    // selected scheme, a colour dimmed by it, the screen instance (0 none).
    virtual int32_t GetColorSchemeIndex() const;
    virtual uint32_t DimColorRef(uint32_t color) const;
    virtual int32_t GetScreenInstance() const;
    // The station's enhanced drawing: started each time a page restarts its
    // updates; asked at every paint, since the station may switch it off
    // meanwhile. Plain drawing by default.
    virtual void StartDrawingEnhancement() {}
    virtual LxSmoothing GetDrawingEnhancement() const { return {}; }
    // MIMICREFRESHTIME: the refresh timer's period in milliseconds, read at
    // each restart of the updates.
    virtual int32_t GetMimicRefreshTime() const { return kDefaultMimicRefreshTimeMs; }
    // The main frame's page-cycle entry of the page settings.page names, as
    // it is now; false when the frame tells none, and the settings the page
    // was shown with hold.
    virtual bool GetCurrentPageSettings(MimicPageSettings& /*settings*/) const { return false; }
    // The operator's login: a page shown lets go of what its controls hold
    // when the operator logs out. Null: no login to follow.
    virtual Drawing::ILoginSession* GetLoginSession() const { return nullptr; }

    static constexpr int32_t kDefaultMimicRefreshTimeMs = 500;
};

// The IO server's page locks and what control access needs of this client.
// GUI thread; the calls block up to their time-out.
class IMimicLockServer {
public:
    virtual ~IMimicLockServer() = default;
    // A failed call reads as a free page without an owner.
    virtual void GetMimicLock(int32_t page, std::u16string& owner, bool& locked) = 0;
    virtual void SetMimicLock(int32_t page, bool lock) = 0;
    virtual bool IsOwnClientName(const std::u16string& name) const = 0;
    virtual bool IsShuttingDown() const = 0;
    // AUTOLOGIN: an accepted password also lets the action that asked act.
    virtual bool IsAutoLoginMarked() const = 0;
};

// The view of one older page: builds the page's live objects from its
// graph and paints the graph. GUI thread.
class CMimicView : public QWidget, public IPickActionView {
public:
    static constexpr int32_t kRequiredVersion = 5;
    static constexpr int32_t kTextIncompatibleFormat = 10846;
    static constexpr int32_t kTextConversionNotImplemented = 10847;

    enum class InitialUpdate { NoGraph, WrongVersion, IncompatibleObject, Built };

    struct CabinElement {
        std::u16string element;
        std::u16string primitive;
        uint32_t cabin = 0;
    };
    struct AltText {
        std::u16string a;
        std::u16string b;
        uint32_t primitive = 0;
        uint32_t element = 0;
    };
    struct PixmapChannel {
        uint32_t primitive = 0;
        uint32_t channel = 0;
    };

    // Control states the application shows for the page.
    enum class ControlState { Allowed = 1, Locked = 2, NotAllowed = 3 };
    static constexpr int32_t kTextMimicLocked = 10857;
    static constexpr int32_t kNoLockedPage = -20;
    static constexpr int32_t kMaxShadowLines = 500;
    // No lines are added once this many exist: a rectangle's four stay
    // within the slots.
    static constexpr std::size_t kShadowLineCap = 496;

    CMimicView(CMimicDoc* document, IMimicViewHost* host, QWidget* parent = nullptr);
    // The view owns the document: it goes after the view's objects stopped.
    CMimicView(std::unique_ptr<CMimicDoc> document, IMimicViewHost* host, QWidget* parent = nullptr);
    ~CMimicView() override;
    CMimicDoc* Document() const { return _document; }

    static constexpr std::size_t kValueBatch = 576;
    static constexpr std::size_t kConfigurationBatch = 93;
    static constexpr std::size_t kModuleBatch = 32;
    // The refresh period's bounds, whatever the station's setting.
    static constexpr int32_t kMinRefreshPeriodMs = 50;
    static constexpr int32_t kMaxRefreshPeriodMs = 30000;

    InitialUpdate OnInitialUpdate();
    void SetKeyChannel(const std::u16string& key, int32_t channel);

    // Null: the application's IO-server client.
    void SetChannelReader(IMimicChannelReader* reader);
    // Null: the application's IO servers.
    void SetLockServer(IMimicLockServer* server);
    // Null: control on password-protected pages is refused.
    void SetPasswordPrompt(IPasswordPrompt* prompt);
    // The settings the page is shown with; each restart of the updates asks
    // the host for the current ones.
    void SetPageSettings(const MimicPageSettings& settings) { _settings = settings; }
    int32_t PageNumber() const { return _pageNumber; }
    // Pages 1..640 by number, 641 page 0, 642 the EAS mimic (-1), 643 others.
    static int32_t TimerIdFor(int32_t page);
    int32_t TimerId() const { return _timerId; }
    // The refresh timer's period, the host's as the last restart read it.
    int32_t RefreshPeriod() const { return _refreshPeriod; }
    bool RestartUpdates();
    void StopUpdates(bool keepIdleChannels);
    bool IsUpdating() const { return _updating; }
    // Refresh ticks since the timer was (re)started, counting up to 7.
    int32_t SetTimerStartCount() const { return _setTimerStart; }
    // One refresh pass, as the timer runs it.
    void OnTimer();
    // The main frame's flash phase flipped (0 or 1); only while updating.
    void Blink(int32_t phase);
    // The acknowledge button: the shown rows of every visible alarm area,
    // or all alarms when the page has none. Always true.
    bool AcknowledgeAlarmAreas();
    // The bars of the main window were switched: objects outside the space
    // left stop refreshing until the next forced pass.
    void UpdateVisibility();
    // The space a page has in the main window (screen pixels); byZoom takes
    // the graph's zoom as the scale, else the page's design size.
    MimicRect GetAvailableArea(bool byZoom);
    double ScaleX() const { return _scaleX; }
    double ScaleY() const { return _scaleY; }
    bool IsForceRefreshPending() const { return _forceRefresh; }
    // The next refresh pass refreshes every object, shown or not.
    void RequestForcedRefresh() { _forceRefresh = true; }
    const std::vector<uint32_t>& AllChannels() const { return _allChannels; }
    // Whether the channel's alarm state was found; 0 when not.
    bool GetChannelAlarmState(uint32_t channel, int32_t& state) const;
    // Shows the pages' images in the variants of the scheme selected; only
    // after the scheme changed unless forced.
    void ApplyColorSchemeImages(bool force);
    int32_t ImageScheme() const { return _imageScheme; }

    // Control access: the page's lock first, then its password. Called
    // before any control action on the page.
    bool CheckControlAccess(bool showMessages) override;
    bool CheckMimicLock(bool showMessages);
    bool CheckPassword();
    void ReleaseMimicLock();
    ControlState GetControlState() const { return _controlState; }
    bool IsLockNotHeld() const { return _lockNotHeld; }
    const std::u16string& LockOwner() const { return _lockOwner; }
    // The "already in use" message may show again after a press.
    void NoteButtonPress() { _lockMessageShown = false; }

    // Tooltip rectangles (client pixels) and texts, in tool order.
    struct ToolTip {
        QRect rect;
        std::u16string text;
    };
    const std::vector<ToolTip>& ToolTips() const { return _toolTips; }
    std::size_t ShadowLineCount() const { return _shadowLines.size(); }
    CMimicChannel* FindChannel(uint32_t channel) const;

    int32_t AnimationInterval() const { return _animationInterval; }
    bool HasAnimation() const { return _hasAnimation; }
    const std::vector<CabinElement>& CabinElements() const { return _cabinElements; }
    const std::vector<AltText>& AltTexts() const { return _altTexts; }
    const std::vector<PixmapChannel>& PixmapChannels() const { return _pixmapChannels; }
    const MimicRefreshContext::ChannelMap& ValueChannels() const { return _valueChannels; }
    // Element name to pick-action text.
    const std::map<std::u16string, std::u16string>& PickActions() const { return _pickActions; }
    int32_t PickActionCount() const { return _pickActionCount; }

    // --- Input, pick actions, commands (CMimicViewInput.cpp) ---
    static constexpr uint32_t kMotionFilterMs = 150;
    static constexpr uint32_t kTouchWindowMs = 500;
    static constexpr uint32_t kTouchRestartMs = 2500;
    static constexpr int kPickEdgeMarginPx = 10;
    static constexpr const char16_t* kTextPickNotDefined = u"Pick Action not completely defined";

    // Null: the application's settings and services.
    void SetInputHost(IMimicInputHost* host);
    IMimicInputHost& InputHost() const;
    IMimicViewHost& ViewHost() const { return *_host; }
    // Null: no context menu.
    void SetPageViewShell(IPageViewShell* shell) { _pageViewShell = shell; }
    // The handlers with client pixels; key flags as the graph takes them.
    void OnLButtonDown(QPoint point, int keys = 0);
    void OnLButtonUp(QPoint point, int keys = 0);
    void OnLButtonDblClk(QPoint point);
    // False when the move was dropped.
    bool OnMouseMove(QPoint point, int keys = 0);
    // From every refresh tick: an object's release on a touch screen.
    void ReleaseTouchPress();
    void DoPickAction(QPoint point);
    // A key pressed with the view's window active; true consumes it.
    bool OnKeyDown(int qtKey, Qt::KeyboardModifiers modifiers);
    // Client point; true when a bar was switched on or a menu shown.
    bool OnContextMenu(QPoint client, QPoint global);
    // The "Channel Util" menu for the operator's rights; null without the
    // editor right.
    std::unique_ptr<QMenu> CreateChannelUtilMenu();
    bool SetFocusFrame(LxPrimitive* primitive, bool show);
    // From the refresh tick: a selection without the page's lock goes.
    void DropSelectionWithoutLock();
    bool SelectFocusChannel(LxPrimitive* primitive);
    LxPrimitive* FocusFrame() const { return _focusFrame; }
    // Client pixels through the scale factors of the graph's zoom.
    int32_t FindDynamicPrimitiveAt(int x, int y);
    bool IsApplicationNumberChannel(int32_t channel) const;
    static bool PickActionHasOperations(const std::u16string& text);
    bool ApplyPickActionText(const std::u16string& text, CPickActionDlg& dialog);
    void SetHeldPushButton(CMOPushButton* button, const std::u16string& name);
    // Every push button still pressed is released elsewhere: a page that
    // stops, or whose operator logged out, keeps no output on for him.
    void ReleasePushButtons();
    // The page's push buttons; _document must be there.
    std::vector<CMOPushButton*> PushButtons();
    // Every slider drag ends unwritten: its page or its operator's login went
    // before the release.
    void EndSliderDrags();
    // Every push button's confirmation closes unanswered and its armed pick
    // ends: an answer given over another page, or by the next operator,
    // arms nothing here.
    void EndConfirmations();
    CMOPushButton* HeldPushButton() const { return _heldPushButton; }
    void ForgetPickActionDialog(const std::u16string& name);
    void CloseAllPickActionDialogs();
    // The open dialog of that element; null for none.
    CPickActionDlg* PickActionDialog(const std::u16string& name) const;
    bool IsTouchReleasePending() const { return _touchReleasePending; }
    uint32_t LastTouch() const { return _lastTouch; }

    // The focus the application asked for (RequestMimicFocus) goes to the
    // view; true when it was asked.
    bool TakePendingFocus();
    // The context menu's "&Config": the configuration tool for the selected
    // channel, the page noted to be touched once the tool is done.
    void OnChannelConfig(int32_t channel);
    // The context menu's "&Graphic Builder": the page in its editor.
    void OnGraphicBuilder();

    // The print command: the page as the window shows it, on white unless
    // PRINTBACKGROUND; false when nothing was printed.
    bool OnFilePrint();
    // The print command's page in a print preview window (Ctrl+P).
    bool OnFilePrintPreview();
    // The window's picture for the printout; the page's colour is back
    // afterwards.
    QImage CapturePrintImage();

    // IPickActionView.
    bool GetActiveMimicNumber(int32_t& number) const override;
    bool IsMimicLocked() const override { return _mimicLock; }
    void RemovePickActionDialog(const std::u16string& elementName) override { ForgetPickActionDialog(elementName); }
    void FocusMimicView() override;
    // The template's font at the view's pixels per inch, else "MS Sans
    // Serif" 8 points.
    void CreatePickDialogFont(const PickTemplateDialogRecord& record, CPickActionDlg& dialog) const override;
    void ShowOrReloadMimic(int32_t number) override;
    int32_t CurrentPagePosition() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    static void OnLoggedOut(void* context);
    void Reject(const std::u16string& text);
    // The graph's redraws become the window's; off before the view goes.
    void AttachGraph(LxGraph* graph);
    void RefreshPass();
    void DeleteChannels();
    void ClearChannels(bool rebuildIdle);
    void CollectChannels(std::vector<uint32_t>& channels, const MimicRefreshContext::ChannelMap& first,
                         const MimicRefreshContext::ChannelMap* second);
    void RegisterPickActionReference(const std::u16string& elementName, const std::u16string& source);
    void RegisterPickAction(const std::u16string& text);
    void SyncImages();
    void ReadChannelValues();
    void ReadChannelConfiguration(const std::vector<uint32_t>& channels);
    void ReadAllChannelConfiguration();
    void ReadModuleData(const std::vector<uint32_t>& channels);
    void AnimatePixmaps();
    void ApplyAltLanguageTexts();
    void ApplyPageSettings();
    void PollMimicLock();
    void RefreshCabinTexts();
    void RecolorForScheme();
    // On a dimmed scheme: every shown text legible on what lies behind it.
    void KeepTextsLegible();
    void ReplaceShadows();
    void AddShadowLines(LxPrimitive* primitive, LxElement* rect, double x, double y);
    std::vector<LxPrimitive*> MakeShadowLines(LxElement* rect, double x, double y, bool shown);
    // index: the push button's place in the graph as the page was read.
    void AddPushButtonShadow(const std::u16string& name, int32_t index, LxPrimitive* primitive);
    void CollectToolTips(LxPrimitive* const* primitives, int32_t count);

    std::unique_ptr<CMimicDoc> _ownedDocument;
    CMimicDoc* _document;
    IMimicViewHost* _host;
    std::vector<CMimicChannel*> _channels;
    MimicRefreshContext::ChannelMap _configChannels;
    MimicRefreshContext::ChannelMap _valueChannels;
    MimicRefreshContext::ChannelMap _idleChannels;
    MimicRefreshContext::ChannelMap _moduleChannels;
    MimicRefreshContext _context;
    std::vector<CabinElement> _cabinElements;
    std::vector<AltText> _altTexts;
    std::vector<PixmapChannel> _pixmapChannels;
    int32_t _pickActionCount = 0;
    int32_t _animationInterval = 50;
    bool _hasAnimation = false;
    bool _hasIdleChannels = false;
    std::vector<uint32_t> _allChannels;
    std::vector<uint32_t> _configChannelList;
    std::vector<uint32_t> _moduleChannelList;
    std::unique_ptr<IMimicChannelReader> _ownReader;
    IMimicChannelReader* _reader = nullptr;
    // Channels the server answered no record for, until the updates restart.
    UnknownChannels _unknownChannels{"CMimicView::ReadChannelValues"};
    QTimer* _timer = nullptr;
    int32_t _pageNumber = 0;
    int32_t _timerId = 0;
    int32_t _refreshPeriod = IMimicViewHost::kDefaultMimicRefreshTimeMs;
    int32_t _setTimerStart = 0;
    bool _updating = false;
    bool _firstRefresh = true;
    bool _forceRefresh = false;
    bool _altLanguage = false;
    int32_t _imageScheme = 0;
    double _scaleX = 1.0;
    double _scaleY = 1.0;

    MimicPageSettings _settings;
    std::unique_ptr<IMimicLockServer> _ownLockServer;
    IMimicLockServer* _lockServer = nullptr;
    IPasswordPrompt* _passwordPrompt = nullptr;
    ControlState _controlState = ControlState::NotAllowed;
    bool _allowControl = false;
    int32_t _requiredLevel = 100;
    int32_t _lockChannel = 0;
    int32_t _lockedPage = kNoLockedPage;
    std::u16string _lockOwner;
    bool _lockNotHeld = false;
    bool _mimicLock = false;
    bool _lockChannelActive = false;
    bool _serverLocked = false;
    bool _lockMessageShown = false;
    bool _passwordProtected = false;
    bool _passwordAccepted = false;
    bool _passwordDialogAllowed = true;
    std::vector<ToolTip> _toolTips;
    std::map<std::u16string, std::u16string> _pickActions;
    std::vector<LxLine*> _shadowLines;
    int32_t _insertedGroups = 1;

    // Input, pick actions, commands.
    void StartInput();
    std::unique_ptr<IMimicInputHost> _ownInputHost;
    IMimicInputHost* _inputHost = nullptr;
    IPageViewShell* _pageViewShell = nullptr;
    bool _buttonDown = false;
    uint32_t _lastButtonDown = 0;
    uint32_t _lastTouch = 0;
    bool _touchReleasePending = false;
    QPoint _lastPress;
    std::u16string _lastPressName;
    LxPrimitive* _pressedButton = nullptr;
    CMOPushButton* _heldPushButton = nullptr;
    std::u16string _heldPushButtonName;
    // Held push buttons and slider drags go with the operator's login.
    Drawing::EventConnection _loggedOut;
    LxPrimitive* _focusFrame = nullptr;
    std::map<std::u16string, QPointer<CPickActionDlg>> _pickDialogs;
};
