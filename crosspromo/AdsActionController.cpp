/*
 * Fills a promotion view with one game, starts its video and answers its two buttons. SetAds
 * stores the promotion and _SetAds applies it to the player and the title, then raises promoShown.
 * Handles that are not set are skipped, so a view may lack a player, a title or either button.
 */
#include "crosspromo/AdsActionController.hpp"

#include "monetization/MyMonetizationManager.hpp"
#include "platform/core/GameObject.hpp"
#include "platform/core/Scene.hpp"
#include "platform/services/UrlOpener.hpp"
#include "services/GameEvents.hpp"

namespace MyMonetization::WaveAds::Core {

void AdsActionController::Awake() {
    if (playButton) playButton->onClick = [this] { PlayBtn(); };
    if (closeButton) closeButton->onClick = [this] { CloseBtn(); };
}

void AdsActionController::OnEnable() {
    // A view enabled before SetAds has no video path yet and starts nothing; a player already
    // running is left alone.
    if (adsVideoPlayer && !adsDetails.video_path.empty() && !adsVideoPlayer->IsPlaying()) {
        adsVideoPlayer->Play();
    }
}

void AdsActionController::SetAds(const AdsDetails& adsDet, bool isSoundOn,
                                 const std::string& adsType) {
    adsDetails = adsDet;
    IsSoundOn = isSoundOn;
    AdsType = adsType;
    _SetAds();
}

void AdsActionController::_SetAds() {
    if (adsVideoPlayer) {
        adsVideoPlayer->SetUrl(adsDetails.video_path);
        adsVideoPlayer->SetLooping(true);
        if (IsSoundOn) {
            adsVideoPlayer->SetAudioOutputMode(platform::VideoAudioOutputMode::Direct);
            adsVideoPlayer->SetDirectAudioVolume(0, 0.8f);
        } else {
            adsVideoPlayer->SetAudioOutputMode(platform::VideoAudioOutputMode::None);
        }
    }
    if (gameTitleText) gameTitleText->text = adsDetails.game_title;
    if (adsVideoPlayer) adsVideoPlayer->Play();
    // Raised on every SetAds, so a view that is reused reports each promotion it is given.
    GameEvents::Of(*this).promoShown.Raise(AdsType, adsDetails.game_title);
}

void AdsActionController::PlayBtn() {
    MyMonetizationManager::WaveAdsClickEvent(AdsType);
    platform::UrlOpener::Current().Open(std::string(kStoreLink) + adsDetails.android_id);
    // CloseBtn destroys the view that holds adsDetails, so the link is built and opened first.
    CloseBtn();
}

void AdsActionController::CloseBtn() {
    platform::Destroy(&gameObject());
}

}  // namespace MyMonetization::WaveAds::Core
