#pragma once

class IClientFunctionHost;
class CFunctionChangeValue;
class CFunctionEAS;
class CFunctionShowMimic;
class CFunctionSystemInformation;
class CFunctionSwitchApplication;

// The client's functions of the function library: one static object each,
// listed in the global function list by its code (ClientFunctionCodes) when
// the program starts. The program hands them its host; until then, and
// after SetHost(nullptr), they are not possible. GUI thread.
namespace ClientFunctions {

void SetHost(IClientFunctionHost* host);
IClientFunctionHost* Host();

CFunctionChangeValue& ChangeValue();
CFunctionEAS& Eas();
CFunctionShowMimic& ShowMimic();
CFunctionSwitchApplication& SwitchApplication();
CFunctionSystemInformation& SystemInformation();

} // namespace ClientFunctions
