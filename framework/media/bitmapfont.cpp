/*
 * Turns a rasterised source font into a bitmap font: it copies each glyph into one packed charmap
 * image with a sprite per character code, and a process-wide manager finds or makes fonts by name,
 * size and style. Create sets the identity fields, picks the source font, makes the sprite pack
 * and calls InitFont. InitFont runs LoadCharsFromSource, ApplyCharsEffect, CreateCharmap and
 * CreateCharmapImage in that order, because the charmap layout and pixels need the final glyphs in
 * chars. The manager files each font under several string keys, so lookups fall back from the
 * exact size and style, to any size of that style, to the bare name, then to the default font.
 */
#include "framework/media/bitmapfont.h"

#include <algorithm>

#include "framework/base/logger.h"
#include "framework/base/startup.h"
#include "framework/media/graphicsmanager.h"
#include "framework/media/imageutils.h"
#include "framework/platform/exceptions.h"
#include "framework/platform/startup.h"

// These globals start null; BitmapFontStartup sets pixmapOrigin, shadowColor and embossColor.
TPixmap* TBitmapFont::drawToPixmap = nullptr;
TVec2D* TBitmapFont::pixmapOrigin = nullptr;
TColor* TBitmapFont::shadowColor = nullptr;
TColor* TBitmapFont::embossColor = nullptr;

TBitmapFontManager* TBitmapFontManager::_instance = nullptr;
TBitmapFont* TBitmapFontManager::systemFont = nullptr;
int32_t TBitmapFontManager::_defaultFlags = 0;

namespace {

// Characters beyond 255 that every font loads: currency, ellipsis, quotes and the arrow shapes.
const char16_t extraCharacters[] = u"\u20AC\u2026\u201C\u201D\u201E\u00AB\u00BB\u25B2\u25BC\u25C0\u25B6\u25A0";

// Builds a manager key, e.g. Key("arial", 12, 1) gives "arial_12_1"; a size of -1 gives
// "arial_-1_1", the key Add uses for "any size of this style".
String Key(const String& name, int32_t size, int32_t style) {
    return name + "_" + String::FromInt(size) + "_" + String::FromInt(style);
}

// Turns the font facility's failures into loading warnings; BitmapFontStartup installs it as the
// font log sink.
void LogFontFailure(const char* function, const String& message) {
    TLogger::Log(function, message, LOG_LOADING | LOG_WARNING);
}

}  // namespace

TBitmapFontChar* TBitmapFontChar::Init(TImage* image, float x, float y, float w, float h, float width) {
    img = image;
    // The area gets a new rectangle, replacing the one the field was initialised with.
    area = new TRectangle(x, y, w, h);
    charWidth = width;
    return this;
}

void TBitmapFontChar::Describe(TTypeBuilder<TBitmapFontChar>& t) {
    t.Field("area", &TBitmapFontChar::area).Field("charWidth", &TBitmapFontChar::charWidth);
    t.Internal("img", &TBitmapFontChar::img);
}

TBitmapFont* TBitmapFont::Create(const String& name, const String& file, int32_t size, int32_t style,
                                 int32_t fixedWidth, float widthModifier) {
    FName = name;
    FFile = file;
    FSize = size;
    FStyle = style;
    // The file is part of the id, so two fonts of one name but different files stay apart;
    // NewCharmapPack names the charmap after it.
    uniqueID = name + "_" + file + "_" + String::FromInt(size) + "_" + String::FromInt(style);
    gfx = TGraphicsManager::_g;
    fixedCharWidth = fixedWidth;
    charWidthModifier = widthModifier;

    // An empty file name names no file: such fonts (the system font) use the current font directly.
    TFont* source = file.IsEmpty() ? nullptr : TFont::Load(file, size, style);
    // Both an empty file name and a file that fails to load fall back to the current font, which
    // the loader sets from its default font.
    if (!source) source = GetCurrentFont();
    if (!source) Throw("TBitmapFont.Create: font \"" + file + "\" not found.");
    FImageFont = source;
    // The pack exists before InitFont, so CreateCharmapImage fills this pack instead of making
    // one.
    spriteSet = NewCharmapPack();
    InitFont(nullptr);
    return this;
}

TSpritePack* TBitmapFont::NewCharmapPack() const {
    return (new TSpritePack())->Init(nullptr, uniqueID + "_charmap");
}

