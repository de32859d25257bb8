/*
 * Opens a camera's RTSP stream with FFmpeg and turns its video packets into QImages. Open builds
 * the demuxer and the decoder; each ReadFrame then takes one packet through DecodePacket and
 * ConvertFrame into the frame queue, from which TakeFrame hands pictures out. The FFmpeg objects
 * are held as raw pointers, where null means not there, and Close releases whichever exist, so it
 * fits a half-finished Open as well as a complete one.
 */
#include "Mimics/DrawingD2D/WindowsElements/Camera/CameraCapture.h"

#include "Mimics/DrawingD2D/WindowsElements/Camera/CameraStreamUrl.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/dict.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace Drawing::Windows {

namespace {

// RTSP over a TCP connection, or tunnelled through HTTP; no other protocol
// (files, pipes, other hosts' schemes) may be opened through a camera address.
constexpr const char* kRtspProtocols = "rtsp,tcp";
// FFmpeg applies the whitelist to the nested connections of a protocol too, so the HTTP tunnel
// needs http listed beside rtsp and tcp.
constexpr const char* kTunnelledRtspProtocols = "rtsp,tcp,http";

// Full-range JPEG formats are the plain formats with a full colour range.
AVPixelFormat WithoutFullRange(AVPixelFormat format, bool& fullRange)
{
    // Assumes a full-range format; only the default case, which returns the format unchanged,
    // takes that back.
    fullRange = true;
    switch (format) {
    case AV_PIX_FMT_YUVJ420P:
        return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
        return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
        return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
        return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
        return AV_PIX_FMT_YUV411P;
    default:
        fullRange = false;
        return format;
    }
}

struct FrameDeleter {
    // av_frame_free also nulls the pointer it is given, here just the deleter's own copy.
    void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};

} // namespace

std::unique_ptr<ICameraCapture> CreateCameraCapture() { return std::make_unique<CameraCapture>(); }

CameraCapture::CameraCapture() = default;

CameraCapture::~CameraCapture() { Close(); }

// A mode beyond TunnelingOverHTTP gets the whitelist alone and leaves transport and timeout to
// FFmpeg's defaults.
AVDictionary* CameraCapture::BuildOpenOptions(StreamingMode mode)
{
    AVDictionary* options = nullptr;
    const auto value = static_cast<uint8_t>(mode);
    if (value <= static_cast<uint8_t>(StreamingMode::TunnelingOverHTTP)) {
        const bool tunnelled = mode == StreamingMode::TunnelingOverHTTP;
        av_dict_set(&options, "rtsp_transport", tunnelled ? "http" : "tcp", 0);
        // av_dict_set copies the text, so the temporary string may go at the end of the statement.
        av_dict_set(&options, "timeout", std::to_string(kSocketTimeoutUs).c_str(), 0);
        av_dict_set(&options, "protocol_whitelist", tunnelled ? kTunnelledRtspProtocols : kRtspProtocols, 0);
    } else {
        av_dict_set(&options, "protocol_whitelist", kRtspProtocols, 0);
    }
    return options;
}

// A failure after the input is open leaves the parts built so far in place; the next Open, Close
// or the destructor releases them.
bool CameraCapture::Open(const std::string& url, StreamingMode mode, DeinterlaceType deinterlace)
{
    Close();
    AVDictionary* options = BuildOpenOptions(mode);
    SetDeinterlaceType(deinterlace);
    // On failure FFmpeg frees the context and leaves _input null, so a later ReadFrame returns
    // false.
    const int opened = avformat_open_input(&_input, url.c_str(), nullptr, &options);
    // FFmpeg takes out the options it used and hands back the rest, which have to be freed on
    // success and on failure alike.
    av_dict_free(&options);
    if (opened < 0) {
        // The address carries the camera password; diagnostics never show it.
        std::fprintf(stderr, "Cannot open input file '%s'\n", RedactStreamUrl(url).c_str());
        return false;
    }
    if (avformat_find_stream_info(_input, nullptr) < 0) {
        std::fprintf(stderr, "Cannot find input stream information.\n");
        return false;
    }
    const AVCodec* decoder = nullptr;
    const int index = av_find_best_stream(_input, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0 || decoder == nullptr) {
        std::fprintf(stderr, "Cannot find a video stream in the input file\n");
        return false;
    }
    _videoStreamIndex = index;
    _codecContext = avcodec_alloc_context3(decoder);
    if (_codecContext == nullptr)
        return false;
    // The decoder needs the stream's size, format and extra data before it is opened, so this must
    // precede avcodec_open2.
    if (avcodec_parameters_to_context(_codecContext, _input->streams[index]->codecpar) < 0)
        return false;
    if (avcodec_open2(_codecContext, decoder, nullptr) < 0) {
        std::fprintf(stderr, "Failed to open codec for stream #%u\n", static_cast<unsigned>(index));
        return false;
    }
    return true;
}

