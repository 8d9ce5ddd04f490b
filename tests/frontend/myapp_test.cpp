// The game started by its start function with the shipped assets, under a real window: window size
// and title, command-line switches, the first screen's fade-in, the end by Escape with the settings
// written back, the campaign progress kept in the player profile over a restart, the debug texts,
// the palette alternation key, the mouse cursor and screenshots.
#include <gtest/gtest.h>
#include <SDL.h>

#include <string>
#include <vector>

#include "framework/app/imagefont.h"
#include "framework/app/layer.h"
#include "framework/platform/font.h"
#include "framework/platform/image.h"
#include "framework/platform/random.h"
#include "framework/platform/renderer.h"
#include "framework/platform/stream.h"
#include "source/frontend/gamegui.h"
#include "source/frontend/gamescreen.h"
#include "source/frontend/gridfader.h"
#include "source/sim/campaign.h"
#include "source/sim/gamecolor.h"
#include "tests/frontend/game_support.h"

namespace {

const char* kSmallWindow[][2] = {{"screen_width", "320"}, {"screen_height", "200"}};

void WriteSmallWindowSettings(const fs::path& dir, std::initializer_list<std::pair<const char*, const char*>> more = {}) {
    std::string xml = "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<data>\n";
    for (auto& kv : kSmallWindow) xml += std::string("\t<") + kv[0] + " value=\"" + kv[1] + "\" />\n";
    for (auto& [key, value] : more) xml += std::string("\t<") + key + " value=\"" + value + "\" />\n";
    WriteFile(dir / "config" / "settings.xml", xml + "</data>\n");
}

TGameConfig* SavedSettings(const fs::path& dir) {
    return (new TGameConfig())->LoadFromFile(String((dir / "config" / "settings.xml").string()));
}

// The window pixels of the frame being drawn whose colour is exactly white, inside the rectangle.
std::vector<bool> WhiteMask(int32_t x, int32_t y, int32_t w, int32_t h) {
    std::vector<uint8_t> rgba;
    ReadFramePixels(x, y, w, h, rgba);
    std::vector<bool> mask(size_t(w) * size_t(h));
    for (size_t i = 0; i < mask.size(); ++i)
        mask[i] = rgba[i * 4] == 255 && rgba[i * 4 + 1] == 255 && rgba[i * 4 + 2] == 255;
    return mask;
}

int32_t Count(const std::vector<bool>& mask) {
    int32_t n = 0;
    for (bool b : mask) n += b;
    return n;
}

// A foreground layer with one rectangle in a palette colour, as the screens draw them.
class TColorLayer : public TLayer {
public:
    TGameColor* color = nullptr;
    int32_t Render(float, float) override {
        color->setRGB();
        DrawRect(280, 100, 20, 20);
        GetDrawState().SetColor(255, 255, 255);
        return 0;
    }
};

TGameColor* MixOf(int32_t first, int32_t second) {
    TGameColor* a = (*GameColorCollection->basePalette)[first];
    TGameColor* b = (*GameColorCollection->basePalette)[second];
    for (TGameColor* entry : *GameColorCollection->extendedPalette)
        if (entry->baseColor1 == a && entry->baseColor2 == b) return entry;
    return nullptr;
}

// The design pixels of the text in the font, taken from its glyph table: each glyph's coverage from its
// pen position, the capitals' top on the text's top row. w x h cells, row by row.
std::vector<bool> GlyphTableMask(TFont* font, const std::string& text, int32_t w, int32_t h) {
    int32_t top = 1 << 30;
    for (int32_t code = 'A'; code <= '^'; ++code)
        if (TFontGlyph* g = font->GlyphIndex(code) < 0 ? nullptr : font->Glyph(font->GlyphIndex(code)))
            top = std::min(top, g->y);
    std::vector<bool> mask(size_t(w) * size_t(h));
    int32_t pen = 0;
    for (char c : text) {
        TFontGlyph* g = font->Glyph(font->GlyphIndex(c));
        if (!g) continue;
        if (g->image) {
            TPixmap* coverage = g->image->Frame(0)->Pixmap();
            for (int32_t j = 0; j < coverage->Height(); ++j)
                for (int32_t i = 0; i < coverage->Width(); ++i) {
                    const int32_t x = pen + g->x + i, y = g->y - top + j;
                    if (ARGB_Alpha(coverage->ReadPixel(i, j)) >= 128 && x >= 0 && x < w && y >= 0 && y < h)
                        mask[size_t(y * w + x)] = true;
                }
        }
        pen += g->advance;
    }
    return mask;
}

}  // namespace

