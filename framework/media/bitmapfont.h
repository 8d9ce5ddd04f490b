// Bitmap fonts: a font file rasterised once at one pixel size and style, every glyph copied into one
// packed alpha-only image (the charmap) and cut into one charmap sprite per character; and the
// process-wide manager that finds fonts by name, size and style and makes missing sizes and styles of
// a known font on demand; drawing and measuring text with inline mark-up, effects and wrapped blocks.
// Depends on the foundation (rectangles, vectors, colours, TData), sprites, the sprite atlas packer,
// the image utilities and the run-time layer's fonts, images and renderer.
#pragma once
#include <cstdint>

#include "framework/base/color.h"
#include "framework/base/data.h"
#include "framework/base/rectangle.h"
#include "framework/base/vector.h"
#include "framework/media/sprite.h"
#include "framework/media/spriteatlas.h"
#include "framework/platform/array.h"
#include "framework/platform/font.h"
#include "framework/platform/gc.h"
#include "framework/platform/image.h"
#include "framework/platform/list.h"
#include "framework/platform/map.h"
#include "framework/platform/reflection.h"

class TGraphicsContext;
class TBitmapFont;
class TBitmapFontStyle;

// One glyph of a bitmap font.
class TBitmapFontChar : public Object {
public:
    TRectangle* area = new TRectangle();  // offset x, y from the pen position and the line top; width, height
    float charWidth = 0;                  // pen advance
    TImage* img = nullptr;                // the glyph's coverage image (null: no pixels)

    // Fills the three fields; returns the glyph.
    virtual TBitmapFontChar* Init(TImage* img, float x, float y, float w, float h, float charWidth);

    static void Describe(TTypeBuilder<TBitmapFontChar>& t);
};

// A glyph effect: takes (font, character code, glyph, configuration) and returns the glyph to use.
using TBitmapFontCharEffect = TBitmapFontChar* (*)(TBitmapFont* font, int32_t code, TBitmapFontChar* glyph,
                                                   TData* config);

class TBitmapFont : public Object {
public:
    // Style bits.
    static constexpr int32_t STYLE_BOLD = FONT_BOLD;
    static constexpr int32_t STYLE_ITALIC = FONT_ITALIC;
    static constexpr int32_t STYLE_SMOOTH = FONT_SMOOTH;
    // Text effects of styled drawing.
    static constexpr int32_t STYLE_NONE = 0;
    static constexpr int32_t STYLE_EMBOSS = 1;
    static constexpr int32_t STYLE_SHADOW = 2;
    static constexpr int32_t STYLE_GLOW = 3;

    String FName;                 // font name (the manager key's first part)
    String FFile;                 // font file path
    int32_t FSize = 0;            // pixel size
    int32_t FStyle = 0;           // style bits
    TFont* FImageFont = nullptr;  // the rasterised source font
    TArray<TBitmapFontChar*>* chars = TArray<TBitmapFontChar*>::Create(256);  // glyph per character code
    TArray<TSprite*>* charsSprites = nullptr;                                 // charmap sprite per code
    TSpritePack* spriteSet = nullptr;   // the charmap: its image and one sprite per glyph
    int32_t MaxSigns = 256;             // codes 0 .. MaxSigns - 1 are loaded; -1: as many as the font has glyphs
    int32_t glyphCount = 0;             // glyphs in the source font
    String ExtraChars;                  // characters beyond 255 loaded as well
    TGraphicsContext* gfx = nullptr;    // the drawing context current at creation
    String uniqueID;                    // FName, FFile, FSize and FStyle joined by "_"
    float displaceY = 100.0f;           // smallest top offset of the capitals "A" to "^"
    float lineHeightModifier = 1.05f;
    float spaceWidthModifier = 1.0f;
    float charWidthModifier = 1.0f;
    int32_t fixedCharWidth = -1;  // 1 or more: every glyph advances by this many pixels
    int32_t tabWidth = 15;
    int32_t drawAtFixedPoints = 1;
    GcVector<TBitmapFontCharEffect> _charsEffectFunc;    // glyph effects, applied in order
    TArray<TData*>* _charsEffectFuncConfig = nullptr;    // one configuration per effect
    int32_t _pixmapFormat = PF_A8;                       // pixel layout of the charmap
    int32_t _maxCharHeight = 0;                          // cached measurements (0 / -1: not measured)
    int32_t _maxCharHeightAboveBaseline = 0;
    int32_t _hasEllipsis = -1;

    // Drawing targets and effect colours, set by the module's start-up.
    static TPixmap* drawToPixmap;  // null: draw to the screen
    static TVec2D* pixmapOrigin;
    static TColor* shadowColor;
    static TColor* embossColor;