// True means that one packet was handled, not that a picture is ready: a packet of another stream
// also gives true, and a decoder may want several packets before its first picture. False covers
// the end of the stream, a read error and a decoding error.
bool CameraCapture::ReadFrame()
{
    if (_input == nullptr)
        return false;
    // One packet object serves all reads until Close frees it.
    if (_packet == nullptr) {
        _packet = av_packet_alloc();
        if (_packet == nullptr)
            return false;
    }
    int result = av_read_frame(_input, _packet);
    if (result < 0)
        return false;
    if (_packet->stream_index == _videoStreamIndex)
        result = DecodePacket(_codecContext, _packet);
    // Drops the packet's data for skipped streams too; without it the buffers would pile up as the
    // packet is reused.
    av_packet_unref(_packet);
    return result >= 0;
}

int CameraCapture::DecodePacket(AVCodecContext* codecContext, AVPacket* packet)
{
    int result = avcodec_send_packet(codecContext, packet);
    if (result < 0) {
        std::fprintf(stderr, "Error during decoding\n");
        return result;
    }
    // One packet can release several pictures, so the decoder is drained until it asks for more
    // input. EAGAIN is that request and counts as success.
    while (result >= 0) {
        const std::unique_ptr<AVFrame, FrameDeleter> frame(av_frame_alloc());
        if (!frame) {
            std::fprintf(stderr, "Can not alloc frame\n");
            return AVERROR(ENOMEM);
        }
        result = avcodec_receive_frame(codecContext, frame.get());
        if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
            return 0;
        if (result < 0) {
            std::fprintf(stderr, "Error while decoding\n");
            break;
        }
        ConvertFrame(*frame);
    }
    return result;
}

void CameraCapture::ConvertFrame(const AVFrame& frame)
{
    // A picture that cannot be converted is skipped; the next one is tried.
    if (frame.width <= 0 || frame.height <= 0)
        return;
    bool fullRange = frame.color_range == AVCOL_RANGE_JPEG;
    bool jpegFormat = false;
    const AVPixelFormat source = WithoutFullRange(static_cast<AVPixelFormat>(frame.format), jpegFormat);
    // Either sign is enough: the frame's own colour range or one of the JPEG pixel formats.
    fullRange = fullRange || jpegFormat;
    // Returns the same scaler while size and format stay the same; on a change it frees the old
    // one and makes another, so the result must replace _scaler.
    _scaler = sws_getCachedContext(_scaler, frame.width, frame.height, source, frame.width, frame.height,
                                   AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (_scaler == nullptr)
        return;
    const int* coefficients = sws_getCoefficients(SWS_CS_DEFAULT);
    // Output is full range, brightness is unchanged at 0, and contrast and saturation are 1.0 in
    // 16.16 fixed point, which is 1 << 16.
    sws_setColorspaceDetails(_scaler, coefficients, fullRange ? 1 : 0, coefficients, 1, 0, 1 << 16, 1 << 16);
    // BGRA bytes are QImage's 32-bit layout on a little-endian machine.
    QImage picture(frame.width, frame.height, QImage::Format_RGB32);
    if (picture.isNull())
        return;
    // BGRA is a packed format, so only the first plane has an address and a stride.
    uint8_t* destination[4] = {picture.bits(), nullptr, nullptr, nullptr};
    const int destinationStride[4] = {static_cast<int>(picture.bytesPerLine()), 0, 0, 0};
    if (sws_scale(_scaler, frame.data, frame.linesize, 0, frame.height, destination, destinationStride) <= 0)
        return;
    _frames.Push(std::move(picture));
}

// May be called repeatedly. The FFmpeg free functions used here null the pointers themselves,
// except sws_freeContext, whose pointer is cleared by hand. Pictures already queued are not
// removed.
void CameraCapture::Close()
{
    if (_packet != nullptr)
        av_packet_free(&_packet);
    if (_codecContext != nullptr)
        avcodec_free_context(&_codecContext);
    if (_input != nullptr)
        avformat_close_input(&_input);
    if (_scaler != nullptr) {
        sws_freeContext(_scaler);
        _scaler = nullptr;
    }
    _videoStreamIndex = -1;
}

std::optional<QImage> CameraCapture::TakeFrame() { return _frames.Take(); }

void CameraCapture::SetDeinterlaceType(DeinterlaceType type)
{
    switch (type) {
    case DeinterlaceType::TopFieldFirst:
        _frameFormat = 1;
        break;
    case DeinterlaceType::BottomFieldFirst:
        _frameFormat = 2;
        break;
    // Any value but the two field orders counts as progressive.
    default:
        _frameFormat = 0;
        break;
    }
}

} // namespace Drawing::Windows