TEST_F(GameRunTest, StartsTitledWithHiddenCursorFadesInAndEndsOnEscapeWritingTheSettings) {
    std::string title;
    int32_t width = 0, height = 0, cursor = -1;
    TScreen* first = nullptr;
    TScreenFader* fadeIn = nullptr;
    std::vector<int32_t> fadingAt;
    Run({}, 30, [&](int32_t n) {
        if (n == 0) {
            title = SDL_GetWindowTitle(SDL_GL_GetCurrentWindow());
            width = GraphicsWidth();
            height = GraphicsHeight();
            cursor = SDL_ShowCursor(SDL_QUERY);
            first = GetScreenManager()->GetCurrent();
            fadeIn = first ? first->GetFadingEffect() : nullptr;
        }
        if (first && first->fadeInEffect->active) fadingAt.push_back(n);
    });

    std::string date = LoadText("source/version.txt").Trim().ToUTF8();
    ASSERT_EQ(date.size(), 14u) << "the build date is day.month.year hours:minutes";
    EXPECT_EQ(title, "Ostravel v1.0 Build \"" + date + "\"");
    EXPECT_EQ(width, 640);
    EXPECT_EQ(height, 400);
    EXPECT_EQ(cursor, SDL_DISABLE) << "the system cursor is hidden";
    EXPECT_TRUE(Printed("Loaded assets"));

    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->GetName().ToUTF8(), "mainmenu");
    EXPECT_EQ(GetScreenManager()->GetExit(), first) << "the first screen is the exit screen";
    ASSERT_NE(fadeIn, nullptr);
    EXPECT_NE(dynamic_cast<TScreenFaderRectGrid*>(fadeIn), nullptr);
    EXPECT_FLOAT_EQ(fadeIn->duration, 0.5f);
    EXPECT_EQ(fadeIn->fadeOut, 0);
    // 0.5 s are 15 updates of 1/30 s; the fade ends in the update that passes its duration.
    ASSERT_FALSE(fadingAt.empty());
    EXPECT_EQ(fadingAt.front(), 0);
    EXPECT_GE(fadingAt.back(), 13);
    EXPECT_LE(fadingAt.back(), 16);

    EXPECT_TRUE(Printed("Storing configuration"));
    EXPECT_EQ(result, 0);
    ASSERT_TRUE(fs::exists(dir / "config" / "settings.xml")) << "written at exit";
    std::string saved = ReadFile(dir / "config" / "settings.xml");
    for (const char* key : {"volume_sfx", "volume_music", "screen_width", "screen_height", "fullscreen", "renderer"})
        EXPECT_NE(saved.find(key), std::string::npos) << key;
}

// Any size above 0 is taken as it is, width and height each on its own; 0 or less is the default.
TEST_F(GameRunTest, WindowSizeComesFromTheSettingsWidthAndHeightEachFallingBackAlone) {
    struct Case {
        const char* width;
        const char* height;
        int32_t w, h;
    };
    const Case cases[] = {{"0", "600", 640, 600}, {"800", "0", 800, 400}, {"-5", "-5", 640, 400},
                          {"480", "300", 480, 300}, {"300", "200", 300, 200}, {"800", "150", 800, 150},
                          {"100", "-1", 100, 400}};
    for (const Case& c : cases) {
        WriteFile(dir / "config" / "settings.xml", SettingsXml({{"screen_width", c.width}, {"screen_height", c.height}}));
        int32_t w = 0, h = 0;
        Run({}, 1, [&](int32_t n) {
            if (n == 0) {
                w = GraphicsWidth();
                h = GraphicsHeight();
            }
        });
        EXPECT_EQ(result, 0) << c.width << " x " << c.height;
        EXPECT_EQ(w, c.w) << c.width << " x " << c.height;
        EXPECT_EQ(h, c.h) << c.width << " x " << c.height;
    }
}

