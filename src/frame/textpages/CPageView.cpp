#include "frame/textpages/CPageView.h"

#include "platform/QtPlatform/QtStrings.h"
#include "platform/QtPlatform/TimeBaseChange.h"

#include "app/station/StationSettings.h"
#include "connection/ChannelLineRules.h"
#include "frame/services/IStationSettingsSource.h"
#include "frame/textpages/TextPageServices.h"
#include "platform/Utf.h"

#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <cstring>

using platform::ToQString;

namespace {

template <std::size_t N>
std::u16string FieldText(const char16_t (&field)[N])
{
    return std::u16string(platform::TextOfField(field));
}

} // namespace

CPageView::CPageView(CZentavialDoc& document, const TextPageServices& services, CChanLines::Settings lineSettings,
                     QWidget* parent)
    : CZentavialView(document, parent)
    , _services(services)
    , _painter(std::move(lineSettings))
    , _lineColors{ColorItemHandle(u"Page.InfoLine.textcolor"),
                  ColorItemHandle(u"Page.InfoLine.Limit.textcolor"),
                  ColorItemHandle(u"Page.InfoLine.background"),
                  ColorItemHandle(u"Page.InfoLine.highlightcolor"),
                  ColorItemHandle(u"Page.InfoLineShaded.textcolor"),
                  ColorItemHandle(u"Page.InfoLineShaded.Limit.textcolor"),
                  ColorItemHandle(u"Page.InfoLineShaded.background"),
                  ColorItemHandle(u"Page.InfoLineShaded.highlightcolor")}
    , _scrollBar(new QScrollBar(Qt::Vertical, this))
{
    ApplyLineColors();
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    connect(_scrollBar, &QScrollBar::actionTriggered, this, [this](int action) { OnScrollBarAction(action); });
    SetListGeometry(0, kLinesPerPage, kScrollRange);
}

CPageView::~CPageView() = default;

void CPageView::ApplyLineColors()
{
    const auto set = [this](std::size_t first) {
        return CChanLines::ColorSet{_lineColors[first].Color(), _lineColors[first + 1].Color(),
                                    _lineColors[first + 2].Color(), _lineColors[first + 3].Color()};
    };
    _painter.SetColorSets(set(0), set(4));
}

void CPageView::SetListGeometry(int count, int linesPerPage, int scrollRange)
{
    _count = std::max(count, 0);
    _linesPerPage = std::max(linesPerPage, 1);
    _scrollRange = std::max(scrollRange, 1);
    UpdateScrollBar();
}

bool CPageView::SetCount(int total)
{
    total = std::max(total, 0);
    if (total == _count)
        return false;
    _count = total;
    // The last page stays full.
    if (_first + _linesPerPage > _count)
        SetFirstEntry(std::max(_count - _linesPerPage, 0));
    UpdateScrollBar();
    return true;
}

bool CPageView::SetFirstEntry(int first)
{
    first = std::max(first, 0);
    if (first == _first)
        return false;
    _first = first;
    UpdateScrollBar();
    OnFirstEntryChanged();
    return true;
}

int CPageView::ScrollBarPosition() const
{
    return _count > 0 ? static_cast<int>(static_cast<int64_t>(_first) * _scrollRange / _count) : 0;
}

void CPageView::UpdateScrollBar()
{
    _updatingScrollBar = true;
    _scrollBar->setRange(0, _scrollRange);
    _scrollBar->setPageStep(
        _count > 0
            ? std::max(1, static_cast<int>(static_cast<int64_t>(_linesPerPage) * _scrollRange / std::max(_count, 1)))
            : _scrollRange);
    _scrollBar->setValue(ScrollBarPosition());
    _updatingScrollBar = false;
}

void CPageView::OnScrollBarAction(int action)
{
    if (_updatingScrollBar)
        return;
    switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
        OnVScroll(ScrollAction::LineUp);
        break;
    case QAbstractSlider::SliderSingleStepAdd:
        OnVScroll(ScrollAction::LineDown);
        break;
    case QAbstractSlider::SliderPageStepSub:
        OnVScroll(ScrollAction::PageUp);
        break;
    case QAbstractSlider::SliderPageStepAdd:
        OnVScroll(ScrollAction::PageDown);
        break;
    case QAbstractSlider::SliderMove:
        OnVScroll(ScrollAction::ThumbPosition, _scrollBar->sliderPosition());
        break;
    case QAbstractSlider::SliderToMinimum:
        OnVScroll(ScrollAction::Top);
        break;
    case QAbstractSlider::SliderToMaximum:
        OnVScroll(ScrollAction::Bottom);
        break;
    default:
        return;
    }
    // The bar shows where the list now stands, not where the action put it.
    _scrollBar->setSliderPosition(ScrollBarPosition());
}

