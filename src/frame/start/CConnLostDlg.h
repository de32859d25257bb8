#pragma once

#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

class QLabel;

// The connection-lost notice the main frame keeps on screen, modeless,
// while the servers are lost or in error. The operator cannot close it:
// Enter and Escape do nothing. GUI thread.
class CConnLostDlg : public QDialog {
public:
    static constexpr int32_t kTextLost = 10859;
    static constexpr int32_t kTextNoActiveServer = 10858;
    static constexpr int32_t kTextServer1ConfigError = 10860;
    static constexpr int32_t kTextServer2ConfigError = 10861;

    // text: the caption text of an id, empty when it has none.
    explicit CConnLostDlg(std::function<std::u16string(int32_t textId)> text, QWidget* parent = nullptr);

    // The notice's text for the server status kind and the server's slot;
    // other kinds leave it.
    void SetState(int32_t kind, int32_t slot);
    std::u16string Text() const;

    // What the notice says for a kind and slot; nothing for other kinds.
    static std::u16string StateText(int32_t kind, int32_t slot,
                                    const std::function<std::u16string(int32_t textId)>& text);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    std::function<std::u16string(int32_t textId)> _text;
    QLabel* _label;
};
