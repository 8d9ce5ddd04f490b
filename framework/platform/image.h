// Pixel buffers and images. A pixel buffer (TPixmap) holds 8-bit channels in one of six layouts and
// reads and writes single pixels as packed 0xAARRGGBB values; windows of a buffer share its pixels.
// An image (TImage) is one or more equally sized frames, each backed by a pixel buffer, with flags,
// a drawing handle and the mask colour it was made with. PNG and JPEG files are decoded by trying
// each decoder on the content; PNG is written too. Depends on string.h, stream.h, libpng and libjpeg.
//
// Textures: the renderer makes a frame's texture when it first draws the frame. Every frame carries a
// change counter (Generation) that writing locks raise, and a texture slot the renderer fills; a
// texture whose generation differs from its frame's is out of date.
#pragma once
#include <cstdint>
#include <string>

#include "framework/platform/gc.h"
#include "framework/platform/object.h"
#include "framework/platform/string.h"

// Pixel layouts, 8 bits a channel, bytes in the order of the name.
enum : int32_t {
    PF_I8 = 1,        // grey: reads as opaque grey, written as the mean of red, green and blue
    PF_A8 = 2,        // alpha only: reads as white with that alpha
    PF_BGR888 = 3,
    PF_RGB888 = 4,
    PF_BGRA8888 = 5,
    PF_RGBA8888 = 6,
};

// Image flags.
enum : int32_t {
    MASKEDIMAGE = 1,     // pixels of the mask colour become transparent when the image is made
    FILTEREDIMAGE = 2,   // smooth filtering when drawn scaled
    MIPMAPPEDIMAGE = 4,  // the texture gets mipmaps
    DYNAMICIMAGE = 8,    // pixels may change after the image is made
    DEFAULT_IMAGE_FLAGS = -1,  // as an argument: the flags of GetDefaultImageFlags()
};

// Bytes per pixel of a layout; 0 for an unknown layout.
int32_t PixelFormatBytes(int32_t format);
// Whether the layout has an alpha channel (A8, BGRA, RGBA).
bool PixelFormatHasAlpha(int32_t format);

class TPixmap final : public Object {
public:
    // A buffer of the size (negative sizes count as 0) and layout, every byte 0, rows padded to a
    // multiple of align bytes (a power of two); null for an unknown layout or when it does not fit in memory.
    static TPixmap* Create(int32_t width, int32_t height, int32_t format, int32_t align = 4);
    // Decodes a PNG or JPEG file (in-memory files first); null with a log line when it cannot.
    static TPixmap* Load(const String& path);
    // Decodes PNG or JPEG bytes; name identifies them in the log line of a failure.
    static TPixmap* Decode(const std::string& bytes, const String& name);

    int32_t Width() const { return _width; }
    int32_t Height() const { return _height; }
    int32_t Format() const { return _format; }
    // Bytes from one row to the next.
    int32_t Pitch() const { return _pitch; }
    // The first byte of row y; null outside the buffer.
    uint8_t* Row(int32_t y);
    const uint8_t* Row(int32_t y) const;

    // The pixel as 0xAARRGGBB (layouts without alpha read opaque); 0 outside the buffer.
    int32_t ReadPixel(int32_t x, int32_t y) const;
    // Stores the packed pixel in the buffer's layout; nothing outside the buffer.
    void WritePixel(int32_t x, int32_t y, int32_t argb);
    // Every pixel set to the packed value.
    void ClearPixels(int32_t argb);
    // A new buffer of the same layout and pixels (not shared).
    TPixmap* Copy() const;
    // A new buffer of the pixels in another layout (a copy when it is the same); null for an unknown layout.
    TPixmap* Convert(int32_t format) const;
    // A buffer that shares the pixels of the rectangle; null unless the rectangle lies inside.
    TPixmap* Window(int32_t x, int32_t y, int32_t width, int32_t height);
    // Copies the source's pixels (converted to this layout, not blended) with its top left at (x, y),
    // clipped to this buffer.
    void Paste(const TPixmap* source, int32_t x, int32_t y);

    // The buffer as PNG bytes: grey stays grey, BGR/RGB become RGB, the others RGBA. Compression
    // level 0 to 9 (clamped). False on failure.
    bool EncodePNG(std::string& out, int32_t compressionLevel = 6) const;
    // Writes the PNG encoding to a file; false, with a log line, on failure.
    bool SavePNG(const String& path, int32_t compressionLevel = 6) const;

private:
    uint8_t* _base = nullptr;    // start of the collected, pointer-free pixel block
    uint8_t* _pixels = nullptr;  // first pixel of this buffer inside the block
    int32_t _width = 0;
    int32_t _height = 0;
    int32_t _pitch = 0;
    int32_t _format = 0;
};