// A size no window opens at starts the game in the default window with a log line; the settings
// file keeps what it holds.
TEST_F(GameRunTest, AWindowSizeThatCannotBeHadStartsInTheDefaultWindow) {
    struct Case {
        const char* width;
        const char* height;
        int32_t widest;  // no window opens wider than this (0: as wide as the display gives)
        const char* logged;
    };
    const Case cases[] = {
        {"100000", "100000", 0, "No window opens at 100000 x 100000"},
        {"1600", "1000", 1000, "No window opens at 1600 x 1000"},
        {"1001", "300", 1000, "No window opens at 1001 x 300"},
    };
    for (const Case& c : cases) {
        WriteFile(dir / "config" / "settings.xml", SettingsXml({{"screen_width", c.width}, {"screen_height", c.height}}));
        fs::remove(dir / "log.app.txt");
        TPeekingGraphicsManager::widestWindow = c.widest;
        int32_t w = 0, h = 0;
        Run({}, 1, [&](int32_t n) {
            if (n == 0) {
                w = GraphicsWidth();
                h = GraphicsHeight();
            }
        });
        TPeekingGraphicsManager::widestWindow = 0;
        EXPECT_EQ(result, 0) << c.width << " x " << c.height;
        EXPECT_EQ(w, 640) << c.width << " x " << c.height;
        EXPECT_EQ(h, 400) << c.width << " x " << c.height;
        const std::string log = ReadFile(dir / "log.app.txt");
        EXPECT_NE(log.find(c.logged), std::string::npos) << log;
        EXPECT_EQ(SavedSettings(dir)->screenWidth, std::atoi(c.width)) << "the settings file is left as it was";
    }
}

TEST_F(GameRunTest, RendererSwitchesInAnyCaseAreLoggedAndTheSettingsFileKeepsItsRenderer) {
    struct Case {
        std::vector<std::string> arguments;
        const char* renderer;  // in the settings file; null: no settings file
        int32_t written;
        const char* logged;  // null: no override line
    };
    const Case cases[] = {
        {{"-OPENGL"}, "2", 2, "Manual Override of renderer: OpenGL"},
        {{"-BufferedOpenGL"}, "2", 2, "Manual Override of renderer: Buffered OpenGL"},
        {{"-opengl", "-bufferedopengl"}, "2", 2, "Manual Override of renderer: Buffered OpenGL"},
        {{"-bufferedopengl", "-opengl"}, "2", 2, "Manual Override of renderer: OpenGL"},
        {{"-bufferedopengl"}, nullptr, 0, "Manual Override of renderer: Buffered OpenGL"},
        {{"opengl"}, "2", 2, nullptr},
        {{"-opengl2", "--opengl"}, "2", 2, nullptr},
    };
    for (const Case& c : cases) {
        fs::remove(dir / "config" / "settings.xml");
        if (c.renderer) WriteFile(dir / "config" / "settings.xml", SettingsXml({{"renderer", c.renderer}}));
        Run(c.arguments, 1);
        std::string label = ::testing::PrintToString(c.arguments);
        EXPECT_EQ(SavedSettings(dir)->renderer, c.written) << label;
        if (c.logged)
            EXPECT_TRUE(Printed(c.logged)) << label;
        else
            EXPECT_FALSE(Printed("Manual Override of renderer")) << label;
    }
}

