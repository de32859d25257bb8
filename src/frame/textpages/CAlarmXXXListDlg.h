#pragma once

#include "frame/textpages/TextPageServices.h"

#include <QDialog>

#include <array>
#include <cstdint>

class QDateTimeEdit;
class QLabel;
class QLineEdit;
class QPushButton;

// The floating filter panel of a text page: the operator edits the page's
// time range and channel range and asks for the page's three further
// requests (create the list file, remove the selection, remove all; the
// removals only after the password). The page polls the flags and clears
// them. GUI thread.
class CAlarmXXXListDlg : public QDialog {
public:
    static constexpr int32_t kDialogId = 303;
    static constexpr int kRequestCount = 3;
    static constexpr int32_t kRemoveSelectionAccess = 24;
    static constexpr int32_t kRemoveAllAccess = 25;
    static constexpr int kChannelDigits = 6;

    // services must outlive the panel.
    CAlarmXXXListDlg(const TextPageServices& services, QWidget* page);

    // The page's filters, shown and taken as the applied ones.
    void SetFilters(const TextPageFilter& filter);
    const TextPageFilter& Filters() const { return _applied; }
    // The number of entries of the page's list.
    void SetCount(int count);
    int Count() const { return _count; }
    void SetReport(bool report) { _report = report; }
    bool IsReport() const { return _report; }

    bool IsApplyPending() const { return _applyPending; }
    void ClearApply() { _applyPending = false; }
    // Request 0 create file, 1 remove selection, 2 remove all.
    bool IsRequestSet(int index) const;
    void ClearRequest(int index);

    // The buttons' work, also what the buttons call.
    void Apply();
    void RequestCreateFile();
    void RequestRemoveSelection();
    void RequestRemoveAll();

private:
    void ShowValues();
    bool LocalTime() const;
    // The operator's password for a protected request.
    bool AskPassword(int32_t accessIndex) const;

    const TextPageServices& _services;
    TextPageFilter _applied;
    int _count = 0;
    bool _report = false;
    bool _applyPending = false;
    std::array<bool, kRequestCount> _requests{};
    QDateTimeEdit* _begin;
    QDateTimeEdit* _end;
    QLineEdit* _highest;
    QLineEdit* _lowest;
    QLabel* _countText;
    QPushButton* _apply;
    QPushButton* _createFile;
    QPushButton* _removeSelection;
    QPushButton* _removeAll;
};