// One frame of an image: its pixels, the change counter and the renderer's texture slot.
class TImageFrame final : public Object {
public:
    explicit TImageFrame(TPixmap* pixmap) : _pixmap(pixmap) {}
    TPixmap* Pixmap() const { return _pixmap; }
    // Raised by every lock for writing; the renderer renews a texture made at another generation.
    uint32_t Generation() const { return _generation; }
    void MarkChanged() { ++_generation; }
    // The renderer's texture object (null until first drawn) and the generation it was made from.
    Object* Texture() const { return _texture; }
    uint32_t TextureGeneration() const { return _textureGeneration; }
    void SetTexture(Object* texture, uint32_t generation) {
        _texture = texture;
        _textureGeneration = generation;
    }
    bool TextureIsCurrent() const { return _texture && _textureGeneration == _generation; }
    // The pixels as RGBA for drawing: the buffer itself when it is RGBA, else a converted copy that is
    // kept until the frame changes. Null when the buffer cannot be converted.
    TPixmap* RgbaPixmap();

private:
    friend class TImage;
    TPixmap* _pixmap;
    TPixmap* _rgba = nullptr;  // the converted copy of a non-RGBA buffer
    uint32_t _rgbaGeneration = 0;
    uint32_t _generation = 0;
    Object* _texture = nullptr;
    uint32_t _textureGeneration = 0;
};

class TImage final : public Object {
public:
    // An empty image (every pixel transparent black, RGBA) of frames frames; DYNAMICIMAGE is always
    // added to the flags. Null for a size below 1 or no frame.
    static TImage* Create(int32_t width, int32_t height, int32_t frames = 1, int32_t flags = DEFAULT_IMAGE_FLAGS);
    // A single-frame image of the buffer. The image keeps the buffer itself unless MASKEDIMAGE asks for
    // masking, which works on a copy: every pixel whose colour is the current mask colour gets alpha 0
    // (layouts without alpha become RGBA or BGRA first; alpha-only buffers are not masked). Null for null.
    static TImage* FromPixmap(TPixmap* pixmap, int32_t flags = DEFAULT_IMAGE_FLAGS);
    // An image of count cells of cellWidth x cellHeight cut from the buffer, cells numbered row by row
    // from the top left, from firstCell on; each frame is a copy. Null, with a log line, when a cell
    // lies outside the buffer or a size or the count is below 1.
    static TImage* FromPixmapCells(TPixmap* pixmap, int32_t cellWidth, int32_t cellHeight, int32_t firstCell,
                                   int32_t count, int32_t flags = DEFAULT_IMAGE_FLAGS);
    // Decodes a file into a single-frame image; null with a log line on failure.
    static TImage* Load(const String& path, int32_t flags = DEFAULT_IMAGE_FLAGS);
    // Decodes a file and cuts it into cells as FromPixmapCells does.
    static TImage* LoadCells(const String& path, int32_t cellWidth, int32_t cellHeight, int32_t firstCell,
                             int32_t count, int32_t flags = DEFAULT_IMAGE_FLAGS);

    int32_t Width() const { return _width; }
    int32_t Height() const { return _height; }
    int32_t Flags() const { return _flags; }
    int32_t FrameCount() const { return int32_t(_frames.size()); }
    // The frame, null outside 0 .. FrameCount() - 1.
    TImageFrame* Frame(int32_t frame) const;
    // The frame's pixel buffer for pixel access; a lock for writing marks the frame changed. Null
    // outside the frames.
    TPixmap* Lock(int32_t frame, bool read, bool write);
    // Ends a lock; pixels written without a writing lock reach the texture only after MarkChanged.
    void Unlock(int32_t frame);
    void MarkChanged(int32_t frame);

    // The point of the image that lands on the drawing position.
    void SetHandle(float x, float y) {
        _handleX = x;
        _handleY = y;
    }
    float HandleX() const { return _handleX; }
    float HandleY() const { return _handleY; }
    // The mask colour the image was made with, packed as 0x00RRGGBB.
    int32_t MaskColor() const { return _maskColor; }

    // A deep copy: the same size, handle, flags and mask colour, a copy of every frame's pixels with its
    // change counter; textures are made anew when the copy is first drawn.
    TImage* Copy() const;

private:
    static TImage* Empty(int32_t width, int32_t height, int32_t flags);
    static TPixmap* Masked(TPixmap* pixmap, int32_t flags, int32_t maskColor);
    int32_t _width = 0;
    int32_t _height = 0;
    int32_t _flags = 0;
    float _handleX = 0;
    float _handleY = 0;
    int32_t _maskColor = 0;
    GcVector<TImageFrame*> _frames;
};

// The mask colour for images made from now on (channels 0 to 255); black at start. Any thread.
void SetMaskColor(int32_t r, int32_t g, int32_t b);
// The current mask colour packed as 0x00RRGGBB.
int32_t GetMaskColor();
// The flags that DEFAULT_IMAGE_FLAGS stands for; MASKEDIMAGE | FILTEREDIMAGE at start.
void SetDefaultImageFlags(int32_t flags);
int32_t GetDefaultImageFlags();

// Where the image facility reports failures: a function name and a message. At start the lines go to
// standard error; the media layer sends them to the program's log. Any thread; null restores the default.
using ImageLogSink = void (*)(const char* function, const String& message);
void SetImageLogSink(ImageLogSink sink);
