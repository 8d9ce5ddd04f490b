// Text drawing, measuring and mark-up of bitmap fonts. A text is laid out glyph by glyph from the
// font's charmap sprites; measuring runs the same code with drawing switched off, so a measured size
// always equals the drawn size.
#include <algorithm>
#include <cmath>

#include "framework/media/bitmapfont.h"
#include "framework/media/imageutils.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/renderer.h"

namespace {

constexpr char16_t BAR = u'|';
constexpr char16_t BACKSLASH = u'\\';
constexpr char16_t TAB = u'\t';
constexpr char16_t SPACE = u' ';
const char16_t ellipsis[] = u"\u2026";

// The lines of a text: a carriage return and a line feed each end a line, so CR LF leaves an empty
// line between the two texts.
GcVector<String> SplitLines(const String& text) {
    GcVector<String> lines;
    int32_t start = 0;
    for (int32_t i = 0; i < text.Length(); ++i) {
        if (text[i] == u'\r' || text[i] == u'\n') {
            lines.push_back(text.Slice(start, i));
            start = i + 1;
        }
    }
    lines.push_back(text.Slice(start, text.Length()));
    return lines;
}

// The current drawing colour and alpha as a new colour.
TColor* CurrentColor() { return (new TColor())->get(); }

float NextTabStop(float penX, int32_t tabWidth) {
    if (tabWidth == 0) return penX;  // no stops to move to
    return float((int32_t(penX / float(tabWidth)) + 1) * tabWidth);
}

// One character of a line as it is drawn: where it ends in the text and what it is. Commands between
// bars are no characters (nor is an unclosed command with the rest of the line it swallows), and an
// escaped bar is one character of two. Wrapping cuts a line only at the end of such a character, so no
// cut falls inside a command, and the commands between two characters go to the text after the cut.
struct DrawnChar {
    int32_t end;
    char16_t c;
};

GcVector<DrawnChar> DrawnChars(const String& line) {
    GcVector<DrawnChar> chars;
    for (int32_t i = 0; i < line.Length(); ++i) {
        const char16_t c = line[i];
        if (c == BAR) {
            const int32_t close = line.Find(String::FromChar(BAR), i + 1);
            if (close < 0) break;
            i = close;
        } else if (c == BACKSLASH && i + 1 < line.Length() && line[i + 1] == BAR) {
            chars.push_back({i + 2, BAR});
            ++i;
        } else {
            chars.push_back({i + 1, c});
        }
    }
    return chars;
}

// The length of the line's text up to and including its first count drawn characters (0 for none).
int32_t CutAfter(const GcVector<DrawnChar>& chars, int32_t count) {
    if (count <= 0 || chars.empty()) return 0;
    return chars[size_t(std::min<int32_t>(count, int32_t(chars.size()))) - 1].end;
}

// Where the line of text is cut when it is too wide: after the last break point before its last
// drawn character (after the first blank of a run of blanks, after a hyphen); -1 without one.
int32_t LastBreakPoint(const GcVector<DrawnChar>& chars) {
    int32_t last = -1;
    for (size_t i = 0; i + 1 < chars.size(); ++i) {
        const char16_t c = chars[i].c;
        if (c == SPACE && (i == 0 || chars[i - 1].c != SPACE)) last = chars[i].end;
        else if (c == u'-') last = chars[i].end;
    }
    return last;
}

}  // namespace

// --- TBitmapFontStyle ------------------------------------------------------------------------------

void TBitmapFontStyle::Reset() {
    fontNames->Clear();
    fontSizes->Clear();
    colors->Clear();
    (*fontStyles)[0] = 0;
    (*fontStyles)[1] = 0;
}

TBitmapFontStyle* TBitmapFontStyle::Push(const String& name, int32_t size, int32_t style, const TColor* color) {
    PushFontName(name);
    PushFontSize(size);
    PushFontStyle(style);
    PushColor(color);
    return this;
}

