#pragma once

// The acknowledge password test: true when the operator may acknowledge now
// (the station asks none, or the password was given in time).
class IAcknowledgePassword {
public:
    virtual ~IAcknowledgePassword() = default;
    virtual bool CheckAcknowledgePassword() = 0;
};
