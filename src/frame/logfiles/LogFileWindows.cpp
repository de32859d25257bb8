/*
 * Opens the log file chooser and turns the file picked there into a page: the chooser gets a
 * callback that runs OpenLogFilePage, which builds a document, a child frame and a view and puts
 * them in place of the page before. The services must be set first, since both windows are built
 * on them. The windows are held in QPointers, which turn null once their target is destroyed, so a
 * destroyed window reads as none open.
 */
#include "frame/logfiles/LogFileWindows.h"

#include "frame/logfiles/CDialogSelectLogFile.h"
#include "frame/logfiles/CLogFileView.h"
#include "frame/logfiles/ILogFilePageListener.h"
#include "frame/windows/CChildFrame.h"
#include "frame/windows/CZentavialDoc.h"

#include <QMdiArea>
#include <QWidget>

#include <utility>

LogFileWindows::LogFileWindows(QMdiArea* area, QWidget* dialogParent, ILogFilePageListener& listener)
    : _area(area)
    , _dialogParent(dialogParent)
    , _listener(listener)
{}

// The chooser and the page read the services held here.
LogFileWindows::~LogFileWindows()
{
    delete _chooser.data();
    delete _frame.data();
}

CDialogSelectLogFile* LogFileWindows::Chooser() const { return _chooser.data(); }

CLogFileView* LogFileWindows::LogView() const { return _view.data(); }

void LogFileWindows::Centre(QWidget& dialog) const
{
    const QWidget* over = _dialogParent != nullptr ? _dialogParent->window() : nullptr;
    if (over == nullptr)
        return;
    QRect placed = dialog.frameGeometry();
    placed.moveCenter(over->frameGeometry().center());
    dialog.move(placed.topLeft());
}

void LogFileWindows::OnSelectLogFile()
{
    if (_chooser != nullptr) {
        Centre(*_chooser);
        _chooser->show();
        _chooser->raise();
        _chooser->Refresh();
        return;
    }
    if (!_services.has_value())
        return;
    _chooser = new CDialogSelectLogFile(
        *_services, [this](const std::filesystem::path& file) { OpenLogFilePage(file); }, _dialogParent);
    _chooser->adjustSize();
    Centre(*_chooser);
    _chooser->show();
}

CLogFileView* LogFileWindows::OpenLogFilePage(const std::filesystem::path& file)
{
    if (!_services.has_value())
        return nullptr;
    _chosen = file;
    _listener.OnLogFilePageOpening();
    auto* document = new CZentavialDoc(_area);
    auto* frame = new CChildFrame(_area);
    auto* view = new CLogFileView(*document, *_services, file);
    frame->setWidget(view);
    if (_area != nullptr)
        _area->addSubWindow(frame);
    frame->showMaximized();
    view->OnInitialUpdate();
    view->setFocus();
    // The old frame goes after the new one is up, and by deleteLater, so it lives on until control
    // is back in the event loop.
    if (_frame != nullptr) {
        _frame->hide();
        _frame->deleteLater();
    }
    _frame = frame;
    _view = view;
    // _frame and _view are already set, so a listener that calls LogView() here gets the new page.
    _listener.OnLogFilePageOpened();
    return view;
}