void TBitmapFontStyle::PushColor(const TColor* color) { colors->AddLast(color ? color->Copy() : GetColor()); }

TColor* TBitmapFontStyle::PopColor() { return static_cast<TColor*>(colors->RemoveLast()); }

void TBitmapFontStyle::PushFontStyle(int32_t style) {
    if (style & TBitmapFont::STYLE_BOLD) (*fontStyles)[0] += 1;
    if (style & TBitmapFont::STYLE_ITALIC) (*fontStyles)[1] += 1;
}

int32_t TBitmapFontStyle::PopFontStyle(int32_t style) {
    if (style & TBitmapFont::STYLE_BOLD) (*fontStyles)[0] = std::max(0, (*fontStyles)[0] - 1);
    if (style & TBitmapFont::STYLE_ITALIC) (*fontStyles)[1] = std::max(0, (*fontStyles)[1] - 1);
    return GetFontStyle();
}

void TBitmapFontStyle::PushFontSize(int32_t size) {
    if (size == 0) size = GetFontSize();
    fontSizes->AddLast(String::FromInt(size).AsObject());
}

void TBitmapFontStyle::PopFontSize() { fontSizes->RemoveLast(); }

void TBitmapFontStyle::PushFontName(const String& name) { fontNames->AddLast(name.AsObject()); }

void TBitmapFontStyle::PopFontname() { fontNames->RemoveLast(); }

TColor* TBitmapFontStyle::GetColor() {
    if (colors->IsEmpty()) return CurrentColor();
    return static_cast<TColor*>(colors->Last());
}

String TBitmapFontStyle::GetFontName() { return fontNames->IsEmpty() ? String() : String::FromObject(fontNames->Last()); }

int32_t TBitmapFontStyle::GetFontSize() {
    return fontSizes->IsEmpty() ? 0 : String::FromObject(fontSizes->Last()).ToInt();
}

int32_t TBitmapFontStyle::GetFontStyle() {
    int32_t style = 0;
    if ((*fontStyles)[0] > 0) style |= TBitmapFont::STYLE_BOLD;
    if ((*fontStyles)[1] > 0) style |= TBitmapFont::STYLE_ITALIC;
    return style;
}

TBitmapFont* TBitmapFontStyle::GetFont() {
    return GetBitmapFontManager()->Get(GetFontName(), GetFontSize(), GetFontStyle());
}

void TBitmapFontStyle::Describe(TTypeBuilder<TBitmapFontStyle>& t) {
    t.Field("fontNames", &TBitmapFontStyle::fontNames).Field("fontSizes", &TBitmapFontStyle::fontSizes);
    t.Field("fontStyles", &TBitmapFontStyle::fontStyles).Field("colors", &TBitmapFontStyle::colors);
    t.Field("ignoreColorTag", &TBitmapFontStyle::ignoreColorTag);
}

// --- TBitmapFont: measures -------------------------------------------------------------------------

int32_t TBitmapFont::HasEllipsis() {
    if (_hasEllipsis == -1) _hasEllipsis = int32_t(GetWidth(String(ellipsis)));
    return _hasEllipsis;
}

String TBitmapFont::GetEllipsis() { return HasEllipsis() != 0 ? String(ellipsis) : String("..."); }

int32_t TBitmapFont::GetMaxCharHeight(int32_t withDescenders) {
    if (withDescenders) {
        if (_maxCharHeight == 0) _maxCharHeight = int32_t(GetHeight("gQ'_"));
        return _maxCharHeight;
    }
    if (_maxCharHeightAboveBaseline == 0) _maxCharHeightAboveBaseline = int32_t(GetHeight("abCDE"));
    return _maxCharHeightAboveBaseline;
}

float TBitmapFont::GetWidth(const String& text) { return draw(text, 0, 0, nullptr, 0)->x; }

