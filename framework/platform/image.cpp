/*
 * Loads, decodes, converts and saves pictures held in memory. Bytes read from a path are matched
 * against a table of format signatures and decoded by libpng or libjpeg into a TPixmap: a
 * rectangle of pixels with a row pitch, which can also be a window into another pixmap's storage.
 * TImage builds frames from pixmaps, can turn the mask colour transparent, and cuts sprite sheets
 * into cells. A frame's RGBA copy is rebuilt when the frame's generation has moved since the copy
 * was made. The mask colour, default flags and log sink are process-wide atomics, read when an
 * image is created; failures return null and are reported through the sink.
 */
#include "framework/platform/image.h"

#include <algorithm>
#include <atomic>
#include <csetjmp>
#include <cstdio>
#include <cstring>
#include <limits>

#include <jpeglib.h>
#include <png.h>

#include "framework/platform/stream.h"

namespace {

// Decoded pictures above this many pixels are refused rather than allocated.
constexpr int64_t MAX_DECODED_PIXELS = int64_t(1) << 26;

// Packed as 0x00RRGGBB with zero alpha, so it compares directly with a pixel's low 24 bits; it
// starts as black. Each TImage copies it at creation.
std::atomic<int32_t> maskColor{0};
// Used in place of DEFAULT_IMAGE_FLAGS by ResolveFlags.
std::atomic<int32_t> defaultImageFlags{MASKEDIMAGE | FILTEREDIMAGE};

// Flushes after each line so the report is out before the call returns.
void StderrSink(const char* function, const String& message) {
    std::fprintf(stderr, "%s: %s\n", function, message.ToUTF8().c_str());
    std::fflush(stderr);
}

// SetImageLogSink never stores null, so Report calls it without a check.
std::atomic<ImageLogSink> logSink{StderrSink};

void Report(const char* function, const String& message) { logSink.load()(function, message); }

String Quoted(const String& name) { return String("\"") + name + "\""; }

// Shifts as unsigned so no sign bits are brought in: for argb 0xFF102030 (negative as int32_t),
// shift 24 gives 0xFF.
inline uint8_t Byte(int32_t v, int shift) { return uint8_t(uint32_t(v) >> shift); }

// Example: Pack(255, 1, 2, 3) is 0xFF010203, which is negative as int32_t.
int32_t Pack(uint32_t a, uint32_t r, uint32_t g, uint32_t b) {
    return int32_t((a << 24) | (r << 16) | (g << 8) | b);
}

int32_t ResolveFlags(int32_t flags) { return flags == DEFAULT_IMAGE_FLAGS ? defaultImageFlags.load() : flags; }

// ---- PNG ----

struct PngReadState {
    const uint8_t* data;
    size_t size;
    // Never passes size, because PngRead refuses any read that would go beyond it.
    size_t position;
    // Filled by PngError; left empty when setup fails before libpng reports anything.
    char message[256];
};

// Must not return to libpng: it saves the text and jumps back to the setjmp in DecodePng.
void PngError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngReadState*>(png_get_error_ptr(png));
    if (state) std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

void PngWarning(png_structp, png_const_charp) {}

void PngRead(png_structp png, png_bytep out, size_t count) {
    auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
    // Written as a subtraction so the test cannot overflow; position is never above size.
    if (count > state->size - state->position) png_error(png, "the file ends too early");
    std::memcpy(out, state->data + state->position, count);
    state->position += count;
}

// Only trivially destructible locals live here: libpng leaves through longjmp.
TPixmap* DecodePng(const uint8_t* data, size_t size, char* message, size_t messageSize) {
    // The message starts empty so the failure branch can tell a libpng error from a failed
    // allocation.
    PngReadState state{data, size, 0, {0}};
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, &state, PngError, PngWarning);
    if (!png) {
        std::snprintf(message, messageSize, "out of memory");
        return nullptr;
    }
    png_infop info = png_create_info_struct(png);
    // Volatile because it is set after setjmp in a function that longjmp can return to.
    TPixmap* volatile result = nullptr;
    // setjmp returns nonzero when PngError jumps back; the same branch handles a missing info
    // struct.
    if (!info || setjmp(png_jmpbuf(png))) {
        std::snprintf(message, messageSize, "%s", state.message[0] ? state.message : "out of memory");
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        return nullptr;
    }
    png_set_read_fn(png, &state, PngRead);
    png_set_user_limits(png, 65535, 65535);
    png_read_info(png, info);
    png_uint_32 width = png_get_image_width(png, info);
    png_uint_32 height = png_get_image_height(png, info);
    if (int64_t(width) * int64_t(height) > MAX_DECODED_PIXELS) png_error(png, "the picture is too large");
    int colorType = png_get_color_type(png, info);
    // Transparency comes either from an alpha channel or from a tRNS chunk.
    bool hasAlpha = (colorType & PNG_COLOR_MASK_ALPHA) || png_get_valid(png, info, PNG_INFO_tRNS);
    // Palettes, bit depths below 8 and tRNS become full 8-bit channels, and 16-bit samples are cut
    // to 8. Grey with alpha is widened to RGB so it reads as 4 channels, since no format takes 2.
    png_set_expand(png);
    png_set_strip_16(png);
    if (!(colorType & PNG_COLOR_MASK_COLOR) && hasAlpha) png_set_gray_to_rgb(png);
    // Interlaced files need every row read once per pass; other files give one pass.
    int passes = png_set_interlace_handling(png);
    png_read_update_info(png, info);
    int channels = png_get_channels(png, info);
    int32_t format = channels == 1 ? PF_I8 : channels == 3 ? PF_RGB888 : channels == 4 ? PF_RGBA8888 : 0;
    // The row size check makes sure each libpng row fits the pixmap's row.
    if (!format || png_get_rowbytes(png, info) != size_t(width) * size_t(channels))
        png_error(png, "unsupported pixel layout");
    // Pixmap rows are padded to 4 bytes; only width times channels of each row is written.
    result = TPixmap::Create(int32_t(width), int32_t(height), format);
    if (!result) png_error(png, "out of memory");
    for (int pass = 0; pass < passes; ++pass)
        for (png_uint_32 y = 0; y < height; ++y) png_read_row(png, result->Row(int32_t(y)), nullptr);
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return result;
}

