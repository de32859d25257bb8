#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <memory>
#include <string>

class IDlgMsgBoxScreen;
class IDlgMsgBoxTarget;
class QAbstractButton;
class QIcon;
class QLabel;
class QPushButton;

// The words a mode-2 box writes when it closes: 0 the pending flag, 1 the
// result, 2 the command.
using DlgMsgBoxRecord = std::array<int32_t, 3>;

// The program's own message box: up to four text lines or one message,
// renamable OK and Cancel buttons and a standard icon, placed on this
// client's screen and kept on top. Modal through DoModal, or modeless with
// a notification when it closes. The caller fills the settings before it
// lays the box out. GUI thread.
class CDlgMsgBox : public QDialog {
public:
    static constexpr int kIdOk = 1;
    static constexpr int kIdCancel = 2;

    static constexpr int kIconControl = 1260;
    static constexpr int kOkButton = 1261;
    static constexpr int kLine2Control = 1262;
    static constexpr int kCancelButton = 1263;
    static constexpr int kLine3Control = 1264;
    static constexpr int kLine1Control = 1265;
    static constexpr int kLine4Control = 1266;

    static constexpr int32_t kNotifyCommandMode0 = 54324;
    static constexpr int32_t kNotifyCommandMode1 = 54325;
    static constexpr int32_t kNotifyCommandMode2 = 54326;
    static constexpr int32_t kRecordPending = 1;

    // The share of the screen a box without a given position starts at.
    static constexpr int kDefaultPlacementPercent = 30;

    // screen must outlive the box.
    explicit CDlgMsgBox(const IDlgMsgBoxScreen& screen, QWidget* parent = nullptr);
    ~CDlgMsgBox() override;
    CDlgMsgBox(const CDlgMsgBox&) = delete;
    CDlgMsgBox& operator=(const CDlgMsgBox&) = delete;

    // Settings.
    std::u16string caption;
    // When not empty it is shown alone, in the second line's control.
    std::u16string message;
    std::array<std::u16string, 4> lines;
    std::u16string okText = u"OK";
    std::u16string cancelText = u"Cancel";
    // 0 information, 1 question, 2 exclamation, 3 stop, 4 application logo;
    // any other value no icon.
    int32_t iconType = -1;
    bool notify = false;
    // Modes 0 and 1 reach the target and mode 2 writes the record only while
    // their owners hold them: one that is gone is left alone.
    std::weak_ptr<IDlgMsgBoxTarget> notifyTarget;
    int32_t notifyMode = -1;
    std::weak_ptr<DlgMsgBoxRecord> notifyRecord;
    // Not shown by the layout.
    bool hidden = false;
    // DoModal leaves the layout to the caller.
    bool callerLaysOut = false;
    bool positionGiven = false;
    int x = 0;
    int y = 0;

    // Lays the box out (unless the caller does), runs it until answered;
    // kIdOk or kIdCancel.
    int DoModal();
    // Texts, buttons and icon from the settings; placed on this client's
    // screen, shown unless hidden, topmost.
    void LayoutAndShow();
    // Also sets the notify flag.
    void SetNotifyTarget(std::weak_ptr<IDlgMsgBoxTarget> target, int32_t mode);
    // Closes the box as cancelled, notifying when the flag is set.
    void Dismiss();
    // Ends the box with kIdOk and no notification (its owner closes it).
    void EndDialogOk();

    // Cancel from the button, Escape or the window's close.
    void reject() override;

    // The controls by their ids: the four text lines and the icon; the buttons.
    QLabel* Control(int controlId) const;
    QAbstractButton* Button(int controlId) const;

    // The standard icon of an icon type; a null icon for other values.
    static QIcon IconOf(int32_t iconType);
    // Where a box of this size goes on the screen the application gives.
    static void Place(const IDlgMsgBoxScreen& screen, bool positionGiven, int wantedX, int wantedY, int boxWidth,
                      int boxHeight, int& x, int& y);

private:
    void OnOk();
    void Notify(int32_t result);

    const IDlgMsgBoxScreen& _screen;
    QLabel* _icon;
    // Line 1..4: controls 1265, 1262, 1264, 1266.
    std::array<QLabel*, 4> _lines{};
    QPushButton* _ok;
    QPushButton* _cancel;
};
