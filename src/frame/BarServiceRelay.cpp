/*
 * Passes each bar call to the matching pointer in _services and gives a neutral answer when that
 * pointer is null. The pointer is tested at the moment of the call, so a bar may call before Set
 * has run and gets live answers afterwards without being told. Bool queries then answer false,
 * text and path queries come back empty, and void calls do nothing. Out-parameters are left as the
 * caller filled them when the service is null, so callers must look at the returned bool first.
 */
#include "frame/BarServiceRelay.h"

const StationSettings* BarServiceRelay::Settings() const
{
    // A service that has no settings to give looks the same to the caller as no service at all, so
    // the result must be tested on each use.
    return _services.settings != nullptr ? _services.settings->Settings() : nullptr;
}

bool BarServiceRelay::ReadConfigurations(const std::vector<int32_t>& channels, std::vector<_CHANTEXTRECORD>& records)
{
    return _services.channels != nullptr && _services.channels->ReadConfigurations(channels, records);
}

bool BarServiceRelay::ReadValues(const std::vector<int32_t>& channels, std::vector<_CHANUPDATERECORD>& records)
{
    // The null test short-circuits, so without a channel service records keeps whatever it held
    // before the call.
    return _services.channels != nullptr && _services.channels->ReadValues(channels, records);
}

bool BarServiceRelay::CanAcknowledge() const
{
    return _services.acknowledge != nullptr && _services.acknowledge->CanAcknowledge();
}

bool BarServiceRelay::AcknowledgeChannels(const std::vector<int32_t>& channels, const std::vector<uint16_t>& masks)
{
    return _services.acknowledge != nullptr && _services.acknowledge->AcknowledgeChannels(channels, masks);
}

void BarServiceRelay::AcknowledgeAllOrPanel()
{
    if (_services.acknowledgeAll != nullptr)
        _services.acknowledgeAll->AcknowledgeAllOrPanel();
}

IServerState::ActiveServer BarServiceRelay::ReadActiveServer() const
{
    // A value-initialised ActiveServer is the answer while no server service is set.
    return _services.server != nullptr ? _services.server->ReadActiveServer() : ActiveServer{};
}

void BarServiceRelay::ClearInverseMode()
{
    if (_services.server != nullptr)
        _services.server->ClearInverseMode();
}

bool BarServiceRelay::ReadBottomButtons(std::array<BottomButtonDescription, kBottomButtonCount>& buttons)
{
    return _services.server != nullptr && _services.server->ReadBottomButtons(buttons);
}

std::u16string BarServiceRelay::ButtonCaption(int32_t button) const
{
    return _services.display != nullptr ? _services.display->ButtonCaption(button) : std::u16string();
}

bool BarServiceRelay::DisplayLocalTime() const
{
    return _services.display != nullptr && _services.display->DisplayLocalTime();
}

uint32_t BarServiceRelay::DimColor(uint32_t color) const
{
    // The colour comes back undimmed and not as 0, so a bar painted before the services are set
    // still shows its own colours.
    return _services.display != nullptr ? _services.display->DimColor(color) : color;
}

bool BarServiceRelay::DimmingBeyondDefault() const
{
    return _services.display != nullptr && _services.display->DimmingBeyondDefault();
}

void BarServiceRelay::MarkUserActivity()
{
    if (_services.activity != nullptr)
        _services.activity->MarkUserActivity();
}

void BarServiceRelay::WakeScreenSaver()
{
    if (_services.activity != nullptr)
        _services.activity->WakeScreenSaver();
}

void BarServiceRelay::WriteBarSettings(bool bottom, bool top)
{
    if (_services.activity != nullptr)
        _services.activity->WriteBarSettings(bottom, top);
}

bool BarServiceRelay::OtherProgramInForeground() const
{
    return _services.popup != nullptr && _services.popup->OtherProgramInForeground();
}

IAlarmPopupBox* BarServiceRelay::AlarmPopupBox()
{
    // Null is a regular answer here while no popup service is set, so callers test it before use.
    return _services.popup != nullptr ? _services.popup->AlarmPopupBox() : nullptr;
}

std::filesystem::path BarServiceRelay::LogoFolder() const
{
    return _services.station != nullptr ? _services.station->LogoFolder() : std::filesystem::path();
}

std::filesystem::path BarServiceRelay::ProgramFolder() const
{
    return _services.station != nullptr ? _services.station->ProgramFolder() : std::filesystem::path();
}

int32_t BarServiceRelay::ScreenNumber() const
{
    // Screens count from 1, as the main frame's placement also takes them, so the neutral answer
    // is 1 and not 0.
    return _services.station != nullptr ? _services.station->ScreenNumber() : 1;
}

void BarServiceRelay::OpenDateTimeSettings()
{
    if (_services.station != nullptr)
        _services.station->OpenDateTimeSettings();
}

IStationInformation::SystemInformation BarServiceRelay::ReadSystemInformation() const
{
    return _services.station != nullptr ? _services.station->ReadSystemInformation() : SystemInformation{};
}

bool BarServiceRelay::EasFunctionAvailable() const
{
    return _services.eas != nullptr && _services.eas->EasFunctionAvailable();
}

bool BarServiceRelay::FetchEasGlobalData() { return _services.eas != nullptr && _services.eas->FetchEasGlobalData(); }

bool BarServiceRelay::EasRemainingTime(std::u16string& text)
{
    return _services.eas != nullptr && _services.eas->EasRemainingTime(text);
}

int32_t BarServiceRelay::EasDeadManReset() const
{
    return _services.eas != nullptr ? _services.eas->EasDeadManReset() : 0;
}

bool BarServiceRelay::EasButtonCaption(int32_t index, std::u16string& caption, int32_t& stateByte) const
{
    // Without the service caption and stateByte are not written; a caller that ignores the result
    // would use its own old values.
    return _services.eas != nullptr && _services.eas->EasButtonCaption(index, caption, stateByte);
}

bool BarServiceRelay::PageFullScreen() const
{
    return _services.fullScreen != nullptr && _services.fullScreen->PageFullScreen();
}

std::pair<bool, bool> BarServiceRelay::FullScreenBars() const
{
    // The empty pair is {false, false}, in the order bottom, top: neither bar is wanted on a
    // full-screen page.
    return _services.fullScreen != nullptr ? _services.fullScreen->FullScreenBars() : std::pair<bool, bool>{};
}

std::u16string BarServiceRelay::Text(int32_t textId) const
{
    // Captions read before commands is set come back empty, so a bar has to read them again once
    // it is.
    return _services.commands != nullptr ? _services.commands->Text(textId) : std::u16string();
}

void BarServiceRelay::RunCommand(int32_t commandId)
{
    if (_services.commands != nullptr)
        _services.commands->RunCommand(commandId);
}

void BarServiceRelay::ShowSystemInformation()
{
    if (_services.commands != nullptr)
        _services.commands->ShowSystemInformation();
}
