/*
 * Answers session queries from public fields that a test sets directly, and collects log entries
 * for later checks. Logout is the one call that changes several fields and also notifies listeners
 * through an event.
 */
#pragma once

#include "Mimics/DrawingLib/Events/LoggedOutEvent.h"
#include "Mimics/DrawingLib/Host/ILoginSession.h"
#include "Mimics/DrawingLib/ObjectModel/EventBus.h"

#include <cstdint>
#include <string>
#include <vector>

namespace TestSupport {

// A login session for engine tests: records the operator-log entries and
// answers the login state from a field.
class FakeLoginSession final : public Drawing::ILoginSession {
public:
    struct Entry {
        std::u16string description;
        int32_t category = 0;
    };

    int32_t loginState = -1;
    bool loggedIn = true;
    int32_t idleLogoutSeconds = 3600;
    std::vector<Entry> entries;

    // Ignores both arguments and changes nothing: after Logout it returns false until the test
    // sets loggedIn again.
    bool Login(const Drawing::StringBuffer*, const Drawing::StringBuffer*) override { return loggedIn; }
    void Logout() override
    {
        // The fields change before the event is raised, so a handler that queries the session
        // already sees it logged out and without roles.
        loggedIn = false;
        loginState = 0;
        roles.clear();
        // The inner cast selects the interface's address before the type is lost in void*, so the
        // sender matches an ILoginSession pointer to this object.
        Drawing::RaiseEvent<Drawing::LoggedOutEvent>(static_cast<const void*>(static_cast<ILoginSession*>(this)));
    }
    bool IsLoggedIn() override { return loggedIn; }
    void SetIdleLogoutSeconds(int32_t seconds) override { idleLogoutSeconds = seconds; }

    void AddToOperatorLog(const Drawing::StringBuffer& description, int32_t logCategory) override
    {
        // Copies the text, so the entry doesn't depend on the caller's buffer.
        entries.push_back({std::u16string(description.View()), logCategory});
    }
    int32_t GetLoginState() override { return loginState; }

    // The user's answers: "----", no seconds and no roles while nobody is logged in.
    std::u16string userName = u"----";
    uint32_t remainingSeconds = 0;
    std::vector<uint32_t> roles;
    Drawing::StringBuffer GetUserName() override { return Drawing::StringBuffer(userName); }
    uint32_t GetRemainingSeconds() override { return remainingSeconds; }
    bool HasRole(uint32_t roleId) override
    {
        for (uint32_t role : roles) {
            if (role == roleId)
                return true;
        }
        return false;
    }

    // Keeps logging order and repeats, dropping categories.
    std::vector<std::u16string> Descriptions() const
    {
        std::vector<std::u16string> result;
        for (const Entry& entry : entries)
            result.push_back(entry.description);
        return result;
    }
};

} // namespace TestSupport