TEST_F(GameRunTest, TabShowsTheLoopFiguresUntilTheSecondTab) {
    WriteSmallWindowSettings(dir);
    // Frames of the same parity, so that the palette shows the title image alike.
    const int32_t before = 30, during = 40, after = 50;
    std::vector<bool> band[3][3];  // [frame][line]
    std::vector<bool> expectedL0, expectedL1;
    Run({}, 60, [&](int32_t n) {
        if (n == 32 || n == 42) Press(9);
        if (n == 33 || n == 43) Release(9);
        int32_t slot = n == before ? 0 : n == during ? 1 : n == after ? 2 : -1;
        if (slot < 0) return;
        for (int32_t line = 0; line < 3; ++line) band[slot][line] = WhiteMask(0, 16 + 6 * line, 80, 6);
        if (slot == 1) {
            // The texts of "L: " as this frame's image font draws them, on black.
            GetDrawState().SetColor(0, 0, 0);
            DrawRect(0, 28, 80, 6);
            GetDrawState().SetColor(255, 255, 255);
            DrawImageFontText("L: 0", 5, 28);
            expectedL0 = WhiteMask(0, 28, 80, 6);
            GetDrawState().SetColor(0, 0, 0);
            DrawRect(0, 28, 80, 6);
            GetDrawState().SetColor(255, 255, 255);
            DrawImageFontText("L: 1", 5, 28);
            expectedL1 = WhiteMask(0, 28, 80, 6);
        }
    });
    const char* lines[] = {"FPS", "UPS", "L"};
    for (int32_t line = 0; line < 3; ++line) {
        EXPECT_GT(Count(band[1][line]), Count(band[0][line]) + 5) << lines[line] << " shown after the first Tab";
        EXPECT_EQ(band[2][line], band[0][line]) << lines[line] << " gone after the second Tab";
    }
    // Every render runs once per loop pass: the rate is not limited.
    ASSERT_GT(Count(expectedL0), 0);
    bool l0Shown = true, l1Shown = true;
    for (size_t i = 0; i < expectedL0.size(); ++i) {
        if (expectedL0[i] && !band[1][2][i]) l0Shown = false;
        if (expectedL1[i] && !band[1][2][i]) l1Shown = false;
    }
    EXPECT_TRUE(l0Shown) << "\"L: 0\" in white at (5, 28)";
    EXPECT_FALSE(l1Shown);
}

TEST_F(GameRunTest, DebugTextInTheDefaultWindowShowsTheImageFontsGlyphsPixelForPixel) {
    // No settings: the 640 x 400 window, two window pixels per design pixel each way.
    TFont* pzim = TFont::Load(String((RepositoryRoot() / "assets/fonts/pzim3x5_fixed.ttf").string()), 10, 0);
    ASSERT_NE(pzim, nullptr);
    const int32_t w = 20, h = 6;  // "L: 0" at (5, 28)
    const std::vector<bool> expected = GlyphTableMask(pzim, "L: 0", w, h);
    ASSERT_GT(Count(expected), 10);
    std::vector<bool> before, shown;
    Run({}, 60, [&](int32_t n) {
        if (n == 32) Press(9);
        if (n == 33) Release(9);
        if (n == 30) before = WhiteMask(10, 56, 2 * w, 2 * h);
        if (n == 40) shown = WhiteMask(10, 56, 2 * w, 2 * h);
    });
    ASSERT_EQ(shown.size(), size_t(4 * w * h));
    ASSERT_EQ(before.size(), shown.size());
    // Pictures of the white window pixels from (10, 56): the glyphs over what was there before Tab.
    std::string want, got;
    for (int32_t y = 0; y < 2 * h; ++y) {
        for (int32_t x = 0; x < 2 * w; ++x) {
            const size_t at = size_t(y * 2 * w + x);
            want += expected[size_t((y / 2) * w + x / 2)] || before[at] ? '#' : '.';
            got += shown[at] ? '#' : '.';
        }
        want += '\n';
        got += '\n';
    }
    EXPECT_EQ(got, want);
}

