#include "connection/IoServerDispatcher.h"

#include "connection/IIoServer.h"
#include "connection/IoRequestFrame.h"
#include "connection/IoStatus.h"
#include "connection/IoWireFormat.h"

#include <tuple>
#include <type_traits>
#include <utility>

namespace {

// The methods of IIoServer in position order, from position 3.
constexpr auto kMembers = std::make_tuple(
    &IIoServer::AcknowledgeBlChnn, &IIoServer::AcknowledgeChannel, &IIoServer::QueryPageState,
    &IIoServer::CheckServer, &IIoServer::RegisterClient, &IIoServer::CountAlarms, &IIoServer::Reserved9,
    &IIoServer::DiagnosticsGetWO, &IIoServer::DiagnosticsGetJYXC, &IIoServer::DiagnosticsGetJYXE,
    &IIoServer::DisconnectClient, &IIoServer::EnumGroups, &IIoServer::EnumMimics, &IIoServer::FillSummaryRecords,
    &IIoServer::ForceCommand, &IIoServer::ForceServerAction, &IIoServer::GetActiveServer,
    &IIoServer::GetAlarmGroups, &IIoServer::GetLogStorageData, &IIoServer::GetAlarmXXXList,
    &IIoServer::GetAlarmXXXListCG, &IIoServer::GetAltFontData, &IIoServer::GetBlockChannelVRAXData,
    &IIoServer::GetBlockChannelData, &IIoServer::GetBotButtonsDesc, &IIoServer::GetChannelTextValue,
    &IIoServer::GetChannelByTagName, &IIoServer::GetChannelData, &IIoServer::GetChannelDataTest,
    &IIoServer::GetClusterStopHornOff, &IIoServer::GetConfigLastChange, &IIoServer::Reserved34,
    &IIoServer::GetCurrentGroupLogging, &IIoServer::GetDisplayLocalTime, &IIoServer::GetDownloadStatus,
    &IIoServer::GetEASGlobalData, &IIoServer::GetGroupLogPath, &IIoServer::GetGroupData,
    &IIoServer::GetGroupLayout, &IIoServer::GetGroupLogStatus, &IIoServer::GetJobMessage,
    &IIoServer::GetIOServerDetails, &IIoServer::Reserved45, &IIoServer::GetJobMessageList,
    &IIoServer::GetLangTextStruct, &IIoServer::GetLastAlarms, &IIoServer::GetLockingStatus,
    &IIoServer::GetMemoryConsumption, &IIoServer::GetMimicFilename, &IIoServer::GetMimicLock,
    &IIoServer::GetPanelEASChannelConfig, &IIoServer::GetPanelEASPageData, &IIoServer::GetPasswords,
    &IIoServer::GetPickTempCtrl, &IIoServer::GetPickTempDlg, &IIoServer::GetReplayTime,
    &IIoServer::GetSaveChangesStatus, &IIoServer::Reserved60, &IIoServer::GetSummaryList,
    &IIoServer::GetSummaryListDetails, &IIoServer::GetSystemHealthStatus, &IIoServer::GetTableConfigData,
    &IIoServer::GetTopButtonDesc, &IIoServer::GetTrendMemoryData, &IIoServer::GetVersion, &IIoServer::Initialize,
    &IIoServer::Reserved69, &IIoServer::LockConfig, &IIoServer::QueryPrinters, &IIoServer::SetChannelData,
    &IIoServer::SetChannelSkip, &IIoServer::SetDynamicText, &IIoServer::SetMimicLock,
    &IIoServer::SetReplayServerSingleFile, &IIoServer::SetReplayTime, &IIoServer::PrintPages,
    &IIoServer::SetServerActive, &IIoServer::StopHorn, &IIoServer::TimeSync, &IIoServer::UnlockConfig,
    &IIoServer::UpdateBlockChannelData, &IIoServer::UpdateChannelData, &IIoServer::UpdateGroupData,
    &IIoServer::GetSymbolValues, &IIoServer::Reserved87, &IIoServer::GetVariables, &IIoServer::GetVariablesShort,
    &IIoServer::SetVariableValue, &IIoServer::AddVariable, &IIoServer::GetSystemVariableValue,
    &IIoServer::SetSystemVariableValue, &IIoServer::AuthenticateUser, &IIoServer::AddToOperatorLog,
    &IIoServer::GetOperatorLog);

static_assert(std::tuple_size_v<decltype(kMembers)> == kIoMethodCount);

template <int32_t Position, class... Args>
consteval bool MemberMatches(int32_t (IIoServer::*)(Args...))
{
    return IoSignatureMatches<Position, Args...>();
}

template <size_t... I>
consteval bool AllMembersMatch(std::index_sequence<I...>)
{
    return (MemberMatches<kIoFirstPosition + static_cast<int32_t>(I)>(std::get<I>(kMembers)) && ...);
}
static_assert(AllMembersMatch(std::make_index_sequence<kIoMethodCount>{}),
              "IIoServer does not follow the method table");

template <class Arg>
Arg ArgumentAt(const IoCallArgs& args, int32_t index)
{
    if constexpr (std::is_pointer_v<Arg>)
        return static_cast<Arg>(args.Pointer(index));
    else
        return args.Value<Arg>(index);
}

template <class... Args, size_t... I>
int32_t InvokeMember(IIoServer& server, int32_t (IIoServer::*member)(Args...), const IoCallArgs& args,
                     std::index_sequence<I...>)
{
    return (server.*member)(ArgumentAt<Args>(args, static_cast<int32_t>(I))...);
}

template <class... Args>
int32_t InvokeMember(IIoServer& server, int32_t (IIoServer::*member)(Args...), const IoCallArgs& args)
{
    return InvokeMember(server, member, args, std::index_sequence_for<Args...>{});
}

template <size_t... I>
int32_t InvokeAt(IIoServer& server, int32_t position, const IoCallArgs& args, std::index_sequence<I...>)
{
    int32_t status = kIoStatusUnknownPosition;
    ((position == kIoFirstPosition + static_cast<int32_t>(I)
          ? (status = InvokeMember(server, std::get<I>(kMembers), args), true)
          : false) ||
     ...);
    return status;
}

} // namespace

std::vector<uint8_t> IoServerDispatcher::Dispatch(int32_t position, std::span<const uint8_t> request)
{
    const IoMethodSpec* method = FindIoMethod(position);
    if (method == nullptr)
        return IoWireFormat::StatusReply(kIoStatusUnknownPosition);
    IoRequestFrame frame;
    if (!frame.Parse(*method, request))
        return IoWireFormat::StatusReply(kIoStatusBadStubData);
    const IoCallArgs args = frame.Args();
    const int32_t status = Invoke(_server, args);
    return IoWireFormat::MarshalReply(status, args);
}

int32_t IoServerDispatcher::Invoke(IIoServer& server, const IoCallArgs& args)
{
    return InvokeAt(server, args.Method().position, args, std::make_index_sequence<kIoMethodCount>{});
}
