// The sprite loader: packs and their children from a registry file (relative urls, names differing in
// case, groups), the copy and recolour scripts, the default sprite, and missing files, unknown
// commands and areas outside the pack image reported without stopping the program.
#include "framework/media/spriteloader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "framework/base/data.h"
#include "framework/base/logger.h"
#include "framework/base/registryloader.h"
#include "framework/base/xmlhelper.h"
#include "tests/base/log_capture.h"
#include "tests/collector_root_support.h"

namespace {

using logcapture::Capture;
using logcapture::Logged;

// The trailing slash lets file names be appended directly.
String DataDir() { return String(OSTRAVEL_TEST_DATA) + "/spriteloader/"; }

// The sprite's pixels in its pack image as packed ARGB values, row by row.
std::vector<uint32_t> AreaPixels(TSprite* sprite) {
    std::vector<uint32_t> out;
    TPixmap* pixels = sprite->GetPixmap(-1);
    for (int32_t y = 0; y < pixels->Height(); ++y)
        for (int32_t x = 0; x < pixels->Width(); ++x) out.push_back(uint32_t(pixels->ReadPixel(x, y)));
    return out;
}

// An empty pixmap counts as a failure, so a sprite with no area never passes as uniformly
// coloured.
bool AllPixels(TSprite* sprite, uint32_t argb) {
    std::vector<uint32_t> pixels = AreaPixels(sprite);
    if (pixels.empty()) return false;
    for (uint32_t p : pixels)
        if (p != argb) return false;
    return true;
}

// The tests compare this with the loaders found under "image" and "spritepack" to check that one
// loader serves all three types.
TRegistrySpriteLoader* Loader() { return Cast<TRegistrySpriteLoader>(TRegistryLoader::GetResourceLoader("sprite")); }

class SpriteLoader : public RootedFixture {
protected:
    // The registry is reset before the first reader is made. Console output goes to Capture so
    // Logged can count the lines a load writes, and the logger's remembered last function and mode
    // are cleared.
    void SetUp() override {
        GetRegistry()->Init();
        logcapture::Clear();
        TLogger::lastPrintFunction = String();
        TLogger::lastPrintMode = 0;
        TLogger::SetConsoleWriter(&Capture);
        new TRegistryLoader();  // the first reader makes the default resources
    }
    // The capture writer is removed before the registry reset, so nothing written during the reset
    // lands in the capture.
    void TearDown() override {
        TLogger::SetConsoleWriter(nullptr);
        GetRegistry()->Init();
    }
    // Each call makes a new reader based at the test data folder, so relative urls in the loaded
    // files resolve there.
    static TRegistryLoader* Reader() { return (new TRegistryLoader())->SetBaseURI(DataDir()); }
    // Parses the XML text and lets the loader turn its root node into config data; nothing is
    // loaded until LoadFromConfig runs.
    static TData* Config(const char* xml) {
        return Loader()->GetConfigFromXML(Reader(), TXmlHelper::CreateFromString(xml)->GetRootNode());
    }
};

}  // namespace

TEST_F(SpriteLoader, TakesOverImagesAndGivesTheNinePatchDefaultSprite) {
    ASSERT_NE(Loader(), nullptr);
    EXPECT_EQ(TRegistryLoader::GetResourceLoader("image"), Loader());
    EXPECT_EQ(TRegistryLoader::GetResourceLoader("spritepack"), Loader());
    // An unknown name gives a fallback sprite rather than null. Its image is the registry's
    // default image, and its parent is the pack returned for an unknown pack name.
    TSprite* fallback = GetSpriteFromRegistry("nosuch");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->name, "defaultsprite");
    EXPECT_EQ(fallback->PackImage(), GetRegistry()->GetDefault("image"));
    EXPECT_EQ(GetSpritePackFromRegistry("nosuch"), fallback->parent);
    ASSERT_EQ(fallback->IsNinePatchEnabled(), 1);
    TRectangle* borders = fallback->GetNinePatchBorderDimension();
    EXPECT_EQ(borders->GetTop(), 11);
    EXPECT_EQ(borders->GetLeft(), 11);
    EXPECT_EQ(borders->GetBottom(), 12);
    EXPECT_EQ(borders->GetRight(), 12);
}

