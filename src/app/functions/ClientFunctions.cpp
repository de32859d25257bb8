/*
 * Holds the client's function objects and the one host pointer they share. The objects are
 * constructed during static initialisation, before any host is set, so a function must ask Host()
 * on each run and expect null rather than keep the pointer.
 */
#include "app/functions/ClientFunctions.h"

#include "app/functions/CFunctionChangeValue.h"
#include "app/functions/CFunctionEAS.h"
#include "app/functions/CFunctionShowMimic.h"
#include "app/functions/CFunctionSwitchApplication.h"
#include "app/functions/CFunctionSystemInformation.h"

namespace {

IClientFunctionHost* g_host = nullptr;

// Built by the static initialisers; each lists itself.
CFunctionChangeValue g_changeValue;
CFunctionEAS g_eas;
CFunctionShowMimic g_showMimic;
CFunctionSwitchApplication g_switchApplication;
CFunctionSystemInformation g_systemInformation;

} // namespace

namespace ClientFunctions {

// The host is not owned here: whoever sets it must pass null before destroying it.
void SetHost(IClientFunctionHost* host) { g_host = host; }
IClientFunctionHost* Host() { return g_host; }
CFunctionChangeValue& ChangeValue() { return g_changeValue; }
CFunctionEAS& Eas() { return g_eas; }
CFunctionShowMimic& ShowMimic() { return g_showMimic; }
CFunctionSwitchApplication& SwitchApplication() { return g_switchApplication; }
CFunctionSystemInformation& SystemInformation() { return g_systemInformation; }

} // namespace ClientFunctions
