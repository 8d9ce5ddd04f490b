// The sprite entity: the sprite's size, which frame it draws with and without frame animations,
// animations advanced by the update, drawing with another animation for a moment, and trees built
// from configuration data with their failures.
#include "framework/app/spriteentity.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>
#include <vector>

#include "framework/base/deltatimer.h"
#include "framework/base/logger.h"
#include "framework/media/ninepatch.h"
#include "tests/collector_root_support.h"

namespace {

// Records each drawn sprite piece as "x,y<sx,sw": the place it is drawn, then the x and width of
// the source area.
std::vector<std::string> g_pieces;
void RecordPiece(TImage*, const TSpritePiece& p) {
    g_pieces.push_back(std::to_string(int(p.x)) + "," + std::to_string(int(p.y)) + "<" + std::to_string(int(p.sx)) +
                       "," + std::to_string(int(p.sw)));
}

std::vector<std::string> g_lines;
std::mutex g_linesLock;
// Appends each log line under the lock.
void CaptureLine(const String& line) {
    std::lock_guard<std::mutex> guard(g_linesLock);
    g_lines.push_back(line.ToUTF8());
}

// Three frames of 16 x 16 side by side.
TSprite* Strip() {
    // A 48 x 16 image split into 3 frames, each 16 wide.
    TImage* image = TImage::Create(48, 16);
    return (new TSprite())->InitFromImage(image, "strip", 3);
}

// An animation showing the one image frame.
TSpriteFrameAnimation* Showing(const char* name, int32_t frame) {
    auto* a = new TSpriteFrameAnimation();
    a->name = name;
    a->frames = TArray<int32_t>::Of({frame});
    a->framesTime = TArray<float>::Of({0.1f});
    // currentImageFrame is set directly, so the animation shows its frame without needing an
    // update.
    a->currentImageFrame = frame;
    return a;
}

class SpriteEntity : public RootedFixture {
protected:
    void SetUp() override {
        g_pieces.clear();
        // Sprite drawing goes to RecordPiece from SetUp until TearDown removes the sink.
        SetSpriteDrawSink(&RecordPiece);
        GetDeltaTimer()->Init(30, 30, 60);
    }
    void TearDown() override { SetSpriteDrawSink(nullptr); }
};

TEST_F(SpriteEntity, TakesTheSpritesSize) {
    auto* e = new TSpriteEntity();
    // Without a name given, the entity is named after its class.
    EXPECT_EQ(e->name.ToUTF8(), "TSpriteEntity");
    e->SetSize(5, 5);
    TSprite* strip = Strip();
    // setTLBR(1, 2, 3, 4) trims top 1, left 2, bottom 3 and right 4, so Init gives a width of 48 -
    // 2 - 4 = 42 and a height of 16 - 1 - 3 = 12, replacing the 5 x 5 set before.
    strip->offset->setTLBR(1, 2, 3, 4);  // margins outside the logical box are not counted
    e->Init(strip);
    EXPECT_FLOAT_EQ(e->GetWidth(), 42);
    EXPECT_FLOAT_EQ(e->GetHeight(), 12);
    // Without a sprite the width is 0.
    e->SetSprite(nullptr);
    EXPECT_FLOAT_EQ(e->GetWidth(), 0);
    // An empty GUID falls back to "entity-" followed by the id.
    e->SetGUID("");
    EXPECT_EQ(e->GetGUID().ToUTF8(), "entity-" + std::to_string(e->id));
}

TEST_F(SpriteEntity, DrawsTheWholeSpriteOrTheAnimationsFrame) {
    struct Case {
        const char* what;
        int32_t animationFrame;  // -2: no frame animations
        std::vector<std::string> pieces;
    } cases[] = {
        {"no animations: the whole area", -2, {"15,27<0,48", "child"}},
        {"the animation's frame", 2, {"15,27<32,16", "child"}},
        {"frame -1 from the animation: no sprite", -1, {"child"}},
    };
    for (const Case& c : cases) {
        g_pieces.clear();
        auto* e = (new TSpriteEntity())->Init(Strip());
        e->SetPosition(10, 20);
        if (c.animationFrame != -2) e->GetFrameAnimations()->Set(Showing("a", c.animationFrame));
        struct TChild : TEntity {
            int32_t Render(float, float, TVec2D*) override {
                g_pieces.push_back("child");
                return 0;
            }
        };
        e->AddChild(new TChild());
        e->Render(5, 7);
        EXPECT_EQ(g_pieces, c.pieces) << c.what;
    }
}

TEST_F(SpriteEntity, UpdatesTheAnimationsByItsDeltaTimeThenMoves) {
    auto* e = (new TSpriteEntity())->Init(Strip());
    // The speed factor of 2 makes each update 1/15 s, about 67 ms, so one 50 ms step passes per
    // update. At velocity 30 the entity moves 30 / 15 = 2 in one update.
    e->GetFrameAnimations()->Set(TSpriteFrameAnimation::CreateSimple("run", 3, 50, -1));
    e->SetVelocity(30, 0);
    e->worldSpeedFactor = 2;  // 1/15 s per update: the 50 ms steps pass one per update
    e->Update();
    EXPECT_EQ(e->frameAnimations->GetCurrent()->GetCurrentImageFrame(), 1);
    EXPECT_NEAR(e->GetX(), 2, 1e-5);
    e->Update();
    EXPECT_EQ(e->frameAnimations->GetCurrent()->GetCurrentImageFrame(), 2);
}

TEST_F(SpriteEntity, RendersWithAnotherAnimationForAMoment) {
    auto* e = (new TSpriteEntity())->Init(Strip());
    e->SetPosition(1, 2);
    TSpriteFrameAnimationCollection* animations = e->GetFrameAnimations();
    animations->Set(Showing("default", 0));
    animations->Set(Showing("jump", 1));
    animations->SetCurrent("default");
    // "jump" draws frame 1 (source x 16) at (50, 60), and the empty name draws the current
    // animation's frame 0. Afterwards the current animation and the position are as before.
    e->RenderAnimationAt(50, 60, "jump");
    e->RenderAnimationAt(50, 60, "");
    EXPECT_EQ(g_pieces, (std::vector<std::string>{"50,60<16,16", "50,60<0,16"}));
    EXPECT_EQ(animations->getCurrentAnimationName().ToUTF8(), "default");
    EXPECT_FLOAT_EQ(e->GetX(), 1);
    EXPECT_FLOAT_EQ(e->GetY(), 2);
}

TEST_F(SpriteEntity, BuildsATreeFromConfiguration) {
    // A null configuration gives nullptr.
    EXPECT_EQ(TSpriteEntity::InitFromConfig(nullptr), nullptr);
    TSprite* strip = Strip();
    auto* left = (new TData())->AddString("name", "left")->AddNumber("offsetLeft", 4)->AddNumber("offsetTop", -2);
    // right carries a sprite, so its width comes from the sprite, 48, and replaces any w and h.
    auto* right = (new TData())->AddString("name", "right")->AddNumber("x", 7)->Add("sprite", strip);
    auto* animations = (new TData())
                           ->Add("animations", TArray<TData*>::Of({(new TData())
                                                                       ->AddString("name", "blink")
                                                                       ->AddString("frames", "0::2")
                                                                       ->AddString("framesTime", "0.5")}))
                           ->AddString("currentAnimationName", "blink");
    // The children list holds left, a null element and right. The null is skipped, and each child
    // gets an offset entry: left's offsetLeft and offsetTop give "4, -2", and right, which has
    // none, gives "0, 0".
    auto* top = (new TData())
                    ->AddString("name", "top")
                    ->AddNumber("x", 10)
                    ->AddNumber("y", 20)
                    ->AddNumber("w", 30)
                    ->AddNumber("h", 40)
                    ->Add("frameAnimations", animations)
                    ->Add("childrenData", TArray<Object*>::Of({left, nullptr, right}));
    TSpriteEntity* e = TSpriteEntity::InitFromConfig(top);
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->name.ToUTF8(), "top");
    EXPECT_EQ(e->area->ToString().ToUTF8(), "xy=10, 20  wh=30, 40");
    ASSERT_NE(e->frameAnimations, nullptr);
    EXPECT_EQ(e->frameAnimations->GetCurrent()->GetFrameCount(), 2);
    ASSERT_EQ(Len(e->childEntities), 2) << "a null element is skipped";
    EXPECT_EQ((*e->childEntities)[0]->name.ToUTF8(), "left");
    EXPECT_EQ((*e->childOffsets)[0]->ToString().ToUTF8(), "4, -2");
    auto* r = Cast<TSpriteEntity>((*e->childEntities)[1]);
    ASSERT_NE(r, nullptr);
    EXPECT_EQ(r->sprite, strip);
    EXPECT_FLOAT_EQ(r->GetWidth(), 48) << "the sprite's size replaces w and h";
    EXPECT_EQ((*e->childOffsets)[1]->ToString().ToUTF8(), "0, 0");
    EXPECT_EQ(r->parent, e);
    // GetString returns the default when the key is missing, and an empty configuration yields the
    // name "unknownSpriteEntity".
    EXPECT_EQ((new TData())->GetString("name", "x").ToUTF8(), "x");
    EXPECT_EQ(TSpriteEntity::InitFromConfig(new TData())->name.ToUTF8(), "unknownSpriteEntity");
}