TEST_F(SpriteLoader, PackChildrenAreRegisteredByName) {
    ASSERT_EQ(Reader()->LoadFromXML("sprites.xml", 1), 1);
    TSpritePack* sheet = GetSpritePackFromRegistry("sheet");
    ASSERT_NE(sheet, nullptr);
    ASSERT_NE(sheet->image, nullptr);
    EXPECT_EQ(sheet->image->Width(), 16);
    TSprite* b1 = GetSpriteFromRegistry("b1");
    ASSERT_NE(b1, nullptr);
    EXPECT_EQ(b1->parent, sheet);
    EXPECT_EQ(b1->area->GetX(), 8);
    EXPECT_EQ(b1->area->GetW(), 4);
    EXPECT_EQ(b1->offset->GetLeft(), 1);
    EXPECT_EQ(b1->offset->GetTop(), 2);
    EXPECT_EQ(b1->frames, 2);
    // Names differing in case: the pack keeps the first, the registry the second.
    TSprite* white = GetSpriteFromRegistry("White");
    ASSERT_NE(white, nullptr);
    EXPECT_EQ(white->area->GetX(), 8);
    EXPECT_EQ(sheet->GetSprite("white")->area->GetX(), 0);
    EXPECT_FALSE(sheet->GetSprite("white") == white);
    // The pack holds four sprites, with the case-differing names counted separately.
    EXPECT_EQ(Len(sheet->sprites), 4);
    // Groups stop at the first gap.
    TArray<TSprite*>* group = GetSpriteGroupFromRegistry("B");
    ASSERT_EQ(Len(group), 2);
    EXPECT_EQ((*group)[0], b1);
    EXPECT_EQ((*group)[1], GetSpriteFromRegistry("B2"));
    EXPECT_EQ(Len(GetSpriteGroupFromRegistry("none")), 0);
    TArray<TSprite*>* byName = GetSpriteGroupFromRegistry("none", String("b4").AsObject());
    ASSERT_EQ(Len(byName), 1);
    EXPECT_EQ((*byName)[0], GetSpriteFromRegistry("b4"));
    TArray<TSprite*>* byObject = GetSpriteGroupFromRegistry("none", b1);
    ASSERT_EQ(Len(byObject), 1);
    EXPECT_EQ((*byObject)[0], b1);
    // A default naming no sprite leaves the group empty, even with the registry's default sprite there.
    ASSERT_NE(GetRegistry()->GetDefault("sprite"), nullptr);
    EXPECT_EQ(Len(GetSpriteGroupFromRegistry("none", String("nosuchsprite").AsObject())), 0);
}

TEST_F(SpriteLoader, ScriptsCopyAndRecolourSpritesOfThePack) {
    ASSERT_EQ(Reader()->LoadFromXML("sprites.xml", 1), 1);
    TSprite* b1 = GetSpriteFromRegistry("B1");
    TSprite* copy = GetSpriteFromRegistry("b1_copy");
    ASSERT_NE(copy, nullptr);
    ASSERT_NE(copy, b1);
    EXPECT_EQ(copy->name, "b1_copy");
    EXPECT_EQ(copy->parent, b1->parent);
    // Area and offset are compared field by field, because the copy holds its own rectangle
    // objects.
    for (auto [got, want] : {std::pair{copy->area, b1->area}, std::pair{copy->offset, b1->offset}}) {
        EXPECT_EQ(got->GetX(), want->GetX());
        EXPECT_EQ(got->GetY(), want->GetY());
        EXPECT_EQ(got->GetW(), want->GetW());
        EXPECT_EQ(got->GetH(), want->GetH());
    }
    EXPECT_EQ(copy->frames, 2);
    EXPECT_EQ(copy->frameW, b1->frameW);
    // GetSprite is compared with its answer for an absent name ("zzz"), so equality shows the copy
    // cannot be found through the pack.
    EXPECT_EQ(b1->parent->GetSprite("b1_copy"), b1->parent->GetSprite("zzz")) << "not added to the pack";
    // A copy placed elsewhere carries the recoloured pixels there; COPYSPRITE replaces a sprite's pixels.
    TSprite* red = GetSpriteFromRegistry("red_b4");
    ASSERT_NE(red, nullptr);
    EXPECT_EQ(red->area->GetX(), 0);
    EXPECT_EQ(red->area->GetY(), 4);
    EXPECT_TRUE(AllPixels(red, 0xFF800000u));
    EXPECT_TRUE(AllPixels(GetSpriteFromRegistry("B2"), 0xFF000080u));
    EXPECT_TRUE(AllPixels(GetSpriteFromRegistry("B4"), 0xFF808080u)) << "the source stays";
    // COLORIZECOPY of a pack's sprite: a new whole-picture sprite.
    TSprite* green = GetSpriteFromRegistry("green_b4");
    ASSERT_NE(green, nullptr);
    EXPECT_NE(green->parent, b1->parent);
    EXPECT_EQ(green->area->GetW(), 4);
    EXPECT_TRUE(AllPixels(green, 0xFF008000u));
}

