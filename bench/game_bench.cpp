// The real game, started by its start function in a scratch folder beside the shipped assets:
// the time from the process start to the first frame of the main menu, then, inside the running
// game, a match of six computer players on a 777 x 370 map kept at 2,000 ships in flight, then one
// kept at 20,000, each with the cost of one update of the in-game screen (game clock, its windows,
// the HUD and the match) and of one of its frames (space view, HUD with the minimap, windows).
// Prints figures; nothing is asserted. Needs a display (Xvfb will do).
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "framework/app/screen.h"
#include "framework/media/graphicsmanager.h"
#include "framework/platform/application.h"
#include "framework/platform/drawstate.h"
#include "framework/platform/graphics.h"
#include "framework/platform/startup.h"
#include "source/frontend/hud.h"
#include "source/frontend/messagewindow.h"
#include "source/frontend/myapp.h"
#include "source/sim/game.h"
#include "source/sim/planet.h"
#include "source/sim/space.h"

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

// Ships kept in flight in the matches: waves as players send them, and ten times that.
constexpr int32_t kShipsPerMatch[] = {2000, 20000};
constexpr int32_t kWarmUp = 30, kSteps = 600;
constexpr int32_t kMapW = 777, kMapH = 370;

double MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Milliseconds since the kernel started this process (at the resolution of its clock ticks).
double MillisecondsSinceProcessStart() {
    std::ifstream in("/proc/self/stat");
    std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The fields after the command name, which is in parentheses and may hold spaces.
    std::istringstream fields(stat.substr(stat.rfind(')') + 2));
    std::string field;
    unsigned long long startTicks = 0;
    for (int32_t i = 3; i <= 22 && fields >> field; ++i)
        if (i == 22) startTicks = std::stoull(field);
    timespec now{};
    clock_gettime(CLOCK_BOOTTIME, &now);
    const double nowMs = double(now.tv_sec) * 1000.0 + double(now.tv_nsec) / 1e6;
    return nowMs - double(startTicks) * 1000.0 / double(sysconf(_SC_CLK_TCK));
}

std::FILE* g_out = stdout;  // the figures; the game's own lines go elsewhere

struct Figures {
    std::vector<double> ms;
    void Print(const char* what) const {
        std::vector<double> sorted = ms;
        std::sort(sorted.begin(), sorted.end());
        double sum = 0;
        for (double v : sorted) sum += v;
        const double mean = sorted.empty() ? 0 : sum / double(sorted.size());
        const double p99 = sorted.empty() ? 0 : sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * 0.99))];
        const double max = sorted.empty() ? 0 : sorted.back();
        std::fprintf(g_out, "  %-7s mean %8.3f ms, p99 %8.3f ms, max %8.3f ms\n", what, mean, p99, max);
    }
};

// The game's graphics manager with a look at each finished frame just before it is shown.
class TBenchGraphicsManager : public TGraphicsManagerNG {
public:
    void (*beforeFlip)() = nullptr;
    void Flip(int32_t limitFPS) override {
        if (beforeFlip) beforeFlip();
        TGraphicsManagerNG::Flip(limitFPS);
    }
    // The frame shown without the look.
    void PlainFlip() { TGraphicsManagerNG::Flip(0); }
};

Clock::time_point g_mainEntered;
double g_processToMenu = -1, g_mainToMenu = -1;
TBenchGraphicsManager* g_graphics = nullptr;

// Ships from the planets in turn to the planet across the map, until that many are in flight.
void TopUpShips(int32_t ships) {
    const int32_t planets = Len(space->planets);
    for (int32_t i = 0; space->ships->Count() < ships && i < 4 * ships; ++i) {
        TPlanet* from = (*space->planets)[i % planets];
        TPlanet* to = (*space->planets)[(i % planets + planets / 2) % planets];
        from->SpawnShip(to->ID);
    }
}

