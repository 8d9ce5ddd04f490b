// The shipped assets, read from the repository root as the game reads them: config/assets.xml through
// the registry loader, the sheets it names, the title image, the fonts, the sounds and music, the
// settings file and the campaign files. Each failure names the asset at fault.
//
// OSTRAVEL_ASSET_ROOT, when set, names another directory holding config/ and assets/ to check (a
// scratch copy, to see the check fail).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "framework/base/data.h"
#include "framework/base/localization.h"
#include "framework/base/lowerstring.h"
#include "framework/base/registry.h"
#include "framework/base/xmlhelper.h"
#include "framework/media/bitmapfont.h"
#include "framework/media/soundmanager.h"
#include "framework/media/sprite.h"
#include "framework/media/spriteloader.h"
#include "framework/platform/audio.h"
#include "framework/platform/audiodecoder.h"
#include "framework/platform/font.h"
#include "framework/platform/image.h"
#include "framework/platform/list.h"
#include "source/frontend/gameconfig.h"
#include "source/frontend/gamesprite.h"
#include "source/frontend/spritepackfont.h"
#include "source/sim/campaign.h"
#include "source/sim/game.h"
#include "source/sim/gamecolor.h"
#include "source/sim/gametime.h"
#include "source/sim/space.h"
#include "tests/media/soundtest_util.h"
#include "tests/sim/test_game.h"

