/*
 * Builds a form with one row of address and name fields for each server and takes the typed values
 * over only when all of them pass. The OK button leads to accept(), which checks the addresses
 * first and then the names, and hands the first bad field to Refuse(), leaving the dialog open.
 * Name() and Address() read the stored arrays, not the fields, so they stay empty until an OK
 * succeeds.
 */
#include "dialogs/CConnectConfigDlg.h"

#include "connection/IoServerAddress.h"
#include "platform/IMessageBox.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <arpa/inet.h>

#include <optional>

namespace {

constexpr std::array<const char*, CConnectConfigDlg::kServerCount> kConnectServerLabels{"Server_1", "Server_2",
                                                                                        "Server_3 (local)"};

// The setting's form: an IPv4 address, optionally with a port.
bool IsServerAddressText(const std::string& text)
{
    const std::optional<IoServerAddress> address = IoServerAddress::Parse(text);
    in_addr parsed{};
    // Parse alone is not enough: inet_pton takes only four dotted decimal numbers, so a host name
    // such as "localhost" is refused.
    return address.has_value() && inet_pton(AF_INET, address->host.c_str(), &parsed) == 1;
}

} // namespace

CConnectConfigDlg::CConnectConfigDlg(platform::IMessageBox* messageBox, QWidget* parent)
    : QDialog(parent)
    , _messageBox(messageBox)
{
    setWindowTitle(QStringLiteral("Configure connection (IOServer)"));
    setObjectName(QStringLiteral("CConnectConfigDlg"));
    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Address"), this), 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Name"), this), 0, 2);
    for (std::size_t i = 0; i < kServerCount; ++i) {
        // Row 0 holds the column headings, so server 0 goes to row 1.
        const int row = static_cast<int>(i) + 1;
        _addressFields[i] = new QLineEdit(this);
        _addressFields[i]->setObjectName(QString::number(kAddressIds[i]));
        _addressFields[i]->setPlaceholderText(QStringLiteral("a.b.c.d or a.b.c.d:port"));
        _nameFields[i] = new QLineEdit(this);
        _nameFields[i]->setObjectName(QString::number(kNameIds[i]));
        grid->addWidget(new QLabel(QString::fromLatin1(kConnectServerLabels[i]), this), row, 0);
        grid->addWidget(_addressFields[i], row, 1);
        grid->addWidget(_nameFields[i], row, 2);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &CConnectConfigDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addWidget(buttons);
}

void CConnectConfigDlg::SetName(std::size_t server, const std::string& name)
{
    // at() throws std::out_of_range for an index of kServerCount or more.
    _nameFields.at(server)->setText(QString::fromStdString(name));
}

bool CConnectConfigDlg::Refuse(QLineEdit* field, const char16_t* text)
{
    if (_messageBox != nullptr)
        _messageBox->Show(text, platform::kMbOk | platform::kMbIconExclamation);
    // Done after the message, so the user comes back to the refused text already selected and can
    // type over it.
    field->setFocus();
    field->selectAll();
    return false;
}

void CConnectConfigDlg::accept()
{
    // Collected in locals, so a refusal halfway leaves the values of an earlier OK untouched.
    std::array<std::string, kServerCount> addresses;
    std::array<std::string, kServerCount> names;
    for (std::size_t i = 0; i < kServerCount; ++i) {
        // Trimming comes first, so a field holding just spaces counts as empty and gives
        // kNoAddress.
        const std::string address = _addressFields[i]->text().trimmed().toStdString();
        if (address.empty()) {
            addresses[i] = kNoAddress;
        } else if (IsServerAddressText(address)) {
            addresses[i] = address;
        } else {
            Refuse(_addressFields[i], u"Please enter an address as a.b.c.d or a.b.c.d:port.");
            return;
        }
    }
    for (std::size_t i = 0; i < kServerCount; ++i) {
        const QString name = _nameFields[i]->text();
        // Names are not trimmed, so spaces count: 29 UTF-16 units pass, 30 are refused.
        if (name.size() > kMaxNameLength) {
            Refuse(_nameFields[i], u"Please enter no more than 29 characters.");
            return;
        }
        names[i] = name.toStdString();
    }
    // Stored before the base class closes the dialog, so a caller woken by the close finds them.
    _addresses = addresses;
    _names = names;
    QDialog::accept();
}
