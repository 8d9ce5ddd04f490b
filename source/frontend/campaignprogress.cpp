#include "source/frontend/campaignprogress.h"

#include "framework/platform/files.h"
#include "source/frontend/gameconfig.h"
#include "source/sim/game.h"

void TakeCampaignProgressFromProfile() {
    if (!game || !GameConfig) return;
    TStringMap* won = GameConfig->GetPlayerProfile()->campaignMapsWon;
    game->campaignMapsWonCount += game->campaignMapsWon->InsertMissing(*won);
}

int32_t SaveCampaignProgressToProfile() {
    if (!GameConfig || !game) return 0;
    TPlayerProfile* profile = GameConfig->GetPlayerProfile();
    if (profile->KeepCampaignMapsWon(game->campaignMapsWon) == 0) return 0;
    // Another copy of the game in the same folder may have saved progress of its own since this
    // one read the profile: what is stored is kept.
    String stored = TPlayerProfile::GetURI(profile->name);
    if (FileType(stored) == FILETYPE_FILE) profile->KeepProgressOf((new TPlayerProfile())->LoadFromFile(stored));
    // The file storage logs a profile it cannot write as an error.
    return GameConfig->SavePlayerProfile();
}