namespace {

// Without the variable, the root is the parent of the parent of the test data directory.
std::filesystem::path AssetRoot() {
    if (const char* root = std::getenv("OSTRAVEL_ASSET_ROOT")) return root;
    return std::filesystem::path(OSTRAVEL_TEST_DATA).parent_path().parent_path();
}

std::string Str(const String& s) { return s.ToUTF8(); }

// One element of config/assets.xml with its attributes.
struct Element {
    std::string type;
    std::map<std::string, std::string> attributes;
    std::vector<Element> children;  // the sprites of a sheet
    // A missing attribute reads as an empty string. atoi turns that into 0, which the size checks
    // reject.
    std::string Get(const std::string& name) const {
        auto it = attributes.find(name);
        return it == attributes.end() ? std::string() : it->second;
    }
};

// Only the listed attributes are kept. Sprites come from the element's "children" child, read the
// same way. Nodes with an empty name are skipped, because they are not elements.
Element Read(TXmlNode* node) {
    Element e;
    e.type = Str(node->Name());
    for (const char* name : {"name", "url", "size", "flags", "default", "x", "y", "w", "h", "ninepatch", "playlists",
                             "loop", "playonload"}) {
        if (TXmlHelper::HasAttribute(node, name)) e.attributes[name] = Str(TXmlHelper::GetAttribute(node, name));
    }
    if (TXmlNode* children = TXmlHelper::FindChild(node, "children")) {
        for (TXmlNode* child = children->FirstChild(); child; child = child->NextSibling())
            if (!child->Name().IsEmpty()) e.children.push_back(Read(child));
    }
    return e;
}

// The elements of the registry file in document order.
std::vector<Element> RegistryElements() {
    std::vector<Element> out;
    // The path is relative, so it resolves against the working directory that SetUp has just set.
    // A missing file or root gives an empty list, which SetUp reports.
    TXmlHelper* xml = TXmlHelper::Create("config/assets.xml");
    if (!xml || !xml->GetRootNode()) return out;
    for (TXmlNode* node = xml->GetRootNode()->FirstChild(); node; node = node->NextSibling())
        if (!node->Name().IsEmpty()) out.push_back(Read(node));
    return out;
}

std::vector<Element> OfType(const std::vector<Element>& elements, const std::string& type) {
    std::vector<Element> out;
    for (const Element& e : elements)
        if (TLowerString(String(e.type)).EqualsLower(String(type))) out.push_back(e);
    return out;
}

// Every RGB value a visible pixel may have: a palette entry's shown colour with alternation off.
std::set<int32_t> PaletteColours() {
    std::set<int32_t> out;
    TArray<TGameColor*>& entries = *GameColorCollection->extendedPalette;
    for (int32_t i = 0; i < entries.Length(); ++i) {
        TColor* c = entries[i]->GetEffectiveColor();
        // Packs the colour as 0xRRGGBB so it can be compared with a pixel's low 24 bits; (255,
        // 128, 0) gives 0xFF8000.
        out.insert((c->r << 16) | (c->g << 8) | c->b);
    }
    return out;
}

// Works from the asset root, and hands the sounds to a fresh manager on the silent sink.
struct AssetsTest : soundtest::SoundTest {
    std::filesystem::path previous;
    std::vector<Element> elements;
    void SetUp() override {
        // The font manager's statics are reset so the fonts come only from loading the registry
        // file in this test.
        SoundTest::SetUp();
        // The fonts are those the registry file makes.
        TBitmapFontManager::_instance = nullptr;
        TBitmapFontManager::systemFont = nullptr;
        // The working directory is saved so that TearDown can restore it for the tests that
        // follow.
        previous = std::filesystem::current_path();
        std::filesystem::current_path(AssetRoot());
        elements = RegistryElements();
        ASSERT_FALSE(elements.empty()) << "config/assets.xml is missing or empty";
    }
    void TearDown() override {
        std::filesystem::current_path(previous);
        TBitmapFontManager::_instance = nullptr;
        TBitmapFontManager::systemFont = nullptr;
        SoundTest::TearDown();
    }
    // The tests take 1 as a successful load.
    int32_t LoadRegistry() { return (new TRegistryLoader)->LoadFromXML("config/assets.xml", 1); }
};

std::string PixelText(int32_t x, int32_t y, uint32_t argb) {
    char text[64];
    // The pixel is written as eight hex digits, alpha first.
    std::snprintf(text, sizeof text, "(%d, %d) = %08X", x, y, argb);
    return text;
}

// The first pixel of the area that is half transparent or off the palette, as text; empty when none.
std::string BadPixel(TPixmap* pixmap, const std::set<int32_t>& palette) {
    for (int32_t y = 0; y < pixmap->Height(); ++y) {
        for (int32_t x = 0; x < pixmap->Width(); ++x) {
            const uint32_t argb = uint32_t(pixmap->ReadPixel(x, y));
            const uint32_t alpha = argb >> 24;
            // A fully transparent pixel passes whatever its colour bits hold.
            if (alpha == 0) continue;
            // Any other pixel must be fully opaque with its RGB in the palette. Alpha 0x80 fails
            // even on a palette colour.
            if (alpha != 255 || !palette.count(int32_t(argb & 0xFFFFFF))) return PixelText(x, y, argb);
        }
    }
    return std::string();
}

// Every sprite the game asks for by name. Nine-patch sprites give the smallest size they are drawn
// at; plain sprites the largest size their place on the screen allows (0: any).
struct SpriteUse {
    std::string name;
    bool ninePatch;
    int32_t w, h;
};

std::vector<SpriteUse> SpriteUses() {
    std::vector<SpriteUse> uses = {
        {"messagewindow.bg", true, 104, 35},        {"messagewindow.big.bg", true, 165, 144},
        {"toastmessage.normal", true, 90, 20},      {"toastmessage.attention", true, 90, 20},
        {"charts.overlay", true, 135, 65},          {"gui.slider.gauge", true, 50, 8},
        {"gui.slider.gauge.filled", true, 8, 8},    {"gui.slider.handle", false, 10, 10},
        {"gui.checkbox.sign", false, 10, 10},       {"gui.icon.arrowDown", false, 9, 9},
        {"pattern.dots2", false, 0, 0},             {"pattern.diagonal1", false, 0, 0},
        {"characterframe.overlay", false, 55, 55},  {"charts.bg", false, 0, 0},
        {"icon.heart", false, 12, 12},              {"icon.rocket", false, 12, 12},
        {"icon.researchpoints", false, 12, 12},     {"icon.refill", false, 12, 12},
        {"hud.top", false, 320, 200},               {"hud.bottom", false, 320, 200},
        {"hud.right", false, 320, 200},             {"slot.slider", false, 27, 11},
        {"slider.door.left", false, 26, 11},        {"slider.door.right", false, 26, 11},
        {"slider.top", false, 55, 15},              {"button.upgrade.normal", false, 40, 17},
        {"button.upgrade.hover", false, 40, 17},    {"bar.researchSmall", false, 4, 4},
        {"bar.researchWarnSmall", false, 4, 4},     {"bar.domination", false, 4, 7},
        {"pixelfontsprite", false, 0, 4},           {"pixelfontsprite.yellow", false, 0, 4},
        {"pixelfontsprite.gray", false, 0, 4},
    };
    // Nine-patch buttons in four states, at least 14 × 14 when drawn.
    for (const char* state : {"", ".hover", ".active", ".disabled"})
        uses.push_back({std::string("button") + state, true, 14, 14});
    // Input fields and small buttons come in three states, each under two to five names.
    for (const char* state : {"", ".hover", ".active"}) {
        uses.push_back({std::string("gui.input") + state, true, 18, 12});
        uses.push_back({std::string("gfx_gui_input.default") + state, true, 18, 12});
        uses.push_back({std::string("gui.input.iconRight") + state, true, 18, 12});
        uses.push_back({std::string("gui.input.iconRight.background") + state, true, 9, 12});
        uses.push_back({std::string("gui.button.small") + state, true, 12, 12});
    }
    for (const char* state : {"normal", "hover", "active", "disabled"})
        uses.push_back({std::string("charts.button.") + state, false, 21, 13});
    for (const char* state : {"normal", "hover", "disabled", "max"})
        uses.push_back({std::string("button.missileup.") + state, false, 15, 12});
    // Five menu buttons in a row from x 262, 2 pixels apart, above the bottom edge at 192.
    for (const char* button : {"pause", "speed1", "speed2", "speed3", "esc"})
        for (const char* state : {".normal", ".hover", ".active"})
            uses.push_back({std::string("menu.") + button + state, false, 10, 10});
    // Planet sprites run from 0 to 6, and character frames from 1 to 6.
    for (int32_t race = 0; race <= 6; ++race) uses.push_back({"planet." + std::to_string(race), false, 13, 13});
    for (int32_t race = 1; race <= 6; ++race) uses.push_back({"characterframe." + std::to_string(race), false, 55, 55});
    return uses;
}

}  // namespace

