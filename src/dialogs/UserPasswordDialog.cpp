/*
 * Builds the name and password form that derived dialogs complete through OnOk and
 * OnAutoLoginTick, and runs it in one of two ways. Normally it is an ordinary modal dialog. Under
 * auto-login it stays hidden, a single-shot timer started by the constructor calls
 * OnAutoLoginTick, and exec waits for the dialog to finish. Both ways end in done, which records
 * the end and stops the timer.
 */
#include "dialogs/UserPasswordDialog.h"

#include "app/station/ITextItems.h"
#include "dialogs/CPasswordEdit.h"
#include "dialogs/IDialogStation.h"
#include "platform/IMessageBox.h"
#include "platform/LogFont.h"
#include "platform/QtPlatform/QtStrings.h"

#include <QEventLoop>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include <algorithm>
#include <cstdlib>

namespace {

QString LogFontFace(const platform::LogFont& font)
{
    // A name that fills the whole array has no terminating zero; the search then stops at the
    // array's end and all of it is taken.
    const auto end = std::find(std::begin(font.faceName), std::end(font.faceName), u'\0');
    return platform::ToQString(std::u16string_view(font.faceName, static_cast<std::size_t>(end - font.faceName)));
}

// The servers' texts break lines with "\r\n"; a text field wants one break.
QString WarningFieldText(std::u16string_view text)
{
    QString field = platform::ToQString(text);
    field.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    return field;
}

} // namespace

// The auto-login mark is read once here, so timer, exec and setVisible agree for the dialog's
// whole life even if the station's setting changes.
UserPasswordDialog::UserPasswordDialog(QWidget* parent, const RightsDialogServices& services, int32_t captionText,
                                       int32_t passwordLabelText)
    : QDialog(parent)
    , _services(services)
    , _autoLogin(services.station.IsAutoLoginMarked())
    , _userNameLabel(new QLabel(this))
    , _userName(new QLineEdit(this))
    , _passwordLabel(new QLabel(this))
    , _password(new CPasswordEdit(this))
    , _warning(new QPlainTextEdit(this))
    , _ok(new QPushButton(this))
    , _cancel(new QPushButton(this))
{
    setModal(true);
    _userName->setProperty("controlId", kUserNameEditId);
    _password->setProperty("controlId", kPasswordEditId);
    _userNameLabel->setProperty("controlId", kUserNameLabelId);
    _passwordLabel->setProperty("controlId", kPasswordLabelId);
    _warning->setProperty("controlId", kWarningFieldId);
    _ok->setProperty("controlId", kOkButtonId);
    _cancel->setProperty("controlId", kCancelButtonId);
    _userName->setMaxLength(kUserNameMaxLength);
    _password->setMaxLength(kPasswordMaxLength);
    _warning->setReadOnly(true);
    _warning->setFocusPolicy(Qt::NoFocus);
    _warning->setMaximumHeight(_warning->fontMetrics().lineSpacing() * 3 + 12);
    _ok->setDefault(true);
    // An auto-default button becomes the default when it gets the focus; without this, Cancel
    // would take that role from OK.
    _cancel->setAutoDefault(false);

    auto* layout = new QGridLayout(this);
    layout->addWidget(_userNameLabel, 0, 0);
    layout->addWidget(_userName, 0, 1);
    layout->addWidget(_passwordLabel, 1, 0);
    layout->addWidget(_password, 1, 1);
    layout->addWidget(_warning, 2, 0, 1, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(_ok);
    buttons->addWidget(_cancel);
    layout->addLayout(buttons, 3, 0, 1, 2);
    // Tab order follows the form, so the first control takes the focus.
    setTabOrder(_userName, _password);
    setTabOrder(_password, _ok);
    setTabOrder(_ok, _cancel);

    // A click does not close the dialog by itself: OnOk must call done, and returning without it
    // keeps the form open.
    connect(_ok, &QPushButton::clicked, this, [this] { OnOk(); });
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);

    ApplyFontRule();
    setWindowTitle(platform::ToQString(TextItem(captionText)));
    _ok->setText(platform::ToQString(TextItem(kTextOk)));
    _cancel->setText(platform::ToQString(TextItem(kTextCancel)));
    _userNameLabel->setText(platform::ToQString(TextItem(kTextUserName)));
    _passwordLabel->setText(platform::ToQString(TextItem(passwordLabelText)));

    // Without auto-login the tick would do nothing, so the timer runs only with it.
    if (_autoLogin) {
        const int32_t refreshMs = services.station.RefreshTimeMs();
        _refreshTimer.setSingleShot(true);
        _refreshTimer.setInterval(refreshMs > 0 ? refreshMs : kDefaultRefreshTimeMs);
        // The timeout arrives from an event loop, after the derived constructor has finished, so
        // the derived override is the one that runs.
        connect(&_refreshTimer, &QTimer::timeout, this, [this] { OnAutoLoginTick(); });
        _refreshTimer.start();
    }
}

