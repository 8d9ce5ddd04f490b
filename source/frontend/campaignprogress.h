// The player's campaign progress, kept with the player profile so that it outlives the program:
// the maps the profile has won are recorded in the match at start, and the maps the match has won
// go into the profile, which is saved when the human wins a map. Depends on the configuration and
// the match.
#pragma once
#include <cstdint>

// Records in the match (game) every map the current profile has won that the match lacks.
void TakeCampaignProgressFromProfile();
// Adds the maps the match has won to the current profile and, when a map was added, saves the
// profile, keeping what its file holds: the maps won there and the higher level number and score.
// A profile that cannot be written is logged as an error and the game goes on. 1 when saved.
int32_t SaveCampaignProgressToProfile();