TEST_F(GameRunTest, KeyCSwitchesThePaletteAlternationOffAndOn) {
    WriteSmallWindowSettings(dir);
    TGameColor* mix = nullptr;
    std::vector<Rgb> shown;
    Run({}, 70, [&](int32_t n) {
        if (n == 0) {
            mix = MixOf(2, 5);
            auto* layer = new TColorLayer();
            layer->zIndex = 1;
            layer->color = mix;
            GetScreenManager()->GetCurrent()->layers->AddLast(layer);
        }
        if (n == 30 || n == 50) Press(67);
        if (n == 31 || n == 51) Release(67);
        shown.push_back(FramePixel(290, 110));
    });
    ASSERT_NE(mix, nullptr);
    ASSERT_GE(shown.size(), 70u);
    auto alternates = [&](int32_t from, int32_t to) {
        for (int32_t n = from; n < to; ++n) {
            bool a = shown[n].Near(146, 74, 64), b = shown[n].Near(114, 177, 75);
            bool nextA = shown[n + 1].Near(146, 74, 64), nextB = shown[n + 1].Near(114, 177, 75);
            if (!((a && nextB) || (b && nextA))) return ::testing::AssertionFailure() << "frame " << n << " " << shown[n] << " then " << shown[n + 1];
        }
        return ::testing::AssertionSuccess();
    };
    EXPECT_TRUE(alternates(20, 29));
    for (int32_t n = 34; n < 50; ++n)
        EXPECT_TRUE(shown[n].Near(130, 125, 69)) << "frame " << n << " shows " << shown[n] << ", expected the steady mix";
    EXPECT_TRUE(alternates(54, 68));
    size_t off = output.find("disable paletted image alternation");
    size_t on = output.find("enable paletted image alternation", off == std::string::npos ? 0 : off);
    EXPECT_NE(off, std::string::npos);
    EXPECT_NE(on, std::string::npos) << "after the second C";
    EXPECT_EQ(TGameColorCollection::alternatePalettes, 1);
}

TEST_F(GameRunTest, CursorIsACrossWithAWhiteRingAndARedCentre) {
    WriteSmallWindowSettings(dir);
    struct Case {
        int32_t x, y;
    };
    const Case cases[] = {{100, 80}, {37, 151}};
    for (const Case& c : cases) {
        std::vector<std::pair<const char*, Rgb>> seen;
        Run({}, 30, [&](int32_t n) {
            // Every pass: the window's own pointer events would move it elsewhere.
            MoveMouse(c.x, c.y);
            if (n != 25) return;
            const int32_t mx = c.x, my = c.y;
            struct Probe {
                int32_t x, y;
                const char* what;
            };
            const Probe probes[] = {{mx, my - 4, "arm up"},    {mx, my - 3, "arm up"},    {mx, my + 3, "arm down"},
                                    {mx, my + 4, "arm down"},  {mx - 4, my, "arm left"},  {mx - 3, my, "arm left"},
                                    {mx + 3, my, "arm right"}, {mx + 4, my, "arm right"}, {mx - 1, my - 1, "ring"},
                                    {mx + 1, my - 1, "ring"},  {mx - 1, my + 1, "ring"},  {mx + 1, my + 1, "ring"},
                                    {mx, my - 1, "ring"},      {mx, my, "centre"}};
            for (const Probe& p : probes) seen.push_back({p.what, FramePixel(p.x, p.y)});
        });
        ASSERT_EQ(seen.size(), 14u);
        for (auto& [what, rgb] : seen) {
            std::string w = what;
            bool ok = w.rfind("arm", 0) == 0 ? rgb.Near(179, 179, 179) : w == "ring" ? rgb.Near(255, 255, 255) : rgb.Near(146, 74, 64);
            EXPECT_TRUE(ok) << "cursor at (" << c.x << ", " << c.y << "): " << what << " is " << rgb;
        }
    }
}