// The sprites of config/assets.xml as the game finds them: the registry loaded, then looked up by name.
struct SpriteTableTest : AssetsTest {
    void SetUp() override {
        AssetsTest::SetUp();
        // Loading must succeed and log no line containing "ERR " or "WRN " among the lines
        // soundtest gathers.
        ASSERT_EQ(LoadRegistry(), 1);
        for (const std::string& line : soundtest::lines)
            EXPECT_TRUE(line.find("ERR ") == std::string::npos && line.find("WRN ") == std::string::npos)
                << "loading config/assets.xml: " << line;
    }
    // The game sprite of that name; null when the registry would hand out its placeholder instead.
    TSprite* Find(const std::string& name) {
        TSprite* sprite = GetSpriteFromRegistry(String(name));
        // A sprite named "defaultsprite" is the registry's placeholder, so it counts as not found.
        if (!sprite || sprite->GetName() == "defaultsprite") return nullptr;
        // A sprite that is found must be a TGameSprite.
        EXPECT_TRUE(IsA<TGameSprite>(sprite)) << "sprite " << name << " is not converted to the palette";
        return sprite;
    }
};

TEST_F(SpriteTableTest, EverySpriteTheGameUsesExistsAndFitsWhereItIsDrawn) {
    for (const SpriteUse& use : SpriteUses()) {
        TSprite* sprite = Find(use.name);
        if (!sprite) {
            ADD_FAILURE() << "sprite " << use.name << " is missing";
            continue;
        }
        // The area's size is truncated to whole pixels.
        const int32_t areaW = int32_t(sprite->area->GetW()), areaH = int32_t(sprite->area->GetH());
        if (!use.ninePatch) {
            EXPECT_FALSE(sprite->IsNinePatchEnabled()) << "sprite " << use.name << " should be plain";
            // A limit of 0 leaves that side free. Otherwise the area may reach the limit but not
            // exceed it.
            EXPECT_TRUE((use.w == 0 || areaW <= use.w) && (use.h == 0 || areaH <= use.h))
                << "sprite " << use.name << " is " << areaW << " x " << areaH << ", more than " << use.w << " x "
                << use.h;
            continue;
        }
        if (!sprite->IsNinePatchEnabled()) {
            ADD_FAILURE() << "sprite " << use.name << " is no nine-patch";
            continue;
        }
        // Drawn into an area, a nine-patch is at least its borders plus a fifth of its centre (at least
        // 2 pixels) large; below that size it would spill out of its place.
        const TRectangle* b = sprite->GetNinePatchBorderDimension();
        // lr and tb are the sums of the opposite borders.
        const int32_t lr = int32_t(b->GetLeft() + b->GetRight()), tb = int32_t(b->GetTop() + b->GetBottom());
        // Example: an area 30 wide with borders summing to 10 needs 10 + max(0.2 · 20, 2) = 14, so
        // a smallest width of 14 passes.
        const float leastW = float(lr) + std::max(0.2f * float(areaW - lr), 2.0f);
        const float leastH = float(tb) + std::max(0.2f * float(areaH - tb), 2.0f);
        EXPECT_LE(leastW, float(use.w)) << "sprite " << use.name << ": borders left and right " << lr
                                        << " do not fit its smallest width " << use.w;
        EXPECT_LE(leastH, float(use.h)) << "sprite " << use.name << ": borders top and bottom " << tb
                                        << " do not fit its smallest height " << use.h;
    }
}

TEST_F(AssetsTest, EverySheetAndTheTitleImageUseOnlyOpaquePaletteColours) {
    const std::set<int32_t> palette = PaletteColours();
    // The palette must give exactly this many distinct colours; entries that share a colour would
    // make the set smaller.
    ASSERT_EQ(palette.size(), 136u);
    std::vector<std::string> files = {"assets/gfx/title_screen.png"};
    // The title image comes first, then each sheet named by a gamespritepack's url.
    for (const Element& pack : OfType(elements, "gamespritepack")) files.push_back(pack.Get("url"));
    // At least one sheet besides the title image.
    ASSERT_GE(files.size(), 2u) << "no gamespritepack in config/assets.xml";
    for (const std::string& file : files) {
        TPixmap* pixmap = TPixmap::Load(String(file));
        ASSERT_TRUE(pixmap) << file << " does not load";
        const std::string bad = BadPixel(pixmap, palette);
        EXPECT_TRUE(bad.empty()) << file << ": pixel " << bad << " is neither transparent nor a palette colour";
    }
}

