#pragma once

#include "frame/TextPageServices.h"

class CZentavialApp;
class IPasswordPrompt;

// The text pages' services over the application object and its IO-server
// client. app (and passwordPrompt, which may be null: then no protected
// request is confirmed) must outlive what is returned.
TextPageServices MakeAppTextPageServices(CZentavialApp& app, IPasswordPrompt* passwordPrompt = nullptr);
