#pragma once

#include "connection/TextRecords.h"
#include "frame/bars/IAlarmPopupWindow.h"
#include "frame/bars/IBarButtonOwner.h"
#include "frame/colors/ColorItemHandle.h"

#include <QColor>
#include <QImage>
#include <QWidget>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class AlarmPopup;
class CBottomAlarmLine;
class CZEVButton;
class IAlarmPopupHost;
class IBarActivity;
class IBarCommands;
class IBarDisplay;
class IFullScreenBars;
class IServerState;
class IStationSettingsSource;
class QColor;
class QTimer;
class QToolButton;

// The bar along the bottom of the main window: eight function buttons whose
// captions and functions the IO server supplies, and the icon buttons (page
// down, page up, print, demand log, page lock, clear printer buffer, extra
// program).
class CBottomBarDlg : public QWidget, private IAlarmPopupWindow, private IBarButtonOwner {
public:
    static constexpr int kFunctionButtonCount = 8;
    static constexpr int32_t kFirstFunctionButtonId = 1021;
    static constexpr int32_t kPageDownId = 1076;
    static constexpr int32_t kPageUpId = 1075;
    static constexpr int32_t kPrintId = 57607;
    static constexpr int32_t kDemandLogId = 1077;
    static constexpr int32_t kPageLockId = 1078;
    static constexpr int32_t kClearPrinterBufferId = 1259;
    static constexpr int32_t kExtraProgramId = 1260;
    static constexpr int kIconButtonCount = 7;
    // Function codes of the function buttons.
    static constexpr uint8_t kFunctionAlarmPage = 3;
    static constexpr uint8_t kFunctionMenu = 7;
    // Lock states of an older page under control.
    static constexpr int32_t kLockStateLocked = 2;
    static constexpr int32_t kLockStateNotAllowed = 3;

    // What the bar reads and asks; each outlives the bar.
    struct Services {
        IStationSettingsSource& settings;
        IBarCommands& commands;
        IBarDisplay& display;
        // The bottom buttons' descriptions.
        IServerState& server;
        IBarActivity& activity;
        IAlarmPopupHost& popup;
        IFullScreenBars& fullScreen;
        // The buttons' caption fonts; null: a fixed face.
        IListFonts* fonts = nullptr;
    };

    explicit CBottomBarDlg(Services services, QWidget* parent = nullptr);
    ~CBottomBarDlg() override;

    void RefreshButtonTexts();
    void SetButton(int index, const BottomButtonDescription& description);
    uint8_t GetButtonFunction(int index) const;
    bool FindMenuButtonRect(QRect& rect) const;
    void SetAlarmButtonState(int32_t state);
    void EnableFunctionButtons(bool enable);
    void SetFlashState(bool flash);
    void RedrawButtons();
    void ReloadButtonIcons();
    // One tick of the bar's own timer.
    void OnTimerTick();
    // The lock state the page-lock button's icon shows.
    int32_t PageLockState() const { return _pageLockState; }
    // The alarm line whose first line the alarm pop-up and the screen-saver
    // wake follow; it must outlive the bar or be set back to null.
    void SetAlarmLine(const CBottomAlarmLine* alarmLine) { _alarmLine = alarmLine; }
    const AlarmPopup& GetAlarmPopup() const { return *_alarmPopup; }
    // Each non-black pixel of an image through the scheme's dimming.
    static QImage DimImage(const QImage& image, const IBarDisplay& display);
    // The image's glyph mended to stand out from face at kLeastIconRatio,
    // lighter or darker, its hue and alpha kept.
    static QImage ReadableOnFace(const QImage& image, const QColor& face);
    // A dimmed icon as shown on face: each of its parts (the pixels not
    // faint, as they blend with face) in its dimmed hue and saturation,
    // reading kLeastIconRatio on face, and the parts (an arrow and its disc)
    // as far apart as in base: the luminances keep base's ratios from its
    // body (the middle of its darker half) up, which meets face's least.
    static QImage PartsKeptOnFace(const QImage& base, const QImage& dimmed, const QColor& face);
    // A control's symbol reads as its text would.
    static constexpr double kLeastIconRatio = 4.5;

    CZEVButton* FunctionButton(int index) const;
    // The icon button of a control id; null for another id.
    QToolButton* IconButton(int32_t controlId) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void LayoutBar();
    // The function buttons shown draw their captions at one size: the
    // largest at which each of them fits.
    void FitRowFont();
    void ApplyButtonColors();
    void LoadIcons();
    // The icons as loaded, dimmed for a scheme beyond the default one; the
    // page lock's follows the lock state.
    void ApplyIcons();
    QImage PageLockImage(int32_t lockState) const;
    void FollowAlarmLine();
    bool ButtonFlashOn() const override { return _flash; }
    void ButtonReleased() override;
    IListFonts* ButtonFonts() const override { return _services.fonts; }
    void ShowMainWindow(bool shown) override;
    void OtherProgramToFront() override;

    Services _services;
    std::array<CZEVButton*, kFunctionButtonCount> _buttons{};
    std::array<QToolButton*, kIconButtonCount> _icons{};
    QTimer* _timer;
    ColorItemHandle _emptySpace{u"Application.emptyspace"};
    bool _flash = false;
    // The icons as loaded, before any dimming.
    std::array<QImage, kIconButtonCount> _iconImages{};
    const CBottomAlarmLine* _alarmLine = nullptr;
    // What each group of icon buttons followed at the last tick; -1 not yet.
    enum class Condition { EasPage, Print, DemandLog, ClearBuffer, ExtraProgram, PageLock, Count };
    std::array<int32_t, static_cast<std::size_t>(Condition::Count)> _conditions{-1, -1, -1, -1, -1, -1};
    int32_t _pageLockState = 0;
    std::unique_ptr<AlarmPopup> _alarmPopup;
};
