#pragma once

#include "frame/pages/CChooseItemDlg.h"

#include <vector>

// The IO server's pages and groups the choosers offer. GUI thread; blocks
// until the server answers.
class IChooserLists {
public:
    virtual ~IChooserLists() = default;
    // False when the list cannot be read.
    virtual bool EnumMimics(std::vector<CChooseItemDlg::Item>& items) = 0;
    virtual bool EnumGroups(std::vector<CChooseItemDlg::Item>& items) = 0;
};
