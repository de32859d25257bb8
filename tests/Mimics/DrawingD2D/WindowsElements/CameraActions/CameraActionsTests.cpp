/*
 * Checks the camera actions at three depths: their registration and texts, the calls they make on
 * a simulated camera, and the HTTP requests a stop sends to a small server on loopback. An action
 * reaches its camera through the installed camera service, so a test that expects camera calls
 * installs a service, sets the action's properties, calls Execute and then reads what the camera
 * recorded. The simulated records are read under their lock, while the loopback server hands out a
 * copy of its own.
 */
#include "Mimics/DrawingD2D/WindowsElements/Camera/CameraService.h"
#include "Mimics/DrawingD2D/WindowsElements/Camera/ICameraService.h"
#include "Mimics/DrawingD2D/WindowsElements/Camera/OnvifCameraUser.h"
#include "Mimics/DrawingD2D/WindowsElements/Camera/SimulatedCamera.h"
#include "Mimics/DrawingD2D/WindowsElements/CameraActions/CamContPTZCA.h"
#include "Mimics/DrawingD2D/WindowsElements/CameraActions/CamPTZPresetCA.h"
#include "Mimics/DrawingD2D/WindowsElements/CameraActions/SetCameraRelayCA.h"
#include "Mimics/DrawingD2D/WindowsElements/CameraActions/StopPTZCA.h"
#include "Mimics/DrawingLib/ObjectModel/TypeDescriptor.h"
#include "Mimics/DrawingLib/Properties/PropertyDescriptor.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

using namespace Drawing;
using namespace Drawing::Windows;
using CameraTests::SimulatedCamera;
using CameraTests::SimulatedCameraState;

namespace {

// Copies the text into a string of its own, because the buffer ends with this function.
std::u16string Describe(const UserAction& action)
{
    StringBuffer text;
    action.GetDescription(text);
    return std::u16string(text.View());
}

// Creates the action through its type descriptor, so the registered way of making it is tested and
// not just the constructor. The result is null when the created object is no CameraActionBase,
// which the caller has to check.
ObjectRef<CameraActionBase> MakeAction(const TypeDescriptor& type)
{
    const ObjectRef<Object> made = type.CreateInstance();
    return ObjectRef<CameraActionBase>(dynamic_cast<CameraActionBase*>(made.Get()));
}

// The camera service of the program with simulated cameras behind it.
class CameraActionsTest : public testing::Test {
protected:
    std::shared_ptr<SimulatedCameraState> camera = std::make_shared<SimulatedCameraState>();
    // Members are built in this order and destroyed in reverse: the state exists before the
    // factory captures it, and the installation ends while the service it points to is still
    // alive.
    CameraService service{SimulatedCamera::Factory(camera)};
    CameraServiceInstallation installed{&service};
};

} // namespace

