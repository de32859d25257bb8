/*
 * Builds a modeless warning notice and turns a server status into its wording. SetState passes
 * kind and slot to StateText, which looks the text up by id and falls back to built-in English,
 * and the result goes into the label. Key and reject handling keep the user from dismissing it.
 */
#include "frame/start/CConnLostDlg.h"

#include "frame/services/ITextSource.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QStyle>

namespace {

std::u16string TextOr(const ITextSource& texts, int32_t id, std::u16string_view fallback)
{
    std::u16string found = texts.Text(id);
    return found.empty() ? std::u16string(fallback) : found;
}

} // namespace

CConnLostDlg::CConnLostDlg(const ITextSource& texts, QWidget* parent)
    : QDialog(parent)
    , _texts(texts)
    , _label(new QLabel(this))
{
    setWindowTitle(QStringLiteral("ZEV_Client"));
    setModal(false);
    setObjectName(QStringLiteral("ConnLostDlg"));
    auto* icon = new QLabel(this);
    icon->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(32, 32));
    _label->setObjectName(QStringLiteral("ConnLostText"));
    // Fixed English wording stands here until the first SetState with a known kind.
    _label->setText(QStringLiteral("Connection to server(s) lost."));
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(icon);
    layout->addWidget(_label, 1);
}

std::u16string CConnLostDlg::StateText(int32_t kind, int32_t slot, const ITextSource& texts)
{
    switch (kind) {
    case 0:
        return u"Connection to server(s) OK???.";
    case 1:
        return TextOr(texts, kTextLost, u"Connection to server(s) lost.");
    case 2:
        return TextOr(texts, kTextNoActiveServer, u"NO Connection with Active Server.");
    case 3:
        if (slot == 1)
            return TextOr(texts, kTextServer1ConfigError, u"Server_1 Has Error Loading Config.mdb.");
        if (slot == 2)
            return TextOr(texts, kTextServer2ConfigError, u"Server_2 Has Error Loading Config.mdb.");
        return u"??? Server Has Error Loading Config.mdb.";
    default:
        return {};
    }
}

void CConnLostDlg::SetState(int32_t kind, int32_t slot)
{
    const std::u16string text = StateText(kind, slot, _texts);
    // An unknown kind, such as 7, yields an empty text, so the previous message stays.
    if (!text.empty())
        _label->setText(QString::fromStdU16String(text));
}

std::u16string CConnLostDlg::Text() const { return _label->text().toStdU16String(); }

void CConnLostDlg::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

// QDialog's close handling also comes through here, so doing nothing keeps the notice open; the
// owner can still hide or delete it.
void CConnLostDlg::reject() {}
