/*
 * One object serves two dialog interfaces, so the top-button dialogs and the icon-button dialog
 * work against the same application and the same message box. It holds both by reference and owns
 * nothing but the choosers object behind its last member.
 */
#pragma once

#include "dialogs/IConfigIconServices.h"
#include "dialogs/ITopButtonConfigServices.h"

#include <memory>

class CZentavialApp;
class PickActionChoosers;

namespace platform {
class IMessageBox;
}

// What the top-button bar dialog, its functions dialog and the icon-button
// dialog ask of the application, looked up at each call. app and
// messageBox must outlive it. GUI thread.
class AppTopButtonConfigServices final : public ITopButtonConfigServices, public IConfigIconServices {
public:
    AppTopButtonConfigServices(CZentavialApp& app, platform::IMessageBox& messageBox);
    // Defined out of line because PickActionChoosers is incomplete here: unique_ptr needs the full
    // type to delete it, and a destructor defaulted in this header could not be compiled by files
    // that see just the forward declaration.
    ~AppTopButtonConfigServices() override;

    std::filesystem::path DatabasePath() override;
    int32_t ClientId() const override;
    int32_t ScreenNumber() const override;
    bool UsesServerDatabase() const override;
    void SetServerDatabaseUse(bool on) override;
    bool AddChangeMarker() override;
    void ShowException(const std::string& reason) override;
    std::u16string Text(int32_t textId, std::u16string_view fallback) const override;
    platform::IMessageBox& MessageBox() override { return _messageBox; }
    bool DialogFont(QFont& font) const override;
    bool EasFunctionOn() const override;
    std::vector<ListItem> ServerGroups() override;
    std::vector<ListItem> ServerMimics() override;
    void LoadTopButtonConfig() override;
    void RefreshTopBar() override;

    std::string Application() const override;
    std::string Title() const override;
    std::string Icon() const override;
    void WriteSetting(std::string_view key, const std::string& value) override;
    void ReloadBottomBarIcons() override;
    bool ChooseFile(QWidget* parent, const std::u16string& filter, std::u16string& chosen) override;

private:
    CZentavialApp& _app;
    platform::IMessageBox& _messageBox;
    std::unique_ptr<PickActionChoosers> _choosers;
};
