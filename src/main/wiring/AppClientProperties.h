#pragma once

#include "dialogs/properties/IDimmingPageActions.h"
#include "dialogs/properties/IIconButtonDialog.h"
#include "dialogs/properties/IPrinterList.h"
#include "dialogs/properties/IShowPageActions.h"
#include "dialogs/properties/QtSheetChoosers.h"
#include "frame/services/IClientPropertiesSheet.h"
#include "main/wiring/AppMiscellaneousServices.h"

class CZentavialApp;
class IAboutBox;
class IConfigIconServices;
class IDialogParent;

namespace platform {
class IMessageBox;
}

// The Client Properties sheet over the application: builds its pages with
// what each needs of the program, runs it, and on OK saves the pages, marks
// the station INI for the servers and tells once which keys could not be
// written. Everything given to it must outlive it. GUI thread.
class AppClientProperties final : public IClientPropertiesSheet,
                                  private IShowPageActions,
                                  private IDimmingPageActions,
                                  private IPrinterList,
                                  private IIconButtonDialog {
public:
    AppClientProperties(CZentavialApp& app, platform::IMessageBox& messageBox, const IDialogParent& parent,
                        IAboutBox& aboutBox, IConfigIconServices& iconServices);

    void Run(int32_t userLevel) override;

private:
    void SetLastAlarmLines(int32_t lineCount) override;
    void ResetMimicEnhancement() override;
    void RestoreScreenSaver() override;
    bool IsScreenInstance() const override;
    void LoadColorTable() override;
    void ClearColorTable() override;
    bool QueryPrinters(PrintersBlock& printers) override;
    void Run(QWidget* parent) override;

    CZentavialApp& _app;
    platform::IMessageBox& _messageBox;
    const IDialogParent& _parent;
    IAboutBox& _aboutBox;
    IConfigIconServices& _iconServices;
    QtSheetChoosers _choosers;
    AppMiscellaneousServices _miscellaneous;
};
