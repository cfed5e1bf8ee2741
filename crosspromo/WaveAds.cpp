/*
 * Fills a list of promotable games from a remote catalogue and shows a random one of them. Start
 * asks for the catalogue; each good answer empties the list and requests one video per usable
 * entry, and each video that arrives and plays adds its game. The two Show methods draw from
 * whatever the list holds at that moment. Answers can come after the component is gone or after a
 * newer catalogue, so the callbacks hold a handle and, for videos, the number of the catalogue
 * they were requested for.
 */
#include "crosspromo/WaveAds.hpp"

#include <string>
#include <system_error>

#include "crosspromo/AdsActionController.hpp"
#include "crosspromo/WaveAdsDetails.hpp"
#include "monetization/PriorityDraw.hpp"
#include "platform/core/Log.hpp"
#include "platform/core/Random.hpp"
#include "platform/core/Scene.hpp"
#include "platform/services/UrlOpener.hpp"
#include "platform/video/VideoCheck.hpp"
#include "sync/requests/DropboxSync.hpp"

namespace MyMonetization::WaveAds {

using Core::AdsActionController;
using Core::AdsDetails;
using Core::JsonDetail;
using DBXSync::DropboxRequestResult;
using DBXSync::DropboxSync;
using DBXSync::JsonArray;

namespace {

// Why a catalogue element that reads as an entry cannot be shown, or null. An empty store
// identifier is the catalogue's way to name a game without one: it stays, never picked.
const char* Unshowable(const DBXSync::JsonValue& element, const JsonDetail& detail) {
    // The element must be an object, which JsonDetail::From has confirmed before this is called.
    // The title is looked up again in the raw element because JsonDetail turns a missing or
    // non-text title into an empty string, the same as a title that really is empty; only the
    // latter passes.
    const std::optional<DBXSync::JsonValue> title =
        element.Get<DBXSync::JsonObject>().Find("game_title");
    if (!title || !title->Is<std::string>()) return "its game_title is not a text";
    if (!detail.android_id.empty() && !platform::IsAndroidApplicationId(detail.android_id)) {
        return "its android_id is not an application identifier";
    }
    return nullptr;
}

}  // namespace

// A duplicate leaves instance_ alone, so the checks in Start and OnDestroy recognise it: it
// neither loads a catalogue nor clears the survivor's handle.
void WaveAds::Awake() {
    if (instance_ && instance_ != this) {
        platform::Destroy(&gameObject());
        return;
    }
    instance_ = this;
    platform::Scene::Current().MarkSurvivor(&gameObject());
}

void WaveAds::Start() {
    if (instance_ != this) return;
    try {
        LoadUpdatedJsonFile();
    } catch (const DBXSync::Utils::BadAccessTokenError&) {
        // The placeholder token of a build without an account: the game plays on without
        // promotions, and that is no fault worth the exception log.
        platform::Log::Info(platform::LogCategory::Promo,
                            "no usable access token, nothing to show");
    }
    // Shows something only if videos have been listed by now; those that arrive later wait for the
    // next Show call.
    ShowFullscreenAd(true);
}

bool WaveAds::Plays(const std::string& path) {
    std::error_code sizeError, timeError;
    const FileStamp stamp{std::filesystem::file_size(path, sizeError),
                          std::filesystem::last_write_time(path, timeError)};
    // The stamp counts only if both reads succeeded. A file without one is still decoded, but its
    // result is not remembered.
    const bool stamped = !sizeError && !timeError;
    if (auto known = playing_.find(path); stamped && known != playing_.end()) {
        if (known->second == stamp) return true;
    }
    if (const std::optional<std::string> fault = platform::VideoFault(path)) {
        platform::Log::Warning(
            platform::LogCategory::Promo,
            "the video " + path + " does not play (" + *fault + "); its game is left out");
        // Only good results are kept. A failing file is decoded again at the next answer, and a
        // stamp from when it last played must not vouch for it.
        playing_.erase(path);
        return false;
    }
    if (stamped) playing_[path] = stamp;
    return true;
}

void WaveAds::OnDestroy() {
    if (instance_ == this) instance_ = nullptr;
}

void WaveAds::LoadUpdatedJsonFile() {
    DropboxSync* sync = DropboxSync::Main();
    if (!sync) return;
    platform::Handle<WaveAds> self(this);
    sync->GetFile<JsonArray>(
        std::string(JsonPathDropbox),
        [self](DropboxRequestResult<JsonArray> result) {
            // A failed answer keeps the list built from the previous catalogue.
            if (!self || result.error) return;
            // Counted up before any video is requested, so that the requests below carry the new
            // number. A video requested under catalogue 1 that arrives after answer 2 finds 1 != 2
            // and is dropped.
            ++self->catalogue_;
            self->adsDetails = {};
            std::size_t position = 0;
            for (const DBXSync::JsonValue& element : result.data) {
                // Counted before the skips, so the log gives the place in the catalogue: with a
                // second element that is no object, the third is still entry 3.
                ++position;
                // An element that is no object has no fields to read: it is skipped.
                std::optional<JsonDetail> detail = JsonDetail::From(element);
                if (!detail) continue;
                if (const char* why = Unshowable(element, *detail)) {
                    // The position, not the remote text, names the entry in the log.
                    platform::Log::Warning(
                        platform::LogCategory::Promo,
                        "catalogue entry " + std::to_string(position) + " is left out: " + why);
                    continue;
                }
                self->GetVideoAndBuildList(*detail);
            }
        },
        {}, /*useCachedFirst=*/true, /*useCachedIfOffline=*/false, /*receiveUpdates=*/true);
}

void WaveAds::GetVideoAndBuildList(const JsonDetail& jsonDetails) {
    DropboxSync* sync = DropboxSync::Main();
    if (!sync) return;
    platform::Handle<WaveAds> self(this);
    sync->GetFileAsLocalCachedPath(
        "/" + jsonDetails.video_name,
        [self, jsonDetails, catalogue = catalogue_](DropboxRequestResult<std::string> result) {
            // The stale check comes before Plays, which may have to decode the whole video.
            if (!self || result.error || catalogue != self->catalogue_) return;
            if (!self->Plays(result.data)) return;
            self->adsDetails.emplace_back(jsonDetails.game_title, jsonDetails.android_id,
                                          jsonDetails.ios_id, result.data);
        },
        {}, /*useCachedFirst=*/true, /*useCachedIfOffline=*/true, /*receiveUpdates=*/false);
}

// Returns a copy, so the pick outlives a catalogue answer that empties the list. The pointers in
// candidates are good only within this call.
std::optional<AdsDetails> WaveAds::Pick() const {
    if (!PriorityDraw(WaveAdsDetails::WaveAdsPriority())) return std::nullopt;
    std::vector<const AdsDetails*> candidates;
    for (const AdsDetails& entry : adsDetails) {
        if (!entry.android_id.empty()) candidates.push_back(&entry);
    }
    if (candidates.empty()) return std::nullopt;
    // Relies on Range leaving out its upper bound: three candidates give an index from 0 to 2.
    const int index = platform::Random::Range(0, static_cast<int>(candidates.size()));
    return *candidates[static_cast<std::size_t>(index)];
}

void WaveAds::ShowFullscreenAd(bool IsSoundOn) {
    std::optional<AdsDetails> pick = Pick();
    if (!pick || !fullscreenAdTemplate) return;
    platform::GameObject* view = platform::Instantiate(*fullscreenAdTemplate);
    view->SetActive(true);
    if (auto* controller = view->GetComponentInChildren<AdsActionController>(true)) {
        controller->SetAds(*pick, IsSoundOn, "Full");
    }
}

// Reuses the view already in parent, so repeated calls do not stack copies. If the draw is lost,
// that view keeps its earlier promotion; if parent has children but no controller among them,
// nothing is shown.
void WaveAds::ShowSmallscreenAd(platform::GameObject& parent) {
    std::optional<AdsDetails> pick = Pick();
    if (!pick) return;
    AdsActionController* controller = nullptr;
    if (parent.childCount() > 0) {
        controller = parent.GetComponentInChildren<AdsActionController>(true);
    } else if (smallscreenAdTemplate) {
        platform::GameObject* view = platform::Instantiate(*smallscreenAdTemplate, &parent);
        view->SetActive(true);
        controller = view->GetComponentInChildren<AdsActionController>(true);
    }
    if (controller) controller->SetAds(*pick, false, "Small");
}

}  // namespace MyMonetization::WaveAds