void TBitmapFont::SetCharsEffectFunction(int32_t index, TBitmapFontCharEffect effect, TData* config) {
    // Indexes are 1-based; 0 and negatives are ignored.
    if (index < 1) return;
    // Gaps are filled with null effects, which ApplyCharsEffect skips; e.g. index 3 on an empty
    // list gives two null cells and the effect in the third.
    if (int32_t(_charsEffectFunc.size()) < index) _charsEffectFunc.resize(size_t(index), nullptr);
    if (Len(_charsEffectFuncConfig) < index)
        _charsEffectFuncConfig = _charsEffectFuncConfig ? _charsEffectFuncConfig->Slice(0, index)
                                                        : TArray<TData*>::Create(index);
    _charsEffectFunc[size_t(index - 1)] = effect;
    (*_charsEffectFuncConfig)[index - 1] = config;
}

void TBitmapFont::ApplyCharsEffect(TData* config) {
    // With no effects the glyphs stay as loaded.
    if (_charsEffectFunc.empty()) return;
    for (int32_t code = 0; code < Len(chars); ++code) {
        TBitmapFontChar* glyph = (*chars)[code];
        if (!glyph) continue;
        for (size_t i = 0; i < _charsEffectFunc.size(); ++i) {
            if (!_charsEffectFunc[i]) continue;
            TData* own = int32_t(i) < Len(_charsEffectFuncConfig) ? (*_charsEffectFuncConfig)[int32_t(i)] : nullptr;
            // Each effect gets the previous effect's result, so order matters; a returned null is
            // passed on and stored, and CreateCharmap then leaves that code out of the charmap.
            glyph = _charsEffectFunc[i](this, code, glyph, own ? own : config);
        }
        (*chars)[code] = glyph;
    }
}

TBitmapFont* TBitmapFont::GetVariant(int32_t size, int32_t style) {
    // Goes through the manager, so the variant is registered once and shared by later callers.
    return GetBitmapFontManager()->Get(FName, size == -1 ? FSize : size, style == -1 ? FStyle : style);
}

void TBitmapFont::InitFont(TData* config) {
    // The config reaches only the effects; the charmap is always built with padding 1.
    LoadCharsFromSource(nullptr);
    ApplyCharsEffect(config);
    CreateCharmapImage(CreateCharmap(1));
}

void TBitmapFont::LoadExtendedCharacters() {
    // Existing cells are overwritten only where the font has a glyph for the code; other cells
    // keep their glyphs.
    MaxSigns = -1;
    InitFont(nullptr);
}

void TBitmapFont::LoadChar(TFont* source, int32_t code, bool measureCapitals) {
    const int32_t index = source->GlyphIndex(code);
    // Codes without a glyph index or glyph leave their cell untouched.
    if (index < 0) return;
    TFontGlyph* glyph = source->Glyph(index);
    if (!glyph) return;
    // Only codes 65 to 94 lower displaceY, starting from 100, so it ends as the smallest top
    // offset of those capitals; the extra characters are loaded without this.
    if (measureCapitals && code >= 65 && code <= 94) displaceY = std::min(displaceY, float(glyph->y));
    // Extra characters such as U+20AC lie far beyond the initial 256 cells, so the array must grow
    // before the write.
    resizeChars(code);
    // A fixed width of 1 or more wins; otherwise, e.g. advance 8 with modifier 1.25 gives a width
    // of 10.
    const float advance = fixedCharWidth >= 1 ? float(fixedCharWidth) : float(glyph->advance) * charWidthModifier;
    (*chars)[code] = (new TBitmapFontChar())
                         ->Init(glyph->image, float(glyph->x), float(glyph->y), float(glyph->width),
                                float(glyph->height), advance);
}

void TBitmapFont::LoadCharsFromSource(TFont* source) {
    if (!source) source = FImageFont;
    if (!source) return;
    // Refreshed on each load, so it follows the latest source.
    glyphCount = source->GlyphCount();
    // A non-empty ExtraChars set before loading replaces the built-in list.
    if (ExtraChars.IsEmpty()) ExtraChars = String(extraCharacters);
    // With MaxSigns -1 as many codes as the font has glyphs.
    const int32_t codes = MaxSigns == -1 ? glyphCount : MaxSigns;
    for (int32_t code = 0; code < codes; ++code) LoadChar(source, code, true);
    for (int32_t i = 0; i < ExtraChars.Length(); ++i) LoadChar(source, int32_t(ExtraChars[i]), false);
}

