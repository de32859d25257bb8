#include "frame/textpages/CAlarmXXXListDlg.h"

#include "app/desktop/IPasswordPrompt.h"
#include "frame/textpages/ITextPageOptions.h"

#include <QDateTime>
#include <QDateTimeEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* MakeButton(const char* text, QWidget* parent)
{
    auto* button = new QPushButton(QString::fromLatin1(text), parent);
    button->setObjectName(QString::fromLatin1(text));
    button->setAutoDefault(false);
    return button;
}

} // namespace

CAlarmXXXListDlg::CAlarmXXXListDlg(const TextPageServices& services, QWidget* page)
    : QDialog(page, Qt::Tool | Qt::WindowStaysOnTopHint)
    , _services(services)
    , _begin(new QDateTimeEdit(this))
    , _end(new QDateTimeEdit(this))
    , _highest(new QLineEdit(this))
    , _lowest(new QLineEdit(this))
    , _countText(new QLabel(this))
    , _apply(MakeButton("Apply", this))
    , _createFile(MakeButton("Create File", this))
    , _removeSelection(MakeButton("Remove Selection", this))
    , _removeAll(MakeButton("Remove All", this))
{
    setWindowTitle(QStringLiteral("Dialog Select Time Range and Channels used"));
    setModal(false);
    _begin->setObjectName(QStringLiteral("Begin"));
    _end->setObjectName(QStringLiteral("End"));
    _highest->setObjectName(QStringLiteral("Highest"));
    _lowest->setObjectName(QStringLiteral("Lowest"));
    _countText->setObjectName(QStringLiteral("Count"));
    for (QDateTimeEdit* edit : {_begin, _end}) {
        edit->setDisplayFormat(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        edit->setCalendarPopup(true);
    }
    for (QLineEdit* edit : {_highest, _lowest}) {
        edit->setMaxLength(kChannelDigits);
        edit->setValidator(new QIntValidator(0, 999999, edit));
    }
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Begin"), _begin);
    form->addRow(QStringLiteral("End"), _end);
    form->addRow(QStringLiteral("Lowest channel"), _lowest);
    form->addRow(QStringLiteral("Highest channel"), _highest);
    form->addRow(QStringLiteral("Channels"), _countText);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* button : {_apply, _createFile, _removeSelection, _removeAll})
        buttons->addWidget(button);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    connect(_apply, &QPushButton::clicked, this, [this] { Apply(); });
    connect(_createFile, &QPushButton::clicked, this, [this] { RequestCreateFile(); });
    connect(_removeSelection, &QPushButton::clicked, this, [this] { RequestRemoveSelection(); });
    connect(_removeAll, &QPushButton::clicked, this, [this] { RequestRemoveAll(); });
    SetCount(0);
}

bool CAlarmXXXListDlg::LocalTime() const { return _services.options.DisplayLocalTime(); }

void CAlarmXXXListDlg::SetFilters(const TextPageFilter& filter)
{
    _applied = filter;
    ShowValues();
}

void CAlarmXXXListDlg::ShowValues()
{
    const Qt::TimeSpec spec = LocalTime() ? Qt::LocalTime : Qt::UTC;
    _begin->setTimeSpec(spec);
    _end->setTimeSpec(spec);
    _begin->setDateTime(QDateTime::fromSecsSinceEpoch(_applied.fromTime, spec));
    _end->setDateTime(QDateTime::fromSecsSinceEpoch(_applied.toTime, spec));
    _lowest->setText(QString::number(_applied.fromChannel));
    _highest->setText(QString::number(_applied.toChannel));
}

void CAlarmXXXListDlg::SetCount(int count)
{
    _count = count;
    _countText->setText(QString::number(count));
    _createFile->setEnabled(count != 0);
    _removeSelection->setEnabled(count != 0);
    _removeAll->setEnabled(count != 0);
}

bool CAlarmXXXListDlg::IsRequestSet(int index) const
{
    return index >= 0 && index < kRequestCount && _requests[static_cast<std::size_t>(index)];
}

void CAlarmXXXListDlg::ClearRequest(int index)
{
    if (index >= 0 && index < kRequestCount)
        _requests[static_cast<std::size_t>(index)] = false;
}

void CAlarmXXXListDlg::Apply()
{
    TextPageFilter filter = _applied;
    filter.fromTime = _begin->dateTime().toSecsSinceEpoch();
    filter.toTime = _end->dateTime().toSecsSinceEpoch();
    bool ok = false;
    if (const int lowest = _lowest->text().toInt(&ok); ok)
        filter.fromChannel = lowest;
    if (const int highest = _highest->text().toInt(&ok); ok)
        filter.toChannel = highest;
    _applied = filter;
    _applyPending = true;
}

void CAlarmXXXListDlg::RequestCreateFile()
{
    if (_count != 0)
        _requests[0] = true;
}

bool CAlarmXXXListDlg::AskPassword(int32_t accessIndex) const
{
    if (_services.passwordPrompt == nullptr)
        return false;
    const PasswordAnswer answer = _services.passwordPrompt->Ask(accessIndex, PasswordMode::Action);
    if (!answer.accepted && !answer.userFound)
        _services.passwordPrompt->ShowWrongPassword();
    return answer.accepted;
}

void CAlarmXXXListDlg::RequestRemoveSelection()
{
    if (AskPassword(kRemoveSelectionAccess))
        _requests[1] = true;
}

void CAlarmXXXListDlg::RequestRemoveAll()
{
    if (AskPassword(kRemoveAllAccess))
        _requests[2] = true;
}
