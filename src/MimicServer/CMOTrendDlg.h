#pragma once

#include "MimicServer/CMOTrendChart.h"

#include <QDialog>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>

class QDateEdit;
class QLabel;
class QPushButton;
class QTimeEdit;
struct TrendAreaMessage;

// The locale's short-date order (0 month first, 1 day first, 2 year first)
// and separators.
struct QLocaleFormats {
    int32_t order = 1;
    std::string dateSeparator = "-";
    std::string timeSeparator = ":";
};
QLocaleFormats SystemTrendFormats();
// From a Qt short-date and time format ("dd.MM.yyyy", "HH:mm:ss").
QLocaleFormats TrendFormatsOf(const QString& dateFormat, const QString& timeFormat);

// "Set Date/Time": a new start (mode 1) or end (mode 2) of an older trend
// area's window. Shows the offered time, a date and a time editor preset to
// the proposed time; OK takes the edited time, the offered-time button the
// offered time, Cancel nothing.
class CMOTrendDlg : public QDialog {
public:
    explicit CMOTrendDlg(const TrendWindowRequest& request, QWidget* parent = nullptr);

    // The offered time, or the reading in the times the request gave.
    TrendWindowChoice Chosen() const
    {
        return _offeredTaken ? TrendWindowChoice::Offered() : TrendWindowChoice::Reading(_chosen);
    }
    QDateEdit* DateEditor() const { return _date; }
    QPushButton* OfferedButton() const { return _offeredButton; }
    QPushButton* OkButton() const { return _ok; }

    // Dialog font size in tenths of a point by the display's logical pixels
    // per inch.
    static int32_t FontSizeFor(int32_t logicalDpi);
    static QString CaptionFor(int32_t mode);

private:
    void TakeEdited();
    void TakeOffered();

    std::chrono::local_seconds _offered;
    std::chrono::local_seconds _chosen;
    bool _offeredTaken = false;
    QDateEdit* _date = nullptr;
    QTimeEdit* _time = nullptr;
    QPushButton* _ok = nullptr;
    QPushButton* _offeredButton = nullptr;
};

// The production forms of the area's services: the modal dialog, the
// message boxes, each closed when its owner goes.
std::optional<TrendWindowChoice> RunTrendWindowDialog(const TrendWindowRequest& request, const PageBoxes::Watch& owner);
void ShowTrendWindowMessage(int32_t textId, const PageBoxes::Watch& owner);
bool ShowTrendAreaPrompt(const TrendAreaMessage& message, const std::u16string& text, const PageBoxes::Watch& owner);
