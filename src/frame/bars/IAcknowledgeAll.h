#pragma once

// The acknowledge key when no shown alarm is left to acknowledge: all
// alarms, or the panel's. GUI thread.
class IAcknowledgeAll {
public:
    virtual ~IAcknowledgeAll() = default;
    virtual void AcknowledgeAllOrPanel() = 0;
};