TEST_F(AssetsTest, SpriteAreasLieInsideTheirSheetsAndNamesAreOneNamespace) {
    std::set<std::string> names;
    for (const Element& pack : OfType(elements, "gamespritepack")) {
        TPixmap* sheet = TPixmap::Load(String(pack.Get("url")));
        ASSERT_TRUE(sheet) << pack.Get("url") << " does not load";
        // Pack names and sprite names go into one upper-cased set, so a name repeated in any pack,
        // even in another case, fails.
        EXPECT_TRUE(names.insert(Str(String(pack.Get("name")).ToUpper())).second) << "pack name " << pack.Get("name");
        EXPECT_FALSE(pack.children.empty()) << "pack " << pack.Get("name") << " has no sprites";
        for (const Element& sprite : pack.children) {
            const std::string name = sprite.Get("name");
            EXPECT_TRUE(names.insert(Str(String(name).ToUpper())).second) << "sprite name " << name << " is taken";
            // Missing coordinates read as 0. A width or height of 0 then fails the check below.
            const int32_t x = std::atoi(sprite.Get("x").c_str()), y = std::atoi(sprite.Get("y").c_str());
            const int32_t w = std::atoi(sprite.Get("w").c_str()), h = std::atoi(sprite.Get("h").c_str());
            // The area may end exactly at the sheet's edge: x + w equal to the width passes.
            EXPECT_TRUE(w > 0 && h > 0 && x >= 0 && y >= 0 && x + w <= sheet->Width() && y + h <= sheet->Height())
                << "sprite " << name << " lies outside " << pack.Get("url");
        }
    }
}

TEST_F(AssetsTest, TitleImageIsFullScreenAndLeavesTheButtonRowsClear) {
    TPixmap* title = TPixmap::Load("assets/gfx/title_screen.png");
    ASSERT_TRUE(title) << "assets/gfx/title_screen.png does not load";
    EXPECT_EQ(title->Width(), 320);
    EXPECT_EQ(title->Height(), 200);
    EXPECT_TRUE(PixelFormatHasAlpha(title->Format())) << "assets/gfx/title_screen.png has no alpha";
    // Rows 160 to 199 must be fully transparent. Only the first offending pixel is reported, then
    // the test returns.
    for (int32_t y = 160; y < 200; ++y)
        for (int32_t x = 0; x < 320; ++x)
            if (uint32_t(title->ReadPixel(x, y)) >> 24) {
                ADD_FAILURE() << "assets/gfx/title_screen.png: pixel (" << x << ", " << y << ") is not transparent";
                return;
            }
}

TEST_F(AssetsTest, PixelFontSheetsHoldFortyOneGlyphsFourPixelsHigh) {
    std::map<std::string, std::tuple<TPixmap*, Element>> sheets;
    for (const Element& pack : OfType(elements, "gamespritepack"))
        for (const Element& sprite : pack.children)
            sheets[Str(String(sprite.Get("name")).ToLower())] = {TPixmap::Load(String(pack.Get("url"))), sprite};
    for (const char* name : {"pixelfontsprite", "pixelfontsprite.yellow", "pixelfontsprite.gray"}) {
        auto it = sheets.find(name);
        if (it == sheets.end()) {
            ADD_FAILURE() << "sprite " << name << " is missing";
            continue;
        }
        auto [sheet, sprite] = it->second;
        ASSERT_TRUE(sheet);
        const int32_t x0 = std::atoi(sprite.Get("x").c_str()), y0 = std::atoi(sprite.Get("y").c_str());
        const int32_t w = std::atoi(sprite.Get("w").c_str()), h = std::atoi(sprite.Get("h").c_str());
        EXPECT_EQ(h, 4) << name;
        // Glyphs are the runs of columns with ink, one empty column apart; the sheet starts and ends
        // with ink.
        int32_t glyphs = 0, inked = 0, run = 0;
        // Starting as if the column before x 0 were empty makes a first empty column fail and a
        // first inked column count as a glyph.
        bool previousEmpty = true;
        for (int32_t x = 0; x < w; ++x) {
            bool empty = true;
            // A column is empty when all h of its pixels have alpha 0.
            for (int32_t y = 0; y < h; ++y) empty = empty && (uint32_t(sheet->ReadPixel(x0 + x, y0 + y)) >> 24) == 0;
            if (!empty) {
                ++inked;
                // An inked column after an empty one starts a new glyph.
                if (previousEmpty) ++glyphs, run = 0;
                ++run;
            } else {
                EXPECT_FALSE(previousEmpty) << name << ": two empty columns at x " << x;
            }
            previousEmpty = empty;
        }
        // 41 glyphs separated by single empty columns leave exactly 40 empty columns. If every
        // glyph were 3 wide, the sprite would be 123 + 40 = 163 wide.
        EXPECT_EQ(glyphs, 41) << name;
        EXPECT_EQ(w, inked + 40) << name;
        EXPECT_FALSE(previousEmpty) << name << " ends with an empty column";
    }
}

