// The game's screen transition: the screen is covered (fade-out) or uncovered (fade-in) by black
// cells of 8 x 8 pixels in a random order that the fader keeps for all its later fades.
// Depends on the framework's screen faders and the process-wide random generator.
#pragma once
#include <cstdint>

#include "framework/app/screen.h"
#include "framework/platform/array.h"

class TScreenFaderRectGrid : public TScreenFader {
public:
    TArray<int32_t>* gridOrder = TArray<int32_t>::Create(0);  // cell numbers in drawing order

    // Draws the cells of the current coverage in black: a fade-out covers everything at 80 % of its
    // duration, a fade-in uncovers linearly. Nothing while inactive.
    void Render() override;
    // The kept order when it has at least n cells; otherwise a new shuffle of 0 .. n - 1, kept.
    virtual TArray<int32_t>* GetGridOrder(int32_t n);

    static void Describe(TTypeBuilder<TScreenFaderRectGrid>& t) { t.Field("gridOrder", &TScreenFaderRectGrid::gridOrder); }
};

// Registers the class.
void GridFaderStartup();
