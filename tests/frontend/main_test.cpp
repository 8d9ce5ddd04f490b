// The game's executable started as a person starts it, here where it has no display to show its
// window on: it says so and ends at once, before it has changed anything.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "tests/frontend/game_support.h"

namespace {

// A run folder with the game's own link to the executable: the game works in its executable's folder.
fs::path GameFolder(const std::string& name) {
    fs::path dir = fs::current_path() / name;
    MakeRunFolder(dir);
    std::error_code error;
    fs::create_hard_link(OSTRAVEL_GAME_EXECUTABLE, dir / "ostravel", error);
    if (error) fs::copy_file(OSTRAVEL_GAME_EXECUTABLE, dir / "ostravel");
    WriteFile(dir / "no-alsa.conf", "");
    return dir;
}

// Runs the game in dir with the environment changes (env(1) arguments) and no sound device; a game
// still running after 30 s is killed (status 137). Its output goes to stdout.txt and stderr.txt.
int RunGame(const fs::path& dir, const std::string& environment) {
    const std::string in = "'" + dir.string() + "'";
    const std::string command = "cd " + in + " && env " + environment + " PULSE_SERVER=unix:" + in +
                                "/no-sound-server JACK_NO_START_SERVER=1 ALSA_CONFIG_PATH=" + in +
                                "/no-alsa.conf timeout -s KILL 30 ./ostravel > stdout.txt 2> stderr.txt";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + part.size())) ++n;
    return n;
}

}  // namespace

TEST(GameExecutable, WithoutADisplayItNamesTheMissingDisplayAndEndsWithoutWritingTheSettings) {
    struct Case {
        const char* name;
        const char* environment;  // SDL_VIDEODRIVER is never set: SDL picks the driver itself
        const char* said;
        bool settings;  // whether the folder holds a settings file
    };
    const Case cases[] = {
        {"no_display", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
         "no display: DISPLAY and WAYLAND_DISPLAY are not set", false},
        {"no_display_with_settings", "-u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER",
         "no display: DISPLAY and WAYLAND_DISPLAY are not set", true},
        {"display_that_is_not_there", "-u WAYLAND_DISPLAY -u SDL_VIDEODRIVER DISPLAY=:59999",
         "the display \":59999\" (DISPLAY) cannot be opened", true},
    };
    const std::string settings = SettingsXml({{"screen_width", "320"}, {"screen_height", "200"}, {"volume_sfx", "40"}});
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path dir = GameFolder(std::string("run_GameExecutable_") + c.name);
        if (c.settings) WriteFile(dir / "config" / "settings.xml", settings);

        const int status = RunGame(dir, c.environment);

        EXPECT_NE(status, 137) << "the game ran on until it was killed";
        EXPECT_EQ(status, 255);
        const std::string out = ReadFile(dir / "stdout.txt"), err = ReadFile(dir / "stderr.txt");
        const std::string errorLog = ReadFile(dir / "log.app.error.txt");
        EXPECT_EQ(Count(out, c.said), 1) << "standard output:\n" << out;
        EXPECT_EQ(Count(errorLog, c.said), 1) << "log.app.error.txt:\n" << errorLog;
        EXPECT_EQ(Count(err, "Failed to initialize graphics! No render engine available."), 1) << "standard error:\n" << err;
        EXPECT_EQ(Count(out, "trying the default size"), 0) << "no size opens without a display:\n" << out;
        if (c.settings) EXPECT_EQ(ReadFile(dir / "config" / "settings.xml"), settings) << "the settings file changed";
        else EXPECT_FALSE(fs::exists(dir / "config" / "settings.xml")) << "a settings file was written";
    }
}