float TBitmapFont::GetHeight(const String& text) { return draw(text, 0, 0, nullptr, 0)->y; }

TVec2D* TBitmapFont::GetBlockDimension(const String& text, float w, float h, int32_t fixedLineHeight) {
    return drawBlock(text, 0, 0, w, h, nullptr, nullptr, 0, 0, 1.0f, 1, 0, fixedLineHeight);
}

float TBitmapFont::GetBlockWidth(const String& text, float w, float h, int32_t) {
    return GetBlockDimension(text, w, h, -1)->x;
}

float TBitmapFont::GetBlockHeight(const String& text, float w, float h, int32_t) {
    return GetBlockDimension(text, w, h, -1)->y;
}

int32_t TBitmapFont::SetRenderTarget(Object* target) {
    if (!target) {
        drawToPixmap = nullptr;
        return 1;
    }
    if (auto* image = Cast<TImage>(target)) {
        if (TPixmap* pixels = image->Lock(0, true, true)) drawToPixmap = pixels;
    } else if (auto* pixels = Cast<TPixmap>(target)) {
        drawToPixmap = pixels;
    }
    return 0;
}

// --- TBitmapFont: wrapping and blocks --------------------------------------------------------------

TArray<String>* TBitmapFont::TextToMultiLine(const String& text, float w, float h, float lineHeight,
                                             int32_t wrapAtWords) {
    auto* result = new TArray<String>();
    const GcVector<String> paragraphs = SplitLines(text);
    float room = h;
    auto hasRoom = [&] { return h <= 0 || lineHeight <= room; };
    for (size_t p = 0; p < paragraphs.size() && hasRoom(); ++p) {
        const bool lastParagraph = p + 1 == paragraphs.size();
        String rest = paragraphs[p];
        do {
            String line = rest;
            if (w > 0) {
                while (!line.IsEmpty() && GetWidth(line) > w) {
                    const GcVector<DrawnChar> chars = DrawnChars(line);
                    const int32_t cut = LastBreakPoint(chars);
                    if (cut < 0 || (wrapAtWords == 0 && lastParagraph))
                        line = line.Left(CutAfter(chars, int32_t(chars.size()) - 2));
                    else line = line.Left(cut);
                }
                // Not even one character fits: the line takes one all the same, so the text shrinks.
                if (line.IsEmpty() && !rest.IsEmpty()) {
                    const int32_t first = CutAfter(DrawnChars(rest), 1);
                    line = rest.Left(first > 0 ? first : rest.Length());
                }
            }
            result->Add(line);
            room -= lineHeight;
            rest = rest.Slice(line.Length(), rest.Length());
        } while (!rest.IsEmpty() && hasRoom());
        if (!rest.IsEmpty()) {
            String& last = (*result)[result->Length() - 1];
            const String mark = GetEllipsis();
            if (w > 0 && GetWidth(last + mark) > w) {
                const GcVector<DrawnChar> chars = DrawnChars(last);
                last = last.Left(CutAfter(chars, int32_t(chars.size()) - 3));
            }
            last = last + mark;
        }
    }
    return result;
}

TVec2D* TBitmapFont::drawBlock(const String& text, float x, float y, float w, float h, const TVec2D* alignment,
                               const TColor* color, int32_t effect, int32_t doDraw, float alphaFactor,
                               int32_t wrapAtWords, int32_t singleLineCapHeight, int32_t fixedLineHeight) {
    TArray<String>* lines = TextToMultiLine(text, w, h, float(GetMaxCharHeight(1)), wrapAtWords);
    return drawLinesBlock(lines, x, y, w, h, alignment, color, effect, doDraw, alphaFactor, wrapAtWords,
                          singleLineCapHeight, fixedLineHeight);
}

