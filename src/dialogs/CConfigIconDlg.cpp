/*
 * Edits three text settings: a program, a window title and an icon file. At construction the texts
 * pass from the services into the string members and on into the edits; OK takes them the other
 * way, from the edits into the members and from there to the services, then has the icons
 * reloaded. The file chooser and the two preset buttons change the edits alone, so their choices
 * can still be altered by hand and are lost on Cancel, which goes straight to QDialog::reject.
 */
#include "dialogs/CConfigIconDlg.h"

#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

CConfigIconDlg::CConfigIconDlg(IConfigIconServices& services, QWidget* parent)
    : QDialog(parent)
    , _services(services)
    , _applicationEdit(new QLineEdit(this))
    , _titleEdit(new QLineEdit(this))
    , _iconEdit(new QLineEdit(this))
{
    setObjectName(QStringLiteral("configureIcon"));
    setWindowTitle(QStringLiteral("Configure Icon"));
    _applicationEdit->setObjectName(QStringLiteral("application"));
    _titleEdit->setObjectName(QStringLiteral("title"));
    _iconEdit->setObjectName(QStringLiteral("icon"));
    auto* browse = new QPushButton(QStringLiteral("&Browse"), this);
    browse->setObjectName(QStringLiteral("browse"));
    auto* presets = new QGroupBox(QStringLiteral("Set Defaults For"), this);
    auto* vorlinet = new QPushButton(QStringLiteral("Vorlinet"), presets);
    vorlinet->setObjectName(QStringLiteral("vorlinet"));
    auto* keyboard = new QPushButton(QStringLiteral("On-Screen Keyboard"), presets);
    keyboard->setObjectName(QStringLiteral("onScreenKeyboard"));
    auto* presetLayout = new QHBoxLayout(presets);
    presetLayout->addWidget(vorlinet);
    presetLayout->addWidget(keyboard);
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));

    auto* layout = new QGridLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Application:"), this), 0, 0);
    layout->addWidget(_applicationEdit, 0, 1);
    layout->addWidget(browse, 0, 2);
    layout->addWidget(new QLabel(QStringLiteral("Dialog Title:"), this), 1, 0);
    layout->addWidget(_titleEdit, 1, 1, 1, 2);
    layout->addWidget(new QLabel(QStringLiteral("Icon File:"), this), 2, 0);
    layout->addWidget(_iconEdit, 2, 1, 1, 2);
    layout->addWidget(presets, 3, 0, 1, 3);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons, 4, 0, 1, 3);

    // The lambda holds nothing but this, so both connections can keep a copy. The preset's C
    // strings become temporary std::string objects for the call.
    const auto preset = [this](const Preset& values) { SetFields(values.application, values.title, values.icon); };
    connect(browse, &QPushButton::clicked, this, [this] { OnBrowse(); });
    connect(vorlinet, &QPushButton::clicked, this, [preset] { preset(kVorlinet); });
    connect(keyboard, &QPushButton::clicked, this, [preset] { preset(kOnScreenKeyboard); });
    connect(ok, &QPushButton::clicked, this, [this] { OnOK(); });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    LoadSettings();
}

CConfigIconDlg::~CConfigIconDlg() = default;

// Overwrites whatever stands in the edits, so a later call would drop text typed since.
void CConfigIconDlg::LoadSettings()
{
    _application = _services.Application();
    _title = _services.Title();
    _icon = _services.Icon();
    SetFields(_application, _title, _icon);
}

// Leaves the members alone: after a preset they still hold the loaded values until ReadFields
// runs. The strings are taken as UTF-8, the encoding toStdString gives back.
void CConfigIconDlg::SetFields(const std::string& application, const std::string& title, const std::string& icon)
{
    _applicationEdit->setText(QString::fromStdString(application));
    _titleEdit->setText(QString::fromStdString(title));
    _iconEdit->setText(QString::fromStdString(icon));
}

void CConfigIconDlg::ReadFields()
{
    _application = _applicationEdit->text().toStdString();
    _title = _titleEdit->text().toStdString();
    _icon = _iconEdit->text().toStdString();
}

// Writes the members, not the edits, so ReadFields has to run first or the old values are stored
// again.
void CConfigIconDlg::SaveSettings()
{
    _services.WriteSetting(kApplicationKey, _application);
    _services.WriteSetting(kTitleKey, _title);
    _services.WriteSetting(kIconKey, _icon);
    // Comes last, so that the reload is asked for once all three settings are written.
    _services.ReloadBottomBarIcons();
}

void CConfigIconDlg::OnBrowse()
{
    // Programs here carry no ".exe": every file is offered.
    std::u16string chosen;
    // When the chooser returns false the edit keeps its text. Title and icon stay as they are in
    // either case.
    if (_services.ChooseFile(this, u"All files (*)", chosen))
        _applicationEdit->setText(QString::fromStdU16String(chosen));
}

void CConfigIconDlg::OnOK()
{
    // The order matters: the members must be fresh before they are written, and accept() ends the
    // dialog once that is done.
    ReadFields();
    SaveSettings();
    accept();
}
