#include "app/CZentavialApp.h"

CZentavialApp::CZentavialApp() = default;
CZentavialApp::~CZentavialApp() = default;

Drawing::ILoginSession* CZentavialApp::GetLoginSession() { return nullptr; }