TVec2D* TBitmapFont::drawLinesBlock(TArray<String>* lines, float x, float y, float w, float h,
                                    const TVec2D* alignment, const TColor* color, int32_t effect, int32_t doDraw,
                                    float alphaFactor, int32_t, int32_t singleLineCapHeight,
                                    int32_t fixedLineHeight) {
    const int32_t count = Len(lines);
    const bool fixed = fixedLineHeight >= 1;
    float lineHeight;
    if (fixed) lineHeight = float(fixedLineHeight);
    else if (singleLineCapHeight && count == 1) lineHeight = float(GetMaxCharHeight(0));
    else lineHeight = float(GetMaxCharHeight(1));
    const float gap = (lineHeightModifier - 1.0f) * lineHeight;
    float blockHeight = float(count) * lineHeight;
    if (!fixed && count > 0) blockHeight += float(count - 1) * gap;

    float startY = y;
    if (alignment && h > 0 && alignment->y != 0) startY += (h - blockHeight) * alignment->y;
    // One style for all lines: bold and italic runs carry over from line to line.
    TBitmapFontStyle* style = NewStyle(color);
    const float maxCharHeight = float(GetMaxCharHeight(1));
    float penY = startY;
    float maxWidth = 0;
    for (int32_t i = 0; i < count; ++i) {
        const String& line = (*lines)[i];
        const float width = GetWidth(line);
        maxWidth = std::max(maxWidth, width);
        float lineX = x;
        if (doDraw && alignment && w > 0 && alignment->x != 0) lineX = x + (w - width) * alignment->x;
        TVec2D* size = __drawStyled(line, lineX, penY, color, effect, doDraw, alphaFactor, style);
        if (fixed) {
            penY += float(fixedLineHeight);
        } else {
            penY += std::min(maxCharHeight, std::max(lineHeight, size->y));
            if (i + 1 < count) penY += gap;
        }
    }
    return new TVec2D(maxWidth, penY - startY);
}

TVec2D* TBitmapFont::drawWithBG(const String& text, float x, float y, float bgAlpha, int32_t bgGrey, int32_t effect) {
    TVec2D* size = drawStyled(text, 0, 0, nullptr, effect, 0, -1.0f);
    TColor* old = CurrentColor();
    TDrawState& state = GetDrawState();
    state.SetColor(bgGrey, bgGrey, bgGrey);
    state.SetAlpha(bgAlpha);
    DrawRect(x, y, size->x, size->y);
    old->setRGBA();
    return __drawStyled(text, x, y, old, effect, 1, -1.0f, NewStyle(old));
}

// --- TBitmapFont: drawing --------------------------------------------------------------------------

TBitmapFontStyle* TBitmapFont::NewStyle(const TColor* color) {
    return (new TBitmapFontStyle())->Push(FName, FSize, FStyle, color);
}

void TBitmapFont::ProcessCommand(const String& name, const String& argument, TBitmapFontStyle* style) {
    if (name == "color") {
        if (style->ignoreColorTag > 0) return;
        TArray<String>* parts = argument.Split(",");
        if (Len(parts) >= 3) {
            const float alpha = Len(parts) >= 4 ? float((*parts)[3].ToInt()) / 255.0f : 1.0f;
            TColor colour((*parts)[0].ToInt(), (*parts)[1].ToInt(), (*parts)[2].ToInt(), alpha);
            style->PushColor(&colour);
        } else {
            style->PushColor(style->GetColor());
        }
    } else if (name == "/color") {
        if (style->ignoreColorTag > 0) return;
        style->PopColor();
    } else if (name == "b") {
        style->PushFontStyle(STYLE_BOLD);
    } else if (name == "/b") {
        style->PopFontStyle(STYLE_BOLD);
    } else if (name == "i") {
        style->PushFontStyle(STYLE_ITALIC);
    } else if (name == "/i") {
        style->PopFontStyle(STYLE_ITALIC);
    }
}