    // Builds this font completely: rasterises the file at the size and style (or takes the drawing
    // layer's current font when the file does not load), loads its glyphs and makes the charmap.
    // Throws "TBitmapFont.Create: font "<file>" not found." when there is no current font either.
    virtual TBitmapFont* Create(const String& name, const String& file, int32_t size, int32_t style,
                                int32_t fixedCharWidth = -1, float charWidthModifier = 1.0f);
    // Stores a glyph effect at the 1-based index (below 1: nothing), growing both effect arrays.
    virtual void SetCharsEffectFunction(int32_t index, TBitmapFontCharEffect effect, TData* config = nullptr);
    // Runs the effects over every loaded glyph in index order, each with its own configuration or,
    // when that is null, the given one, and keeps the results.
    virtual void ApplyCharsEffect(TData* config);
    // The manager's font of this name at the size and style (-1: this font's own).
    virtual TBitmapFont* GetVariant(int32_t size = -1, int32_t style = -1);
    // Loads the glyphs, applies the effects and rebuilds the charmap.
    virtual void InitFont(TData* config);
    // Loads every character the font maps and rebuilds the charmap (MaxSigns becomes -1).
    virtual void LoadExtendedCharacters();
    // Loads the glyphs of the codes 0 .. MaxSigns - 1 and of ExtraChars from the source (null: FImageFont).
    virtual void LoadCharsFromSource(TFont* source);
    // Grow the arrays to code + length / 3 + 1 cells when code does not fit.
    virtual void resizeChars(int32_t code);
    virtual void resizeCharsSprites(int32_t code);
    // The layout of every loaded glyph, (width + padding) x (height + padding), on an atlas from 64 x 64.
    virtual TSpriteAtlas* CreateCharmap(int32_t padding);
    // Copies the glyphs into a new charmap image laid out by the atlas and cuts the charmap sprites.
    virtual void CreateCharmapImage(TSpriteAtlas* atlas);
    virtual int32_t IsBold();
    virtual int32_t IsSmooth();

    // Measures. Every measure is the drawing code run without drawing.
    // The width of "…" (measured once); above 0 when the font has that glyph.
    virtual int32_t HasEllipsis();
    // "…" when the font has it, else "...".
    virtual String GetEllipsis();
    // The height of "gQ'_" (withDescenders) or of "abCDE", measured once.
    virtual int32_t GetMaxCharHeight(int32_t withDescenders = 1);
    virtual float GetWidth(const String& text);
    virtual float GetHeight(const String& text);
    // Width or height of the wrapped block (the last argument is not used).
    virtual float GetBlockHeight(const String& text, float w, float h, int32_t unused = -1);
    virtual float GetBlockWidth(const String& text, float w, float h, int32_t unused = -1);
    virtual TVec2D* GetBlockDimension(const String& text, float w, float h, int32_t fixedLineHeight = -1);
    // Where glyphs go: null the screen (returns 1); an image (its first frame) or a pixel buffer gets
    // the glyphs copied in at pixmapOrigin + their position (returns 0); anything else changes nothing.
    static int32_t SetRenderTarget(Object* target);
    // The text wrapped into lines of at most w pixels (w <= 0: no limit) and as many lines of
    // lineHeight as fit h (h <= 0: no limit); a cut-off text ends in the ellipsis. Every line takes at
    // least one character.
    virtual TArray<String>* TextToMultiLine(const String& text, float w, float h, float lineHeight,
                                            int32_t wrapAtWords = 1);
    // Draws wrapped lines in the box (x, y, w, h) with the alignment (fractions; null: left top).
    // Returns (widest line, block height).
    virtual TVec2D* drawLinesBlock(TArray<String>* lines, float x, float y, float w, float h,
                                   const TVec2D* alignment = nullptr, const TColor* color = nullptr,
                                   int32_t effect = 0, int32_t doDraw = 1, float alphaFactor = 1.0f,
                                   int32_t wrapAtWords = 1, int32_t singleLineCapHeight = 0,
                                   int32_t fixedLineHeight = -1);
    // Wraps the text into the box (TextToMultiLine) and draws it as drawLinesBlock does.
    virtual TVec2D* drawBlock(const String& text, float x, float y, float w, float h,
                              const TVec2D* alignment = nullptr, const TColor* color = nullptr, int32_t effect = 0,
                              int32_t doDraw = 1, float alphaFactor = 1.0f, int32_t wrapAtWords = 1,
                              int32_t singleLineCapHeight = 0, int32_t fixedLineHeight = -1);
    // The text over a filled rectangle of grey bgGrey at alpha bgAlpha, in the current colour.
    virtual TVec2D* drawWithBG(const String& text, float x, float y, float bgAlpha = 0.3f, int32_t bgGrey = 0,
                               int32_t effect = 0);
    // Applies one mark-up command ("color", "/color", "b", "/b", "i", "/i"; others do nothing).
    virtual void ProcessCommand(const String& name, const String& argument, TBitmapFontStyle* style);
    // Draws (doDraw 1) or measures the text at (x, y) in the colour (null: the current colour, whose
    // alpha multiplies the colour's). Returns (widest line, height).
    virtual TVec2D* draw(const String& text, float x, float y, const TColor* color = nullptr, int32_t doDraw = 1);
    // As draw, with an effect (STYLE_SHADOW, STYLE_EMBOSS, STYLE_GLOW) drawn under the text and the
    // alpha scaled by alphaFactor (-1: 1); the effect copies take no room.
    virtual TVec2D* drawStyled(const String& text, float x, float y, const TColor* color = nullptr,
                               int32_t effect = 0, int32_t doDraw = 1, float alphaFactor = -1.0f);
    virtual TVec2D* __drawStyled(const String& text, float x, float y, const TColor* color, int32_t effect,
                                 int32_t doDraw, float alphaFactor, TBitmapFontStyle* style);
    virtual TVec2D* __draw(const String& text, float x, float y, const TColor* color, int32_t doDraw,
                           TBitmapFontStyle* style);

