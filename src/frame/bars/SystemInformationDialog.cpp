/*
 * Builds the dialog once in the constructor and fills it from a snapshot: SetInformation replaces
 * all that is shown, and the text getters read back from the widgets, so they return what is
 * displayed. Nothing refreshes by itself; new server states appear only with another
 * SetInformation call.
 */
#include "frame/bars/SystemInformationDialog.h"

#include "platform/QtPlatform/QtStrings.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QVBoxLayout>

using platform::ToQString;

SystemInformationDialog::SystemInformationDialog(QWidget* parent)
    : QDialog(parent)
    , _version(new QLabel(this))
    , _station(new QLabel(this))
    , _servers(new QTableWidget(0, 3, this))
{
    setWindowTitle(ToQString(std::u16string(kTitle)));
    // Closing deletes the dialog, so it has to be created with new, and a caller that keeps a
    // pointer needs one that notices the deletion, such as QPointer.
    setAttribute(Qt::WA_DeleteOnClose, true);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Version:"), _version);
    form->addRow(QStringLiteral("Station:"), _station);
    _servers->setHorizontalHeaderLabels({QStringLiteral("Server"), QStringLiteral("Address"), QStringLiteral("State")});
    _servers->verticalHeader()->hide();
    _servers->setEditTriggers(QAbstractItemView::NoEditTriggers);
    _servers->horizontalHeader()->setStretchLastSection(true);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    // The Close button has the reject role, so a click arrives as rejected.
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(_servers);
    layout->addWidget(buttons);
}

void SystemInformationDialog::SetInformation(const IStationInformation::SystemInformation& information)
{
    _version->setText(ToQString(information.version));
    _station->setText(ToQString(information.station));
    // Shrinking drops the surplus rows, so a shorter list leaves no old servers behind.
    _servers->setRowCount(static_cast<int>(information.servers.size()));
    for (std::size_t i = 0; i < information.servers.size(); ++i) {
        const auto& server = information.servers[i];
        const int row = static_cast<int>(i);
        // The table owns its items and deletes the one a cell held before.
        _servers->setItem(row, 0, new QTableWidgetItem(ToQString(server.name)));
        _servers->setItem(row, 1, new QTableWidgetItem(ToQString(server.address)));
        _servers->setItem(row, 2, new QTableWidgetItem(ToQString(server.state)));
    }
}

QString SystemInformationDialog::VersionText() const { return _version->text(); }

QString SystemInformationDialog::StationText() const { return _station->text(); }

QStringList SystemInformationDialog::ServerRows() const
{
    QStringList rows;
    for (int row = 0; row < _servers->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < _servers->columnCount(); ++column) {
            const QTableWidgetItem* item = _servers->item(row, column);
            // A cell that was never set has no item; the empty text keeps its place in the row.
            cells << (item != nullptr ? item->text() : QString());
        }
        rows << cells.join(QStringLiteral(", "));
    }
    return rows;
}