TEST_F(AssetsTest, BitmapFontFilesRasteriseSharplyWithinTheirLineHeights) {
    const std::vector<Element> fonts = OfType(elements, "bitmapfont");
    ASSERT_FALSE(fonts.empty()) << "no bitmapfont in config/assets.xml";
    // The default font must come first among the bitmapfont elements.
    EXPECT_EQ(fonts.front().Get("name"), "default") << "the first font is the default font";
    // The lowest pixel row that g, Q, ' and _ may reach in each named font.
    const std::map<std::string, int32_t> tallest = {{"default", 8}, {"small", 6}};
    std::set<std::string> seen;
    for (const Element& font : fonts) {
        const std::string name = font.Get("name"), url = font.Get("url");
        seen.insert(name);
        EXPECT_NE(font.Get("flags").find("NOSMOOTH"), std::string::npos) << "font " << name << " is smoothed";
        // BOLDFONT in the flags loads the bold cut.
        const int32_t style = font.Get("flags").find("BOLDFONT") != std::string::npos ? FONT_BOLD : 0;
        TFont* face = TFont::Load(String(url), std::atoi(font.Get("size").c_str()), style);
        ASSERT_TRUE(face) << url << " does not load";
        int32_t bottom = 0;
        const std::string sample = "gQ'_ AbCDE Population: 123 %/.";
        for (char c : sample) {
            // A negative index means the face has no glyph for that character.
            const int32_t index = face->GlyphIndex(c);
            if (index < 0) {
                ADD_FAILURE() << url << " has no glyph for '" << c << "'";
                continue;
            }
            TFontGlyph* glyph = face->Glyph(index);
            ASSERT_TRUE(glyph) << url << ": '" << c << "' does not rasterise";
            // Only g, Q, ' and _ count toward the height limit checked after the loop.
            if (std::string("gQ'_").find(c) != std::string::npos) bottom = std::max(bottom, glyph->y + glyph->height);
            // A glyph without an image, such as the space, has no coverage to check.
            if (!glyph->image) continue;
            TPixmap* coverage = glyph->image->Frame(0)->Pixmap();
            for (int32_t y = 0; y < coverage->Height(); ++y)
                for (int32_t x = 0; x < coverage->Width(); ++x) {
                    const uint32_t a = uint32_t(coverage->ReadPixel(x, y)) >> 24;
                    // Coverage must be 0 or 255. Any value in between would come from smoothing.
                    EXPECT_TRUE(a == 0 || a == 255) << url << ": '" << c << "' has coverage " << a;
                }
        }
        if (tallest.count(name)) {
            EXPECT_LE(bottom, tallest.at(name)) << "font " << name << ": \"gQ'_\" is " << bottom << " pixels high";
        }
    }
    EXPECT_TRUE(seen.count("default") && seen.count("small")) << "fonts default and small";
}

TEST_F(AssetsTest, GameFontsAreFoundByTheNamesAndStylesTheGameAsks) {
    ASSERT_EQ(LoadRegistry(), 1);
    // The name must be "default"; the message shows which file came instead.
    TBitmapFont* standard = GetBitmapFont("default", -1, -1);
    ASSERT_TRUE(standard);
    EXPECT_EQ(Str(standard->FName), "default") << "the font for \"default\" is " << Str(standard->FFile);
    EXPECT_LE(standard->GetMaxCharHeight(1), 8) << "font default";
    EXPECT_GT(standard->GetMaxCharHeight(1), 0) << "font default draws nothing";
    TBitmapFont* small = GetBitmapFont("small", -1, -1);
    ASSERT_TRUE(small);
    EXPECT_EQ(small->FStyle, 0) << "font small";
    EXPECT_LE(small->GetMaxCharHeight(1), 6) << "font small";
    EXPECT_GT(small->GetMaxCharHeight(1), 0) << "font small draws nothing";
    // Asking for style 1 must give a font whose FStyle is 1, cut from a different file than the
    // plain small font.
    TBitmapFont* bold = GetBitmapFont("small", -1, 1);
    ASSERT_TRUE(bold);
    EXPECT_EQ(bold->FStyle, 1) << "font small bold";
    EXPECT_NE(Str(bold->FFile), Str(small->FFile)) << "font small bold is the plain cut";
    EXPECT_LE(bold->GetMaxCharHeight(1), 6) << "font small bold";
}

