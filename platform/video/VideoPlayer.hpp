#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/Component.hpp"
#include "platform/render/Texture2D.hpp"

namespace platform {

class VideoPlayback;
class VideoSound;

// Where a video's sound goes: nowhere, or straight to the sound output.
enum class VideoAudioOutputMode { None, Direct };

// Plays a local video file on a scene object. The file is decoded on a thread of its own; once
// a frame the player takes the picture that is due into its texture, which a renderer may draw.
// The playback clock starts with the first picture and runs on the scene's frame time. A file
// that cannot be played logs one warning and shows nothing. Sound goes out only when the scene's
// sound does (not headless, a device open), and only track 0 is heard. A copy of the object
// carries a copy of the settings, not of the playback. Main thread only.
class VideoPlayer : public Component {
  public:
    VideoPlayer();
    VideoPlayer(const VideoPlayer& other);
    ~VideoPlayer() override;

    // A local file path, also given as a "file://" URL. Setting it stops the playback.
    const std::string& Url() const { return url_; }
    void SetUrl(std::string url);
    // Taken at the next Play.
    bool IsLooping() const { return looping_; }
    void SetLooping(bool looping) { looping_ = looping; }
    VideoAudioOutputMode AudioOutputMode() const { return audioOutputMode_; }
    // Taken at the next Play.
    void SetAudioOutputMode(VideoAudioOutputMode mode) { audioOutputMode_ = mode; }
    // Volume 0..1 of an audio track (1 until set); takes effect at once.
    float GetDirectAudioVolume(int track) const;
    void SetDirectAudioVolume(int track, float volume);

    // Starts from the beginning; playing already, it plays on.
    void Play();
    // Ends the playback; the texture shows nothing after.
    void Stop();
    // From Play until Stop, a failure, or the end of a file that does not loop.
    bool IsPlaying() const { return playback_ != nullptr; }
    // Seconds played since the first picture.
    double Time() const { return time_; }
    // The picture, or null while there is none to show. Stays the same object for the
    // player's life; its revision grows with each new picture.
    std::shared_ptr<const Texture2D> Texture() const;
    // Decoded pictures waiting to be shown.
    std::size_t QueuedFrames() const;
    // Whether the sound of this playback is going out to the device.
    bool HasSound() const { return sound_ != nullptr; }
    float SoundGain() const;

    void Update() override;
    void OnDisable() override { Stop(); }
    void OnDestroy() override { Stop(); }
    // The picture stands still with the scene's clock; the sound is held with it.
    void OnApplicationPause(bool paused) override;

  private:
    // True when the sound output is on for the scene (not the silent back-end).
    static bool SceneHasSound();
    void TakeFrame();
    void FeedSound();
    // Ends the playback; `keepPicture` leaves the last picture shown.
    void End(bool keepPicture);

    std::string url_;
    bool looping_ = false;
    VideoAudioOutputMode audioOutputMode_ = VideoAudioOutputMode::Direct;
    std::vector<float> trackVolumes_;
    std::unique_ptr<VideoPlayback> playback_;
    std::unique_ptr<VideoSound> sound_;
    bool started_ = false;  // the first picture of this playback is shown
    double time_ = 0.0;
    bool hasPicture_ = false;
    std::shared_ptr<Texture2D> texture_ = std::make_shared<Texture2D>(0, 0);
};

}  // namespace platform