void CPageView::OnKey(int virtualKey)
{
    const int f = _first;
    const int n = _count;
    const int p = _linesPerPage;
    const int lastPage = n > p ? n - p : 0;
    switch (virtualKey) {
    case kVkPageUp:
        SetFirstEntry(f < p ? 0 : f - p);
        break;
    case kVkPageDown:
        SetFirstEntry(f + 2 * p < n ? f + p : lastPage);
        break;
    case kVkHome:
        SetFirstEntry(0);
        break;
    case kVkEnd:
        SetFirstEntry(lastPage);
        break;
    case kVkUp:
        if (f + p < n)
            SetFirstEntry(f + 1);
        break;
    case kVkDown:
        if (f > 0)
            SetFirstEntry(f - 1);
        break;
    default:
        break;
    }
}

void CPageView::OnVScroll(ScrollAction action, int position)
{
    const int f = _first;
    const int n = _count;
    const int p = _linesPerPage;
    const int lastPage = n > p ? n - p : 0;
    switch (action) {
    case ScrollAction::LineUp:
        SetFirstEntry(std::max(f - 1, 0));
        break;
    case ScrollAction::LineDown:
        if (f + p < n)
            SetFirstEntry(f + 1);
        break;
    case ScrollAction::PageUp:
        OnKey(kVkPageUp);
        break;
    case ScrollAction::PageDown:
        OnKey(kVkPageDown);
        break;
    case ScrollAction::ThumbPosition: {
        const int64_t wanted = static_cast<int64_t>(std::clamp(position, 0, _scrollRange)) * n / _scrollRange;
        SetFirstEntry(std::min(static_cast<int>(wanted), lastPage));
        break;
    }
    case ScrollAction::Top:
        SetFirstEntry(0);
        break;
    case ScrollAction::Bottom:
        SetFirstEntry(lastPage);
        break;
    }
}

void CPageView::OnMouseWheel(int delta)
{
    if (delta == 0)
        return;
    const int n = _count;
    const int p = _linesPerPage;
    const int steps = (std::abs(delta) + kWheelDelta - 1) / kWheelDelta;
    int f = _first;
    for (int i = 0; i < steps; ++i) {
        if (delta > 0)
            f = f < kWheelStepEntries + 1 ? 0 : f - kWheelStepEntries;
        else if (f + p + kWheelStepEntries < n)
            f += kWheelStepEntries;
        else
            f = n > p ? n - p : 0;
    }
    SetFirstEntry(f);
}

bool CPageView::IsLineUsed(bool flag, int line) const
{
    return flag && line >= 0 && line < kLinesPerPage && _values[static_cast<std::size_t>(line)].timeStamp != 0;
}

void CPageView::ClearLine(int line)
{
    if (line < 0 || line >= kLinesPerPage)
        return;
    const std::size_t i = static_cast<std::size_t>(line);
    _configs[i] = {};
    _values[i] = {};
    _tools[i].tagText.clear();
    _tools[i].descriptionText.clear();
}

bool CPageView::ShowsTooltips() const
{
    const StationSettings* settings = _services.settings.Settings();
    return settings != nullptr && settings->showChannelTooltips != 0;
}

void CPageView::UpdateLineTooltips(int line, bool changed, int32_t channelNumber)
{
    if (!ShowsTooltips()) {
        _toolsMade = false;
        _tools = {};
        return;
    }
    if (!changed || line < 0 || line >= kLinesPerPage)
        return;
    if (!_toolsMade) {
        for (LineTools& tools : _tools)
            tools = LineTools{{}, u" ", {}, u" "};
        _toolsMade = true;
    }
    if (channelNumber == 0) {
        ClearLine(line);
        return;
    }
    LineTools& tools = _tools[static_cast<std::size_t>(line)];
    const _CHANTEXTRECORD& config = _configs[static_cast<std::size_t>(line)];
    QRect rect;
    if (_painter.GetTooltipRect(line, rect, 0))
        tools.tagRect = rect;
    // The tooltip names what the line's mode leaves out.
    const std::u16string tag = FieldText(config.tagName);
    switch (_painter.GetSettings().tagNumberMode) {
    case 1:
        tools.tagText = tag;
        break;
    case 2: {
        // "%-11s %05d" counted in characters.
        std::u16string text = tag;
        if (text.size() < 11)
            text.resize(11, u' ');
        tools.tagText = text + u" " + FormatChannelNumber(channelNumber);
        break;
    }
    default:
        tools.tagText = FormatChannelNumber(channelNumber);
        break;
    }
    if (_painter.GetTooltipRect(line, rect, 4))
        tools.descriptionRect = rect;
    tools.descriptionText.clear();
    UpdateStateTooltip(line);
}

void CPageView::UpdateStateTooltip(int line)
{
    if (!_toolsMade || line < 0 || line >= kLinesPerPage)
        return;
    const std::size_t i = static_cast<std::size_t>(line);
    const _CHANTEXTRECORD& config = _configs[i];
    const _CHANUPDATERECORD& values = _values[i];
    if (GetChannelAlarmDisplayState(values) == 0)
        return;
    // The limit and sensor-failure descriptions of the record's reserved area.
    const auto textAt = [&config](std::size_t offset) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(&config);
        std::array<char16_t, 51> field{};
        std::memcpy(field.data(), bytes + offset, sizeof(field) - sizeof(char16_t));
        return std::u16string(field.data());
    };
    switch (values.alarmBit) {
    case 0:
        _tools[i].descriptionText = textAt(310);
        break;
    case 1:
        _tools[i].descriptionText = textAt(412);
        break;
    case 5:
        _tools[i].descriptionText = u"Average";
        break;
    case 6:
        _tools[i].descriptionText = textAt(514);
        break;
    default:
        _tools[i].descriptionText.clear();
        break;
    }
}