TEST_F(SpriteLoader, ImageElementsBecomeSpritesAndTheirCopiesToo) {
    ASSERT_EQ(Reader()->LoadFromXML("sprites.xml", 1), 1);
    TSprite* pic = GetSpriteFromRegistry("pic");
    ASSERT_NE(pic, nullptr);
    EXPECT_EQ(pic->area->GetW(), 2);
    TSprite* blue = GetSpriteFromRegistry("pic_blue");
    ASSERT_NE(blue, nullptr);
    EXPECT_NE(blue, GetSpriteFromRegistry("nosuch"));
    EXPECT_EQ(blue->name, "pic_blue");
    EXPECT_EQ(blue->frames, 1);
    // The transparent last pixel stays 0 in both the source and its recoloured copy.
    EXPECT_EQ(AreaPixels(blue), (std::vector<uint32_t>{0xFF0000FFu, 0xFF000080u, 0xFF000001u, 0u}));
    EXPECT_EQ(AreaPixels(pic), (std::vector<uint32_t>{0xFFFFFFFFu, 0xFF808080u, 0xFF000000u, 0u}));
}

TEST_F(SpriteLoader, PackUrlFallsBackToTheRegistryFilesFolder) {
    // Without a base the url "inner.png" names no file; the registry file's folder holds it.
    ASSERT_EQ((new TRegistryLoader())->LoadFromXML(DataDir() + "sub/packs.xml", 1), 1);
    TSpritePack* inner = GetSpritePackFromRegistry("inner");
    // Compared with the fallback pack, since a failed lookup returns that pack rather than null.
    ASSERT_NE(inner, GetSpritePackFromRegistry("nosuch"));
    ASSERT_NE(inner->image, nullptr);
    std::vector<uint32_t> left = AreaPixels(GetSpriteFromRegistry("inner_left"));
    ASSERT_EQ(left.size(), 64u);
    EXPECT_EQ(left[0], 0xFFFFFFFFu);
    EXPECT_EQ(left[9], 0xFF808080u);
}

TEST_F(SpriteLoader, MissingFilesAreLoggedAndNothingIsRegistered) {
    ASSERT_EQ(Reader()->LoadFromXML("sprites.xml", 1), 1);
    const std::string pack = (DataDir() + "nosuch.png").ToUTF8();
    // Tried while the file is read and once more on the loading thread.
    EXPECT_EQ(Logged("ERR ", "File \"" + pack + "\" is missing or corrupt."), 2);
    EXPECT_EQ(Logged("ERR ", "File \"" + pack + "\" could not be loaded as sprite."), 2);
    // None of the entries that depend on the missing files is registered.
    for (const char* name : {"missing_pack", "orphan", "missing_picture"})
        EXPECT_EQ(GetRegistry()->Get(name), nullptr) << name;
    EXPECT_EQ(GetSpriteFromRegistry("orphan")->name, "defaultsprite");
    // The rest of the file loaded.
    EXPECT_NE(GetRegistry()->Get("bare"), nullptr);
    EXPECT_EQ(Loader()->LoadFromConfig((new TData())->AddString("name", "x"), "spritepack"), nullptr);
    EXPECT_EQ(Logged("ERR ", "Url is missing."), 1);
    EXPECT_EQ(Loader()->LoadFromConfig(new TData(), "sound"), nullptr);
}

