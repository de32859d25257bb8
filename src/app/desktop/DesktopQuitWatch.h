#pragma once

#include <QObject>

#include <functional>
#include <string>

// The desktop ending the program: the session manager's end at the log-out
// reaches the application as its quit event, and the event loop ending by
// any other road says so before it ends. Each is told with its reason. GUI
// thread.
class DesktopQuitWatch final : public QObject {
public:
    explicit DesktopQuitWatch(std::function<void(const std::string& why)> told);
    ~DesktopQuitWatch() override;
    DesktopQuitWatch(const DesktopQuitWatch&) = delete;
    DesktopQuitWatch& operator=(const DesktopQuitWatch&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::function<void(const std::string&)> _told;
};
