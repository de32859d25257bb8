/*
 * Shifts a colour's lightness, keeping its hue and saturation, until it stands out enough from
 * another colour, and applies that to a scheme's items. A COLORREF is split into HSL, a bisection
 * tries lightnesses, and each trial is turned back into a COLORREF and measured with Ratio.
 * MendScheme works from two tables of item names and takes the flashing faces before the text
 * pairs, because a mended face is the background its caption is then measured on. No state is kept
 * between calls; the scheme passed in is changed in place.
 */
#include "frame/colors/ColorContrast.h"

#include "Mimics/DrawingLib/Graphics/TextContrast.h"
#include "frame/colors/CColorScheme.h"

#include <QColor>

#include <algorithm>
#include <array>
#include <cmath>
#include <string_view>

namespace {

QColor ToQ(uint32_t color)
{
    // COLORREF holds red in the low byte: 0x80C0FF gives red 0xFF, green 0xC0 and blue 0x80. A
    // high byte is ignored.
    return QColor(static_cast<int>(color & 0xFFu), static_cast<int>((color >> 8) & 0xFFu),
                  static_cast<int>((color >> 16) & 0xFFu));
}

uint32_t FromQ(const QColor& color)
{
    return static_cast<uint32_t>(color.red()) | (static_cast<uint32_t>(color.green()) << 8)
        | (static_cast<uint32_t>(color.blue()) << 16);
}

uint32_t WithLightness(double hue, double saturation, double lightness)
{
    // FromQ brings the result to eight bits a channel, so Search measures the very colour that
    // would be stored, not a finer one.
    return FromQ(QColor::fromHslF(static_cast<float>(hue), static_cast<float>(saturation),
                                  static_cast<float>(std::clamp(lightness, 0.0, 1.0)))
                     .toRgb());
}

// The smallest step of lightness from start towards end (0 or 1) that
// reaches the ratio; end itself when nothing short of it does.
uint32_t Search(double hue, double saturation, double start, double end, uint32_t background, double minRatio)
{
    // Bisection: missed is a lightness that falls short, reached one that passed or the still
    // untried end. The caller must already have found that start falls short.
    double reached = end;
    double missed = start;
    for (int i = 0; i < 30; ++i) {
        // From 0.4 towards 1.0 the first try is 0.7; a pass leads on to 0.55, a miss to 0.85.
        // Thirty halvings leave a gap far finer than an eight-bit channel can show.
        const double middle = (reached + missed) / 2;
        if (ColorContrast::Ratio(WithLightness(hue, saturation, middle), background) >= minRatio)
            reached = middle;
        else
            missed = middle;
    }
    return WithLightness(hue, saturation, reached);
}

// Each text item stands in one pair and none serves as a background, so the order of the rows does
// not affect the result. The size is written out: a row added without raising it does not compile.
constexpr std::array<ColorContrast::TextPair, 30> kPairs{{
    {u"Button.normal.textcolor", u"Button.normal.facecolor"},
    {u"Button.alarm.textcolor", u"Button.alarm.facecolor"},
    {u"Button.eas.textcolor", u"Button.eas.facecolor"},
    {u"Status.jobmessage.textcolor", u"Status.background"},
    {u"Status.time.textcolor", u"Status.background"},
    {u"Status.activeserver.textcolor", u"Status.background"},
    {u"Status.standbyserver.textcolor", u"Status.background"},
    {u"Status.noserver.textcolor", u"Status.background"},
    {u"LastAlarmLine.textcolor", u"LastAlarmLine.background"},
    {u"Page.header.textcolor", u"Page.header.background"},
    {u"Page.InfoLine.textcolor", u"Page.InfoLine.background"},
    {u"Page.InfoLine.Limit.textcolor", u"Page.InfoLine.background"},
    {u"Page.InfoLineShaded.textcolor", u"Page.InfoLineShaded.background"},
    {u"Page.InfoLineShaded.Limit.textcolor", u"Page.InfoLineShaded.background"},
    {u"AlarmSumaryPage.InfoLine.textcolor", u"AlarmSumaryPage.InfoLine.background"},
    {u"AlarmSumaryPage.InfoLine.Limit.textcolor", u"AlarmSumaryPage.InfoLine.background"},
    {u"AlarmSumaryPage.InfoLineShaded.textcolor", u"AlarmSumaryPage.InfoLineShaded.background"},
    {u"AlarmSumaryPage.InfoLineShaded.Limit.textcolor", u"AlarmSumaryPage.InfoLineShaded.background"},
    {u"DisplayLogPage.InfoLine.textcolor", u"DisplayLogPage.InfoLine.background"},
    {u"DisplayLogPage.InfoLine.Limit.textcolor", u"DisplayLogPage.InfoLine.background"},
    {u"DisplayLogPage.InfoLineShaded.textcolor", u"DisplayLogPage.InfoLineShaded.background"},
    {u"DisplayLogPage.InfoLineShaded.Limit.textcolor", u"DisplayLogPage.InfoLineShaded.background"},
    {u"Overview.textcolor", u"Overview.background"},
    // The program's own palette (dialogs, menus, lists).
    {u"Windows.BtnText", u"Windows.BtnFace"},
    {u"Windows.WindowText", u"Windows.Window"},
    {u"Windows.HighLightText", u"Windows.HighLight"},
    {u"Windows.MenuText", u"Windows.Menu"},
    {u"Windows.InfoText", u"Windows.InfoBk"},
    {u"Windows.CaptionText", u"Windows.Activecaption"},
    {u"Windows.InActiveCaptionText", u"Windows.InActiveCaption"},
}};

// A face that flashes a state, the face it flashes from and its caption:
// the flash is what tells an alarm not acknowledged.
struct FlashFace {
    std::u16string_view face;
    std::u16string_view from;
    std::u16string_view caption;
};
constexpr std::array<FlashFace, 1> kFlashFaces{{
    {u"Button.alarm.facecolor", u"Button.normal.facecolor", u"Button.alarm.textcolor"},
}};

} // namespace

