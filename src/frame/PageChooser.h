#pragma once

#include "frame/CChooseItemDlg.h"
#include "frame/PageCycle.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

class IPasswordPrompt;
class QWidget;

// The page and group choosers of the main frame: after the configuration
// database check and the operator's password, the positions are read from
// the database, edited in CChooseItemDlg together with the server's list,
// and on OK written back and taken into the application's tables. GUI
// thread.
class PageChooser {
public:
    // Protected actions of the password check.
    static constexpr int32_t kPageChooserAction = 3;
    static constexpr int32_t kGroupChooserAction = 4;
    static constexpr int32_t kTextChooseMimics = 10405;
    static constexpr int32_t kTextChooseGroups = 10404;
    static constexpr int32_t kDefaultPageKind = -8;
    static constexpr int32_t kGroupOverviewKind = -6;

    // Every member may be empty; a missing check or password prompt opens
    // nothing.
    struct Services {
        // The configuration database may be edited.
        std::function<bool()> checkConfigDatabase;
        IPasswordPrompt* passwordPrompt = nullptr;
        // The application's not-allowed message.
        std::function<void()> showNotAllowed;
        // The server's pages and groups; false when they cannot be read.
        std::function<bool(std::vector<CChooseItemDlg::Item>& items)> enumMimics;
        std::function<bool(std::vector<CChooseItemDlg::Item>& items)> enumGroups;
        // The database the editors read and write.
        std::function<std::filesystem::path()> databasePath;
        std::function<int32_t()> clientId;
        std::function<int32_t()> screenNumber;
        std::function<std::u16string(int32_t textId)> text;
        std::function<std::u16string()> altFontFace;
        std::function<void(const std::u16string& text)> showMessage;
        std::function<void(const std::string& text)> logError;
        // The chooser was cancelled: the editors leave the database.
        std::function<void()> clearPendingConfiguration;
        // Rebuilds the application's group tables from the database and
        // reads the group positions back from it.
        std::function<void(const std::filesystem::path& database)> reloadGroupTables;
        std::function<int32_t()> currentPageKind;
        std::function<void(int32_t page)> displayPage;
        std::function<void()> runLayout;
        // Runs the dialog; true on OK. Empty runs it modally.
        std::function<bool(CChooseItemDlg& dialog)> runDialog;
        QWidget* parent = nullptr;
    };

    PageChooser(PageCycle::PageTable& pages, PageCycle::GroupPositions& groups, Services services);

    void OnChooseMimics();
    void OnChooseGroups();

private:
    bool MayEdit(int32_t action);
    bool RunDialog(CChooseItemDlg& dialog);
    CChooseItemDlg::Services DialogServices() const;
    std::u16string Text(int32_t textId, const char16_t* fallback) const;
    void Report(const std::string& what, const std::string& reason);
    void Finish(bool accepted);

    PageCycle::PageTable& _pages;
    PageCycle::GroupPositions& _groups;
    Services _services;
};