void TBitmapFont::resizeChars(int32_t code) {
    const int32_t length = Len(chars);
    if (code < length) return;
    // Grows past the code by a third of the current length: with 256 cells and code 8364 the array
    // becomes 8364 + 85 + 1 = 8450 cells; an absent array gets exactly code + 1.
    chars = chars ? chars->Slice(0, code + length / 3 + 1) : TArray<TBitmapFontChar*>::Create(code + 1);
}

void TBitmapFont::resizeCharsSprites(int32_t code) {
    const int32_t length = Len(charsSprites);
    if (code < length) return;
    charsSprites = charsSprites ? charsSprites->Slice(0, code + length / 3 + 1)
                                : TArray<TSprite*>::Create(code + 1);
}

TSpriteAtlas* TBitmapFont::CreateCharmap(int32_t padding) {
    TSpriteAtlas* atlas = TSpriteAtlas::Create(64, 64);
    for (int32_t code = 0; code < Len(chars); ++code) {
        TBitmapFontChar* glyph = (*chars)[code];
        if (!glyph) continue;
        // The element name is the decimal code, which CreateCharmapImage parses back; padding 1
        // turns a 7 x 12 glyph into an 8 x 13 element.
        atlas->AddElement(String::FromInt(code), int32_t(glyph->area->dimension->x + float(padding)),
                          int32_t(glyph->area->dimension->y + float(padding)));
    }
    return atlas;
}

void TBitmapFont::CreateCharmapImage(TSpriteAtlas* atlas) {
    // The pixmap takes the atlas's final size after packing.
    TPixmap* pixmap = TPixmap::Create(atlas->w, atlas->h, _pixmapFormat, 4);
    if (!pixmap) {
        TLogger::Log("TBitmapFont.CreateCharmapImage",
                     "the charmap of " + uniqueID + " (" + String::FromInt(atlas->w) + " x " +
                         String::FromInt(atlas->h) + ") cannot be made",
                     LOG_ERROR);
        // On failure the previous charmap image and sprites stay in place.
        return;
    }
    if (!spriteSet) spriteSet = NewCharmapPack();
    // A rebuilt charmap replaces the sprites of the old one; names are unique codes, so the sprites are
    // appended directly.
    spriteSet->sprites = new TArray<TSprite*>();
    for (auto& [name, value] : *atlas->elements) {
        const int32_t code = name.ToInt();
        // Guards against names that do not parse back to a code inside chars.
        if (code < 0 || code >= Len(chars)) continue;
        TBitmapFontChar* glyph = (*chars)[code];
        // A glyph without an image keeps its atlas room and advance but gets no pixels or sprite.
        if (!glyph || !glyph->img) continue;
        auto* rect = static_cast<TRectangle*>(value);
        // The glyph goes at the top-left of its atlas rectangle, so the padding lies to its right
        // and below.
        DrawImageOnImage(glyph->img, pixmap, int32_t(rect->position->x), int32_t(rect->position->y));
        resizeCharsSprites(code);
        TSprite* sprite = (new TSprite())->Init(spriteSet, String::FromInt(code), rect, nullptr, 0, nullptr, 0);
        spriteSet->sprites->Add(sprite);
        (*charsSprites)[code] = sprite;
    }
    // Smooth fonts get DEFAULT_IMAGE_FLAGS and all other fonts 0.
    spriteSet->image = TImage::FromPixmap(pixmap, IsSmooth() ? DEFAULT_IMAGE_FLAGS : 0);
}

// Returns the masked bit itself, not 0 or 1.
int32_t TBitmapFont::IsBold() { return FStyle & STYLE_BOLD; }

int32_t TBitmapFont::IsSmooth() { return FStyle & STYLE_SMOOTH; }