TEST_F(AssetsTest, PixelFontsAreCutFromTheirSheets) {
    ASSERT_EQ(LoadRegistry(), 1);
    // As the world preparation makes them.
    for (const char* variant : {"", ".yellow", ".gray"}) {
        auto* font = new TSpritePackBitmapFont();
        // Each variant is made from the sprite of the same suffix and added to the manager before
        // any look-up.
        font->Create(String("pixelfont") + variant, String("pixelfontsprite") + variant, 4, 0, -1, 1.0f);
        font->lineHeightModifier = 1.4f;
        GetBitmapFontManager()->AddFont(font);
    }
    for (const char* variant : {"", ".yellow", ".gray"}) {
        const std::string name = std::string("pixelfont") + variant;
        TBitmapFont* font = GetBitmapFont(String(name), 4, -1);
        ASSERT_TRUE(IsA<TSpritePackBitmapFont>(font)) << name << " is not the font of its sprite sheet";
        // Each font must be 4 pixels high, as its sheet is.
        EXPECT_EQ(font->GetMaxCharHeight(1), 4) << name;
        std::string blank;
        for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789:.,!?"))
            if (font->GetWidth(String(std::string(1, c))) < 1.0f) blank += c;
        EXPECT_EQ(blank, "") << name << ": these characters draw nothing";
    }
}

TEST_F(AssetsTest, ImageFontHasTheDebugCharacters) {
    TFont* font = TFont::Load("assets/fonts/pzim3x5_fixed.ttf", 10, 0);
    ASSERT_TRUE(font) << "assets/fonts/pzim3x5_fixed.ttf does not load";
    for (char c : std::string("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789: "))
        EXPECT_GE(font->GlyphIndex(c), 0) << "assets/fonts/pzim3x5_fixed.ttf has no glyph for '" << c << "'";
}

TEST_F(AssetsTest, EffectsAndMusicLoadUnderTheirNamesAndPlaylists) {
    ASSERT_EQ(LoadRegistry(), 1);
    // The longest allowed length of each effect in seconds. Dividing the frames by 44100 gives
    // seconds, so 13230 frames is 0.3.
    const std::vector<std::tuple<const char*, double>> effects = {
        {"ship_start", 0.3}, {"planet_won", 0.6}, {"planet_lost", 0.6}};
    for (auto [name, longest] : effects) {
        TAudioSample* sample = Cast<TAudioSample>(manager->soundFiles->ValueForKey(name));
        if (!sample) {
            ADD_FAILURE() << "sfx " << name << " is missing or does not decode";
            continue;
        }
        EXPECT_LE(sample->Frames() / 44100.0, longest) << "sfx " << name << " is too long";
        EXPECT_GT(sample->Frames(), 0) << "sfx " << name;
    }
    for (auto [playlist, least] : std::vector<std::tuple<const char*, int32_t>>{{"default", 2}, {"menu", 1}}) {
        // Playlists are stored under "MUSIC_" plus their name, and only TKroAudioStream entries
        // count toward the least number.
        TList* list = Cast<TList>(manager->playlists->ValueForKey(String("MUSIC_") + playlist));
        int32_t count = 0;
        if (list) {
            for (Object* each : *list) count += IsA<TKroAudioStream>(each) ? 1 : 0;
        }
        EXPECT_GE(count, least) << "music playlist " << playlist;
    }
    for (const Element& music : OfType(elements, "music")) {
        // loop and playonload must be the exact string "false".
        EXPECT_EQ(music.Get("loop"), "false") << "music " << music.Get("name");
        EXPECT_EQ(music.Get("playonload"), "false") << "music " << music.Get("name");
        TAudioDecoderPtr decoder = OpenAudioFile(music.Get("url"));
        ASSERT_TRUE(decoder) << music.Get("url") << " does not decode";
        // The decoded data must hold more values than AUDIO_RATE times AUDIO_CHANNELS.
        EXPECT_GT(DecodeAll(*decoder).size(), size_t(AUDIO_RATE * AUDIO_CHANNELS)) << music.Get("url");
    }
}

TEST_F(AssetsTest, ShippedSettingsStartWithSound) {
    // The settings file is read on its own, without the registry.
    TGameConfig* config = (new TGameConfig())->LoadFromFile("config/settings.xml");
    EXPECT_EQ(config->volumeSFX, 80);
    EXPECT_EQ(config->volumeMusic, 60);
    EXPECT_EQ(config->screenWidth, 0);
    EXPECT_EQ(config->screenHeight, 0);
    EXPECT_EQ(config->fullscreen, 0);
    EXPECT_EQ(config->renderer, 0);
}

