// Paletted game sprites: the conversion of a picture to the game palette and its two variants, the
// frame alternation of the pack image, and the "gamespritepack" loader with its failures.
#include "source/frontend/gamesprite.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "framework/base/logger.h"
#include "framework/base/registryloader.h"
#include "framework/media/ninepatch.h"
#include "source/sim/gamecolor.h"
#include "tests/base/log_capture.h"
#include "tests/collector_root_support.h"

namespace {

using logcapture::Capture;
using logcapture::Logged;

// Reads column x of row 0 in the first frame's pixmap as a packed 32-bit value; the pack images
// used here are one pixel high, 4 x 1 by the logged message below.
uint32_t Pixel(TImage* image, int32_t x) { return uint32_t(image->Frame(0)->Pixmap()->ReadPixel(x, 0)); }

// Set by RecordImage to the image a sprite's Draw hands to the draw sink, so a test can tell which
// of a pack's images was used; tests reset it to null before each draw.
TImage* drawnFrom = nullptr;
void RecordImage(TImage* image, const TSpritePiece&) { drawnFrom = image; }

class GameSprites : public RootedFixture {
protected:
    // Starts every test from a fresh registry and an empty log capture, with logger output routed
    // into Capture so Logged can count messages, and saves both static palette switches because
    // several tests change them.
    void SetUp() override {
        GetRegistry()->Init();
        logcapture::Clear();
        TLogger::lastPrintFunction = String();
        TLogger::lastPrintMode = 0;
        TLogger::SetConsoleWriter(&Capture);
        new TRegistryLoader();  // the first reader makes the default resources
        alternate = TGameColorCollection::alternatePalettes;
        even = TGameColorCollection::evenFrame;
    }
    // Undoes SetUp in reverse: detaches the log writer, clears the registry and the draw sink, and
    // puts the palette switches back so later tests see the values from before.
    void TearDown() override {
        TLogger::SetConsoleWriter(nullptr);
        GetRegistry()->Init();
        SetSpriteDrawSink(nullptr);
        TGameColorCollection::alternatePalettes = alternate;
        TGameColorCollection::evenFrame = even;
    }
    // Reads packs.xml from the test data's gamesprite folder, expects one successful load, and
    // returns the pack registered as "palette", which may be null; callers assert on it.
    static TGameSpritePack* LoadPacks() {
        auto* reader = (new TRegistryLoader())->SetBaseURI(String(OSTRAVEL_TEST_DATA) + "/gamesprite/");
        EXPECT_EQ(reader->LoadFromXML("packs.xml", 1), 1);
        return GetGameSpritePackFromRegistry("palette");
    }
    // Values of alternatePalettes and evenFrame at SetUp, restored in TearDown.
    int32_t alternate = 0, even = 0;
};

TEST_F(GameSprites, PicturesBecomePaletteColoursAndTheirTwoVariants) {
    TGameSpritePack* pack = LoadPacks();
    ASSERT_NE(pack, nullptr);
    ASSERT_NE(pack->image, nullptr);
    ASSERT_NE(pack->baseImage1, nullptr);
    ASSERT_NE(pack->baseImage2, nullptr);
    const struct {
        int32_t x;
        uint32_t converted, first, second;
    } cases[] = {
        {0, 0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu},  // near white at half alpha: opaque white
        {1, 0xFF7F7F7Fu, 0xFF000000u, 0xFFFFFFFFu},  // the mix of black and white
        {2, 0x000A141Eu, 0x000A141Eu, 0x000A141Eu},  // transparent: values kept
        {3, 0xFF924A40u, 0xFF924A40u, 0xFF924A40u},  // a palette colour stays
    };
    // For each sampled column the converted image and both variants are checked; at x = 1 the grey
    // mix 0xFF7F7F7F becomes black in the first variant and white in the second, while x = 0, 2
    // and 3 are identical in all three.
    for (const auto& c : cases) {
        EXPECT_EQ(Pixel(pack->image, c.x), c.converted) << c.x;
        EXPECT_EQ(Pixel(pack->baseImage1, c.x), c.first) << c.x;
        EXPECT_EQ(Pixel(pack->baseImage2, c.x), c.second) << c.x;
    }
    // "left_two" must be a game sprite cut from the pack; "too_wide" starts at x 2 with width 4,
    // so it runs past the 4-pixel image, and exactly one such warning may appear in the whole log.
    TSprite* child = GetGameSpriteFromRegistry("left_two");
    ASSERT_NE(Cast<TGameSprite>(child), nullptr);
    EXPECT_EQ(child->parent, pack);
    EXPECT_EQ(child->area->GetW(), 2);
    EXPECT_EQ(Logged("Sprite \"too_wide\" (2, 0, 4 x 1) reaches outside its pack image (4 x 1)."), 1);
    EXPECT_EQ(Logged("reaches outside"), 1);
}

TEST_F(GameSprites, ConvertedImagesAndVariantsAreNewSingleFrameDynamicImages) {
    const struct {
        int32_t flags, frames;
    } cases[] = {
        {0, 1},
        {FILTEREDIMAGE, 1},
        {FILTEREDIMAGE | MIPMAPPEDIMAGE, 1},
        {MASKEDIMAGE | FILTEREDIMAGE | MIPMAPPEDIMAGE, 2},
    };
    for (const auto& c : cases) {
        // Each source differs in frame count and flags, including a masked two-frame image, to
        // show that none of this carries into the new images.
        TImage* source = TImage::Create(3, 2, c.frames, c.flags);
        ASSERT_NE(source, nullptr);
        TImage* converted = CreatePalettedImage(source);
        TImage* first = nullptr;
        TImage* second = nullptr;
        // The variants are made from the converted image, not the source, and come back through
        // the two reference out-parameters.
        CreatePalettedImageVariants(converted, first, second);
        // Whatever the source's flags or frames, all three results are single-frame images flagged
        // only DYNAMICIMAGE, with the source's 3 x 2 size.
        for (TImage* made : {converted, first, second}) {
            ASSERT_NE(made, nullptr) << c.flags;
            EXPECT_EQ(made->Flags(), DYNAMICIMAGE) << "source flags " << c.flags;
            EXPECT_EQ(made->FrameCount(), 1) << c.flags;
            EXPECT_EQ(made->Width(), 3) << c.flags;
            EXPECT_EQ(made->Height(), 2) << c.flags;
        }
    }
}

TEST_F(GameSprites, PackImageFollowsTheFrameFlipWhileAlternating) {
    TGameSpritePack* pack = LoadPacks();
    ASSERT_NE(pack, nullptr);
    TSprite* child = GetGameSpriteFromRegistry("left_two");
    SetSpriteDrawSink(&RecordImage);
    const struct {
        int32_t alternate, even;
        TImage* expected;
    } cases[] = {
        {0, 0, pack->image}, {0, 1, pack->image}, {1, 1, pack->baseImage1}, {1, 0, pack->baseImage2},
    };
    for (const auto& c : cases) {
        TGameColorCollection::alternatePalettes = c.alternate;
        TGameColorCollection::evenFrame = c.even;
        // With alternation off the converted image is returned for either frame; with it on, the
        // even frame gives the first variant and the odd frame the second; Draw must use the same
        // image GetImage returns.
        EXPECT_EQ(pack->GetImage(), c.expected) << c.alternate << " " << c.even;
        drawnFrom = nullptr;
        child->Draw(0, 0, -1, nullptr, 1.0f, 0);
        EXPECT_EQ(drawnFrom, c.expected) << "drawn, " << c.alternate << " " << c.even;
    }
    // A pack made without variants always gives its converted image.
    auto* bare = new TGameSpritePack();
    // Only the plain TSpritePack Init runs here, so baseImage1 and baseImage2 are never set.
    bare->TSpritePack::Init(pack->image, "bare");
    TGameColorCollection::alternatePalettes = 1;
    EXPECT_EQ(bare->GetImage(), pack->image);
}

TEST_F(GameSprites, ChildrenAreCutAndRecolouredInTheConvertedImage) {
    // Loaded as at start-up: the palette alternates and shows its odd frame, so the pack hands out
    // its second variant while its children are made.
    TGameColorCollection::alternatePalettes = 1;
    TGameColorCollection::evenFrame = 0;
    // recoloured.xml is read with the switches set as above, so child creation sees the second
    // variant as the pack's current image.
    auto* reader = (new TRegistryLoader())->SetBaseURI(String(OSTRAVEL_TEST_DATA) + "/gamesprite/");
    ASSERT_EQ(reader->LoadFromXML("recoloured.xml", 1), 1);
    TGameSpritePack* pack = GetGameSpritePackFromRegistry("recoloured");
    ASSERT_NE(pack, nullptr);
    const struct {
        const char* image;
        TImage* pixels;
        int32_t x;
        uint32_t expected;
    } cases[] = {
        {"converted", pack->image, 0, 0xFFFF0000u},           // white multiplied by red
        {"converted", pack->image, 1, 0xFF7F0000u},           // the grey mix multiplied by red
        {"converted", pack->image, 3, 0xFF924A40u},           // outside the child
        {"first variant", pack->baseImage1, 1, 0xFF000000u},  // the variants stay as made
        {"second variant", pack->baseImage2, 0, 0xFFFFFFFFu},
        {"second variant", pack->baseImage2, 1, 0xFFFFFFFFu},
    };
    // Pixels 0 and 1 of the converted image come out multiplied by red, while the variants keep
    // their own values, so recolouring goes into the converted image only.
    for (const auto& c : cases) {
        ASSERT_NE(c.pixels, nullptr) << c.image;
        EXPECT_EQ(Pixel(c.pixels, c.x), c.expected) << c.image << " at " << c.x;
    }
    // With the alternation off the child draws its recoloured pixels from the converted image.
    TGameColorCollection::alternatePalettes = 0;
    TSprite* child = GetGameSpriteFromRegistry("red_two");
    ASSERT_NE(child, nullptr);
    SetSpriteDrawSink(&RecordImage);
    drawnFrom = nullptr;
    child->Draw(0, 0, -1, nullptr, 1.0f, 0);
    EXPECT_EQ(drawnFrom, pack->image);
}

TEST_F(GameSprites, LoaderReportsAMissingUrlAndRegistersNothing) {
    // Reading packs.xml logs the skipped url-less element once and registers nothing under
    // "no_url".
    LoadPacks();
    // The element without url is skipped while the file is read.
    EXPECT_EQ(Logged("Node \"<gamespritepack>\" contained no or empty url field. Skipped."), 1);
    EXPECT_EQ(GetRegistry()->Get("no_url"), nullptr);
    // The loader is looked up by the type name "gamespritepack".
    auto* loader = Cast<TRegistryGameSpriteLoader>(TRegistryLoader::GetResourceLoader("gamespritepack"));
    ASSERT_NE(loader, nullptr);
    // A config with a name but no url yields null, logs the missing url and leaves "named"
    // unregistered.
    EXPECT_EQ(loader->LoadFromConfig((new TData())->AddString("name", "named"), "GameSpritePack"), nullptr);
    EXPECT_EQ(Logged("TREGISTRYGAMESPRITELOADER.LOADSPRITEPACKFROMCONFIG(): Url is missing."), 1);
    EXPECT_EQ(GetRegistry()->Get("named"), nullptr);
    // A url naming an absent file yields null and logs it once; the same failure also holds when
    // the type is given as "spritepack".
    EXPECT_EQ(loader->LoadFromConfig((new TData())->AddString("url", "nosuch.png"), "gamespritepack"), nullptr);
    EXPECT_EQ(Logged("File \"nosuch.png\" is missing or corrupt."), 1);
    EXPECT_EQ(loader->LoadFromConfig((new TData())->AddString("url", "nosuch.png"), "spritepack"), nullptr);
    // Asking for an unregistered sprite gives the "defaultgamesprite" fallback, which has
    // nine-patch enabled.
    TSprite* fallback = GetGameSpriteFromRegistry("nosuch");
    ASSERT_NE(fallback, nullptr);
    EXPECT_EQ(fallback->name, "defaultgamesprite");
    EXPECT_EQ(fallback->IsNinePatchEnabled(), 1);
}

}  // namespace