TEST_F(SpriteEntity, AChildThatFailsFailsTheWholeTree) {
    // The second child holds an element that is no configuration: it fails, and so does its parent,
    // each level logging the child it lost.
    auto* broken = (new TData())->AddString("name", "second")->Add("childrenData", TArray<Object*>::Of({new TVec2D()}));
    auto* top = (new TData())
                    ->AddString("name", "top")
                    ->Add("childrenData", TArray<Object*>::Of({(new TData())->AddString("name", "first"), broken}));
    g_lines.clear();
    // Resets the logger's remembered function and mode, so the captured lines do not depend on
    // what earlier tests logged.
    TLogger::lastPrintFunction = String();
    TLogger::lastPrintMode = 0;
    TLogger::SetConsoleWriter(&CaptureLine);
    TSpriteEntity* e = TSpriteEntity::InitFromConfig(top);
    TLogger::SetConsoleWriter(nullptr);
    EXPECT_EQ(e, nullptr);
    // Exactly two error lines are expected, the inner level first and then the outer one.
    ASSERT_EQ(g_lines.size(), 2u);
    EXPECT_NE(g_lines[0].find("TSPRITEENTITY.INITFROMCONFIG(): Child \"unknownSpriteEntity\" of \"second\" failed to load."),
              std::string::npos)
        << g_lines[0];
    EXPECT_NE(g_lines[1].find("Child \"second\" of \"top\" failed to load."), std::string::npos) << g_lines[1];
    EXPECT_NE(g_lines[0].find("] ERR "), std::string::npos) << g_lines[0];
}

}  // namespace
