#pragma once

#include <QObject>

namespace platform {

// Holds back application quit requests while it lives, so that a modal
// dialog's loop is not ended by them; the destructor posts one held-back
// request again. Create and destroy on the GUI thread.
class QuitRequestDeferral : public QObject {
    Q_OBJECT
public:
    QuitRequestDeferral();
    ~QuitRequestDeferral() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool _heldBack = false;
};

} // namespace platform
