#pragma once

#include <QWidget>

namespace Drawing::Windows {

class D2DWindow;

// The on-screen face of a D2DWindow. Every event goes to the window's
// WindowProc first; what it leaves unhandled, and every event while a
// fatal report is open, gets Qt's default handling.
class D2DWindowWidget final : public QWidget {
public:
    D2DWindowWidget(D2DWindow* owner, QWidget* parent);
    ~D2DWindowWidget() override;

    // The owner is going away first.
    void Detach() { _owner = nullptr; }

protected:
    bool event(QEvent* event) override;

private:
    D2DWindow* _owner;
};

} // namespace Drawing::Windows
