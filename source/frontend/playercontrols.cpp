#include "source/frontend/playercontrols.h"

#include <algorithm>

#include "framework/media/keymanager.h"
#include "framework/media/mousemanager.h"
#include "source/frontend/spaceview.h"
#include "source/sim/frontendlink.h"
#include "source/sim/game.h"
#include "source/sim/space.h"

namespace {

constexpr int32_t KEY_LCONTROL = 162;
constexpr int32_t KEY_RCONTROL = 163;

// The rectangle with its corners put in order, so its size is not negative.
TRectangle* Normalised(const TRectangle* r) {
    const float left = std::min(r->GetX(), r->GetX2()), right = std::max(r->GetX(), r->GetX2());
    const float top = std::min(r->GetY(), r->GetY2()), bottom = std::max(r->GetY(), r->GetY2());
    return new TRectangle(left, top, right - left, bottom - top);
}

// A click on the hovered planet: deselects it when selected; else adds it (Ctrl on an own planet
// with an own selection), sends ships to it (own selection, running game) or selects it alone.
void ClickPlanet(TGame* game, TPlanet* hovered, bool ctrl) {
    if (space->IsSelectedPlanet(hovered->ID)) {
        space->DeselectPlanet(hovered->ID);
        return;
    }
    TArray<TPlanet*>* selection = space->selectedPlanets;
    const bool own = Len(selection) > 0 && (*selection)[0] && (*selection)[0]->ownerID == game->playerID;
    if (ctrl && own && hovered->ownerID == game->playerID) {
        space->AddSelectedPlanet(hovered);
    } else if (own && !game->IsPaused()) {
        TPlayer* human = game->GetPlayer(game->playerID);
        if (human && !human->isObserving) {
            human->SpawnShipsFromPlanets(selection, hovered->ID);
            GetMatchFrontEnd()->PlaySound("ship_start");
        }
    } else {
        space->DeselectPlanets();
        space->AddSelectedPlanet(hovered);
    }
}

}  // namespace

void UpdatePlayerControls(TGame* game) {
    if (!game || !space) return;
    TVec2D* screenPos = new TVec2D(MOUSEMANAGER->GetX(), MOUSEMANAGER->GetY());
    auto inTheView = [](TVec2D* p) { return space->screenArea && space->screenArea->Contains(p); };
    const bool inView = inTheView(screenPos);

    if (inView && MOUSEMANAGER->isHit(2)) space->DeselectPlanets();

    TVec2D* mouse = ScreenPosToLocal(space, screenPos);
    // Held: also when it went down in this very update, as it does when it comes with the click.
    auto held = [](int32_t key) { return KEYMANAGER->isDown(key) || KEYMANAGER->isHit(key); };
    const bool ctrl = held(KEY_LCONTROL) || held(KEY_RCONTROL);

    TPlanet* hovered = nullptr;
    for (TPlanet* planet : *space->planets) {
        if (planet) planet->SetHovered(0);
    }
    for (TPlanet* planet : *space->planets) {
        if (planet && planet->GetArea()->Contains(mouse)) {
            planet->SetHovered(1);
            hovered = planet;
            break;
        }
    }

    // The rectangle is finished only inside the view; released outside, it waits for the mouse.
    if (game->groupSelectionArea && inView && !MOUSEMANAGER->isDown(1)) {
        if (!ctrl) space->DeselectPlanets();
        space->AddSelectedPlanets(Normalised(game->groupSelectionArea), game->playerID);
        MOUSEMANAGER->ResetKey(1);
        game->groupSelectionArea = nullptr;
    } else if (MOUSEMANAGER->isDown(1)) {
        if (!game->groupSelectionArea) {
            // The rectangle begins where the button went down in the view, wherever the mouse is by
            // the first update that sees the button held; a press elsewhere starts it where the
            // mouse is once that is in the view.
            TVec2D* pressedAt = MOUSEMANAGER->GetHitPosition(1);
            if (!pressedAt || !inTheView(pressedAt)) pressedAt = screenPos;
            if (inTheView(pressedAt)) {
                TVec2D* start = ScreenPosToLocal(space, pressedAt);
                game->groupSelectionArea = new TRectangle(start->x, start->y, 1, 1);
                if (mouse->x != start->x || mouse->y != start->y) {
                    game->groupSelectionArea->SetX2(mouse->x);
                    game->groupSelectionArea->SetY2(mouse->y);
                }
            }
        } else {
            game->groupSelectionArea->SetX2(mouse->x);
            game->groupSelectionArea->SetY2(mouse->y);
        }
    }

    if (inView && hovered && MOUSEMANAGER->isHit(1)) {
        ClickPlanet(game, hovered, ctrl);
        MOUSEMANAGER->ResetKey(1);
    }
}

void RenderPlayerControls(TGame* game) {
    if (!game || !space) return;
    TViewportScope clip(space->screenArea);
    if (!game->groupSelectionArea) return;
    TRectangle* r = game->groupSelectionArea->Copy();
    r->SetPosition(LocalPosToScreen(space, r->position));
    const int32_t x1 = int32_t(std::min(r->GetX(), r->GetX2())), x2 = int32_t(std::max(r->GetX(), r->GetX2()));
    const int32_t y1 = int32_t(std::min(r->GetY(), r->GetY2())), y2 = int32_t(std::max(r->GetY(), r->GetY2()));
    DrawMarkerRectXYWH(float(x1), float(y1), float(x2 - x1), float(y2 - y1), 1);
}

void RenderGame(TGame* game) {
    RenderSpace(space);
    RenderPlayerControls(game);
}
