#pragma once

#include "frame/bars/IStationInformation.h"

#include <QDialog>

class QLabel;
class QTableWidget;

// The system information dialog: the program's version, this station and
// the IO servers with their states. Modeless; GUI thread.
class SystemInformationDialog : public QDialog {
public:
    static constexpr std::u16string_view kTitle = u"System Information";

    explicit SystemInformationDialog(QWidget* parent = nullptr);

    void SetInformation(const IStationInformation::SystemInformation& information);

    QString VersionText() const;
    QString StationText() const;
    // Row by row: name, address, state.
    QStringList ServerRows() const;

private:
    QLabel* _version;
    QLabel* _station;
    QTableWidget* _servers;
};