TBitmapFont* TBitmapFont::FontOfStyle(TBitmapFontStyle* style) {
    // A font need not be registered with the manager (the image font over the current font is not),
    // and a look-up of its own name would then make a new font from the default font's file. So the
    // manager is asked only for a variant that mark-up opened.
    const int32_t ownBits = FStyle & (STYLE_BOLD | STYLE_ITALIC);
    if (style->GetFontStyle() == ownBits && style->GetFontSize() == FSize && style->GetFontName() == FName) return this;
    return style->GetFont();
}

TVec2D* TBitmapFont::draw(const String& text, float x, float y, const TColor* color, int32_t doDraw) {
    return __draw(text, x, y, color, doDraw, NewStyle(color));
}

TVec2D* TBitmapFont::drawStyled(const String& text, float x, float y, const TColor* color, int32_t effect,
                                int32_t doDraw, float alphaFactor) {
    return __drawStyled(text, x, y, color, effect, doDraw, alphaFactor, NewStyle(color));
}

TVec2D* TBitmapFont::__drawStyled(const String& text, float x, float y, const TColor* color, int32_t effect,
                                  int32_t doDraw, float alphaFactor, TBitmapFontStyle* style) {
    if (drawAtFixedPoints) {
        x = float(int32_t(x));
        y = float(int32_t(y));
    }
    const float f = alphaFactor == -1.0f ? 1.0f : alphaFactor;
    TDrawState& state = GetDrawState();
    TColor* old = doDraw ? CurrentColor() : nullptr;
    if (doDraw && effect != STYLE_NONE) {
        // The effect copies ignore colour commands: they keep their own colour throughout.
        style->ignoreColorTag += 1;
        if (effect == STYLE_SHADOW) {
            state.SetAlpha(f * 0.5f * old->a);
            __draw(text, x + 1, y + 1, shadowColor, 1, style);
        } else if (effect == STYLE_EMBOSS) {
            state.SetAlpha(f * 0.5f * old->a);
            __draw(text, x, y + 1, embossColor, 1, style);
        } else if (effect == STYLE_GLOW) {
            state.SetColor(shadowColor->r, shadowColor->g, shadowColor->b);
            state.SetAlpha(f * 0.25f * old->a);
            __draw(text, x - 2, y, nullptr, 1, style);
            __draw(text, x + 2, y, nullptr, 1, style);
            __draw(text, x, y - 2, nullptr, 1, style);
            __draw(text, x, y + 2, nullptr, 1, style);
            state.SetAlpha(f * 0.5f * old->a);
            __draw(text, x + 1, y + 1, nullptr, 1, style);
            __draw(text, x - 1, y - 1, nullptr, 1, style);
        }
        style->ignoreColorTag -= 1;
    }
    if (doDraw) old->setRGBA();
    TVec2D* size = __draw(text, x, y, color, doDraw, style);
    if (doDraw) old->setRGBA();
    return size;
}

