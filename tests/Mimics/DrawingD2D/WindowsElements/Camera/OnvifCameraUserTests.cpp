#include "Mimics/DrawingD2D/WindowsElements/Camera/OnvifCameraUser.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using Drawing::Windows::OnvifCameraUser;

namespace {

// A camera's web service on loopback: answers each request from a handler
// and keeps the requests it saw.
class FakeOnvifCamera {
public:
    using Handler = std::function<std::string(const std::string& request)>;

    explicit FakeOnvifCamera(Handler handler)
        : _handler(std::move(handler))
    {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(_fd, 8);
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        _thread = std::thread([this] { Serve(); });
    }
    ~FakeOnvifCamera()
    {
        ::shutdown(_fd, SHUT_RDWR);
        ::close(_fd);
        _thread.join();
    }

    std::vector<std::string> Requests()
    {
        const std::lock_guard lock(_lock);
        return _requests;
    }

    uint16_t port = 0;

private:
    void Serve()
    {
        for (;;) {
            const int client = ::accept(_fd, nullptr, nullptr);
            if (client < 0)
                return;
            std::string request;
            char buffer[4096];
            // Headers, then the announced body.
            std::size_t needed = std::string::npos;
            while (needed == std::string::npos || request.size() < needed) {
                const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
                if (n <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(n));
                const std::size_t headerEnd = request.find("\r\n\r\n");
                const std::size_t lengthAt = request.find("Content-Length: ");
                if (headerEnd != std::string::npos && lengthAt != std::string::npos)
                    needed = headerEnd + 4 + std::stoul(request.substr(lengthAt + 16));
            }
            {
                const std::lock_guard lock(_lock);
                _requests.push_back(request);
            }
            const std::string answer = _handler(request);
            ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    Handler _handler;
    int _fd = -1;
    std::mutex _lock;
    std::vector<std::string> _requests;
    std::thread _thread;
};

std::string Ok(const std::string& body)
{
    const std::string envelope = "<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/"
                                 "soap-envelope\"><env:Body>"
        + body + "</env:Body></env:Envelope>";
    return "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml\r\nContent-Length: " + std::to_string(envelope.size())
        + "\r\nConnection: close\r\n\r\n" + envelope;
}

// A camera at 127.0.0.1 whose services the handler describes.
std::string CameraAnswer(const std::string& request, uint16_t port, const std::string& mediaHost)
{
    const std::string self = "http://127.0.0.1:" + std::to_string(port);
    if (request.find("GetCapabilities") != std::string::npos)
        return Ok("<tds:GetCapabilitiesResponse><tds:Capabilities><tt:Device><tt:XAddr>" + self
                  + "/onvif/device_service</tt:XAddr></tt:Device><tt:Media><tt:XAddr>http://" + mediaHost + ":"
                  + std::to_string(port)
                  + "/onvif/media</tt:XAddr></tt:Media></tds:Capabilities>"
                    "</tds:GetCapabilitiesResponse>");
    if (request.find("GetProfiles") != std::string::npos)
        return Ok("<trt:GetProfilesResponse><trt:Profiles token=\"main\" fixed=\"true\"><tt:Name>A</tt:Name>"
                  "</trt:Profiles><trt:Profiles token=\"sub&amp;1\"><tt:Name>B</tt:Name></trt:Profiles>"
                  "</trt:GetProfilesResponse>");
    if (request.find("GetStreamUri") != std::string::npos) {
        const std::string token = request.find("sub&amp;1") != std::string::npos ? "sub" : "main";
        return Ok("<trt:GetStreamUriResponse><trt:MediaUri><tt:Uri>rtsp://127.0.0.1:554/" + token
                  + "?a=1&amp;b=2</tt:Uri></trt:MediaUri></trt:GetStreamUriResponse>");
    }
    return "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
}

} // namespace

TEST(OnvifCameraUser, ConnectsAndReadsTheStreamAddressOfEachProfile)
{
    uint16_t port = 0;
    FakeOnvifCamera camera([&port](const std::string& request) { return CameraAnswer(request, port, "127.0.0.1"); });
    port = camera.port;
    OnvifCameraUser user("127.0.0.1:" + std::to_string(port), "op", "s3cret&pw");
    ASSERT_EQ(user.Connect(), S_OK);
    EXPECT_TRUE(user.IsConnected());
    std::string uri;
    ASSERT_TRUE(user.GetStreamUri(uri, 0));
    EXPECT_EQ(uri, "rtsp://127.0.0.1:554/main?a=1&b=2");
    ASSERT_TRUE(user.GetStreamUri(uri, 1));
    EXPECT_EQ(uri, "rtsp://127.0.0.1:554/sub?a=1&b=2");
    EXPECT_FALSE(user.GetStreamUri(uri, 2));
    EXPECT_EQ(user.GetUserName(), "op");
    EXPECT_EQ(user.GetPassword(), "s3cret&pw");

    const std::vector<std::string> requests = camera.Requests();
    ASSERT_EQ(requests.size(), 4u);
    EXPECT_EQ(requests[1].rfind("POST /onvif/media HTTP/1.1", 0), 0u);
    for (const std::string& request : requests) {
        // A digest goes over the wire, never the password.
        EXPECT_NE(request.find("#PasswordDigest"), std::string::npos);
        EXPECT_NE(request.find("<Username>op</Username>"), std::string::npos);
        EXPECT_EQ(request.find("s3cret"), std::string::npos);
    }
}

TEST(OnvifCameraUser, ServicesReportedOnAnotherHostAreNotUsed)
{
    uint16_t port = 0;
    FakeOnvifCamera camera([&port](const std::string& request) { return CameraAnswer(request, port, "192.0.2.1"); });
    port = camera.port;
    OnvifCameraUser user("127.0.0.1:" + std::to_string(port), "op", "pw");
    EXPECT_EQ(user.Connect(), E_FAIL);
    EXPECT_FALSE(user.IsConnected());
    EXPECT_EQ(camera.Requests().size(), 1u);
}

TEST(OnvifCameraUser, ARefusedOrSilentCameraDoesNotConnect)
{
    FakeOnvifCamera refusing([](const std::string&) {
        return std::string("HTTP/1.1 401 Unauthorized\r\nContent-Length: 0\r\nConnection: close\r\n\r\n");
    });
    OnvifCameraUser user("127.0.0.1:" + std::to_string(refusing.port), "op", "pw");
    EXPECT_EQ(user.Connect(), E_FAIL);
    std::string uri;
    EXPECT_FALSE(user.GetStreamUri(uri, 0));
    EXPECT_FALSE(user.ContinuousMove(6, 0.0f, 0.0f, 0.0f));

    uint16_t closedPort = 0;
    {
        FakeOnvifCamera gone([](const std::string&) { return std::string(); });
        closedPort = gone.port;
    }
    OnvifCameraUser nobody("127.0.0.1:" + std::to_string(closedPort), "op", "pw");
    EXPECT_EQ(nobody.Connect(), E_FAIL);
}

TEST(OnvifCameraUser, XmlHelpersIgnorePrefixesAndUnescape)
{
    const std::string xml = "<a:Root><b:Uri>rtsp://h/p?x=1&amp;y=2</b:Uri><c:Profiles token=\"t&lt;1\"/>"
                            "<Profiles token='t2'></Profiles><UriOther>no</UriOther></a:Root>";
    EXPECT_EQ(OnvifCameraUser::ElementText(xml, "Uri"), std::optional<std::string>("rtsp://h/p?x=1&y=2"));
    EXPECT_EQ(OnvifCameraUser::ElementText(xml, "Missing"), std::nullopt);
    EXPECT_EQ(OnvifCameraUser::AttributeValues(xml, "Profiles", "token"), (std::vector<std::string>{"t<1", "t2"}));
    EXPECT_EQ(OnvifCameraUser::EscapeXml("a<b>&\"'"), "a&lt;b&gt;&amp;&quot;&apos;");
}
