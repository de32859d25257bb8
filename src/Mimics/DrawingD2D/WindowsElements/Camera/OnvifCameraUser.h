#pragma once

#include "Mimics/DrawingD2D/WindowsElements/Camera/IQORONVIFUser.h"

#include <atomic>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Drawing::Windows {

// A small ONVIF client: SOAP 1.2 over HTTP with a WS-Security user name
// token (password digest, never the password itself). Connecting reads the
// camera's service addresses and media profiles; profile numbers and relay
// numbers are positions in the lists the camera reports, counted from 0.
// Service addresses the camera reports for another host are not used: our
// credentials go to the camera's own address only.
class OnvifCameraUser final : public IQORONVIFUser {
public:
    static constexpr int kRequestTimeoutMs = 5000;
    static constexpr std::size_t kMaxReplyBytes = 1 << 20;

    OnvifCameraUser(std::string ip, std::string userName, std::string password);

    bool IsConnected() override;
    HRESULT Connect() override;
    std::string GetUserName() override;
    std::string GetPassword() override;
    bool ContinuousMove(int32_t action, float speed, float reserved1, float reserved2) override;
    void SetRelay(uint32_t relayNumber, RelayLogicalState state) override;
    bool GetStreamUri(std::string& uri, uint32_t mediaProfile) override;
    bool GotoPreset(uint32_t mediaProfile, const std::string& presetToken) override;

    // The text of the first element with this local name, unescaped.
    static std::optional<std::string> ElementText(std::string_view xml, std::string_view localName);
    // The values of an attribute on every element with this local name.
    static std::vector<std::string> AttributeValues(std::string_view xml, std::string_view localName,
                                                    std::string_view attribute);
    static std::string EscapeXml(std::string_view text);

private:
    // The reply body of a 200 answer, or none.
    std::optional<std::string> Call(const std::string& serviceUrl, const std::string& body);
    std::string SecurityHeader() const;
    // A service address the camera reported, if it is on the camera's host.
    std::optional<std::string> OwnServiceUrl(std::string_view reported) const;
    std::optional<std::string> ProfileToken(uint32_t mediaProfile);
    // The address may carry a port ("10.0.0.7:8080"); 80 otherwise.
    std::string DeviceServiceUrl() const;

    const std::string _ip;
    const std::string _userName;
    const std::string _password;
    std::mutex _lock;
    std::atomic<bool> _connected{false};
    std::string _mediaUrl;
    std::string _ptzUrl;
    std::vector<std::string> _profileTokens;
};

// The camera user of the program.
std::unique_ptr<IQORONVIFUser> CreateQORONVIFUser(const std::string& ip, const std::string& userName,
                                                  const std::string& password);

} // namespace Drawing::Windows
