#pragma once

#include <QObject>

#include <vector>

class CZentavialView;

// The shell's document: one per open page; it lives while it has a view
// and goes when its last view is closed. GUI thread.
class CZentavialDoc : public QObject {
public:
    explicit CZentavialDoc(QObject* owner);

    // viewObject: the view itself, which tells when it goes.
    void AddView(CZentavialView* view, QObject& viewObject);
    const std::vector<CZentavialView*>& Views() const { return _views; }

private:
    void RemoveView(const CZentavialView* view);

    std::vector<CZentavialView*> _views;
};
