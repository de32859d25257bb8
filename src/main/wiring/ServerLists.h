#pragma once

#include <cstdint>
#include <string>
#include <vector>

class CZentavialApp;

// The IO server's page and group lists as the program's choosers and editors
// show them, in the current language. GUI thread.
namespace ServerLists {

struct Item {
    int32_t number = 0;
    // Groups only: the server holds the group, and its carried flag.
    int32_t holdsGroup = 1;
    int32_t carried = 0;
    std::u16string name;
};

// False, with items left alone, when there is no server or it did not answer.
bool Mimics(CZentavialApp& app, std::vector<Item>& items);
bool Groups(CZentavialApp& app, std::vector<Item>& items);

} // namespace ServerLists
