#include "TestSupport/MovedClock.h"

#include "connection/GrpcIoTransport.h"

#include "ioserver.grpc.pb.h"

#include <grpcpp/grpcpp.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>

namespace {

namespace rpc = zentavial::ioserver;

// The program's end must not wait for the link's watcher, whatever the
// clock does meanwhile.
constexpr std::chrono::milliseconds kStopBound{500};

// A server that opens the link and then answers nothing more.
class OpenOnlyService final : public rpc::IoServer::Service {
public:
    grpc::Status Open(grpc::ServerContext*, const rpc::OpenRequest*, rpc::OpenReply* reply) override
    {
        reply->set_accepted(true);
        reply->set_connection_id(1);
        return grpc::Status::OK;
    }
};

struct WatcherStopCase {
    const char* name;
    bool movedClock;
};

class GrpcTransportStopTest : public ::testing::TestWithParam<WatcherStopCase> {};

TEST_P(GrpcTransportStopTest, EndingTheTransportWhileItsWatcherWaitsOnTheLinkReturnsAtOnce)
{
    if (GetParam().movedClock && !movedclock::InMovedRun())
        return movedclock::RunCurrentCaseMoved();
    OpenOnlyService service;
    int port = 0;
    grpc::ServerBuilder builder;
    builder.AddListeningPort("127.0.0.1:0", grpc::InsecureServerCredentials(), &port);
    builder.RegisterService(&service);
    const std::unique_ptr<grpc::Server> server = builder.BuildAndStart();
    ASSERT_NE(port, 0);

    // The open's time-out leaves room for a loaded machine: the library
    // reads its clock file at every clock read.
    auto transport = std::make_unique<GrpcIoTransport>(
        GrpcIoTransport::Settings{"127.0.0.1", static_cast<uint16_t>(port), 5000, 5000});
    ASSERT_TRUE(transport->Connect());
    // The watcher is inside its wait on the link; then the clock is stepped
    // back, as the station sets its clock from its servers.
    std::this_thread::sleep_for(std::chrono::milliseconds(150));
    movedclock::StepBack(std::chrono::minutes(1));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(transport->IsConnected());
    const std::chrono::milliseconds start = movedclock::RealNow();
    transport.reset();
    EXPECT_LT(movedclock::RealNow() - start, kStopBound);
    server->Shutdown();
}

INSTANTIATE_TEST_SUITE_P(Clocks, GrpcTransportStopTest,
                         ::testing::Values(WatcherStopCase{"RealClock", false}, WatcherStopCase{"MovedClock", true}),
                         [](const ::testing::TestParamInfo<WatcherStopCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
