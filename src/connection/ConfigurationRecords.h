#pragma once

#include "connection/TimeRecords.h"

#include <cstddef>
#include <cstdint>

// Groups, trends, tables, pages, locks and pick templates of the IO-server
// interface (little-endian, natural alignment).

// One entry of _EnumGroups, 96 bytes (up to 256 per answer).
struct GroupListEntry {
    int32_t groupNumber;
    int32_t holdsGroup;
    int32_t carried;
    char16_t name[42];
};
static_assert(sizeof(GroupListEntry) == 96);
static_assert(offsetof(GroupListEntry, name) == 12);
inline constexpr int32_t kGroupListCapacity = 256;

// One row of trend memory or log storage, 112 bytes.
struct TrendRowRecord {
    IoSystemTime time;
    double values[12];
};
static_assert(sizeof(TrendRowRecord) == 112);
static_assert(offsetof(TrendRowRecord, values) == 16);

// One table configuration entry, 208 bytes.
struct TableConfigEntry {
    char16_t name[102];
    int32_t value;
};
static_assert(sizeof(TableConfigEntry) == 208);
static_assert(offsetof(TableConfigEntry, value) == 204);

// _GetCurrentGroupLogging answer: one state per group, 512 bytes.
struct GroupLoggingStates {
    uint16_t states[256];
};
static_assert(sizeof(GroupLoggingStates) == 512);

// One page of _EnumMimics, 108 bytes (up to 640 per answer).
struct MimicListEntry {
    int32_t pageNumber;
    uint8_t carried[104];
};
static_assert(sizeof(MimicListEntry) == 108);
inline constexpr int32_t kMimicListCapacity = 640;

// _GetLockingStatus answer, 248 bytes.
struct LockingStatusRecord {
    int32_t remoteLocks;
    int32_t localLocks;
    char16_t remoteHolder[40];
    char16_t localHolder[40];
    uint8_t carried[80];
};
static_assert(sizeof(LockingStatusRecord) == 248);
static_assert(offsetof(LockingStatusRecord, remoteHolder) == 8);
static_assert(offsetof(LockingStatusRecord, localHolder) == 88);
static_assert(offsetof(LockingStatusRecord, carried) == 168);

struct DownloadEntry {
    int32_t processorNumber;
    int32_t retryCount;
    int32_t partADone;
    int32_t carried;
    int32_t partBDone;
    int32_t total;
};
static_assert(sizeof(DownloadEntry) == 24);

// _GetDownloadStatus answer, 776 bytes.
struct DownloadStatusRecord {
    int32_t inProgress;
    int32_t entryCount; // 0 to 32
    DownloadEntry entries[32];
};
static_assert(sizeof(DownloadStatusRecord) == 776);
static_assert(offsetof(DownloadStatusRecord, entries) == 8);

// _GetSaveChangesStatus answer: six change counters, 24 bytes.
struct SaveChangesStatus {
    int32_t languageTexts;
    int32_t texts;
    int32_t configuration;
    int32_t tableConfiguration;
    int32_t groupsAndButtons;
    int32_t pages;
};
static_assert(sizeof(SaveChangesStatus) == 24);
static_assert(offsetof(SaveChangesStatus, configuration) == 8);
static_assert(offsetof(SaveChangesStatus, pages) == 20);

// _GetPickTempDlg answer, 800 bytes. The further template is the
// pre-warning message's template, shown when refersFurther is set.
struct PickTemplateDialogRecord {
    int32_t templateNumber;
    // 3/6 latitude, 4/7 longitude (6 and 7 with seconds), 5 dynamic text.
    int32_t type;
    int32_t width;
    int32_t height;
    int32_t refersFurther;
    int32_t furtherTemplate;
    uint8_t carried1[4];
    int16_t fontWeight;
    int16_t fontSize; // points
    int16_t fontCharSet;
    int16_t fontOutPrecision;
    int16_t fontClipPrecision;
    int16_t fontQuality;
    int16_t fontPitchAndFamily;
    uint8_t carried2[2];
    char16_t name[41];
    char16_t title[41];
    char16_t altTitle[41];
    char16_t fontFace[32];
    uint8_t carried3[446];
};
static_assert(sizeof(PickTemplateDialogRecord) == 800);
static_assert(offsetof(PickTemplateDialogRecord, type) == 4);
static_assert(offsetof(PickTemplateDialogRecord, refersFurther) == 16);
static_assert(offsetof(PickTemplateDialogRecord, furtherTemplate) == 20);
static_assert(offsetof(PickTemplateDialogRecord, fontWeight) == 28);
static_assert(offsetof(PickTemplateDialogRecord, fontPitchAndFamily) == 40);
static_assert(offsetof(PickTemplateDialogRecord, name) == 44);
static_assert(offsetof(PickTemplateDialogRecord, title) == 126);
static_assert(offsetof(PickTemplateDialogRecord, altTitle) == 208);
static_assert(offsetof(PickTemplateDialogRecord, fontFace) == 290);

// One item of _GetPickTempCtrl, 848 bytes. The further template is the
// confirmation message's template, asked when refersFurther is set.
struct PickTemplateControlRecord {
    int32_t dialogId;
    int32_t controlNumber; // 1..64
    int32_t kind;          // 0..17
    int32_t x;
    int32_t y;
    int32_t width;
    int32_t height;
    // 0 waits for OK, 9 acts and keeps the dialog open, others act and close.
    int32_t actionCode;
    int32_t option; // negative: none
    // 0 no tab stop, 1..63 position, negative left as is.
    int32_t tabOrder;
    int32_t refersFurther;
    int32_t furtherTemplate;
    int32_t colourFlag;
    uint32_t backColour; // 0x00BBGGRR
    uint32_t textColour;
    uint32_t activeBackColour;
    uint32_t activeTextColour;
    int32_t gradient;
    uint8_t carried1[16];
    char16_t caption[41];
    char16_t altCaption[41];
    char16_t valueText[255];
    char16_t name[43];
};
static_assert(sizeof(PickTemplateControlRecord) == 848);
static_assert(offsetof(PickTemplateControlRecord, controlNumber) == 4);
static_assert(offsetof(PickTemplateControlRecord, kind) == 8);
static_assert(offsetof(PickTemplateControlRecord, tabOrder) == 36);
static_assert(offsetof(PickTemplateControlRecord, refersFurther) == 40);
static_assert(offsetof(PickTemplateControlRecord, furtherTemplate) == 44);
static_assert(offsetof(PickTemplateControlRecord, gradient) == 68);
static_assert(offsetof(PickTemplateControlRecord, caption) == 88);
static_assert(offsetof(PickTemplateControlRecord, altCaption) == 170);
static_assert(offsetof(PickTemplateControlRecord, valueText) == 252);
static_assert(offsetof(PickTemplateControlRecord, name) == 762);