TEST(CameraActions, RegisteredWithTheirNamesPropertiesAndDefaults)
{
    struct Case {
        const TypeDescriptor* type;
        const char16_t* name;
        const char16_t* displayName;
        // In descriptor order, since the comparison below is by position. The continuous move
        // lists its own properties before the camera's, the relay and the preset list theirs after
        // them.
        std::vector<std::u16string> properties;
    };
    // The registered name need not be the class name: CamPTZPresetCA is found as CamPTZPreset.
    const std::vector<Case> cases = {
        {&SetCameraRelayCA::StaticType,
         u"SetCameraRelayCA",
         u"Activate Camera Relay",
         {u"CameraAddress", u"CameraUsername", u"CameraPassword", u"RelayNumber", u"RelayState"}},
        {&StopPTZClickAction::StaticType,
         u"StopPTZClickAction",
         u"Camera Stop PTZ action",
         {u"CameraAddress", u"CameraUsername", u"CameraPassword"}},
        {&CamContPTZClickAction::StaticType,
         u"CamContPTZClickAction",
         u"Camera Continuous Move",
         {u"MoveSpeed", u"PTZActions", u"CameraAddress", u"CameraUsername", u"CameraPassword"}},
        {&CamPTZPresetCA::StaticType,
         u"CamPTZPreset",
         u"Camera PTZ Preset",
         {u"CameraAddress", u"CameraUsername", u"CameraPassword", u"ProfileID", u"PresetToken"}},
    };
    for (const Case& c : cases) {
        const std::u16string_view name(c.name);
        // Copying character by character narrows the name correctly only because these names are
        // plain ASCII.
        SCOPED_TRACE(std::string(name.begin(), name.end()));
        EXPECT_EQ(TypeDescriptor::FindTypeDescriptorByName(name.data(), name.data() + name.size()), c.type);
        // The registered base is UserAction although the C++ classes also derive from
        // CameraActionBase, so each type's own list is expected to carry the three camera
        // properties.
        EXPECT_EQ(c.type->GetBase(), &UserAction::StaticType);
        EXPECT_EQ(std::u16string(c.type->GetDisplayName()), c.displayName);
        std::vector<std::u16string> names;
        for (PropertyDescriptor* pd : c.type->GetDescriptors()) {
            EXPECT_TRUE(pd->AsValuePropertyDescriptor()->HasDefaultValue());
            names.emplace_back(pd->GetName());
        }
        EXPECT_EQ(names, c.properties);
        const ObjectRef<CameraActionBase> action = MakeAction(*c.type);
        // Stops the whole test here, because the checks below dereference the action.
        ASSERT_TRUE(action);
        EXPECT_NE(dynamic_cast<IButtonUserAction*>(action.Get()), nullptr);
        EXPECT_EQ(action->GetLogCategory(), 1);
        EXPECT_EQ(std::u16string(action->GetCameraAddress().View()), u"10.1.1.1");
        EXPECT_EQ(std::u16string(action->GetCameraUsername().View()), u"ruvok");
        EXPECT_EQ(std::u16string(action->GetCameraPassword().View()), u"ruvok");
    }
    // These defaults belong to a single type each, so they stand outside the loop.
    EXPECT_EQ(MakeObject<CamContPTZClickAction>()->GetMoveSpeed(), 1u);
    EXPECT_EQ(std::u16string(MakeObject<CamPTZPresetCA>()->GetPresetToken().View()), u"0");
}

TEST_F(CameraActionsTest, EachActionSendsItsValuesToTheCamera)
{
    const auto relay = MakeObject<SetCameraRelayCA>();
    relay->SetRelayNumber(3);
    relay->SetRelayState(RelayLogicalState::Inactive);
    const auto stop = MakeObject<StopPTZClickAction>();
    const auto move = MakeObject<CamContPTZClickAction>();
    move->SetPTZAction(PTZAction::ZoomOut);
    move->SetMoveSpeed(4);
    const auto preset = MakeObject<CamPTZPresetCA>();
    preset->SetProfileID(2);
    preset->SetPresetToken(u"harbour");

    // Execute gets null for all its arguments, so an action has to work from its own properties
    // and the installed service alone. The order matters for the checks: stop runs before move, so
    // the camera records action 6 at speed 0 and then action 5 at speed 4.
    for (UserAction* action : {static_cast<UserAction*>(relay.Get()), static_cast<UserAction*>(stop.Get()),
                               static_cast<UserAction*>(move.Get()), static_cast<UserAction*>(preset.Get())})
        action->Execute(nullptr, nullptr, nullptr);

    const std::lock_guard lock(camera->lock);
    using Relay = std::pair<uint32_t, RelayLogicalState>;
    EXPECT_EQ(camera->relays, (std::vector<Relay>{{3u, RelayLogicalState::Inactive}}));
    // Stop is the action one past "Zoom Out" at speed 0.
    EXPECT_EQ(camera->moves, (std::vector<std::pair<int32_t, float>>{{6, 0.0f}, {5, 4.0f}}));
    EXPECT_EQ(camera->presets, (std::vector<std::pair<uint32_t, std::string>>{{2u, "harbour"}}));
    // One camera user for the one address, made by the first action.
    EXPECT_EQ(camera->created.size(), 1u);
}