TEST_F(GameRunTest, F12SavesTheFrameJustDrawnAsRgbPng) {
    WriteSmallWindowSettings(dir);
    std::vector<uint8_t> frame;
    int32_t mouseX = 0;
    Run({}, 40, [&](int32_t n) {
        if (frame.empty() && fs::exists("screenshot_001.png")) {
            ReadFramePixels(0, 0, 320, 200, frame);
            mouseX = 60 + n;
        }
        // The cursor moves every frame, so a grab of another frame shows it elsewhere.
        MoveMouse(60 + n + 1, 70);
        if (n == 20) Press(123);
        if (n == 21) Release(123);
    });
    EXPECT_TRUE(Printed("Screenshot saved as \"screenshot_001.png\""));
    ASSERT_FALSE(frame.empty()) << "no screenshot appeared";
    EXPECT_FALSE(fs::exists(dir / "screenshot_002.png")) << "one press, one screenshot";

    TPixmap* png = TPixmap::Load(String((dir / "screenshot_001.png").string()));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->Width(), 320);
    EXPECT_EQ(png->Height(), 200);
    EXPECT_EQ(png->Format(), PF_RGB888) << "red, green and blue without alpha";
    int32_t differing = 0;
    for (int32_t y = 0; y < 200; ++y)
        for (int32_t x = 0; x < 320; ++x) {
            int32_t argb = png->ReadPixel(x, y);
            const uint8_t* f = &frame[(size_t(y) * 320 + size_t(x)) * 4];
            if (((argb >> 16) & 255) != f[0] || ((argb >> 8) & 255) != f[1] || (argb & 255) != f[2]) ++differing;
        }
    EXPECT_EQ(differing, 0) << "the PNG is the frame drawn in the pass that took it";
    int32_t centre = png->ReadPixel(mouseX, 70);
    EXPECT_EQ(centre & 0xFFFFFF, (146 << 16) | (74 << 8) | 64) << "the cursor's centre where the mouse was";
}

TEST_F(GameRunTest, ScreenshotOfTheDefaultWindowHasTheWindowPixels) {
    Run({}, 30, [&](int32_t n) {
        if (n == 20) Press(123);
        if (n == 21) Release(123);
    });
    TPixmap* png = TPixmap::Load(String((dir / "screenshot_001.png").string()));
    ASSERT_NE(png, nullptr);
    EXPECT_EQ(png->Width(), 640);
    EXPECT_EQ(png->Height(), 400);
}

TEST_F(GameRunTest, ScreenshotThatCannotBeWrittenIsAnErrorNotASave) {
    WriteSmallWindowSettings(dir);
    // The free name leads into a folder that is a regular file.
    WriteFile(dir / "blocker", "not a folder");
    fs::create_symlink(dir / "blocker" / "shot.png", dir / "screenshot_001.png");
    Run({}, 30, [&](int32_t n) {
        if (n == 20) Press(123);
        if (n == 21) Release(123);
    });
    EXPECT_FALSE(Printed("Screenshot saved as"));
    EXPECT_TRUE(Printed("Screenshot could not be saved as \"screenshot_001.png\"")) << output;
    EXPECT_EQ(result, 0) << "the game goes on";
}

// What a run shows of the player's campaign progress at its start.
struct CampaignProgressSeen {
    std::string profile, caption;
    int32_t level = -1, won = -1, nextWon = -1;
};

CampaignProgressSeen SeeCampaignProgress() {
    CampaignProgressSeen seen;
    seen.profile = GameConfig->GetPlayerName().ToUTF8();
    seen.level = GameConfig->GetPlayerProfile()->currentLevelNumber;
    if (auto* menu = Cast<TScreen_MainMenu>(GetScreenManager()->Get("mainmenu")))
        seen.caption = menu->guiStartCampaignButton->GetValue().ToUTF8();
    seen.won = game->IsCampaignMapWon("outpost");
    seen.nextWon = game->IsCampaignMapWon("crossing");
    return seen;
}

// The human wins the first map of the shipped campaign "frontier" where the match decides it.
void WinTheFirstCampaignMap() {
    TMapData* map = GetCampaignCollection()->GetCampaignMapByGUIDs("frontier", "outpost");
    ASSERT_NE(map, nullptr);
    game->Reset();
    ASSERT_EQ(game->InitNewMapGame(map), 1);
    game->Start();
    game->SetPlayerWon(game->playerID);
    MessageWindowCollection->Reset();
}