TVec2D* TBitmapFont::__draw(const String& text, float x, float y, const TColor* color, int32_t doDraw,
                            TBitmapFontStyle* style) {
    const GcVector<String> lines = SplitLines(text);
    TColor* old = nullptr;
    TColor* drawColor = nullptr;
    if (doDraw) {
        old = CurrentColor();
        drawColor = color ? color->Copy() : old->Copy();
        if (color) drawColor->a = old->a * color->a;
        drawColor->setRGBA();
    } else {
        drawColor = color ? color->Copy() : new TColor(255, 255, 255, 1.0f);
    }
    TBitmapFont* font = FontOfStyle(style);
    const int32_t rotation = int32_t(GetDrawState().GetRotation());
    float ix = 1, iy = 0, jx = 0, jy = 1;
    GetTransformFactors(ix, iy, jx, jy);
    style->PushColor(drawColor);

    float penY = 0, maxWidth = 0, lineH = 0;
    bool inCommand = false;  // a command runs on across line breaks until its closing bar
    String command;
    int32_t fontStyle = style->GetFontStyle();  // commands change the font only through its style bits
    for (size_t i = 0; i < lines.size(); ++i) {
        const String& line = lines[i];
        if (i != 0) penY += std::ceil((font->lineHeightModifier - 1.0f) * lineH);
        float penX = 0;
        int32_t commandStart = 0;  // where the command's text begins in this line
        for (int32_t k = 0; k < line.Length(); ++k) {
            char16_t c = line[k];
            if (inCommand) {
                if (c != BAR) continue;
                command += line.Slice(commandStart, k);
                inCommand = false;
                const int32_t eq = command.Find("=");
                String name = eq < 0 ? command : command.Left(eq);
                String argument;
                if (eq >= 0) {
                    argument = command.Slice(eq + 1, command.Length());
                    const int32_t second = argument.Find("=");
                    if (second >= 0) argument = argument.Left(second);
                }
                ProcessCommand(name, argument, style);
                drawColor = style->GetColor()->Copy();
                if (doDraw) drawColor->setRGBA();
                if (style->GetFontStyle() != fontStyle) {
                    fontStyle = style->GetFontStyle();
                    font = FontOfStyle(style);
                }
                continue;
            }
            if (c == BAR) {
                inCommand = true;
                command = String();
                commandStart = k + 1;
                continue;
            }
            // A backslash before a bar draws the bar itself.
            if (c == BACKSLASH && line[k + 1] == BAR) {
                ++k;
                c = BAR;
            }
            const int32_t code = int32_t(c);
            // Only a font with more glyphs than the first 256 codes has more to load. This font loads
            // them, and so does the font the glyph is taken from, so that a bold or italic run draws
            // them too.
            if (code > 256) {
                for (TBitmapFont* f : {this, font})
                    if (f->MaxSigns == 256 && f->glyphCount > 256 && f->ExtraChars.Find(String::FromChar(c)) < 0)
                        f->LoadExtendedCharacters();
            }
            TBitmapFontChar* glyph = code < Len(font->chars) ? (*font->chars)[code] : nullptr;
            if (!glyph) {
                if (c == TAB) penX = NextTabStop(penX, tabWidth);
                continue;
            }
            if (code > 32) lineH = std::max(lineH, glyph->area->dimension->y);
            TSprite* sprite = doDraw && code < Len(font->charsSprites) ? (*font->charsSprites)[code] : nullptr;
            if (sprite) {
                const float gx = glyph->area->position->x, gy = glyph->area->position->y;
                const float offX = gx * ix + gy * iy, offY = gx * jx + gy * jy;
                const float px = float(int32_t(x + penX + offX));
                const float py = float(int32_t(y + penY + offY - font->displaceY));
                if (drawToPixmap) {
                    sprite->DrawOnImage(drawToPixmap, int32_t(px + pixmapOrigin->x), int32_t(py + pixmapOrigin->y), -1,
                                        nullptr, drawColor);
                } else {
                    sprite->Draw(px, py, -1, nullptr, 1.0f, 0);
                }
            }
            if (rotation == 180) {
                penX -= glyph->charWidth * ix;
            } else if (rotation == 90) {
                penY += std::min(lineH, glyph->area->dimension->x);
            } else if (rotation == -90) {
                penY -= std::min(lineH, glyph->area->dimension->x);
            } else if (c == TAB) {
                penX = NextTabStop(penX, tabWidth);
            } else if (c == SPACE) {
                penX += glyph->charWidth * ix * spaceWidthModifier;
            } else {
                penX += glyph->charWidth * ix;
            }
        }
        if (inCommand) command += line.Slice(commandStart, line.Length());
        maxWidth = std::max(maxWidth, penX);
        penY += lineH;
        if (i + 1 < lines.size()) penY += std::ceil((font->lineHeightModifier - 1.0f) * lineH);
    }
    if (doDraw) old->setRGBA();
    style->PopColor();
    return new TVec2D(maxWidth, penY);
}
