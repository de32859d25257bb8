#pragma once

#include "dialogs/IUserDirectory.h"

class CZentavialApp;

// The users of the application's IO servers; the application keeps the
// required levels of every fetch. GUI thread.
class AppUserDirectory : public IUserDirectory {
public:
    explicit AppUserDirectory(CZentavialApp& app);

    bool FetchUsers(std::array<UserPasswordEntry, kUserTableSize>& users, RequiredLevelTable& levels) override;
    int32_t AuthenticateUser(std::u16string_view userName, std::u16string_view password,
                             std::vector<int32_t>& roles) override;

private:
    CZentavialApp& _app;
};
