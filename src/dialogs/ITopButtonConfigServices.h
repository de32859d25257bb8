#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

class QFont;

namespace platform {
class IMessageBox;
}

// What the top-button bar dialog and its functions dialog ask of the
// application: the configuration database the editors use, the station's
// rows in it, the server's group and page lists and the application's
// top-button tables. GUI thread.
class ITopButtonConfigServices {
public:
    struct ListItem {
        int32_t number = 0;
        std::u16string name;
    };

    virtual ~ITopButtonConfigServices() = default;

    // The server's copy while an edit reaches it, else the local copy; asked
    // again at every open.
    virtual std::filesystem::path DatabasePath() = 0;
    virtual int32_t ClientId() const = 0;
    virtual int32_t ScreenNumber() const = 0;
    // The edit-on-server flag.
    virtual bool UsesServerDatabase() const = 0;
    virtual void SetServerDatabaseUse(bool on) = 0;
    // Adds the configuration-change marker to the database DatabasePath
    // names; false (after a message) when it cannot.
    virtual bool AddChangeMarker() = 0;
    // "Exception: <reason>" with the client-table text.
    virtual void ShowException(const std::string& reason) = 0;
    // The application's text, the fallback when it has none.
    virtual std::u16string Text(int32_t textId, std::u16string_view fallback) const = 0;
    virtual platform::IMessageBox& MessageBox() = 0;
    // The application's dialog font; false when none is configured.
    virtual bool DialogFont(QFont& font) const = 0;

    virtual bool EasFunctionOn() const = 0;
    // The server's used groups and its pages in the language in use.
    virtual std::vector<ListItem> ServerGroups() = 0;
    virtual std::vector<ListItem> ServerMimics() = 0;

    // Reloads the application's captions and function lists from the
    // database, then draws the top bar again.
    virtual void LoadTopButtonConfig() = 0;
    virtual void RefreshTopBar() = 0;
};