namespace {

// The map's size as the match set-up computes it.
int32_t MapSize(int32_t absolute, int32_t relative, int32_t defaultSize) {
    // An absolute size of 1 or more wins. Otherwise the size is the given percentage of the
    // default, truncated: MapSize(0, 50, 259) = int(259 · 0.5) = 129.
    return absolute >= 1 ? absolute : int32_t(float(defaultSize) * (float(relative) * 0.01f));
}

bool HasEnglish(TLocalizedString* text) {
    // A null text and an empty English entry both count as no English.
    return text && !text->Get("en", 0).IsEmpty();
}

}  // namespace

TEST_F(AssetsTest, CampaignFilesLoadIntoPlayableCampaigns) {
    auto* collection = new TCampaignCollection();
    collection->LoadCampaignsInDirectory("assets/maps");
    ASSERT_TRUE(collection->campaigns) << "no campaign file in assets/maps";
    // At least two campaigns must load from the directory.
    ASSERT_GE(collection->campaigns->Length(), 2);
    bool oneCampaignCoversAll = false;
    for (int32_t c = 0; c < collection->campaigns->Length(); ++c) {
        TCampaignData* campaign = (*collection->campaigns)[c];
        const std::string where = "campaign " + Str(campaign->guid);
        EXPECT_TRUE(HasEnglish(campaign->title)) << where << " has no title";
        EXPECT_GE(campaign->maps->Length(), 1) << where;
        std::set<std::string> covered;
        for (int32_t m = 0; m < campaign->maps->Length(); ++m) {
            TMapData* map = (*campaign->maps)[m];
            const std::string at = where + ", map " + Str(map->guid);
            EXPECT_TRUE(HasEnglish(map->title)) << at << " has no title";
            // covered gathers the features this campaign's maps show. It is checked against all
            // after the maps loop.
            covered.insert(HasEnglish(map->description) ? "description" : "no description");
            if (map->messageTitles->Length() > 0) covered.insert("messages");
            if (map->time > 0) covered.insert("time limit");
            if (map->rebelsTime > 0) covered.insert("rebels_time");
            if (map->rebelsUnusedPlanets > 0) covered.insert("rebels_unused_planets");
            // A relative width counts only when no absolute width is set, since otherwise MapSize
            // ignores it.
            if (map->width < 1 && map->width_relative > 0) covered.insert("width_relative");
            const int32_t width = MapSize(map->width, map->width_relative, 259);
            const int32_t height = MapSize(map->height, map->height_relative, 185);
            // Both sides must be at least 30 after MapSize.
            EXPECT_TRUE(width >= 30 && height >= 30) << at << " is " << width << " x " << height;
            ASSERT_GE(map->playerConfigs->Length(), 2) << at;
            std::set<int32_t> races;
            int32_t humans = 0;
            for (int32_t p = 0; p < map->playerConfigs->Length(); ++p) {
                TData* player = (*map->playerConfigs)[p];
                const int32_t race = player->GetInt("race", 0);
                EXPECT_TRUE(race >= 1 && race <= 6) << at << ": player " << p + 1 << " has race " << race;
                // No two players of one map may share a race.
                EXPECT_TRUE(races.insert(race).second) << at << ": race " << race << " twice";
                // Exactly one player per map has human control, with the word compared without
                // regard to case.
                humans += TLowerString(player->GetString("control")).EqualsLower("human") ? 1 : 0;
            }
            EXPECT_EQ(humans, 1) << at << ": human players";
            for (int32_t p = 0; p < map->planetConfigs->Length(); ++p) {
                TData* planet = (*map->planetConfigs)[p];
                // A planet with neither x nor x2 gets no position check.
                if (!planet->Has("x") && !planet->Has("x2")) {
                    covered.insert("random planet");
                    continue;
                }
                covered.insert("fixed planet");
                // x2 and y2 count from the right and bottom edges: width 129 with x2 10 gives x
                // 119.
                const int32_t x = planet->Has("x") ? planet->GetInt("x") : width - planet->GetInt("x2");
                const int32_t y = planet->Has("y") ? planet->GetInt("y") : height - planet->GetInt("y2");
                EXPECT_TRUE(x >= 0 && x <= width && y >= 0 && y <= height)
                    << at << ": planet " << p + 1 << " at (" << x << ", " << y << ") lies outside the map";
                // An owner may be at most the number of players.
                EXPECT_LE(planet->GetInt("owner"), map->playerConfigs->Length()) << at << ": planet " << p + 1;
            }
            // Events of one map need distinct times: fixed times apart, windows clear of them and of
            // each other.
            std::vector<std::pair<int64_t, int64_t>> spans;
            for (int32_t e = 0; e < map->events->Length(); ++e) {
                TMapEvent* event = (*map->events)[e];
                const std::string type = Str(String(event->eventType).ToLower());
                EXPECT_TRUE(type == "message" || type == "support" || type == "rebellion")
                    << at << ": event " << e + 1 << " of type " << type;
                covered.insert(type);
                // A gameTime of 0 or more is a fixed time. Otherwise the event needs a window
                // whose end is not before its start.
                if (event->gameTime >= 0) {
                    covered.insert("fixed time");
                    spans.push_back({event->gameTime, event->gameTime});
                } else {
                    EXPECT_TRUE(event->gameTimeFrom >= 0 && event->gameTimeTo >= event->gameTimeFrom)
                        << at << ": event " << e + 1 << " has no time";
                    covered.insert("time window");
                    spans.push_back({event->gameTimeFrom, event->gameTimeTo});
                }
                // Only notices that are enabled and have a non-zero delay count for this feature.
                if (event->notifyEnabled && event->notifyDelay != 0) covered.insert("notice with delay");
                if (type == "support") {
                    EXPECT_TRUE(event->playerID >= 1 && event->playerID <= map->playerConfigs->Length())
                        << at << ": support for player " << event->playerID;
                }
            }
            // No two spans may overlap, and touching counts as overlap: (100, 200) and (200, 300)
            // fail because the test is strict.
            for (size_t a = 0; a < spans.size(); ++a)
                for (size_t b = a + 1; b < spans.size(); ++b)
                    EXPECT_TRUE(spans[a].second < spans[b].first || spans[b].second < spans[a].first)
                        << at << ": events " << a + 1 << " and " << b + 1 << " may fall on the same time";
        }
        const std::set<std::string> all = {"description",  "no description", "messages",     "time limit",
                                           "rebels_time",  "rebels_unused_planets", "width_relative",
                                           "random planet", "fixed planet",  "message",      "support",
                                           "rebellion",     "fixed time",    "time window",  "notice with delay"};
        bool complete = true;
        for (const std::string& feature : all) complete = complete && covered.count(feature);
        // Only a campaign of three or more maps that shows every feature sets the flag.
        oneCampaignCoversAll = oneCampaignCoversAll || (complete && campaign->maps->Length() >= 3);
    }
    EXPECT_TRUE(oneCampaignCoversAll) << "no campaign of three or more maps shows every kind of map setting and event";
}

