/*
 * Asks for an engineer number without blocking and hands the answer to the function that opened
 * it. OK reports the number, Cancel reports only the closing, and destruction without either
 * reports the closing too, so the function can open a dialog again. The function is held by
 * reference and must outlive the dialog.
 */
#include "app/functions/CEASEngineerDlg.h"

#include "app/functions/CFunctionEAS.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QScreen>
#include <QVBoxLayout>

CEASEngineerDlg::CEASEngineerDlg(CFunctionEAS& function, bool callMode)
    : _function(function)
    , _callMode(callMode)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("easEngineer"));
    setWindowTitle(callMode ? QStringLiteral("Call Engineer") : QStringLiteral("Select Engineer"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Choose:"), this));
    _number = new QLineEdit(this);
    _number->setObjectName(QStringLiteral("number"));
    _number->setMaxLength(2);
    // Limits typing to two digits but still lets an empty field, 0 and 24 to 99 through to OK;
    // EngineerChosen sends no command for those.
    _number->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), this));
    layout->addWidget(_number);
    for (const char* text : {"1 = 1st Engineer", "2 = 2nd Engineer", "3 = 3rd Engineer, etc."})
        layout->addWidget(new QLabel(QString::fromLatin1(text), this));
    auto* buttons = new QHBoxLayout;
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("ok"));
    ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("&0 Cancel"), this);
    cancel->setObjectName(QStringLiteral("cancel"));
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    connect(ok, &QPushButton::clicked, this, &CEASEngineerDlg::accept);
    connect(cancel, &QPushButton::clicked, this, &CEASEngineerDlg::reject);
}

CEASEngineerDlg::~CEASEngineerDlg()
{
    // Deletion can follow the closing by some time. A second report then would make the function
    // forget a newer dialog it has opened since.
    if (!_told)
        _function.EngineerDialogClosed();
}

void CEASEngineerDlg::ShowCentred()
{
    // The size must be final before centring: a 200x180 dialog on a 1920x1040 area at the origin
    // moves to 959 - 99 = 860 and 519 - 89 = 430.
    adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    show();
}

void CEASEngineerDlg::accept()
{
    _told = true;
    _function.EngineerChosen(_callMode, _number->text().toInt());
    QDialog::accept();
}

void CEASEngineerDlg::reject()
{
    _told = true;
    _function.EngineerDialogClosed();
    QDialog::reject();
}