double ColorContrast::RelativeLuminance(uint32_t color) { return Drawing::TextContrast::LuminanceOfColorRef(color); }

double ColorContrast::Ratio(uint32_t first, uint32_t second)
{
    return Drawing::TextContrast::Ratio(RelativeLuminance(first), RelativeLuminance(second));
}

uint32_t ColorContrast::LegibleOn(uint32_t text, uint32_t background, double minRatio)
{
    text &= 0xFFFFFFu;
    if (Ratio(text, background) >= minRatio)
        return text;
    const bool lighter
        = Drawing::TextContrast::MendsLighter(RelativeLuminance(text), RelativeLuminance(background), minRatio);
    const QColor hsl = ToQ(text).toHsl();
    // Qt reports a hue of -1 for greys. Any hue gives the same grey at saturation 0, so 0 serves.
    const double hue = std::max(0.0, static_cast<double>(hsl.hslHueF()));
    const double saturation = static_cast<double>(hsl.hslSaturationF());
    const double lightness = static_cast<double>(hsl.lightnessF());
    uint32_t mended = Search(hue, saturation, lightness, lighter ? 1.0 : 0.0, background, minRatio);
    // A saturated hue may stop short of the ratio at its lightest or darkest
    // rounding: plain white or black then.
    if (Ratio(mended, background) < minRatio)
        mended = lighter ? 0xFFFFFFu : 0x000000u;
    // The ratio may still be missed. On a background of luminance 0.2, white reaches 1.05 / 0.25 =
    // 4.2 and black 0.25 / 0.05 = 5.0, so no text gets to 7.
    return mended;
}

uint32_t ColorContrast::MendedOn(uint32_t text, uint32_t background)
{
    text &= 0xFFFFFFu;
    // The test and the target differ: a text at 5.0 stays as it is, while one at 4.4 is taken to
    // 7.0, or to white or black if that is out of reach.
    return Ratio(text, background) >= kMinTextRatio ? text : LegibleOn(text, background, kMendedTextRatio);
}

std::span<const ColorContrast::TextPair> ColorContrast::SchemeTextPairs() { return kPairs; }

int ColorContrast::MendScheme(CColorScheme& scheme)
{
    int changed = 0;
    // The flashing faces first; a face made lighter or darker takes its
    // caption along, with as much room as the face leaves it.
    for (const FlashFace& flash : kFlashFaces) {
        CColorItem* face = scheme.FindItem(flash.face);
        const CColorItem* from = scheme.FindItem(flash.from);
        if (face == nullptr || from == nullptr)
            continue;
        const uint32_t mended = LegibleOn(face->GetColor(), from->GetColor(), Drawing::TextContrast::kMinGraphicRatio);
        // LegibleOn answers without the high byte, so the old colour is masked too; otherwise a
        // set high byte would pass for a change.
        if (mended == (face->GetColor() & 0xFFFFFFu))
            continue;
        face->SetColor(mended);
        ++changed;
        if (CColorItem* caption = scheme.FindItem(flash.caption)) {
            // The caption aims at 7.0 on the new face even if it already had 4.5 there, unlike the
            // pairs below.
            caption->SetColor(LegibleOn(caption->GetColor(), mended, kMendedTextRatio));
            ++changed;
        }
    }
    for (const TextPair& pair : kPairs) {
        CColorItem* text = scheme.FindItem(pair.text);
        const CColorItem* background = scheme.FindItem(pair.background);
        if (text == nullptr || background == nullptr)
            continue;
        // Backgrounds are only read in this loop, so texts sharing one, such as those on
        // Status.background, are measured against the same colour.
        const uint32_t mended = MendedOn(text->GetColor(), background->GetColor());
        if (mended != text->GetColor()) {
            text->SetColor(mended);
            ++changed;
        }
    }
    return changed;
}
