#pragma once

#include "app/servers/IConfigToolHolder.h"

#include <QObject>

class ChildPrograms;

// The configuration tool this station started, as the set-up check's thread
// sees it: held while the station keeps the tool's process; a cancel it
// completes is done on the GUI thread, where the process lives. Made on the
// GUI thread; children must outlive it, and it the set-up check.
class ConfigToolHolder final : public IConfigToolHolder {
public:
    explicit ConfigToolHolder(ChildPrograms& children);

    bool HoldsTool() const override;
    void CompleteToolCancel() override;

private:
    ChildPrograms& _children;
    // Queued calls die with it.
    QObject _guiThread;
};
