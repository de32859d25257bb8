#pragma once

#include "frame/bars/IBarButtonOwner.h"
#include "frame/bars/IServerState.h"
#include "frame/colors/ColorItemHandle.h"

#include <QImage>
#include <QRect>
#include <QWidget>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>

class CZEVButton;
class CZEVToolTip;
class IBarActivity;
class IBarCommands;
class IBarDisplay;
class IEasDisplay;
class IFullScreenBars;
class IServerCommands;
class IStationInformation;
class IStationSettingsSource;
class QTimer;

// The bar across the top of the main window: 14 configurable buttons in two
// rows, the job-message line, the date and time, the active-server indicator
// and the station logo, in the named colours of the current scheme.
class CRebarCtrl : public QWidget, private IBarButtonOwner {
public:
    static constexpr int kButtonCount = 14;
    static constexpr int32_t kFirstButtonId = 1007;
    static constexpr int32_t kTimeZoneTool = 20001;
    static constexpr int32_t kServerTool = 20002;
    static constexpr int32_t kLogoTool = 20003;
    static constexpr int32_t kDayVisionCommand = 35000;
    // Buttons 7 and 14 belong to the EAS function while the server offers it.
    static constexpr int kEasButton = 7;
    static constexpr int kEasSecondButton = 14;
    static constexpr int kEasForceTicks = 30;
    static constexpr int32_t kCaptionResetDeadMan = 10202;
    static constexpr int32_t kCaptionResetKub = 10201;
    // The remaining-time text while the flash phase is on: red before dimming.
    static constexpr uint32_t kRemainingTimeRed = 0x000000E6;

    // How an EAS button shows: its colours and its alarm state.
    enum class EasLook { Normal, EasSteady, EasFlashing, AlarmSteady };
    // The look a caption state byte gives button 7 or 14.
    static EasLook EasLookOf(int button, int32_t stateByte);
    // The logo file of a screen (1..3): the screen's own in the logo folder,
    // else the logo folder's, else the program folder's.
    static std::filesystem::path FindLogoFile(const std::filesystem::path& logoFolder,
                                              const std::filesystem::path& programFolder, int32_t screen);

    // What the bar reads and asks; each outlives the bar.
    struct Services {
        IStationSettingsSource& settings;
        IBarCommands& commands;
        IBarDisplay& display;
        IServerState& server;
        // Whether this station is a server machine (the date and time are its hot spot).
        IServerCommands& serverCommands;
        IBarActivity& activity;
        IStationInformation& station;
        IEasDisplay& eas;
        IFullScreenBars& fullScreen;
        // The buttons' caption fonts; null: a fixed face.
        IListFonts* fonts = nullptr;
    };

    explicit CRebarCtrl(Services services, QWidget* parent = nullptr);
    ~CRebarCtrl() override;

    void SetButtonState(int button, int32_t state);
    void SetFlashState(bool flash);
    // The captions, the server's tip among them, in the language in use.
    void RefreshButtons();
    void ApplyColors();
    void RefreshTime();
    // One tick of the bar's own timer.
    void OnTimerTick();
    const std::u16string& GetDateFormat() const { return _dateFormat; }
    const std::u16string& GetTimeFormat() const { return _timeFormat; }
    const std::u16string& GetDateTimeFormat() const { return _dateTimeFormat; }
    // Steady alarm, EAS button, flashing alarm.
    bool GetButtonInfo(int button, std::array<uint8_t, 3>& info) const;
    // Builds the three formats from a locale's short-date format written
    // with Qt's letters ("dd.MM.yy") and its time separator.
    void SetFormats(const std::u16string& localeShortDate, const std::u16string& timeSeparator);

    CZEVButton* Button(int button) const;
    const CZEVToolTip& ToolTip() const { return *_toolTip; }
    const std::u16string& JobMessageText() const { return _jobMessage; }
    const std::u16string& DateTimeText() const { return _dateTime; }
    const std::u16string& ServerText() const { return _serverName; }
    uint32_t ServerTextColor() const { return _serverColor->Color(); }
    QRect LogoRect() const { return _logoRect; }
    QRect DateTimeRect() const { return _dateTimeRect; }
    QRect ServerRect() const { return _serverRect; }
    QRect JobMessageRect() const { return _jobRect; }
    uint32_t JobMessageColor() const;
    // The logo as loaded (a palettised one with its colours dimmed).
    const QImage& LogoImage() const { return _logo; }
    // Loads the logo again for the colour scheme in use.
    void LoadLogo();
    bool IsTimeHotSpotLit() const { return _timeHotSpot; }

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    bool ButtonFlashOn() const override { return _flash; }
    void ButtonReleased() override;
    IListFonts* ButtonFonts() const override { return _services.fonts; }
    void LayoutBar();
    void UpdateJobMessage(bool forced);
    void UpdateEasButtons(bool forced);
    void ShowEasButton(int button, const std::u16string& caption, EasLook look, bool forced);
    bool EasFunctionAvailable() const;
    bool IsEasButton(int button) const;
    void UpdateServer(bool forced);
    void WriteServerTip();
    void UpdateTimeZoneTip();
    std::u16string Caption(int32_t textId, std::u16string_view fallback) const;

    Services _services;
    std::array<CZEVButton*, kButtonCount> _buttons{};
    CZEVToolTip* _toolTip;
    QTimer* _timer;
    ColorItemHandle _jobColor{u"Status.jobmessage.textcolor"};
    ColorItemHandle _timeColor{u"Status.time.textcolor"};
    ColorItemHandle _background{u"Status.background"};
    ColorItemHandle _activeColor{u"Status.activeserver.textcolor"};
    ColorItemHandle _standbyColor{u"Status.standbyserver.textcolor"};
    ColorItemHandle _noServerColor{u"Status.noserver.textcolor"};
    QRect _logoRect;
    QRect _jobRect;
    QRect _dateTimeRect;
    QRect _serverRect;
    std::u16string _dateFormat;
    std::u16string _timeFormat;
    std::u16string _dateTimeFormat;
    std::u16string _jobMessage;
    std::u16string _dateTime;
    std::u16string _serverName;
    // The item, not its colour: the name follows a change of scheme.
    const ColorItemHandle* _serverColor = &_noServerColor;
    bool _serverItalic = false;
    bool _serverKnown = false;
    IServerState::ActiveServer _lastServer;
    bool _flash = false;
    bool _jobRed = false;
    int _easTick = 0;
    std::array<EasLook, 2> _easLooks{EasLook::Normal, EasLook::Normal};
    QImage _logo;
    bool _timeHotSpot = false;
};