TEST_F(SpriteLoader, CopyScriptsOnAPackWithoutSpritesAreSkippedWithAWarning) {
    ASSERT_EQ(Reader()->LoadFromXML("sprites.xml", 1), 1);
    EXPECT_EQ(Logged("WRN ", "\"COPYSPRITE\" from \"a\" to \"b\" skipped: the pack \"bare\" has no sprites."), 1);
    EXPECT_EQ(Logged("WRN ", "\"ADDCOPYSPRITE\" from \"a\" to \"c\" skipped: the pack \"bare\" has no sprites."), 1);
    EXPECT_EQ(GetRegistry()->Get("c"), nullptr);
    // A pack with sprites answers a source name it lacks with its first sprite, "White".
    TData* script = (new TData())->AddString("do", "ADDCOPYSPRITE")->AddString("src", "nosuch");
    script->AddString("dest", "from_first")->AddNumber("r", 0)->AddNumber("g", 0)->AddNumber("b", 255);
    // Runs a single script against the given pack, outside of any file load.
    Loader()->RunScriptData(script, GetSpritePackFromRegistry("sheet"));
    TSprite* copy = Cast<TSprite>(GetRegistry()->Get("from_first"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->area->ToString().ToUTF8(), "xy=0, 0  wh=8, 8");
    EXPECT_EQ(AreaPixels(copy)[0], 0xFF0000FFu) << "white recoloured blue";
    // Exactly two lines contain "skipped", both from the empty pack, so the copy from "sheet"
    // added none.
    EXPECT_EQ(Logged("WRN ", "skipped"), 2) << "only the empty pack skips";
}

TEST_F(SpriteLoader, AreasReachingOutsideThePackImageAreReported) {
    ASSERT_EQ(Reader()->LoadFromXML("sprites.xml", 1), 1);
    // The reported size covers all frames, so "too_many_frames" spans 6x2 against its 2x2 image.
    EXPECT_EQ(Logged("WRN ", "Sprite \"past_the_edge\" (12, 4, 8 x 4) reaches outside its pack image (16 x 8)."), 1);
    EXPECT_EQ(Logged("WRN ", "Sprite \"too_many_frames\" (0, 0, 6 x 2) reaches outside its pack image (2 x 2)."), 1);
    EXPECT_EQ(Logged("WRN ", "reaches outside"), 2) << "areas inside give no line";
    EXPECT_NE(GetRegistry()->Get("past_the_edge"), nullptr) << "loaded all the same";
    TData* script = (new TData())->AddString("do", "ADDCOPYSPRITE")->AddString("src", "b4")->AddString("dest", "far");
    // Only x is overridden. The copy keeps b4's y and 4x4 size, so it spans 14..17 across a
    // 16-wide image, and the warning also appears when a script runs outside a file load.
    script->AddNumber("x", 14);
    Loader()->RunScriptData(script, GetSpritePackFromRegistry("sheet"));
    EXPECT_EQ(Logged("WRN ", "Sprite \"far\" (14, 4, 4 x 4) reaches outside its pack image (16 x 8)."), 1);
}

TEST_F(SpriteLoader, UnknownScriptCommandThrows) {
    TData* config = Config("<sprite name=\"s\" url=\"../imageloader/grey_2x2.png\"><scripts>"
                           "<s do=\"FOO\" dest=\"x\" r=\"1\" g=\"1\" b=\"1\" /></scripts></sprite>");
    ASSERT_NE(config, nullptr);
    // The loader throws an Object pointer whose text is checked; reaching FAIL means nothing was
    // thrown.
    try {
        Loader()->LoadFromConfig(config, "sprite");
        FAIL() << "no throw";
    } catch (Object* e) {
        EXPECT_EQ(String::FromObject(e), "sprite script contains unknown command: \"FOO\"");
    }
}
