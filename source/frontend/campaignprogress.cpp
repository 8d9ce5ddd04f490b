#include "source/frontend/campaignprogress.h"

#include "source/frontend/gameconfig.h"
#include "source/sim/game.h"

void TakeCampaignProgressFromProfile() {
    if (!game || !GameConfig) return;
    for (auto& [key, time] : *GameConfig->GetPlayerProfile()->campaignMapsWon) {
        if (game->campaignMapsWon->Contains(key)) continue;
        game->campaignMapsWon->Insert(key, time);
        game->campaignMapsWonCount += 1;
    }
}

int32_t SaveCampaignProgressToProfile(int32_t onlyWhenChanged) {
    if (!GameConfig) return 0;
    TPlayerProfile* profile = GameConfig->GetPlayerProfile();
    const int32_t added = game ? profile->KeepCampaignMapsWon(game->campaignMapsWon) : 0;
    if (onlyWhenChanged && added == 0) return 0;
    // The file storage logs a profile it cannot write as an error.
    return GameConfig->SavePlayerProfile();
}
