// The game's one sound source for its effects: always hearable, fixed in the middle of the screen,
// with a plain effect channel of its own for every effect name, made on first use, so that one
// effect never cuts off another and a repeated effect restarts on its channel. Depends on the media
// layer's sound sources and sound manager.
#pragma once
#include <cstdint>

#include "framework/media/soundsource.h"
#include "framework/platform/reflection.h"
#include "framework/platform/string.h"

class TSimpleSoundSource : public TSoundSourceElement {
public:
    // A new source.
    static TSimpleSoundSource* Create();

    // (width / 2, height / 2, 0) in whole pixels of the graphics manager's width and height.
    TVec3D* GetCenter() override;
    bool IsMovable() override;
    // "SimpleSfx".
    String GetClassIdentifier() override;
    // Always.
    bool GetIsHearable() override;
    // The channel stored under the name, or null.
    TSfxChannel* GetChannelForSfx(const String& name) override;
    // New settings with volume 1.5, whatever the name.
    TSfxSettings* GetSfxSettings(const String& name) override;
    // Always.
    bool OnPlaySfx(const String& name) override;
    // Registers the source with the sound manager, stores a new plain channel under the name when
    // it has none and plays the effect (or, with fromPlaylist 1, a random effect of the playlist)
    // on it with the settings (GetSfxSettings when null).
    void PlaySfxOrPlaylist(const String& name, TSfxSettings* settings, int32_t fromPlaylist) override;
};

// The source all the game's effects play through; made by the game's start function.
extern TSimpleSoundSource* SimpleSoundSource;

// Registers the class.
void SimpleSoundSourceStartup();
