#pragma once

#include <QDialog>

#include <cstdint>
#include <string>
#include <string_view>

class ITextSource;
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

    // texts outlives the notice.
    explicit CConnLostDlg(const ITextSource& texts, QWidget* parent = nullptr);

    // The notice's text for the server status kind and the server's slot;
    // other kinds leave it.
    void SetState(int32_t kind, int32_t slot);
    std::u16string Text() const;

    // What the notice says for a kind and slot; nothing for other kinds.
    static std::u16string StateText(int32_t kind, int32_t slot, const ITextSource& texts);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void reject() override;

private:
    const ITextSource& _texts;
    QLabel* _label;
};
