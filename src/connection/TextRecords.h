#pragma once

#include <cstddef>
#include <cstdint>

// Operator texts, buttons and job messages of the IO-server interface.

// One text of _GetLangTextStruct, 248 bytes.
struct LanguageTextRecord {
    int32_t textId;
    char16_t mainText[61];
    char16_t alternativeText[61];
};
static_assert(sizeof(LanguageTextRecord) == 248);
static_assert(offsetof(LanguageTextRecord, mainText) == 4);
static_assert(offsetof(LanguageTextRecord, alternativeText) == 126);

// _GetTopButtonDesc answer, 32 bytes.
struct TopButtonDescription {
    char16_t text[16];
};
static_assert(sizeof(TopButtonDescription) == 32);

// One of the eight _GetBotButtonsDesc answers, 32 bytes.
struct BottomButtonDescription {
    uint8_t state;
    uint8_t reserved;
    char16_t text[15];
};
static_assert(sizeof(BottomButtonDescription) == 32);
inline constexpr int32_t kBottomButtonCount = 8;

// First form of _GetJobMessage, 16 bytes.
struct JobMessage {
    int32_t clientsConnected;
    int32_t serversConnected;
    int32_t serversSetUp;
    int32_t carried;
};
static_assert(sizeof(JobMessage) == 16);

// Second form of _GetJobMessage, 1584 bytes.
struct JobMessageList {
    int32_t colour;
    char16_t text[19];
    char16_t texts[24][25];
    uint8_t carried1[336];
    uint8_t cabinTextsFromServer;
    uint8_t attendanceCountdownShown;
    uint8_t alternativeLanguage;
    // The server keeps the last-alarm and report lists the text pages show.
    uint8_t lastPagesAvailable;
    uint8_t carried3[2];
};
static_assert(sizeof(JobMessageList) == 1584);
static_assert(offsetof(JobMessageList, text) == 4);
static_assert(offsetof(JobMessageList, texts) == 42);
static_assert(offsetof(JobMessageList, carried1) == 1242);
static_assert(offsetof(JobMessageList, cabinTextsFromServer) == 1578);
static_assert(offsetof(JobMessageList, attendanceCountdownShown) == 1579);
static_assert(offsetof(JobMessageList, alternativeLanguage) == 1580);
static_assert(offsetof(JobMessageList, lastPagesAvailable) == 1581);

// The seven integers of _GetAltFontData, in the order the server sends them
// (the LOGFONT fields they become).
struct AltFontValues {
    int32_t weight = 0;
    int32_t height = 0;
    int32_t charSet = 0;
    int32_t outPrecision = 0;
    int32_t clipPrecision = 0;
    int32_t quality = 0;
    int32_t pitchAndFamily = 0;
};
