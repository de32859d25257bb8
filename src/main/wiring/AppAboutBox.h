#pragma once

#include "dialogs/properties/IAboutBox.h"

class CZentavialApp;

// The about box with the station's logo folder. app must outlive it. GUI
// thread.
class AppAboutBox final : public IAboutBox {
public:
    explicit AppAboutBox(CZentavialApp& app);

    void Run(QWidget* parent) override;

private:
    CZentavialApp& _app;
};