UserPasswordDialog::~UserPasswordDialog() = default;

// The timer runs from construction, so the tick may end the dialog before exec is called. The
// finished signal has then already gone out and a loop started now would wait for it forever;
// _ended skips the loop and the stored result is returned.
int UserPasswordDialog::exec()
{
    if (!_autoLogin)
        return QDialog::exec();
    if (!_ended) {
        QEventLoop loop;
        connect(this, &QDialog::finished, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    return result();
}

// Accept, reject and the auto-login tick all pass through here. _ended is set before the base
// class emits finished, and stopping the timer keeps a late tick from ending the dialog a second
// time.
void UserPasswordDialog::done(int result)
{
    _ended = true;
    _refreshTimer.stop();
    QDialog::done(result);
}

// Only showing is blocked under auto-login; hiding still reaches the base class, which needs it
// when the dialog ends.
void UserPasswordDialog::setVisible(bool visible)
{
    if (visible && _autoLogin)
        return;
    QDialog::setVisible(visible);
}

// A zero in either coordinate counts as no position, so (0, 300) is centred as well. A 400x200
// window on a 1920x1080 screen goes to (760, 440). A window larger than the screen is held at 0,
// which keeps its top left corner visible.
QPoint UserPasswordDialog::PlacementFor(const QPoint& wanted, const QSize& window, const QSize& screen)
{
    if (wanted.x() != 0 && wanted.y() != 0)
        return wanted;
    // Centred: half the window added to half the screen would put its
    // corner, not its middle, at the screen's centre.
    return QPoint(std::max(0, (screen.width() - window.width()) / 2),
                  std::max(0, (screen.height() - window.height()) / 2));
}

std::u16string UserPasswordDialog::TextItem(int32_t textId) const { return _services.texts.TextItem(textId); }

std::u16string UserPasswordDialog::TypedUserName() const { return platform::ToU16String(_userName->text()); }

std::u16string UserPasswordDialog::TypedPassword() const { return platform::ToU16String(_password->text()); }

void UserPasswordDialog::SetWarning(std::u16string_view text) { _warning->setPlainText(WarningFieldText(text)); }

void UserPasswordDialog::ShowStop(std::u16string_view text)
{
    _services.messageBox.Show(text, platform::kMbOk | platform::kMbIconError);
}

void UserPasswordDialog::moveEvent(QMoveEvent* event)
{
    QDialog::moveEvent(event);
    const QScreen* screen = this->screen();
    if (_placing || screen == nullptr)
        return;
    const QPoint wanted = pos();
    const QPoint placed = PlacementFor(wanted, frameGeometry().size(), screen->geometry().size());
    if (placed == wanted)
        return;
    // move can deliver another move event before it returns; the flag makes that nested call leave
    // early instead of placing the window again.
    _placing = true;
    move(placed);
    _placing = false;
}

void UserPasswordDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    _userName->setFocus();
}

// With an alternative language and a named font, labels and buttons take that font while the typed
// fields and the warning keep theirs. An empty face falls through to the default, which changes
// the two buttons only.
void UserPasswordDialog::ApplyFontRule()
{
    const IDialogStation& station = _services.station;
    const bool alternative = station.UseAltLanguage() != 0;
    const platform::LogFont altFont = alternative ? station.AltLanguageFont() : platform::LogFont{};
    const QString altFace = LogFontFace(altFont);
    if (alternative && !altFace.isEmpty()) {
        // The server gives the height in points; Qt scales points to the screen.
        QFont font(altFace);
        // Font heights may be negative, but Qt accepts only positive point sizes; a height of 0
        // leaves Qt's own default size.
        if (altFont.height != 0)
            font.setPointSize(std::abs(altFont.height));
        font.setBold(altFont.weight >= platform::kFontWeightBold);
        font.setItalic(altFont.italic != 0);
        for (QWidget* widget : {static_cast<QWidget*>(_userNameLabel), static_cast<QWidget*>(_passwordLabel),
                                static_cast<QWidget*>(_ok), static_cast<QWidget*>(_cancel)})
            widget->setFont(font);
        return;
    }
    // Rarely installed on Linux: the font substitution then picks a sans face.
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPointSize(station.LogPixels() > kLargeLogPixels ? kLargeScreenFontPoints : kFontPoints);
    _ok->setFont(font);
    _cancel->setFont(font);
}
