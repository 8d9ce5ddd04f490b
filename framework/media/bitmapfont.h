// Bitmap fonts: a font file rasterised once at one pixel size and style, every glyph copied into one
// packed alpha-only image (the charmap) and cut into one charmap sprite per character; and the
// process-wide manager that finds fonts by name, size and style and makes missing sizes and styles of
// a known font on demand. Depends on the foundation (rectangles, vectors, colours, TData), the sprite
// atlas packer, the image utilities and the run-time layer's fonts and images.
//
// The charmap pack and sprites here are the minimal sprite records the fonts need: a named image and
// named areas of it.
#pragma once
#include <cstdint>

#include "framework/base/color.h"
#include "framework/base/data.h"
#include "framework/base/rectangle.h"
#include "framework/base/vector.h"
#include "framework/media/spriteatlas.h"
#include "framework/platform/array.h"
#include "framework/platform/font.h"
#include "framework/platform/gc.h"
#include "framework/platform/image.h"
#include "framework/platform/map.h"
#include "framework/platform/reflection.h"

class TGraphicsContext;
class TBitmapFont;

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

// The charmap: the packed glyph image of one font.
class TCharmapPack : public Object {
public:
    TImage* image = nullptr;
    String name;

    static void Describe(TTypeBuilder<TCharmapPack>& t);
};

// One character's area of the charmap.
class TCharmapSprite : public Object {
public:
    String name;                          // the character code in decimal
    TRectangle* area = new TRectangle();  // position and size in the charmap, padding included
    TCharmapPack* parent = nullptr;       // the charmap whose image holds the pixels

    static void Describe(TTypeBuilder<TCharmapSprite>& t);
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
    TArray<TCharmapSprite*>* charsSprites = nullptr;                          // charmap sprite per code
    TCharmapPack* spriteSet = nullptr;  // the charmap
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
    // Loads every glyph the font has and rebuilds the charmap.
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

    static void Describe(TTypeBuilder<TBitmapFont>& t);

private:
    TCharmapPack* NewCharmapPack() const;
    void LoadChar(TFont* source, int32_t code, bool measureCapitals);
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
    // Registers an existing font under FName + "_" + FSize + "_" + FStyle as stored; returns null.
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
