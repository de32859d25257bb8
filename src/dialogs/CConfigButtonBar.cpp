/*
 * Lets the user edit both captions of the top buttons, opens a functions dialog for a chosen
 * button and writes the captions back to the database. The constructor builds one row of controls
 * per button and then fills them; _readWhole records whether that read succeeded, and saving
 * depends on it, so edits left empty by a failed read cannot replace stored captions. OK saves
 * once, or a second time for the local database after the server's, and then has the services
 * reload the configuration and refresh the bar before the dialog closes.
 */
#include "dialogs/CConfigButtonBar.h"

#include "app/station/ConfigDatabase.h"
#include "app/station/TopButtonCaptions.h"
#include "dialogs/CConfigTBFunctions.h"
#include "platform/QtPlatform/QtStrings.h"
#include "platform/Utf.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <vector>

CConfigButtonBar::CConfigButtonBar(ITopButtonConfigServices& services, QWidget* parent)
    : QDialog(parent)
    , _services(services)
    , _ok(new QPushButton(this))
    , _cancel(new QPushButton(this))
{
    setObjectName(QStringLiteral("configureButtons"));
    // OK and Cancel both end in the dialog being deleted, so it has to be created with new, and a
    // plain pointer to it must not be used afterwards.
    setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Description"), this), 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("Alt Description"), this), 0, 3);
    const QString nameText = platform::ToQString(_services.Text(kTextName, u"Name"));
    const QString configText = platform::ToQString(_services.Text(kTextConfig, u"Config"));
    for (int32_t button = 1; button <= kButtonCount; ++button) {
        // Buttons count from 1 and the array from 0. The button number also serves as the layout
        // row, since row 0 holds the column titles.
        Row& row = _rows[static_cast<std::size_t>(button - 1)];
        row.label = new QLabel(button < 10 ? QStringLiteral("TB %1:").arg(button) : QStringLiteral("TB%1:").arg(button),
                               this);
        row.name = new QLabel(nameText, this);
        row.caption = new QLineEdit(this);
        row.caption->setObjectName(QStringLiteral("caption%1").arg(button));
        row.alternative = new QLineEdit(this);
        row.alternative->setObjectName(QStringLiteral("altCaption%1").arg(button));
        row.config = new QPushButton(configText, this);
        row.config->setObjectName(QStringLiteral("config%1").arg(button));
        row.caption->setMaxLength(kMaxCaptionLength);
        row.alternative->setMaxLength(kMaxCaptionLength);
        layout->addWidget(row.label, button, 0);
        layout->addWidget(row.name, button, 1);
        layout->addWidget(row.caption, button, 2);
        layout->addWidget(row.alternative, button, 3);
        layout->addWidget(row.config, button, 4);
        // The number is captured by value, so each row's button keeps its own after the loop has
        // moved on.
        connect(row.config, &QPushButton::clicked, this, [this, button] { OpenFunctionsDialog(button); });
        // The EAS function's buttons are not configured here.
        const bool hidden = _services.EasFunctionOn() && (button == kEasButton || button == kWatchButton);
        // Only the display is affected: a hidden row is still filled from the database and saved
        // with the others.
        for (QWidget* control :
             std::initializer_list<QWidget*>{row.label, row.name, row.caption, row.alternative, row.config})
            control->setHidden(hidden);
    }
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(_ok);
    buttons->addWidget(_cancel);
    layout->addLayout(buttons, kButtonCount + 1, 0, 1, 5);
    _ok->setObjectName(QStringLiteral("ok"));
    _cancel->setObjectName(QStringLiteral("cancel"));
    _ok->setText(platform::ToQString(_services.Text(kTextOk, u"OK")));
    _cancel->setText(platform::ToQString(_services.Text(kTextCancel, u"Cancel")));
    setWindowTitle(platform::ToQString(_services.Text(kTextCaption, u"Configure Buttons")));
    QFont font;
    if (_services.DialogFont(font))
        setFont(font);
    connect(_ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(_cancel, &QPushButton::clicked, this, [this] { OnCancel(); });
    // Comes last because it writes to the edits and switches _ok on or off.
    FillCaptionEdits();
}

// The functions dialog is a child window and goes with this one.
CConfigButtonBar::~CConfigButtonBar() = default;

bool CConfigButtonBar::GetButtonEdits(int32_t button, QLineEdit*& caption, QLineEdit*& alternative) const
{
    // For a number out of range both pointers stay as the caller passed them, so the result must
    // be looked at first.
    if (button < 1 || button > kButtonCount)
        return false;
    const Row& row = _rows[static_cast<std::size_t>(button - 1)];
    caption = row.caption;
    alternative = row.alternative;
    return true;
}

bool CConfigButtonBar::FillCaptionEdits()
{
    ConfigDatabase database;
    std::vector<ConfigDatabase::ButtonDescriptionRow> rows;
    // Reading is tried only after a successful open, and the flag is true only when both succeed.
    _readWhole = database.Open(_services.DatabasePath(), ConfigDatabase::Access::ReadOnly)
        && database.ReadButtonDescriptionRows(_services.ClientId(), _services.ScreenNumber(),
                                              TopButtonCaptions::kMaxRows, rows);
    _ok->setEnabled(_readWhole);
    if (!_readWhole) {
        _services.ShowException(database.LastError());
        return false;
    }
    // A button without a row keeps the texts its edits already have, and if a button has several
    // rows the last one wins.
    for (const ConfigDatabase::ButtonDescriptionRow& row : rows) {
        if (row.buttonId < 1 || row.buttonId > kButtonCount)
            continue;
        Row& shown = _rows[static_cast<std::size_t>(row.buttonId - 1)];
        shown.caption->setText(QString::fromStdString(row.description));
        shown.alternative->setText(QString::fromStdString(row.descriptionAlt));
        // Bytes that are not UTF-8 do not survive the way into a QString and back, so the
        // originals are kept for SaveTopButtonConfig. The reset drops what an earlier row or fill
        // had kept.
        shown.captionBytes.reset();
        shown.alternativeBytes.reset();
        if (!platform::IsUtf8(row.description))
            shown.captionBytes = row.description;
        if (!platform::IsUtf8(row.descriptionAlt))
            shown.alternativeBytes = row.descriptionAlt;
    }
    return true;
}

bool CConfigButtonBar::SaveTopButtonConfig()
{
    if (!_readWhole)
        return false;
    const auto textOf = [](const QLineEdit* edit, const std::optional<std::string>& bytes) {
        // An untouched caption goes back byte for byte. A stored single byte 0xE9, for instance,
        // shows as a replacement character; while the edit still holds that same text, 0xE9 is
        // written, and once it is changed the edit's text is written as UTF-8.
        if (bytes && edit->text() == QString::fromStdString(*bytes))
            return *bytes;
        return edit->text().toStdString();
    };
    std::vector<ConfigDatabase::ButtonDescriptionRow> rows;
    // Every button goes into the list, whether it was edited or not, including hidden ones and
    // those with empty captions.
    for (int32_t button = 1; button <= kButtonCount; ++button) {
        const Row& row = _rows[static_cast<std::size_t>(button - 1)];
        rows.push_back(
            ConfigDatabase::ButtonDescriptionRow{.buttonId = button,
                                                 .description = textOf(row.caption, row.captionBytes),
                                                 .descriptionAlt = textOf(row.alternative, row.alternativeBytes)});
    }
    ConfigDatabase database;
    int32_t written = 0;
    // One pass: the captions are either all written or left as they were. Row
    // by row, a failure half-way would leave the bar half old, half new on
    // every station that reads the table.
    if (!database.Open(_services.DatabasePath())
        || !database.WriteButtonDescriptions(_services.ClientId(), _services.ScreenNumber(), rows, written)) {
        _services.ShowException(database.LastError());
        return false;
    }
    database.Close();
    // A save that reports no written rows adds no change marker.
    if (written > 0)
        _services.AddChangeMarker();
    return true;
}

CConfigTBFunctions* CConfigButtonBar::FunctionsDialog() const { return _functions.data(); }

void CConfigButtonBar::LoadTopButtonConfig() { _services.LoadTopButtonConfig(); }

void CConfigButtonBar::OpenFunctionsDialog(int32_t button)
{
    if (button < 1 || button > kButtonCount)
        return;
    // Created on first use and kept for later ones, so one functions dialog serves all buttons; as
    // a child it is deleted with this window.
    if (_functions == nullptr)
        _functions = new CConfigTBFunctions(_services, this);
    // LoadButton takes no number, so the button has to be set before it.
    _functions->SetButton(button);
    _functions->LoadButton();
    _functions->show();
    // Measured after show, since the window frame is not part of the geometry before that. The
    // rectangle is centred on this dialog and its top-left corner is what move expects.
    QRect placed = _functions->frameGeometry();
    placed.moveCenter(frameGeometry().center());
    _functions->move(placed.topLeft());
    _functions->raise();
    _functions->activateWindow();
}

void CConfigButtonBar::OnOK()
{
    // The OK button is disabled in this state, but a direct call still ends here and closes like
    // Cancel, with no reload or refresh.
    if (!_readWhole) {
        reject();
        return;
    }
    // If the first save fails, the second is skipped and the server flag stays on.
    if (SaveTopButtonConfig() && _services.UsesServerDatabase()) {
        // The server's copy is written; now the local one.
        _services.SetServerDatabaseUse(false);
        // Takes the same edits again, but through a new database object opened at the path the
        // services give after the switch.
        SaveTopButtonConfig();
    }
    // Reached after a failed save too, whose error SaveTopButtonConfig has by then passed to the
    // services. The reload goes first, so the refresh does not come before the configuration has
    // been loaded again.
    LoadTopButtonConfig();
    _services.RefreshTopBar();
    accept();
}

// Nothing is saved; the edit-on-server flag keeps its value.
void CConfigButtonBar::OnCancel() { reject(); }
