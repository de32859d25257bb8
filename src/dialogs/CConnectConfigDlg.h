#pragma once

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>

class QLineEdit;

namespace platform {
class IMessageBox;
}

// "Configure connection (IOServer)": the addresses and names of Server_1,
// Server_2 and the local server, asked for when a station starts with none.
// An address is "a.b.c.d" or "a.b.c.d:port"; an empty one gives "none". A
// name holds at most kMaxNameLength characters. Modal; GUI thread.
class CConnectConfigDlg : public QDialog {
public:
    static constexpr int32_t kDialogId = 307;
    static constexpr std::size_t kServerCount = 3;
    static constexpr int kMaxNameLength = 29;
    static constexpr const char* kNoAddress = "none";
    static constexpr std::array<int32_t, kServerCount> kAddressIds{1055, 1057, 1060};
    static constexpr std::array<int32_t, kServerCount> kNameIds{1054, 1056, 1059};

    // messageBox: where a refused field is explained; null refuses silently.
    explicit CConnectConfigDlg(platform::IMessageBox* messageBox, QWidget* parent = nullptr);

    // The names shown; the caller may preset them.
    void SetName(std::size_t server, const std::string& name);
    // After OK: the name and the address text ("none" for an empty field).
    const std::string& Name(std::size_t server) const { return _names.at(server); }
    const std::string& Address(std::size_t server) const { return _addresses.at(server); }

    QLineEdit* AddressField(std::size_t server) const { return _addressFields.at(server); }
    QLineEdit* NameField(std::size_t server) const { return _nameFields.at(server); }

    void accept() override;

private:
    bool Refuse(QLineEdit* field, const char16_t* text);

    platform::IMessageBox* _messageBox;
    std::array<QLineEdit*, kServerCount> _addressFields{};
    std::array<QLineEdit*, kServerCount> _nameFields{};
    std::array<std::string, kServerCount> _names;
    std::array<std::string, kServerCount> _addresses;
};