// The camera user is kept by address. The second action meets the user made with first and one, so
// its own credentials never reach the factory, yet its move is still sent: two moves stand beside
// one created entry.
TEST_F(CameraActionsTest, AnAddressKeepsTheCredentialsOfItsFirstAction)
{
    const auto first = MakeObject<CamContPTZClickAction>();
    first->SetCameraAddress(u"10.0.0.9");
    first->SetCameraUsername(u"first");
    first->SetCameraPassword(u"one");
    const auto second = MakeObject<CamContPTZClickAction>();
    second->SetCameraAddress(u"10.0.0.9");
    second->SetCameraUsername(u"second");
    second->SetCameraPassword(u"two");
    first->Execute(nullptr, nullptr, nullptr);
    second->Execute(nullptr, nullptr, nullptr);

    const std::lock_guard lock(camera->lock);
    using Credentials = std::pair<std::string, std::string>;
    EXPECT_EQ(camera->created, (std::vector<Credentials>{{"first", "one"}}));
    EXPECT_EQ(camera->moves.size(), 2u);
}

TEST_F(CameraActionsTest, ARefusingCameraOrNoServiceThrowsNothing)
{
    // The simulated user stays unconnected after this result. Its ContinuousMove would record a
    // move even then, so the empty list below proves that the action gave up before calling it.
    camera->connectResult = E_FAIL;
    const auto stop = MakeObject<StopPTZClickAction>();
    EXPECT_NO_THROW(stop->Execute(nullptr, nullptr, nullptr));
    {
        // The block releases the lock before the next Execute, since a camera call on this thread
        // would otherwise lock the same mutex twice.
        const std::lock_guard lock(camera->lock);
        EXPECT_TRUE(camera->moves.empty());
    }
    // Puts no service in place of the fixture's for the rest of the test. Being declared later, it
    // is also destroyed before the fixture's installation.
    const CameraServiceInstallation none(nullptr);
    EXPECT_NO_THROW(stop->Execute(nullptr, nullptr, nullptr));
}

TEST(CameraActions, DescriptionsNameTheCameraButNeverTheCredentials)
{
    const auto relay = MakeObject<SetCameraRelayCA>();
    relay->SetRelayNumber(2);
    const auto stop = MakeObject<StopPTZClickAction>();
    const auto move = MakeObject<CamContPTZClickAction>();
    const auto preset = MakeObject<CamPTZPresetCA>();
    for (CameraActionBase* action :
         {static_cast<CameraActionBase*>(relay.Get()), static_cast<CameraActionBase*>(stop.Get()),
          static_cast<CameraActionBase*>(move.Get()), static_cast<CameraActionBase*>(preset.Get())}) {
        action->SetCameraAddress(u"10.2.3.4");
        // User name and password both begin with the same word, so the one search below finds
        // either of them in a description.
        action->SetCameraUsername(u"secretuser");
        action->SetCameraPassword(u"secretword");
    }
    struct Case {
        const UserAction* action;
        std::u16string text;
    };
    // The relay's state has not been set at this point, so its text also shows that Active is the
    // default.
    const Case cases[] = {
        {relay.Get(), u"Active Relay 2 On Camera 10.2.3.4"},
        {stop.Get(), u"Camera 10.2.3.4 Stop PTZ action"},
        {move.Get(), u"Camera 10.2.3.4 Continuous Move"},
        {preset.Get(), u"Camera 10.2.3.4 PTZ Preset"},
    };
    for (const Case& c : cases) {
        const std::u16string text = Describe(*c.action);
        EXPECT_EQ(text, c.text);
        EXPECT_EQ(text.find(u"secret"), std::u16string::npos);
    }
    relay->SetRelayState(RelayLogicalState::Inactive);
    EXPECT_EQ(Describe(*relay), u"Inactive Relay 2 On Camera 10.2.3.4");
    // Any state but Active reads as Inactive.
    relay->SetRelayState(static_cast<RelayLogicalState>(7));
    EXPECT_EQ(Describe(*relay), u"Inactive Relay 2 On Camera 10.2.3.4");
}

