#include "source/frontend/campaignprogress.h"

#include "source/frontend/gameconfig.h"
#include "source/sim/game.h"

void TakeCampaignProgressFromProfile() {
    if (!game || !GameConfig) return;
    TStringMap* won = GameConfig->GetPlayerProfile()->campaignMapsWon;
    game->campaignMapsWonCount += game->campaignMapsWon->InsertMissing(*won);
}

int32_t SaveCampaignProgressToProfile(int32_t onlyWhenChanged) {
    if (!GameConfig) return 0;
    TPlayerProfile* profile = GameConfig->GetPlayerProfile();
    const int32_t added = game ? profile->KeepCampaignMapsWon(game->campaignMapsWon) : 0;
    if (onlyWhenChanged && added == 0) return 0;
    // The file storage logs a profile it cannot write as an error.
    return GameConfig->SavePlayerProfile();
}