void TBitmapFont::Describe(TTypeBuilder<TBitmapFont>& t) {
    t.Field("FName", &TBitmapFont::FName).Field("FFile", &TBitmapFont::FFile).Field("FSize", &TBitmapFont::FSize);
    t.Field("FStyle", &TBitmapFont::FStyle).Internal("FImageFont", &TBitmapFont::FImageFont);
    t.Field("chars", &TBitmapFont::chars).Field("charsSprites", &TBitmapFont::charsSprites);
    t.Field("spriteSet", &TBitmapFont::spriteSet).Field("MaxSigns", &TBitmapFont::MaxSigns);
    t.Field("glyphCount", &TBitmapFont::glyphCount).Field("ExtraChars", &TBitmapFont::ExtraChars);
    t.Internal("gfx", &TBitmapFont::gfx).Field("uniqueID", &TBitmapFont::uniqueID);
    t.Field("displaceY", &TBitmapFont::displaceY).Field("lineHeightModifier", &TBitmapFont::lineHeightModifier);
    t.Field("spaceWidthModifier", &TBitmapFont::spaceWidthModifier);
    t.Field("charWidthModifier", &TBitmapFont::charWidthModifier);
    t.Field("fixedCharWidth", &TBitmapFont::fixedCharWidth).Field("tabWidth", &TBitmapFont::tabWidth);
    t.Field("drawAtFixedPoints", &TBitmapFont::drawAtFixedPoints);
    t.Internal("_charsEffectFunc", &TBitmapFont::_charsEffectFunc);
    t.Field("_charsEffectFuncConfig", &TBitmapFont::_charsEffectFuncConfig);
    t.Field("_pixmapFormat", &TBitmapFont::_pixmapFormat).Field("_maxCharHeight", &TBitmapFont::_maxCharHeight);
    t.Field("_maxCharHeightAboveBaseline", &TBitmapFont::_maxCharHeightAboveBaseline);
    t.Field("_hasEllipsis", &TBitmapFont::_hasEllipsis);
}

TBitmapFontManager* TBitmapFontManager::GetInstance() {
    // Created empty on first use; fonts are added only by Add, Copy and AddFont.
    if (!_instance) _instance = new TBitmapFontManager();
    return _instance;
}

TBitmapFont* TBitmapFontManager::GetDefaultFont() {
    // _defaultFont is the first font Add made; until then a SystemFont with no file is made from
    // the current font. That font is never filed in the fonts map.
    if (_defaultFont) return _defaultFont;
    if (!systemFont) systemFont = (new TBitmapFont())->Create("SystemFont", "", 12, 4, -1, 1.0f);
    return systemFont;
}

TBitmapFont* TBitmapFontManager::Entry(const String& key) const {
    // Callers treat a null result as "no such key".
    return static_cast<TBitmapFont*>(fonts->ValueForKey(key));
}

void TBitmapFontManager::InsertIfMissing(const String& key, TBitmapFont* font) {
    // The first font filed under an alias key keeps it.
    if (!Entry(key)) fonts->Insert(key, font);
}

TBitmapFont* TBitmapFontManager::Get(const String& fontName, int32_t size, int32_t style) {
    String name = fontName.ToLower();
    if (name.IsEmpty()) name = "default";
    // Only the plain default request skips the map entirely.
    if (name == "default" && size == -1 && style == -1) return GetDefaultFont();
    // Tries the any-size entry of the style first; with style -1 that is "name_-1_-1", which only
    // Copy can file.
    TBitmapFont* font = Entry(Key(name, -1, style));
    if (!font) font = Entry(name);
    // An unknown name uses the default font's file and size, but the new font is filed under the
    // asked name.
    if (!font) font = GetDefaultFont();
    if (size == -1) size = font->FSize;
    if (style == -1) style = font->FStyle;
    // E.g. with "arial" known at size 12 and style s, Get("Arial", 14) looks up "arial_14_s" and,
    // when it is missing, calls Add, which builds the font.
    if (TBitmapFont* exact = Entry(Key(name, size, style))) return exact;
    // The found font's fixed width and width factor are not carried over; Add gets -1 and 1.
    return Add(name, font->FFile, size, style, 0, -1, 1.0f);
}

TBitmapFont* TBitmapFontManager::Copy(const String& sourceName, const String& newName, int32_t size, int32_t style) {
    // Get may itself build the source font; the copy is built again from the source's file and
    // shares no glyphs.
    TBitmapFont* source = Get(sourceName, size, style);
    TBitmapFont* font = (new TBitmapFont())
                            ->Create(newName, source->FFile, source->FSize, source->FStyle, source->fixedCharWidth,
                                     source->charWidthModifier);
    // Filed under the size and style as asked, -1 included.
    fonts->Insert(Key(newName.ToLower(), size, style), font);
    return font;
}