TEST(CameraActions, AMoveDirectionReadsInAnyLetterCase)
{
    const auto move = MakeObject<CamContPTZClickAction>();
    // Every letter has the opposite case of Zoom In, so a comparison that ignored case in the
    // first letters only would fail.
    const std::u16string_view text = u"zOOM iN";
    EXPECT_TRUE(
        CamContPTZClickAction::PTZActionsPD.SetValueFromText(move.Get(), text.data(), text.data() + text.size()));
    EXPECT_EQ(move->GetPTZAction(), PTZAction::ZoomIn);
}

TEST(CameraActions, ACopyKeepsEveryValue)
{
    const auto preset = MakeObject<CamPTZPresetCA>();
    // The address, the credentials and the token all differ from the defaults checked in the first
    // test, so a clone that was merely a fresh object would not pass.
    preset->SetCameraAddress(u"10.9.9.9");
    preset->SetCameraUsername(u"u");
    preset->SetCameraPassword(u"p");
    preset->SetProfileID(5);
    preset->SetPresetToken(u"gate");
    const ObjectRef<Object> copy = preset->Clone();
    // Clone returns a plain Object, and the cast also proves that the copy has kept the concrete
    // type.
    auto* same = dynamic_cast<CamPTZPresetCA*>(copy.Get());
    ASSERT_NE(same, nullptr);
    EXPECT_EQ(std::u16string(same->GetCameraAddress().View()), u"10.9.9.9");
    EXPECT_EQ(std::u16string(same->GetCameraUsername().View()), u"u");
    EXPECT_EQ(std::u16string(same->GetCameraPassword().View()), u"p");
    EXPECT_EQ(same->GetProfileID(), 5u);
    EXPECT_EQ(std::u16string(same->GetPresetToken().View()), u"gate");
}