TEST_F(AssetsTest, EveryCampaignMapSetsUpAMatchAndRunsItsEvents) {
    auto* collection = new TCampaignCollection();
    collection->LoadCampaignsInDirectory("assets/maps");
    ASSERT_TRUE(collection->campaigns) << "no campaign file in assets/maps";
    for (int32_t c = 0; c < collection->campaigns->Length(); ++c) {
        TCampaignData* campaign = (*collection->campaigns)[c];
        for (int32_t m = 0; m < campaign->maps->Length(); ++m) {
            TMapData* map = (*campaign->maps)[m];
            const std::string at = "campaign " + Str(campaign->guid) + ", map " + Str(map->guid);
            // One TestGame per map. Its Tick drives the loop below, and its frontEnd counts what
            // was shown.
            TestGame match;
            int32_t made = 0;
            // Setting up a map must not throw and must return 1, with every planet and player of
            // the map in place.
            EXPECT_NO_THROW(made = game->InitNewMapGame(map)) << at;
            ASSERT_EQ(made, 1) << at << " does not set up";
            EXPECT_EQ(space->planets->Length(), map->planetConfigs->Length()) << at;
            EXPECT_EQ(game->players->Length(), map->playerConfigs->Length()) << at;
            // Every event is due once its time has passed: times that collide would drop one.
            int64_t last = 0;
            // last holds the latest time any event is due: its fixed time or the end of its
            // window.
            int32_t messages = 0, notices = 0;
            for (int32_t e = 0; e < map->events->Length(); ++e) {
                TMapEvent* event = (*map->events)[e];
                last = std::max(last, event->gameTime >= 0 ? event->gameTime : event->gameTimeTo);
                messages += TLowerString(event->eventType).EqualsLower("message") ? 1 : 0;
                notices += event->notifyEnabled ? 1 : 0;
            }
            EXPECT_EQ(game->mapEvents->Count(), map->events->Length()) << at << ": events share a time";
            // Ticking until the game time is more than a second past last gives every event its
            // turn.
            game->Start();
            while (GameTime::gameMillisecs <= last + 1000) match.Tick();
            EXPECT_EQ(game->mapEvents->Count(), 0) << at << ": events left over";
            // Every story message must be shown. Notices must be at least as many as the events
            // with notices enabled.
            EXPECT_EQ(match.frontEnd->Count("message ", 1), messages) << at << ": story messages shown";
            EXPECT_GE(match.frontEnd->Count("notice ", 1), notices) << at << ": notices shown";
        }
    }
}
