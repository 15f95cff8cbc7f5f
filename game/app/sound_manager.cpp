// Sound manager: singleton set-up, the settings' gates, the random picks of the clip groups and
// the two audio sources.
#include "game/app/sound_manager.h"
#include "game/base/singleton.h"

#include "engine/audio/audio_source.h"
#include "engine/core/engine.h"
#include "game/app/game.h"

namespace game {

void SoundManager::OnCreate() {
    // A later copy is already marked for destruction by ClaimSingleton when this stores true.
    m_duplicate = !ClaimSingleton(*this);
}

void SoundManager::OnDestroy() {
    // Destroying a duplicate leaves the published instance in place, because the release compares
    // pointers first.
    ReleaseSingleton(*this);
}

bool SoundManager::MusicOn() const {
    // Without a Game instance the setting counts as off, so gated calls stay silent.
    return Game::Instance && Game::Instance->MusicIsOn();
}
bool SoundManager::SoundOn() const {
    return Game::Instance && Game::Instance->SoundIsOn();
}

SoundManager::Clip SoundManager::Pick(const Clips& clips) {
    if (clips.empty())
        return nullptr;
    // The upper bound is exclusive: three clips draw an index from 0 to 2. An empty group has no
    // valid index, hence the early return.
    return clips[GetEngine().GetRandom().Range(0, static_cast<int>(clips.size()))];
}

void SoundManager::PlayMenu() {
    // The setting is read only when a loop starts; a loop already playing needs StopMenu() or
    // StopAmbient() to end.
    if (MusicOn())
        if (Clip clip = Pick(menuClips))
            PlaySingle(clip);
}

void SoundManager::StopMenu() {
    if (engine::audio::AudioSource* music = musicSource.Get())
        music->Stop();
}

void SoundManager::PlayAmbient() {
    if (MusicOn())
        if (Clip clip = Pick(ambientClips))
            PlaySingle(clip);
}

void SoundManager::StopAmbient() {
    // Menu music and ambience share musicSource, so either stop call ends whichever loop is
    // playing.
    StopMenu();
}

void SoundManager::PlaySingle(Clip clip) {
    engine::audio::AudioSource* music = musicSource.Get();
    if (!music)
        return;
    music->SetClip(clip);
    music->SetVolume(ambientVolume);
    music->SetLoop(true);
    music->Play(); // replaces whatever loop was playing
}

void SoundManager::PlayBump() {
    // The single clip is wrapped as a group of one, so Pick can only return it.
    if (SoundOn() && bump)
        PlayOneShot(Clips{bump});
}

void SoundManager::PlaySplash() {
    if (SoundOn())
        PlayOneShot(splashClips);
}

void SoundManager::PlayVictory() {
    PlayOneShot(victoryClips);
}

void SoundManager::PlayUI(bool forcedPlay) {
    if (forcedPlay || SoundOn())
        PlayOneShot(uiClips);
}

void SoundManager::PlayOneShot(const Clips& clips) {
    engine::audio::AudioSource* efx = efxSource.Get();
    // The draw comes before the source check, so a missing source still uses up a random number.
    Clip clip = Pick(clips);
    if (efx && clip)
        efx->PlayOneShot(clip, shotsVolume);
}

void SoundManager::RandomizeSfx(const Clips& clips) {
    engine::audio::AudioSource* efx = efxSource.Get();
    Clip clip = Pick(clips);
    if (!efx || !clip)
        return;
    efx->SetPitch(GetEngine().GetRandom().Range(lowPitchRange, highPitchRange));
    efx->SetClip(clip);
    efx->Play();
}

} // namespace game