namespace {

// A camera's web service on loopback with a PTZ service; keeps the requests.
class LoopbackPtzCamera {
public:
    LoopbackPtzCamera()
    {
        _fd = ::socket(AF_INET, SOCK_STREAM, 0);
        // The port stays 0, so bind takes a free one and getsockname reads back which. Tests
        // running side by side therefore don't collide.
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(_fd, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(_fd, 8);
        ::getsockname(_fd, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        // Started last: Serve needs the listening socket and Answer reads port without a lock, so
        // both must be settled before the thread runs.
        _thread = std::thread([this] { Serve(); });
    }
    ~LoopbackPtzCamera()
    {
        ::shutdown(_fd, SHUT_RDWR);
        ::close(_fd);
        // The shutdown above makes a blocked accept fail on Linux, which ends Serve. Without it
        // this join would wait for a connection that never comes.
        _thread.join();
    }
    std::vector<std::string> Requests()
    {
        // Returns a copy under the lock, because the server thread may append while the caller
        // reads.
        const std::lock_guard lock(_lock);
        return _requests;
    }

    uint16_t port = 0;

private:
    static std::string Ok(const std::string& body)
    {
        // Built first because Content-Length has to state the size of the whole envelope, not just
        // of the body.
        const std::string envelope = "<?xml version=\"1.0\"?><env:Envelope xmlns:env=\"http://www.w3.org/2003/05/"
                                     "soap-envelope\"><env:Body>"
            + body + "</env:Body></env:Envelope>";
        return "HTTP/1.1 200 OK\r\nContent-Type: application/soap+xml\r\nContent-Length: "
            + std::to_string(envelope.size()) + "\r\nConnection: close\r\n\r\n" + envelope;
    }
    // Leads a client step by step: the capabilities name media and PTZ addresses on this same
    // server, the profiles name one token, main, and a stop with that token then succeeds.
    // Anything else gets a 400 with an empty body.
    std::string Answer(const std::string& request) const
    {
        const std::string self = "http://127.0.0.1:" + std::to_string(port);
        if (request.find("GetCapabilities") != std::string::npos)
            return Ok("<tds:GetCapabilitiesResponse><tds:Capabilities><tt:Media><tt:XAddr>" + self
                      + "/onvif/media</tt:XAddr></tt:Media><tt:PTZ><tt:XAddr>" + self
                      + "/onvif/ptz</tt:XAddr></tt:PTZ></tds:Capabilities></tds:GetCapabilitiesResponse>");
        if (request.find("GetProfiles") != std::string::npos)
            return Ok("<trt:GetProfilesResponse><trt:Profiles token=\"main\"><tt:Name>A</tt:Name></trt:Profiles>"
                      "</trt:GetProfilesResponse>");
        if (request.find("tptz:Stop") != std::string::npos)
            return Ok("<tptz:StopResponse/>");
        return "HTTP/1.1 400 Bad Request\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";
    }
    // Handles one connection after another, with one request on each, which is why the answers
    // announce that the connection closes.
    void Serve()
    {
        for (;;) {
            const int client = ::accept(_fd, nullptr, nullptr);
            if (client < 0)
                return;
            std::string request;
            char buffer[4096];
            // npos means that the full length is not known yet. A request without a Content-Length
            // is therefore read until the client closes or recv fails.
            std::size_t needed = std::string::npos;
            while (needed == std::string::npos || request.size() < needed) {
                const ssize_t n = ::recv(client, buffer, sizeof(buffer), 0);
                if (n <= 0)
                    break;
                request.append(buffer, static_cast<std::size_t>(n));
                const std::size_t headerEnd = request.find("\r\n\r\n");
                const std::size_t lengthAt = request.find("Content-Length: ");
                // The 4 skips the blank line's characters and the 16 the header name with its
                // colon and space. With the header end found at 196 and a length of 350, the
                // request is complete at 196 + 4 + 350 = 550 bytes.
                if (headerEnd != std::string::npos && lengthAt != std::string::npos)
                    needed = headerEnd + 4 + std::stoul(request.substr(lengthAt + 16));
            }
            {
                // Stored before the answer is sent, so a client that has its answer can rely on
                // finding its request in Requests.
                const std::lock_guard lock(_lock);
                _requests.push_back(request);
            }
            const std::string answer = Answer(request);
            ::send(client, answer.data(), answer.size(), MSG_NOSIGNAL);
            ::close(client);
        }
    }

    int _fd = -1;
    std::mutex _lock;
    std::vector<std::string> _requests;
    std::thread _thread;
};

} // namespace

TEST(CameraActions, AStopReachesACameraOverHttpWithADigestOfTheFirstCredentials)
{
    // Declared before the service, so the server outlives the camera user that talks to it.
    LoopbackPtzCamera camera;
    CameraService service([](const std::string& ip, const std::string& user, const std::string& password) {
        return std::make_unique<OnvifCameraUser>(ip, user, password);
    });
    const CameraServiceInstallation installed(&service);
    const auto stop = MakeObject<StopPTZClickAction>();
    // The port is chosen at run time and travels as part of the camera address.
    const std::string address = "127.0.0.1:" + std::to_string(camera.port);
    const std::u16string address16(address.begin(), address.end());
    stop->SetCameraAddress(StringBuffer(address16.c_str()));
    stop->SetCameraUsername(u"op");
    stop->SetCameraPassword(u"pw-never-sent");
    stop->Execute(nullptr, nullptr, nullptr);

    const std::vector<std::string> requests = camera.Requests();
    // Guards the calls to back below, which need at least one request.
    ASSERT_FALSE(requests.empty());
    // Searching backwards from position 0 can match only at the start, so this checks the request
    // line as a prefix.
    EXPECT_EQ(requests.back().rfind("POST /onvif/ptz HTTP/1.1", 0), 0u);
    EXPECT_NE(requests.back().find("<tptz:ProfileToken>main</tptz:ProfileToken>"), std::string::npos);
    // Holds for the discovery requests as well as for the stop: each names the user, none contains
    // the password as plain text.
    for (const std::string& request : requests) {
        EXPECT_NE(request.find("<Username>op</Username>"), std::string::npos);
        EXPECT_EQ(request.find("pw-never-sent"), std::string::npos);
    }
}
