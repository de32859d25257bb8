#pragma once

#include "frame/CZentavialView.h"

// The first page after start: an empty page in one colour while the
// servers are brought up. GUI thread.
class CSplashView : public CZentavialView {
public:
    static constexpr const char* kObjectName = "CSplashView";

    explicit CSplashView(CZentavialDoc& document, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
};