std::u16string CPageView::LineTooltip(int line, int kind) const
{
    if (!_toolsMade || line < 0 || line >= kLinesPerPage)
        return {};
    const LineTools& tools = _tools[static_cast<std::size_t>(line)];
    return kind == 0 ? tools.tagText : tools.descriptionText;
}

QRect CPageView::LineTooltipRect(int line, int kind) const
{
    if (!_toolsMade || line < 0 || line >= kLinesPerPage)
        return {};
    const LineTools& tools = _tools[static_cast<std::size_t>(line)];
    return kind == 0 ? tools.tagRect : tools.descriptionRect;
}

int CPageView::PrintCharactersPerLine() const
{
    switch (_painter.GetSettings().tagNumberMode) {
    case 1:
        return 133;
    case 2:
        return 143;
    default:
        return 135;
    }
}

int CPageView::LineAreaWidth() const { return std::max(width() - _scrollBar->sizeHint().width(), 0); }

bool CPageView::BeginPaint(QPainter& painter)
{
    const QSize size(LineAreaWidth(), height());
    if (size.isEmpty())
        return false;
    if (_image.size() != size) {
        _image = QImage(size, QImage::Format_RGB32);
        _image.fill(Qt::black);
        _screenPending = true;
    }
    if (!painter.begin(&_image))
        return false;
    if (_screenPending) {
        _screenPending = false;
        DrawScreen(painter);
    }
    return true;
}

void CPageView::EndPaint(QPainter& painter)
{
    painter.end();
    update();
}

void CPageView::TakeLineSettings(const CChanLines::Settings& lines)
{
    _painter.TakeModeAndTexts(lines);
    InvalidateScreen();
}

void CPageView::InvalidateScreen()
{
    _screenPending = true;
    update();
}

void CPageView::paintEvent(QPaintEvent*)
{
    if (_screenPending || _image.size() != QSize(LineAreaWidth(), height())) {
        QPainter back;
        if (BeginPaint(back))
            back.end();
    }
    QPainter painter(this);
    if (!_image.isNull())
        painter.drawImage(0, 0, _image);
}

void CPageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int barWidth = _scrollBar->sizeHint().width();
    _scrollBar->setGeometry(std::max(width() - barWidth, 0), 0, barWidth, height());
    InvalidateScreen();
}

bool CPageView::event(QEvent* event)
{
    if (event->type() == platform::TimeBaseChange::Type()) {
        InvalidateScreen();
        return true;
    }
    if (event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        if (_toolsMade) {
            for (int line = 0; line < kLinesPerPage; ++line) {
                const LineTools& tools = _tools[static_cast<std::size_t>(line)];
                const std::u16string* text = tools.tagRect.contains(help->pos()) ? &tools.tagText
                    : tools.descriptionRect.contains(help->pos())                ? &tools.descriptionText
                                                                                 : nullptr;
                if (text != nullptr && !text->empty() && *text != u" ") {
                    QToolTip::showText(help->globalPos(), ToQString(*text), this);
                    return true;
                }
            }
        }
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    return CZentavialView::event(event);
}

void CPageView::keyPressEvent(QKeyEvent* event)
{
    // The arrows act as the frame's line commands: Down moves one entry on.
    switch (event->key()) {
    case Qt::Key_PageUp:
        OnKey(kVkPageUp);
        break;
    case Qt::Key_PageDown:
        OnKey(kVkPageDown);
        break;
    case Qt::Key_Home:
        OnKey(kVkHome);
        break;
    case Qt::Key_End:
        OnKey(kVkEnd);
        break;
    case Qt::Key_Down:
        ShowNextLine();
        break;
    case Qt::Key_Up:
        ShowPreviousLine();
        break;
    default:
        CZentavialView::keyPressEvent(event);
        return;
    }
    event->accept();
}

void CPageView::wheelEvent(QWheelEvent* event)
{
    OnMouseWheel(event->angleDelta().y());
    event->accept();
}

void CPageView::mouseMoveEvent(QMouseEvent* event)
{
    if (_linesPainted && !_image.isNull()) {
        QPainter painter;
        if (painter.begin(&_image)) {
            _painter.SelectLine(painter, event->position().toPoint());
            EndPaint(painter);
        }
    }
    CZentavialView::mouseMoveEvent(event);
}

void CPageView::leaveEvent(QEvent* event)
{
    if (!_image.isNull()) {
        QPainter painter;
        if (painter.begin(&_image)) {
            _painter.ClearSelection(painter);
            EndPaint(painter);
        }
    }
    CZentavialView::leaveEvent(event);
}