// Without a won map a run writes no profile: the settings name it at exit, but there is no file of
// that name, so each start draws a name of its own.
TEST_F(GameRunTest, ARunWithoutAWinWritesNoProfileAndEachStartDrawsItsName) {
    WriteSmallWindowSettings(dir);
    // Seeds of the process generator whose first draws give two different names.
    const uint64_t seeds[] = {1, 2};
    std::vector<std::string> names;
    for (uint64_t seed : seeds) {
        SeedProcessRandom(seed);
        Run({}, 20, [&](int32_t n) {
            if (n == 0) names.push_back(GameConfig->GetPlayerName().ToUTF8());
        });
        ASSERT_EQ(result, 0);
        EXPECT_TRUE(Printed("Storing configuration"));
        EXPECT_FALSE(fs::exists(dir / "config" / "profiles")) << "after the start with seed " << seed;
    }
    ASSERT_EQ(names.size(), 2u);
    EXPECT_NE(names[1], names[0]) << "the second start keeps the name of the first";
    const std::string settings = ReadFile(dir / "config" / "settings.xml");
    EXPECT_NE(settings.find("<currentProfile value=\"" + names[1] + "\""), std::string::npos) << settings;
}

// A campaign map won in one run is kept in the profile the settings name, written when it is won,
// and the next start in the same folder unlocks the next map and offers to continue.
TEST_F(GameRunTest, AWonCampaignMapOutlivesARestartThroughThePlayerProfile) {
    WriteSmallWindowSettings(dir);
    CampaignProgressSeen first, second;
    std::string profileFile;
    bool writtenAtTheWin = false;
    Run({}, 30, [&](int32_t n) {
        if (n == 0) first = SeeCampaignProgress();
        if (n == 20) {
            profileFile = TPlayerProfile::GetURI(GameConfig->GetPlayerName()).ToUTF8();
            WinTheFirstCampaignMap();
            writtenAtTheWin = fs::exists(dir / profileFile);
        }
    });
    ASSERT_EQ(result, 0);
    EXPECT_EQ(first.caption, "New\nCampaign");
    EXPECT_EQ(first.level, 0);
    EXPECT_EQ(first.won, 0);
    EXPECT_TRUE(writtenAtTheWin) << profileFile;
    const std::string saved = ReadFile(dir / profileFile);
    for (const char* key : {"name", "currentLevelNumber", "score", "\"outpost\""})
        EXPECT_NE(saved.find(key), std::string::npos) << key << " in " << saved;

    Run({}, 30, [&](int32_t n) {
        if (n == 0) second = SeeCampaignProgress();
    });
    EXPECT_EQ(second.profile, first.profile) << "the settings name the same profile";
    EXPECT_EQ(second.level, 1);
    EXPECT_EQ(second.caption, "Continue\nCampaign");
    EXPECT_EQ(second.won, 1) << "so the next map of the campaign is unlocked";
    EXPECT_EQ(second.nextWon, 0);
}

// A profile that cannot be written (its folder is a file) is an error in the log; the win and the
// shutdown go on, and the settings are written all the same.
TEST_F(GameRunTest, AProfileThatCannotBeWrittenIsAnErrorAndTheSettingsAreStillWritten) {
    WriteSmallWindowSettings(dir);
    WriteFile(dir / "config" / "profiles", "not a folder");
    Run({}, 30, [&](int32_t n) {
        if (n == 20) WinTheFirstCampaignMap();
    });
    EXPECT_EQ(result, 0) << "the game goes on";
    const std::string errors = ReadFile(dir / "log.app.error.txt");
    EXPECT_NE(errors.find("Cannot write \"config/profiles/"), std::string::npos) << errors;
    EXPECT_EQ(ReadFile(dir / "config" / "profiles"), "not a folder");
    EXPECT_TRUE(Printed("Storing configuration"));
    EXPECT_NE(ReadFile(dir / "config" / "settings.xml").find("currentProfile"), std::string::npos);
}