void RunMatch(int32_t kept) {
    // The game's in-game screen does the work, without becoming current: its update and render.
    TScreen* screen = GetScreenManager()->Get("ingame");
    if (!screen) {
        std::fprintf(g_out, "game_bench: the game has no in-game screen\n");
        return;
    }
    if (!hud) hud = new THud();
    hud->Reset();
    game->Reset();
    auto* races = TArray<int32_t>::Create(0);
    auto* difficulties = TArray<int32_t>::Create(0);
    for (int32_t race = 1; race <= 6; ++race) {
        races->Add(race);
        difficulties->Add(100);
    }
    game->InitNewGame(TGame::GAMETYPE_SKIRMISH, races, difficulties, 40, kMapW, kMapH, String(), String());
    game->Start();
    MessageWindowCollection->Reset();  // the level-start window

    Figures update, frame;
    int32_t fewestShips = kept, mostShips = 0;
    std::vector<uint8_t> pixel;
    for (int32_t n = 0; n < kWarmUp + kSteps; ++n) {
        TopUpShips(kept);
        const int32_t ships = space->ships->Count();
        const Clock::time_point u = Clock::now();
        screen->Update();
        const double updateMs = MillisecondsSince(u);

        const Clock::time_point f = Clock::now();
        g_graphics->Cls();
        screen->Render();
        ReadFramePixels(0, 0, 1, 1, pixel);  // waits until the frame is drawn
        const double frameMs = MillisecondsSince(f);
        g_graphics->PlainFlip();
        if (n < kWarmUp) continue;
        update.ms.push_back(updateMs);
        frame.ms.push_back(frameMs);
        fewestShips = std::min(fewestShips, ships);
        mostShips = std::max(mostShips, ships);
    }
    std::fprintf(g_out, "game_bench: in-game, %d x %d map, %d planets, %d to %d ships in flight, %d steps\n", kMapW, kMapH,
                Len(space->planets), fewestShips, mostShips, kSteps);
    update.Print("update:");
    frame.Print("frame:");
}

void OnFrame() {
    TScreen* current = GetScreenManager()->GetCurrent();
    if (g_processToMenu >= 0 || !current || current->GetName() != "mainmenu") return;
    g_processToMenu = MillisecondsSinceProcessStart();
    g_mainToMenu = MillisecondsSince(g_mainEntered);
    std::fprintf(g_out, "game_bench: start-up, %d x %d window\n", GraphicsWidth(), GraphicsHeight());
    std::fprintf(g_out, "  process start to first main-menu frame %8.1f ms (from main %8.1f ms)\n", g_processToMenu,
                g_mainToMenu);
    std::fflush(g_out);
    for (int32_t ships : kShipsPerMatch) RunMatch(ships);
    app->exitApp = 1;
}

// A folder the game can run in: links to the shipped assets and resource file, the shipped settings.
fs::path MakeRunFolder() {
    const fs::path root = fs::path(OSTRAVEL_DATA).parent_path().parent_path();
    const fs::path dir = fs::current_path() / "game_bench_run";
    fs::remove_all(dir);
    fs::create_directories(dir / "config");
    fs::create_directory_symlink(root / "assets", dir / "assets");
    fs::create_symlink(root / "config" / "assets.xml", dir / "config" / "assets.xml");
    fs::copy_file(root / "config" / "settings.xml", dir / "config" / "settings.xml");
    return dir;
}

}  // namespace

int main(int argc, char** argv) {
    g_mainEntered = Clock::now();
    PlatformStartup();
    SetAppArguments(argc > 0 ? 1 : 0, argv);
    const fs::path dir = MakeRunFolder();
    fs::current_path(dir);
    g_graphics = new TBenchGraphicsManager();
    g_graphics->beforeFlip = &OnFrame;
    TGraphicsManager::_instance = g_graphics;
    // The game's own lines still reach its log file; only the figures are printed.
    std::fflush(stdout);
    g_out = fdopen(dup(1), "w");
    if (!g_out || !std::freopen("/dev/null", "w", stdout)) g_out = stdout;
    OstravelMain();
    std::fflush(g_out);
    if (g_processToMenu < 0) {
        std::fprintf(stderr, "game_bench: the main menu was never drawn (is there a display?)\n");
        return 1;
    }
    return 0;
}