TBitmapFont* TBitmapFontManager::Add(const String& fontName, const String& fontFile, int32_t size, int32_t style,
                                     int32_t keepStyle, int32_t fixedCharWidth, float charWidthModifier) {
    const String name = fontName.ToLower();
    String file = fontFile;
    // The loader passes keepStyle 1, so its fonts keep their flags as given.
    if (!keepStyle) style |= _defaultFlags;
    if (size == -1 || style == -1 || file.IsEmpty()) {
        // This may make the SystemFont; its file is empty, so the new font then also uses the
        // current font.
        TBitmapFont* fallback = GetDefaultFont();
        if (size == -1) size = fallback->FSize;
        if (style == -1) style = fallback->FStyle;
        if (file.IsEmpty()) file = fallback->FFile;
    }
    TBitmapFont* font = (new TBitmapFont())->Create(name, file, size, style, fixedCharWidth, charWidthModifier);
    fonts->Insert(Key(name, size, style), font);
    // Only the exact key is overwritten; the any-size and bare-name keys keep the first font of
    // that name.
    InsertIfMissing(Key(name, -1, style), font);
    InsertIfMissing(name, font);
    if (style & TBitmapFont::STYLE_SMOOTH) {
        // A smooth font also answers for its non-smooth style.
        InsertIfMissing(Key(name, -1, style - TBitmapFont::STYLE_SMOOTH), font);
        InsertIfMissing(Key(name, size, style - TBitmapFont::STYLE_SMOOTH), font);
    }
    // The first fonts added fill the empty default and base slots; the loader may later replace
    // the base slots.
    if (!_defaultFont) _defaultFont = font;
    if (!baseFont) baseFont = font;
    if ((style & TBitmapFont::STYLE_BOLD) && !baseFontBold) baseFontBold = font;
    if ((style & TBitmapFont::STYLE_ITALIC) && !baseFontItalic) baseFontItalic = font;
    return font;
}

TBitmapFont* TBitmapFontManager::AddFont(TBitmapFont* font) {
    if (!font) return nullptr;
    // FName is used as stored, not lower-cased, so Get finds the font only when its name is
    // already lower-case. The method always returns null.
    fonts->Insert(Key(font->FName, font->FSize, font->FStyle), font);
    return nullptr;
}

void TBitmapFontManager::Describe(TTypeBuilder<TBitmapFontManager>& t) {
    t.Field("baseFont", &TBitmapFontManager::baseFont).Field("baseFontBold", &TBitmapFontManager::baseFontBold);
    t.Field("baseFontItalic", &TBitmapFontManager::baseFontItalic);
    t.Field("baseFontSmall", &TBitmapFontManager::baseFontSmall);
    t.Field("_defaultFont", &TBitmapFontManager::_defaultFont).Field("fonts", &TBitmapFontManager::fonts);
}

TBitmapFontManager* GetBitmapFontManager() { return TBitmapFontManager::GetInstance(); }

TBitmapFont* GetBitmapFont(const String& name, int32_t size, int32_t style) {
    return GetBitmapFontManager()->Get(name, size, style);
}

void BitmapFontStartup() {
    // The static flag with RunOnce makes repeated calls do nothing; the modules this one uses are
    // started first.
    static bool done = false;
    RunOnce(done, [] {
        BaseStartup();
        ImageUtilsStartup();
        SpriteAtlasStartup();
        SpriteStartup();
        SetFontLogSink(LogFontFailure);
        RegisterType<TBitmapFontChar, Object>("TBitmapFontChar");
        RegisterType<TBitmapFont, Object>("TBitmapFont");
        RegisterType<TBitmapFontManager, Object>("TBitmapFontManager");
        RegisterType<TBitmapFontStyle, Object>("TBitmapFontStyle");
        TBitmapFont::drawToPixmap = nullptr;
        TBitmapFont::pixmapOrigin = new TVec2D(0, 0);
        TBitmapFont::shadowColor = TColor::clBlack;
        TBitmapFont::embossColor = TColor::clWhite;
    });
}
