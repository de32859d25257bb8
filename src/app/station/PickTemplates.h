#pragma once

#include "connection/ConfigurationRecords.h"

#include <cstdint>
#include <string_view>
#include <vector>

class CServerConnection;

// The pick-dialog templates of the older renderer's pick actions and their
// items (the pick-control templates), loaded from the IO server on demand.
// GUI thread.
class PickTemplates {
public:
    static constexpr int32_t kMaxItemsPerTemplate = 64;
    // Template names go to the server as 8-bit text of at most this many bytes.
    static constexpr std::size_t kMaxNameBytes = 255;

    // The connection may be null; it must outlive this object.
    explicit PickTemplates(CServerConnection* connection = nullptr);

    // With an ID other than 0 the template of that ID, otherwise the first
    // whose name equals name without regard to case.
    bool FindPickDialogTemplate(std::u16string_view name, int32_t id, PickTemplateDialogRecord& out) const;
    bool HasPickDialogTemplate(std::u16string_view name, int32_t id) const;
    bool FindPickControlTemplate(int32_t dialogId, int32_t control, PickTemplateControlRecord& out) const;
    // Without reload drops every template. With reload asks the server again
    // for every one as it was asked for first, by name or by number, so a
    // nested template loads no level below it; a template whose record or
    // items the server does not give keeps the copy held so far.
    void ReloadPickTemplates(bool reload);
    // Loads the template and its items unless it is here already. A request
    // by name (number 0) also loads the templates that the record and its
    // items name, one level deep.
    void LoadPickDialogTemplate(std::u16string_view name, int32_t number);

    const std::vector<PickTemplateDialogRecord>& DialogTemplates() const { return _dialogs; }
    const std::vector<PickTemplateControlRecord>& ControlTemplates() const { return _controls; }

private:
    // As LoadPickDialogTemplate; false when the template's record or its
    // items could not be read. With wholeOnly a template whose items could
    // not be read is not kept.
    bool Load(std::u16string_view name, int32_t number, bool wholeOnly);
    const PickTemplateDialogRecord* FindDialog(std::u16string_view name, int32_t id) const;

    CServerConnection* _connection;
    std::vector<PickTemplateDialogRecord> _dialogs;
    std::vector<PickTemplateControlRecord> _controls;
    // The templates asked for by name; the others came by number.
    std::vector<int32_t> _askedByName;
};