    static void Describe(TTypeBuilder<TBitmapFont>& t);

protected:
    // A new mark-up state pushed with this font's name, size, style and the colour.
    TBitmapFontStyle* NewStyle(const TColor* color);

private:
    TSpritePack* NewCharmapPack() const;
    void LoadChar(TFont* source, int32_t code, bool measureCapitals);
    // The font that draws under the style: this font itself while the style's name, size and bold and
    // italic bits are its own, else the manager's font of them (a variant made on first use).
    TBitmapFont* FontOfStyle(TBitmapFontStyle* style);
};

// The mark-up state of one drawing call (or one whole block): stacks of font names, sizes and colours
// and the open bold and italic runs.
class TBitmapFontStyle : public Object {
public:
    TList* fontNames = new TList();                        // texts
    TList* fontSizes = new TList();                        // sizes as decimal texts
    TArray<int32_t>* fontStyles = TArray<int32_t>::Create(2);  // open counts: bold, italic
    TList* colors = new TList();                           // TColor
    int32_t ignoreColorTag = 0;  // above 0: colour commands are ignored

    virtual void Reset();
    // Pushes the name, the size, the style bits and the colour; returns the style.
    virtual TBitmapFontStyle* Push(const String& name, int32_t size, int32_t style, const TColor* color);
    // Pushes a copy of the colour (null: GetColor()).
    virtual void PushColor(const TColor* color);
    virtual TColor* PopColor();
    virtual void PushFontStyle(int32_t style);
    // Closes the runs of the bits (counts not below 0); returns GetFontStyle().
    virtual int32_t PopFontStyle(int32_t style);
    // Pushes the size (0: the current one).
    virtual void PushFontSize(int32_t size);
    virtual void PopFontSize();
    virtual void PushFontName(const String& name);
    virtual void PopFontname();
    // The top colour, or the drawing layer's current colour and alpha as a new colour.
    virtual TColor* GetColor();
    virtual String GetFontName();
    virtual int32_t GetFontSize();
    // 1 while a bold run is open, plus 2 while an italic run is open.
    virtual int32_t GetFontStyle();
    // The manager's font of the current name, size and style.
    virtual TBitmapFont* GetFont();

    static void Describe(TTypeBuilder<TBitmapFontStyle>& t);
};

class TBitmapFontManager : public Object {
public:
    TBitmapFont* baseFont = nullptr;
    TBitmapFont* baseFontBold = nullptr;
    TBitmapFont* baseFontItalic = nullptr;
    TBitmapFont* baseFontSmall = nullptr;
    TBitmapFont* _defaultFont = nullptr;
    TStringMap* fonts = new TStringMap();  // key (case-sensitive) -> font

    static TBitmapFontManager* _instance;
    static TBitmapFont* systemFont;  // made on first need
    static int32_t _defaultFlags;    // style bits added to fonts made without keepStyle

    // The singleton, created empty on first use.
    static TBitmapFontManager* GetInstance();
    // _defaultFont when set, else systemFont ("SystemFont", no file, size 12, smooth), made on first call.
    virtual TBitmapFont* GetDefaultFont();
    // The font of the name (lower-cased; empty: "default") at the size and style, -1 meaning as the
    // font found by name; a missing size or style of a known font is made from its file and kept.
    virtual TBitmapFont* Get(const String& name, int32_t size = -1, int32_t style = -1);
    // A new font named newName from the file, size, style, fixed width and width factor of
    // Get(sourceName, size, style), registered under its exact key only.
    virtual TBitmapFont* Copy(const String& sourceName, const String& newName, int32_t size = -1, int32_t style = -1);
    // Creates, registers and returns a font; without keepStyle the default flags join the style.
    virtual TBitmapFont* Add(const String& name, const String& file, int32_t size, int32_t style, int32_t keepStyle = 0,
                             int32_t fixedCharWidth = -1, float charWidthModifier = 1.0f);
    // Registers an existing font under FName + "_" + FSize + "_" + FStyle as stored (replacing an earlier
    // entry) and under no other key; returns null.
    virtual TBitmapFont* AddFont(TBitmapFont* font);

    static void Describe(TTypeBuilder<TBitmapFontManager>& t);

private:
    TBitmapFont* Entry(const String& key) const;
    void InsertIfMissing(const String& key, TBitmapFont* font);
};

// The font manager singleton.
TBitmapFontManager* GetBitmapFontManager();
// GetBitmapFontManager()->Get(name, size, style).
TBitmapFont* GetBitmapFont(const String& name, int32_t size = -1, int32_t style = -1);

// Registers the font classes, sets the class globals and routes the font facility's failures into
// the log; run once by the media start-up.
void BitmapFontStartup();
