#pragma once

#include "frame/pages/CChooseItemDlg.h"
#include "frame/pages/PageCycle.h"

#include <cstdint>
#include <string>
#include <vector>

class IAltLanguage;
class IChooserAccess;
class IChooserDatabase;
class IChooserDialogRunner;
class IChooserFrame;
class IChooserLists;
class ITextSource;
class IWarnings;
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
    static constexpr int32_t kTextRemoveQuestion = 10811;
    static constexpr int32_t kTextNotOnServer = 10812;
    static constexpr int32_t kDefaultPageKind = -8;
    static constexpr int32_t kGroupOverviewKind = -6;

    // What the choosers read of the application; every service outlives
    // the chooser.
    struct Services {
        IChooserAccess& access;
        IChooserLists& lists;
        IChooserDatabase& database;
        const ITextSource& texts;
        const IAltLanguage& language;
        // Messages to the operator and errors in the log.
        IWarnings& warnings;
    };

    // parent: the dialogs' parent, may be null; runner null runs the dialogs
    // modally.
    // The group positions are the application's: the database's reload
    // reads them back once the chooser stored them.
    PageChooser(PageCycle::PageTable& pages, const Services& services, IChooserFrame& frame, QWidget* parent,
                IChooserDialogRunner* runner = nullptr);

    void OnChooseMimics();
    void OnChooseGroups();

private:
    bool MayEdit(int32_t action);
    bool RunDialog(CChooseItemDlg& dialog);
    CChooseItemDlg::Services DialogServices() const;
    std::u16string Text(int32_t textId, const char16_t* fallback) const;
    void Report(const std::string& what, const std::string& reason);
    void Finish(bool accepted);
    // Offers every position the server's list lacks for removal; a removal
    // adds the change marker. False when the rows cannot be read.
    bool RemoveMissing(bool groups, const std::vector<CChooseItemDlg::Item>& items);
    bool OfferRemoval(int32_t number);
    // Writes the rows; while the server's copy is in use, then the marker
    // and the local copy as well.
    template <class Row>
    bool SaveRows(const std::vector<Row>& rows);

    PageCycle::PageTable& _pages;
    Services _services;
    IChooserFrame& _frame;
    QWidget* _parent;
    IChooserDialogRunner* _runner;
};
