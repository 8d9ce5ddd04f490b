// The human's mouse controls in the space view: hovering marks a planet, a click selects one,
// Ctrl-click adds own planets, a dragged rectangle selects the own planets inside it, a right click
// clears the selection, and a click on another planet while own planets are selected sends ships
// from all of them. Also the drawing of the match with the rectangle being dragged. Depends on the
// match, the space view, the mouse and keyboard managers and the front-end link (sounds).
#pragma once

class TGame;

// One tick of the controls of the match's human (run by the match when no modal window is open).
void UpdatePlayerControls(TGame* game);
// The selection rectangle being dragged, as a marker in the selection colours, clipped to the view.
void RenderPlayerControls(TGame* game);
// The match: the space view, then the selection rectangle.
void RenderGame(TGame* game);
