#include "app/servers/ConfigToolHolder.h"

#include "app/servers/ChildPrograms.h"

#include <QMetaObject>

ConfigToolHolder::ConfigToolHolder(ChildPrograms& children)
    : _children(children)
{}

bool ConfigToolHolder::HoldsTool() const { return _children.ConfigToolProcessIdAnyThread() != 0; }

void ConfigToolHolder::CompleteToolCancel()
{
    // What the tool's cancel message does: the station lets the process go.
    QMetaObject::invokeMethod(
        &_guiThread, [this] { _children.ForgetConfigTool(); }, Qt::QueuedConnection);
}