// Output is appended to out; the message is written by PngWriteError.
struct PngWriteState {
    std::string* out;
    char message[256];
};

void PngWriteError(png_structp png, png_const_charp message) {
    auto* state = static_cast<PngWriteState*>(png_get_error_ptr(png));
    if (state) std::snprintf(state->message, sizeof state->message, "%s", message);
    png_longjmp(png, 1);
}

void PngWrite(png_structp png, png_bytep data, size_t count) {
    auto* state = static_cast<PngWriteState*>(png_get_io_ptr(png));
    state->out->append(reinterpret_cast<const char*>(data), count);
}

// Nothing to flush, since the output is a string.
void PngFlush(png_structp) {}

// Only trivially destructible locals live here: libpng leaves through longjmp.
bool EncodePngRows(const TPixmap* pixmap, int32_t level, std::string* out) {
    PngWriteState state{out, {0}};
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &state, PngWriteError, PngWarning);
    if (!png) return false;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        return false;
    }
    // Every format other than I8 and RGB888 is written as RGBA; EncodePNG converts the other
    // layouts first.
    int colorType = pixmap->Format() == PF_I8 ? PNG_COLOR_TYPE_GRAY
                    : pixmap->Format() == PF_RGB888 ? PNG_COLOR_TYPE_RGB
                                                    : PNG_COLOR_TYPE_RGB_ALPHA;
    png_set_write_fn(png, &state, PngWrite, PngFlush);
    png_set_compression_level(png, std::clamp(level, 0, 9));
    // Eight bits per channel; libpng reads width times channels from each row, so the pitch
    // padding is not written.
    png_set_IHDR(png, info, png_uint_32(pixmap->Width()), png_uint_32(pixmap->Height()), 8, colorType,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    for (int32_t y = 0; y < pixmap->Height(); ++y) png_write_row(png, pixmap->Row(y));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

// ---- JPEG ----

struct JpegErrorState {
    // The manager must stay the first member: JpegErrorExit casts info->err back to this struct.
    jpeg_error_mgr manager;
    jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

void JpegErrorExit(j_common_ptr info) {
    auto* state = reinterpret_cast<JpegErrorState*>(info->err);
    (*info->err->format_message)(info, state->message);
    longjmp(state->jump, 1);
}

// Warnings mean damaged data (a truncated file decodes as grey otherwise): the first one fails the decode.
void JpegMessage(j_common_ptr info, int level) {
    // libjpeg passes -1 for warnings; higher levels are trace messages and are ignored.
    if (level < 0) JpegErrorExit(info);
}

// Only trivially destructible locals live here: libjpeg leaves through longjmp.
TPixmap* DecodeJpeg(const uint8_t* data, size_t size, char* message, size_t messageSize) {
    jpeg_decompress_struct info;
    JpegErrorState state;
    // Zeroing the state leaves the message empty until JpegErrorExit writes one.
    std::memset(&state, 0, sizeof state);
    info.err = jpeg_std_error(&state.manager);
    state.manager.error_exit = JpegErrorExit;
    state.manager.emit_message = JpegMessage;
    TPixmap* volatile result = nullptr;
    if (setjmp(state.jump)) {
        std::snprintf(message, messageSize, "%s", state.message);
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, data, static_cast<unsigned long>(size));
    jpeg_read_header(&info, TRUE);
    // CMYK and YCCK sources are refused before decompression starts.
    if (info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK) {
        std::snprintf(message, messageSize, "CMYK pictures are not supported");
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    bool grey = info.jpeg_color_space == JCS_GRAYSCALE;
    // Every colour space other than grey is asked for as RGB, giving 3 bytes a pixel.
    info.out_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    jpeg_start_decompress(&info);
    // The output size is checked only after jpeg_start_decompress, which is where libjpeg settles
    // it.
    if (int64_t(info.output_width) * int64_t(info.output_height) > MAX_DECODED_PIXELS) {
        std::snprintf(message, messageSize, "the picture is too large");
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    result = TPixmap::Create(int32_t(info.output_width), int32_t(info.output_height), grey ? PF_I8 : PF_RGB888);
    if (!result) {
        std::snprintf(message, messageSize, "out of memory");
        jpeg_destroy_decompress(&info);
        return nullptr;
    }
    // Reads one scanline per call, straight into the pixmap row at output_scanline.
    while (info.output_scanline < info.output_height) {
        JSAMPROW row = result->Row(int32_t(info.output_scanline));
        jpeg_read_scanlines(&info, &row, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return result;
}

bool LooksLikePng(const std::string& bytes) {
    // Compares the 8-byte PNG signature; shorter inputs are not recognised.
    return bytes.size() >= 8 && png_sig_cmp(reinterpret_cast<png_const_bytep>(bytes.data()), 0, 8) == 0;
}

bool LooksLikeJpeg(const std::string& bytes) {
    // The JPEG start-of-image marker followed by the first byte of the next marker.
    return bytes.size() >= 3 && uint8_t(bytes[0]) == 0xFF && uint8_t(bytes[1]) == 0xD8 && uint8_t(bytes[2]) == 0xFF;
}

using Decoder = TPixmap* (*)(const uint8_t*, size_t, char*, size_t);
struct DecoderEntry {
    const char* name;
    bool (*recognises)(const std::string&);
    Decoder decode;
};
// Recognisers run in order. The first match decides: if its decode fails, damage is reported and
// no other decoder is tried.
const DecoderEntry decoders[] = {{"PNG", LooksLikePng, DecodePng}, {"JPEG", LooksLikeJpeg, DecodeJpeg}};

}  // namespace

// Returns 0 for an unknown format, which TPixmap::Create uses to refuse it.
int32_t PixelFormatBytes(int32_t format) {
    switch (format) {
        case PF_I8:
        case PF_A8: return 1;
        case PF_BGR888:
        case PF_RGB888: return 3;
        case PF_BGRA8888:
        case PF_RGBA8888: return 4;
        default: return 0;
    }
}

bool PixelFormatHasAlpha(int32_t format) {
    return format == PF_A8 || format == PF_BGRA8888 || format == PF_RGBA8888;
}

// ---- TPixmap ----

TPixmap* TPixmap::Create(int32_t width, int32_t height, int32_t format, int32_t align) {
    int32_t bytes = PixelFormatBytes(format);
    if (!bytes) return nullptr;
    // Negative sizes become 0, giving an empty pixmap rather than a failure.
    width = std::max(width, 0);
    height = std::max(height, 0);
    // Alignment must be a power of two, otherwise 4 is used.
    if (align < 1 || (align & (align - 1))) align = 4;
    // The row length rounded up to the alignment: width 5 in RGB888 with align 4 is 15 bytes, so
    // the pitch is 16.
    int64_t pitch = (int64_t(width) * bytes + align - 1) / align * align;
    int64_t total = pitch * height;
    // The pitch must fit in int32_t and the whole buffer in 4 GiB.
    if (pitch > std::numeric_limits<int32_t>::max() || total > (int64_t(1) << 32)) return nullptr;
    auto* pixmap = new TPixmap();
    // Atomic garbage-collected memory is not scanned for pointers, which suits raw pixel bytes. At
    // least 1 byte is asked for so an empty pixmap still gets a base.
    pixmap->_base = static_cast<uint8_t*>(GC_MALLOC_ATOMIC(size_t(std::max<int64_t>(total, 1))));
    if (!pixmap->_base) return nullptr;
    // GC_MALLOC_ATOMIC does not clear memory, so a new pixmap starts as zeros.
    std::memset(pixmap->_base, 0, size_t(total));
    // For an owned pixmap _pixels equals _base; windows point further in.
    pixmap->_pixels = pixmap->_base;
    pixmap->_width = width;
    pixmap->_height = height;
    pixmap->_pitch = int32_t(pitch);
    pixmap->_format = format;
    return pixmap;
}

TPixmap* TPixmap::Load(const String& path) {
    std::string bytes;
    if (!LoadBytes(path, bytes)) {
        Report("TPixmap.Load", Quoted(path) + ": the file cannot be read");
        return nullptr;
    }
    return Decode(bytes, path);
}

TPixmap* TPixmap::Decode(const std::string& bytes, const String& name) {
    // Large enough for any libjpeg message, with room to spare for libpng's.
    char message[JMSG_LENGTH_MAX + 64] = {0};
    for (const DecoderEntry& decoder : decoders) {
        if (!decoder.recognises(bytes)) continue;
        TPixmap* pixmap = decoder.decode(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), message,
                                         sizeof message);
        if (pixmap) return pixmap;
        Report("TPixmap.Load", Quoted(name) + ": damaged " + decoder.name + " picture (" + message + ")");
        return nullptr;
    }
    Report("TPixmap.Load", Quoted(name) + ": not a PNG or JPEG picture");
    return nullptr;
}

uint8_t* TPixmap::Row(int32_t y) {
    // Gives null for rows outside the pixmap; ReadPixel and WritePixel check bounds before using
    // it.
    return (y >= 0 && y < _height) ? _pixels + int64_t(y) * _pitch : nullptr;
}

const uint8_t* TPixmap::Row(int32_t y) const {
    return (y >= 0 && y < _height) ? _pixels + int64_t(y) * _pitch : nullptr;
}

int32_t TPixmap::ReadPixel(int32_t x, int32_t y) const {
    // Pixels outside read as 0, transparent black. Single-channel formats read as opaque grey (I8)
    // or white with that alpha (A8).
    if (x < 0 || x >= _width || y < 0 || y >= _height) return 0;
    const uint8_t* p = Row(y) + int64_t(x) * PixelFormatBytes(_format);
    switch (_format) {
        case PF_I8: return Pack(255, p[0], p[0], p[0]);
        case PF_A8: return Pack(p[0], 255, 255, 255);
        case PF_BGR888: return Pack(255, p[2], p[1], p[0]);
        case PF_RGB888: return Pack(255, p[0], p[1], p[2]);
        case PF_BGRA8888: return Pack(p[3], p[2], p[1], p[0]);
        default: return Pack(p[3], p[0], p[1], p[2]);
    }
}

void TPixmap::WritePixel(int32_t x, int32_t y, int32_t argb) {
    if (x < 0 || x >= _width || y < 0 || y >= _height) return;
    uint8_t* p = Row(y) + int64_t(x) * PixelFormatBytes(_format);
    uint8_t a = Byte(argb, 24), r = Byte(argb, 16), g = Byte(argb, 8), b = Byte(argb, 0);
    switch (_format) {
        // Grey is the plain mean of the channels: pure red 0xFFFF0000 stores 85. Formats without
        // alpha drop it.
        case PF_I8: p[0] = uint8_t((r + g + b) / 3); break;
        case PF_A8: p[0] = a; break;
        case PF_BGR888: p[0] = b, p[1] = g, p[2] = r; break;
        case PF_RGB888: p[0] = r, p[1] = g, p[2] = b; break;
        case PF_BGRA8888: p[0] = b, p[1] = g, p[2] = r, p[3] = a; break;
        default: p[0] = r, p[1] = g, p[2] = b, p[3] = a; break;
    }
}

// Goes through WritePixel so that every format gets the right byte layout.
void TPixmap::ClearPixels(int32_t argb) {
    for (int32_t y = 0; y < _height; ++y)
        for (int32_t x = 0; x < _width; ++x) WritePixel(x, y, argb);
}

TPixmap* TPixmap::Copy() const {
    // The copy gets its own pitch, and only width times bytes of each row is copied, so windows
    // copy correctly and padding stays zero.
    TPixmap* copy = Create(_width, _height, _format);
    if (!copy) return nullptr;
    size_t rowBytes = size_t(_width) * size_t(PixelFormatBytes(_format));
    for (int32_t y = 0; y < _height; ++y) std::memcpy(copy->Row(y), Row(y), rowBytes);
    return copy;
}

TPixmap* TPixmap::Convert(int32_t format) const {
    if (format == _format) return Copy();
    TPixmap* out = Create(_width, _height, format);
    if (!out) return nullptr;
    // Every pixel passes through packed ARGB, so any pair of formats converts.
    for (int32_t y = 0; y < _height; ++y)
        for (int32_t x = 0; x < _width; ++x) out->WritePixel(x, y, ReadPixel(x, y));
    return out;
}

TPixmap* TPixmap::Window(int32_t x, int32_t y, int32_t width, int32_t height) {
    // Bounds are summed in 64 bits so a large x plus width cannot wrap past the check.
    if (x < 0 || y < 0 || width < 0 || height < 0 || int64_t(x) + width > _width || int64_t(y) + height > _height)
        return nullptr;
    auto* window = new TPixmap();
    // The window shares the parent's storage and pitch, so writes through it change the parent;
    // keeping _base keeps that storage referenced.
    window->_base = _base;
    window->_pixels = _pixels + int64_t(y) * _pitch + int64_t(x) * PixelFormatBytes(_format);
    window->_width = width;
    window->_height = height;
    window->_pitch = _pitch;
    window->_format = _format;
    return window;
}

void TPixmap::Paste(const TPixmap* source, int32_t x, int32_t y) {
    if (!source) return;
    // Clips to this pixmap's bounds. With x = -2, drawing starts at tx 0 from source column 2.
    // Pixels are copied through ARGB without blending.
    int32_t x0 = std::max(0, x), y0 = std::max(0, y);
    int64_t x1 = std::min<int64_t>(_width, int64_t(x) + source->_width);
    int64_t y1 = std::min<int64_t>(_height, int64_t(y) + source->_height);
    for (int32_t ty = y0; ty < y1; ++ty)
        for (int32_t tx = x0; tx < x1; ++tx) WritePixel(tx, ty, source->ReadPixel(tx - x, ty - y));
}

bool TPixmap::EncodePNG(std::string& out, int32_t compressionLevel) const {
    const TPixmap* rows = this;
    // BGR888 becomes RGB888; BGRA8888 and A8 become RGBA8888.
    if (_format != PF_I8 && _format != PF_RGB888 && _format != PF_RGBA8888)
        rows = Convert(_format == PF_BGR888 ? PF_RGB888 : PF_RGBA8888);
    if (!rows) return false;
    out.clear();
    return EncodePngRows(rows, compressionLevel, &out);
}

bool TPixmap::SavePNG(const String& path, int32_t compressionLevel) const {
    std::string bytes;
    if (!EncodePNG(bytes, compressionLevel)) {
        Report("TPixmap.SavePNG", Quoted(path) + ": the picture cannot be encoded");
        return false;
    }
    TStream* stream = TStream::OpenWrite(path);
    bool written = stream && stream->WriteBytes(bytes.data(), bytes.size());
    // A failed Close counts as a failed write even when every byte was accepted.
    if (stream && !stream->Close()) written = false;
    if (!written) Report("TPixmap.SavePNG", Quoted(path) + ": the file cannot be written");
    return written;
}

// ---- TImage ----

TImageFrame* TImage::Frame(int32_t frame) const {
    return (frame >= 0 && frame < FrameCount()) ? _frames[size_t(frame)] : nullptr;
}

// Writing bumps the frame's generation, so RgbaPixmap rebuilds its copy. The returned pixmap is
// the frame's own, so Unlock has nothing to do.
TPixmap* TImage::Lock(int32_t frame, bool /*read*/, bool write) {
    TImageFrame* f = Frame(frame);
    if (!f) return nullptr;
    if (write) f->MarkChanged();
    return f->_pixmap;
}

void TImage::Unlock(int32_t /*frame*/) {}

TPixmap* TImageFrame::RgbaPixmap() {
    // Frames already in RGBA8888 are returned as they are; other formats get a cached conversion.
    if (!_pixmap || _pixmap->Format() == PF_RGBA8888) return _pixmap;
    if (!_rgba || _rgbaGeneration != _generation) {
        _rgba = _pixmap->Convert(PF_RGBA8888);
        _rgbaGeneration = _generation;
    }
    return _rgba;
}

void TImage::MarkChanged(int32_t frame) {
    if (TImageFrame* f = Frame(frame)) f->MarkChanged();
}

// An image with no frames yet; the current mask colour is copied into it.
TImage* TImage::Empty(int32_t width, int32_t height, int32_t flags) {
    auto* image = new TImage();
    image->_width = width;
    image->_height = height;
    image->_flags = flags;
    image->_maskColor = maskColor.load();
    return image;
}

TPixmap* TImage::Masked(TPixmap* pixmap, int32_t flags, int32_t mask) {
    // A8 and unmasked pixmaps are returned unchanged, so the frame shares the caller's pixmap.
    // Otherwise BGR layouts become BGRA and all others RGBA.
    if (!(flags & MASKEDIMAGE) || pixmap->Format() == PF_A8) return pixmap;
    int32_t format = pixmap->Format();
    TPixmap* out = pixmap->Convert(format == PF_BGR888 || format == PF_BGRA8888 ? PF_BGRA8888 : PF_RGBA8888);
    if (!out) return nullptr;
    for (int32_t y = 0; y < out->Height(); ++y)
        for (int32_t x = 0; x < out->Width(); ++x) {
            int32_t p = out->ReadPixel(x, y);
            // Matching pixels keep their colour and only lose alpha: with mask 0xFF00FF,
            // 0xFFFF00FF becomes 0x00FF00FF.
            if ((p & 0xFFFFFF) == mask) out->WritePixel(x, y, p & 0xFFFFFF);
        }
    return out;
}

TImage* TImage::Create(int32_t width, int32_t height, int32_t frames, int32_t flags) {
    if (width < 1 || height < 1 || frames < 1) return nullptr;
    // Frames start as zeroed RGBA, transparent black, and no masking is applied.
    TImage* image = Empty(width, height, ResolveFlags(flags) | DYNAMICIMAGE);
    for (int32_t i = 0; i < frames; ++i) {
        TPixmap* pixmap = TPixmap::Create(width, height, PF_RGBA8888);
        if (!pixmap) return nullptr;
        image->_frames.push_back(new TImageFrame(pixmap));
    }
    return image;
}

TImage* TImage::FromPixmap(TPixmap* pixmap, int32_t flags) {
    if (!pixmap) return nullptr;
    flags = ResolveFlags(flags);
    TImage* image = Empty(pixmap->Width(), pixmap->Height(), flags);
    TPixmap* frame = Masked(pixmap, flags, image->_maskColor);
    if (!frame) return nullptr;
    image->_frames.push_back(new TImageFrame(frame));
    return image;
}

TImage* TImage::FromPixmapCells(TPixmap* pixmap, int32_t cellWidth, int32_t cellHeight, int32_t firstCell,
                                int32_t count, int32_t flags) {
    if (!pixmap) return nullptr;
    if (cellWidth < 1 || cellHeight < 1 || count < 1 || firstCell < 0) {
        Report("TImage.FromPixmapCells", "cells of " + String::FromInt(cellWidth) + " x " + String::FromInt(cellHeight) +
                                             " from " + String::FromInt(firstCell) + ", " + String::FromInt(count) +
                                             " of them, cannot be cut");
        return nullptr;
    }
    // Cells are numbered row by row: a 100 x 64 sheet of 32 x 32 cells holds 3 per row and 2 rows;
    // cell 4 starts at x 32, y 32.
    int32_t perRow = pixmap->Width() / cellWidth;
    int64_t rows = pixmap->Height() / cellHeight;
    if (perRow < 1 || int64_t(firstCell) + count > perRow * rows) {
        Report("TImage.FromPixmapCells", "the picture of " + String::FromInt(pixmap->Width()) + " x " +
                                             String::FromInt(pixmap->Height()) + " holds fewer than " +
                                             String::FromLong(int64_t(firstCell) + count) + " cells");
        return nullptr;
    }
    flags = ResolveFlags(flags);
    TImage* image = Empty(cellWidth, cellHeight, flags);
    for (int32_t i = 0; i < count; ++i) {
        int32_t cell = firstCell + i;
        TPixmap* window = pixmap->Window(cell % perRow * cellWidth, cell / perRow * cellHeight, cellWidth, cellHeight);
        // Each cell is copied out of the sheet, so its frame owns its pixels even when no masking
        // converts it.
        TPixmap* frame = window ? window->Copy() : nullptr;
        if (frame) frame = Masked(frame, flags, image->_maskColor);
        if (!frame) return nullptr;
        image->_frames.push_back(new TImageFrame(frame));
    }
    return image;
}

TImage* TImage::Load(const String& path, int32_t flags) {
    TPixmap* pixmap = TPixmap::Load(path);
    return pixmap ? FromPixmap(pixmap, flags) : nullptr;
}

TImage* TImage::LoadCells(const String& path, int32_t cellWidth, int32_t cellHeight, int32_t firstCell,
                          int32_t count, int32_t flags) {
    TPixmap* pixmap = TPixmap::Load(path);
    return pixmap ? FromPixmapCells(pixmap, cellWidth, cellHeight, firstCell, count, flags) : nullptr;
}

TImage* TImage::Copy() const {
    // Copies the plain fields, then gives each frame its own copy of the pixels with the same
    // generation. The RGBA cache is not carried over; it is rebuilt when next asked for.
    auto* copy = new TImage(*this);
    copy->_frames.clear();
    for (TImageFrame* frame : _frames) {
        TPixmap* pixels = frame->_pixmap->Copy();
        if (!pixels) return nullptr;
        auto* f = new TImageFrame(pixels);
        f->_generation = frame->_generation;
        copy->_frames.push_back(f);
    }
    return copy;
}

// ---- settings ----

void SetMaskColor(int32_t r, int32_t g, int32_t b) {
    // Each channel is clamped to 0 to 255, and alpha stays 0 to match Masked's 24-bit compare.
    maskColor.store(Pack(0, uint32_t(std::clamp(r, 0, 255)), uint32_t(std::clamp(g, 0, 255)),
                         uint32_t(std::clamp(b, 0, 255))));
}

int32_t GetMaskColor() { return maskColor.load(); }

void SetDefaultImageFlags(int32_t flags) { defaultImageFlags.store(flags); }

int32_t GetDefaultImageFlags() { return defaultImageFlags.load(); }

// Null puts standard error back as the sink.
void SetImageLogSink(ImageLogSink sink) { logSink.store(sink ? sink : StderrSink); }
